#include "platform/change_plan.h"

#include "platform/error.h"
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace lapforge {
namespace fs = std::filesystem;

namespace {

// Opens the file for writing without changing it, as the write will.
bool opensForWriting(const fs::path& file) {
    const int fd = open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

std::string checkPatched(const FileChange& c) {
    std::error_code ec;
    const fs::file_status st = fs::status(c.target, ec);
    if (!fs::exists(st)) return c.target.string() + " was not found.";
    if (!fs::is_regular_file(st)) return c.target.string() + " is not a file.";
    if (!isWritable(c.target)) return c.target.string() + " is read-only: make it writable and try again.";
    if (!opensForWriting(c.target)) return c.target.string() + " cannot be opened for writing.";
    const std::uintmax_t size = fs::file_size(c.target, ec);
    if (ec) return c.target.string() + " cannot be read.";
    for (const BytePatch& p : c.patches) {
        if (p.offset > size || p.bytes.size() > size - p.offset) {
            return c.target.string() + " is too short: it has " + std::to_string(size) +
                   " bytes, but byte " + std::to_string(p.offset + p.bytes.size() - 1) + " is to be written.";
        }
    }
    return "";
}

std::string checkReplaced(const FileChange& c) {
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(c.target, ec))) return c.target.string() + " is a folder, not a file.";
    // A link is followed: the file it names is replaced, in its own folder.
    fs::path file;
    try {
        file = writeTarget(c.target);
    } catch (const Error& e) {
        return e.description();
    }
    const fs::file_status st = fs::symlink_status(file, ec);
    const fs::path folder = file.parent_path();
    if (fs::exists(st)) {
        if (!fs::is_regular_file(st)) return c.target.string() + " is not a file.";
        if (!isWritable(file)) return c.target.string() + " is read-only: make it writable and try again.";
    }
    if (c.createFolder && !fs::exists(fs::symlink_status(folder, ec))) {
        const fs::path above = folder.parent_path();
        if (!fs::is_directory(above, ec)) return "The folder " + above.string() + " was not found.";
        if (access(above.c_str(), W_OK | X_OK) != 0) return "The folder " + above.string() + " cannot be written.";
        return "";
    }
    if (!fs::is_directory(folder, ec)) return "The folder " + folder.string() + " was not found.";
    if (access(folder.c_str(), W_OK | X_OK) != 0) return "The folder " + folder.string() + " cannot be written.";
    return "";
}

}  // namespace

void ChangePlan::patch(const fs::path& target, std::uint64_t offset, std::string bytes) {
    FileChange* change = find(target);
    if (!change) {
        changes.push_back(FileChange{target, {}, std::nullopt, false});
        change = &changes.back();
    }
    change->patches.push_back({offset, std::move(bytes)});
}

void ChangePlan::replace(const fs::path& target, std::string content) {
    FileChange* change = find(target);
    if (!change) {
        changes.push_back(FileChange{target, {}, std::nullopt, false});
        change = &changes.back();
    }
    change->patches.clear();
    change->content = std::move(content);
}

FileChange* ChangePlan::find(const fs::path& target) {
    for (FileChange& c : changes) {
        if (c.target == target) return &c;
    }
    return nullptr;
}

std::vector<std::string> checkChangePlan(const ChangePlan& plan) {
    std::vector<std::string> problems;
    for (const FileChange& c : plan.changes) {
        std::string problem = c.isPatch() ? checkPatched(c) : checkReplaced(c);
        if (!problem.empty()) problems.push_back(problem);
    }
    return problems;
}

void FileLayer::patchInPlace(const fs::path& file, const std::vector<BytePatch>& patches) {
    // Never blocks on a FIFO, and writes only into a regular file.
    const int fd = open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw Error(kErrPermissionDenied, "Permission denied: " + file.string(), "FileLayer");
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        throw Error(kErrPermissionDenied, "Permission denied: " + file.string() + " is not a file", "FileLayer");
    }
    for (const BytePatch& p : patches) {
        std::size_t done = 0;
        while (done < p.bytes.size()) {
            const ssize_t n = pwrite(fd, p.bytes.data() + done, p.bytes.size() - done,
                                     static_cast<off_t>(p.offset + done));
            if (n <= 0) {
                close(fd);
                throw Error(kErrFileIO, "Cannot write " + file.string(), "FileLayer");
            }
            done += static_cast<std::size_t>(n);
        }
    }
    if (fsync(fd) != 0 || close(fd) != 0) throw Error(kErrFileIO, "Cannot write " + file.string(), "FileLayer");
}

void FileLayer::replaceWhole(const fs::path& file, const std::string& content) { writeFileAtomic(file, content); }

void FileLayer::remove(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    if (ec) throw Error(kErrPermissionDenied, "Cannot remove " + file.string() + ": " + ec.message(), "FileLayer");
}

void FileLayer::makeFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directory(folder, ec);
    if (ec) throw Error(kErrPermissionDenied, "Cannot make the folder " + folder.string() + ": " + ec.message(), "FileLayer");
}

FileLayer& defaultFileLayer() {
    static FileLayer layer;
    return layer;
}

}  // namespace lapforge
