// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/cli.h"

#include "archive/archive_reader.h"
#include "platform/error.h"
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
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
    if (const std::string kind = notAFileKind(file); !kind.empty())
        return file.string() + " is " + kind + ", not a file";
    return "File not found: " + file.string();
}

namespace {

// A new private temporary file "<TMPDIR>/lapforge-<kind>-XXXXXX", open for writing.
int makeTemporary(const std::string& kind, const std::string& what, std::string& pattern) {
    const char* dir = std::getenv("TMPDIR");
    pattern = std::string(dir && *dir ? dir : "/tmp") + "/lapforge-" + kind + "-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw std::system_error(errno, std::generic_category(), what + " cannot be kept in " + pattern);
    return fd;
}

}  // namespace

InputFile::InputFile(const std::string& operand) : path_(operand), name_(operand) {
    if (operand != "-") {
        // A file of that name wins over a file inside an archive.
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(operand, ec))) return;
        const std::optional<ArchiveOperand> inside = splitArchiveOperand(operand);
        if (!inside) return;
        std::string bytes;
        try {
            bytes = readArchiveEntry(inside->archive, inside->entry);
        } catch (const Error& e) {
            problem_ = e.description();
            return;
        }
        std::string pattern;
        const int fd = makeTemporary("entry", operand, pattern);
        temporary_ = pattern;
        path_ = temporary_;
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
            if (w < 0) {
                if (errno == EINTR) continue;
                const std::error_code why(errno, std::generic_category());
                close(fd);
                throw std::runtime_error(operand + " cannot be kept in " + pattern + ": " + why.message());
            }
            done += static_cast<std::size_t>(w);
        }
        close(fd);
        return;
    }
    name_ = kStdinName;
    stdin_ = true;
    std::string pattern;
    const int fd = makeTemporary("stdin", "standard input", pattern);
    temporary_ = pattern;
    path_ = temporary_;
    char buffer[1 << 16];
    while (true) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::error_code why(errno, std::generic_category());
            close(fd);
            throw std::runtime_error("standard input cannot be read: " + why.message());
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(fd, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                const std::error_code why(errno, std::generic_category());
                close(fd);
                throw std::runtime_error("standard input cannot be kept in " + pattern + ": " + why.message());
            }
            done += w;
        }
    }
    close(fd);
}

InputFile::~InputFile() {
    std::error_code ec;
    if (!temporary_.empty()) std::filesystem::remove(temporary_, ec);
}

std::string InputFile::problem() const { return problem_.empty() ? fileProblem(path_) : problem_; }

std::string InputFile::named(std::string message) const {
    if (temporary_.empty()) return message;
    const std::string from = temporary_.string();
    for (std::size_t at = message.find(from); at != std::string::npos; at = message.find(from, at + name_.size()))
        message.replace(at, from.size(), name_);
    return message;
}

OptionDef jsonOption(const std::string& keys) {
    return {"--json", "", "print one JSON object per record, one per line; keys: " + keys};
}

int usageError(Invocation& inv, const std::string& message) {
    inv.err << "lapforge-cli: " << message << "\n"
            << "Try 'lapforge-cli --help'.\n";
    return kUsage;
}

void warning(Invocation& inv, const std::string& message) { inv.err << "lapforge-cli: warning: " << message << "\n"; }

void note(Invocation& inv, const std::string& message) { inv.err << "lapforge-cli: note: " << message << "\n"; }

int failure(Invocation& inv, const std::string& message) {
    inv.err << "lapforge-cli: " << message << "\n";
    return kFailed;
}

}  // namespace lapforge::cli
