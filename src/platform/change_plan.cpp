// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/change_plan.h"

#include "platform/error.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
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

void FileLayer::stageReplace(const fs::path& file, const std::string& content, ReplaceBatch& batch) {
    StagedWrite w = stageFileWrite(file, content);
    batch.add(std::move(w.temp), std::move(w.file));
}

void FileLayer::commitReplaces(ReplaceBatch& batch) { batch.commit(); }

ReplaceBatch::~ReplaceBatch() { discard(); }

void ReplaceBatch::discard() {
    for (const Pending& p : pending_) {
        std::error_code ignored;
        fs::remove(p.temp, ignored);
    }
    pending_.clear();
}

void ReplaceBatch::add(fs::path temp, fs::path file) { pending_.push_back({std::move(temp), std::move(file)}); }

void ReplaceBatch::commit() {
    // Every new content is on the disk before any name points at it: one
    // sync for each file system the temporary files lie on.
    std::vector<dev_t> synced;
    for (const Pending& p : pending_) {
        struct stat st {};
        if (stat(p.temp.c_str(), &st) != 0) {
            throw Error(kErrFileIO, "Cannot write " + p.file.string() + ": " + std::strerror(errno), "FileLayer");
        }
        if (std::find(synced.begin(), synced.end(), st.st_dev) != synced.end()) continue;
        const fs::path folder = p.temp.parent_path().empty() ? fs::path(".") : p.temp.parent_path();
        try {
            syncFileSystemOf(folder);
        } catch (const Error& e) {
            throw Error(kErrFileIO, "Cannot write " + p.file.string() + ": " + e.description(), "FileLayer");
        }
        synced.push_back(st.st_dev);
    }
    // Then the renames, in order, and each folder synced once after them.
    std::vector<fs::path> folders;
    while (!pending_.empty()) {
        const Pending& p = pending_.front();
        if (rename(p.temp.c_str(), p.file.c_str()) != 0) {
            const std::string cause = std::strerror(errno);
            for (const fs::path& f : folders) syncFolder(f);
            throw Error(kErrFileIO, "Cannot write " + p.file.string() + ": " + cause, "FileLayer");
        }
        const fs::path folder = p.file.parent_path().empty() ? fs::path(".") : p.file.parent_path();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
        pending_.erase(pending_.begin());
    }
    for (const fs::path& f : folders) syncFolder(f);
}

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

namespace {

std::string why() { return std::strerror(errno); }

// The temporary name of a write into `target`, beside it.
fs::path temporaryFor(const fs::path& target) {
    return target.parent_path() / ("." + target.filename().string() + ".lapforge-tmp");
}

// Copies what is left of `in` into `out`: by the kernel where it can,
// otherwise through a buffer.
bool copyAll(int in, int out) {
    bool kernel = true;
    for (;;) {
        if (kernel) {
            const ssize_t n = copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
            if (n > 0) continue;
            if (n == 0) return true;
            if (errno == EINTR) continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EPERM)
                return false;
            kernel = false;
        }
        char buffer[1 << 16];
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

}  // namespace

void syncFolder(const fs::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

void syncFileSystemOf(const fs::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw Error(kErrFileIO, "Cannot sync " + folder.string() + ": " + why(), "FileLayer");
    const bool ok = syncfs(fd) == 0;
    const std::string cause = ok ? "" : why();
    close(fd);
    if (!ok) throw Error(kErrFileIO, "Cannot sync " + folder.string() + ": " + cause, "FileLayer");
}

void FileLayer::keepCopy(const fs::path& source, const fs::path& target) {
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw Error(kErrFileIO, "Cannot read " + source.string() + ": " + why(), "FileLayer");
    const fs::path temp = temporaryFor(target);
    const int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        const std::string cause = why();
        close(in);
        throw Error(kErrPermissionDenied, "Cannot write " + target.string() + ": " + cause, "FileLayer");
    }
    bool ok = copyAll(in, out);
    std::string cause = ok ? "" : why();
    if (ok && fchmod(out, 0444) != 0) {
        ok = false;
        cause = why();
    }
    close(in);
    if (close(out) != 0 && ok) {
        ok = false;
        cause = why();
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        cause = why();
    }
    if (!ok) {
        unlink(temp.c_str());
        throw Error(kErrFileIO, "Cannot write " + target.string() + ": " + cause, "FileLayer");
    }
}

void FileLayer::link(const fs::path& existing, const fs::path& name) {
    if (::link(existing.c_str(), name.c_str()) != 0) {
        throw Error(kErrFileIO, "Cannot link " + name.string() + " to " + existing.string() + ": " + why(),
                    "FileLayer");
    }
}

void FileLayer::writeOwn(const fs::path& file, const std::string& bytes) {
    const fs::path temp = temporaryFor(file);
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw Error(kErrPermissionDenied, "Cannot write " + file.string() + ": " + why(), "FileLayer");
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    std::string cause = ok ? "" : why();
    if (ok && fdatasync(fd) != 0) {
        ok = false;
        cause = why();
    }
    if (close(fd) != 0 && ok) {
        ok = false;
        cause = why();
    }
    if (ok && rename(temp.c_str(), file.c_str()) != 0) {
        ok = false;
        cause = why();
    }
    if (!ok) {
        unlink(temp.c_str());
        throw Error(kErrFileIO, "Cannot write " + file.string() + ": " + cause, "FileLayer");
    }
    syncFolder(file.parent_path());
}

std::optional<bool> holdsPatches(const fs::path& file, const std::vector<BytePatch>& patches) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    bool same = true;
    std::string held;
    for (const BytePatch& p : patches) {
        if (p.offset > size || p.bytes.size() > size - p.offset) {
            same = false;
            break;
        }
        held.resize(p.bytes.size());
        std::size_t got = 0;
        while (got < held.size()) {
            const ssize_t n = pread(fd, held.data() + got, held.size() - got, static_cast<off_t>(p.offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(fd);
                return std::nullopt;
            }
            got += static_cast<std::size_t>(n);
        }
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
                same = *c.content == readFileBytes(c.target);
            } catch (const Error&) {
            }
        } else {
            same = holdsPatches(c.target, c.patches);
        }
        if (!same.value_or(false)) kept.push_back(std::move(c));
    }
    plan.changes = std::move(kept);
}

FileLayer& defaultFileLayer() {
    static FileLayer layer;
    return layer;
}

}  // namespace lapforge
