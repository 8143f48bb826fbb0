#include "app/cli/cli.h"

#include "platform/files.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace lapforge::cli {

std::vector<Command>& commands() {
    static std::vector<Command> all;
    return all;
}

Registrar::Registrar(Command command) { commands().push_back(std::move(command)); }

bool isExistingFile(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

std::string fileProblem(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        // Opened as the reader will open it: a file that cannot be read is
        // said so, never taken as empty.
        const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        char first = 0;
        if (fd < 0 || read(fd, &first, 1) < 0) {
            const std::error_code why(errno, std::generic_category());
            if (fd >= 0) close(fd);
            return file.string() + " cannot be read: " + why.message();
        }
        close(fd);
        return "";
    }
    if (std::filesystem::is_directory(file, ec)) return file.string() + " is a folder, not a file";
    if (const std::string kind = notAFileKind(file); !kind.empty()) return file.string() + " is " + kind + ", not a file";
    return "File not found: " + file.string();
}

int usageError(Invocation& inv, const std::string& message) {
    inv.err << "lapforge-cli: " << message << "\n"
            << "Try 'lapforge-cli --help'.\n";
    return kUsage;
}

int failure(Invocation& inv, const std::string& message) {
    inv.err << "lapforge-cli: " << message << "\n";
    return kFailed;
}

}  // namespace lapforge::cli
