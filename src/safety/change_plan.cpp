// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/change_plan.h"

#include "platform/error.h"
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace lapforge {
namespace fs = std::filesystem;

namespace {

// Opens the file for writing without changing it, as the write will.
bool opensForWriting(const fs::path& file) {
    // Without O_TRUNC or O_CREAT the open changes neither size nor content; O_NONBLOCK keeps the
    // open from waiting on a special file.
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
    // The permission check comes first so that a read-only file gets its own message before the
    // open is tried.
    if (!isWritable(c.target)) return c.target.string() + " is read-only: make it writable and try again.";
    if (!opensForWriting(c.target)) return c.target.string() + " cannot be opened for writing.";
    const std::uintmax_t size = fs::file_size(c.target, ec);
    if (ec) return c.target.string() + " cannot be read.";
    for (const BytePatch& p : c.patches) {
        // The end is checked as bytes.size() > size - offset, only after offset <= size is known,
        // so no sum can wrap; size 100, offset 98 and 3 bytes fail, naming byte 100.
        if (p.offset > size || p.bytes.size() > size - p.offset) {
            return c.target.string() + " is too short: it has " + std::to_string(size) + " bytes, but byte " +
                   std::to_string(p.offset + p.bytes.size() - 1) + " is to be written.";
        }
    }
    return "";
}

std::string checkReplaced(const FileChange& c) {
    std::error_code ec;
    // symlink_status looks at the entry itself, so only a real folder is refused here.
    if (fs::is_directory(fs::symlink_status(c.target, ec))) return c.target.string() + " is a folder, not a file.";
    // A link is followed: the file it names is replaced, in its own folder.
    fs::path file;
    try {
        file = writeTarget(c.target);
    } catch (const Error& e) {
        // writeTarget reports its failure as an Error, whose text becomes this change's problem.
        return e.description();
    }
    const fs::file_status st = fs::symlink_status(file, ec);
    const fs::path folder = file.parent_path();
    // A missing file is no problem: the replacement makes it.
    if (fs::exists(st)) {
        if (!fs::is_regular_file(st)) return c.target.string() + " is not a file.";
        if (!isWritable(file)) return c.target.string() + " is read-only: make it writable and try again.";
    }
    // When the folder is to be made, it is the folder above that must exist and take a new entry;
    // the return skips the folder's own checks.
    if (c.createFolder && !fs::exists(fs::symlink_status(folder, ec))) {
        const fs::path above = folder.parent_path();
        if (!fs::is_directory(above, ec)) return "The folder " + above.string() + " was not found.";
        // Adding an entry to a folder needs both write and search permission on it.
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
        // A fresh change with no patches and no content; both flags start false.
        changes.push_back(FileChange{target, {}, std::nullopt, false});
        change = &changes.back();
    }
    // Patches are kept in call order, so of two that overlap the later one wins.
    change->patches.push_back({offset, std::move(bytes)});
}

void ChangePlan::replace(const fs::path& target, std::string content) {
    FileChange* change = find(target);
    if (!change) {
        changes.push_back(FileChange{target, {}, std::nullopt, false});
        change = &changes.back();
    }
    // The whole content makes earlier patches pointless, and a change with content no longer
    // counts as a patch.
    change->patches.clear();
    change->content = std::move(content);
}

FileChange* ChangePlan::find(const fs::path& target) {
    for (FileChange& c : changes) {
        // Paths are compared as written, so "a/b" and "./a/b" make two separate changes.
        if (c.target == target) return &c;
    }
    return nullptr;
}

std::vector<std::string> checkChangePlan(const ChangePlan& plan) {
    std::vector<std::string> problems;
    for (const FileChange& c : plan.changes) {
        // Every change is checked and all problems are collected, so the user sees them at once.
        std::string problem = c.isPatch() ? checkPatched(c) : checkReplaced(c);
        if (!problem.empty()) problems.push_back(problem);
    }
    return problems;
}

std::optional<bool> holdsPatches(const fs::path& file, const std::vector<BytePatch>& patches) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // fstat on the open descriptor confirms that what was opened is still a regular file, whatever
    // the path check saw.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    bool same = true;
    std::string held;
    for (const BytePatch& p : patches) {
        // The same bounds test as checkPatched: a file too short for a patch gives false, not
        // nullopt.
        if (p.offset > size || p.bytes.size() > size - p.offset) {
            same = false;
            break;
        }
        held.resize(p.bytes.size());
        std::size_t got = 0;
        while (got < held.size()) {
            // pread reads at the patch's offset without moving a shared position; short reads are
            // continued, EINTR retried, and an early end or an error makes the answer nullopt.
            const ssize_t n = pread(fd, held.data() + got, held.size() - got, static_cast<off_t>(p.offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(fd);
                return std::nullopt;
            }
            got += static_cast<std::size_t>(n);
        }
        // The first range that differs settles it; the rest are not read.
        if (held != p.bytes) {
            same = false;
            break;
        }
    }
    close(fd);
    return same;
}

void dropUnchanged(ChangePlan& plan) {
    std::vector<FileChange> kept;
    for (FileChange& c : plan.changes) {
        std::optional<bool> same;
        if (c.content) {
            try {
                // When readFileBytes throws, `same` stays nullopt and value_or(false) keeps the
                // change.
                same = *c.content == readFileBytes(c.target);
            } catch (const Error&) {
            }
        } else {
            same = holdsPatches(c.target, c.patches);
        }
        if (!same.value_or(false)) kept.push_back(std::move(c));
    }
    // Changes whose file matched are dropped; the moved-from entries go with the old vector.
    plan.changes = std::move(kept);
}
}  // namespace lapforge
