#include "app/cli/cli.h"

#include <system_error>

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
    if (std::filesystem::is_regular_file(file, ec)) return "";
    if (std::filesystem::is_directory(file, ec)) return file.string() + " is a folder, not a file";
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
