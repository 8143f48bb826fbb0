// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_layer.h"

#include "platform/error.h"
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

namespace lapforge {
namespace fs = std::filesystem;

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

namespace {

// At most this many threads let go of replaced files at once.
constexpr std::size_t kMostClosers = 32;

// The files the renames of a batch replace, held open until the batch is
// through and then let go of together.  A rename over a file frees that
// file's blocks before it returns, and on a file system mounted with online
// discard (ext4's "discard") the freeing waits for the device: about 4 ms a
// file on the machine measured, one file after another.  A replaced file
// that is still open is freed at its last close instead, and closing them
// side by side, a thread each, lets those waits overlap.  The renames, their
// order and what reaches the disk stay as they were.
class ReplacedFiles {
public:
    ReplacedFiles() = default;
    ReplacedFiles(const ReplacedFiles&) = delete;
    ReplacedFiles& operator=(const ReplacedFiles&) = delete;
    ~ReplacedFiles() { letGo(); }

    // Holds the file a rename is about to replace (nothing when there is none).
    void hold(const fs::path& file) {
        const int fd = open(file.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) fds_.push_back(fd);
    }

    void letGo() {
        std::atomic<std::size_t> next{0};
        auto closeSome = [&] {
            for (std::size_t i = next++; i < fds_.size(); i = next++) close(fds_[i]);
        };
        std::vector<std::thread> closers;
        try {
            for (std::size_t t = 1; t < std::min(fds_.size(), kMostClosers); ++t) closers.emplace_back(closeSome);
        } catch (const std::system_error&) {
            // No more threads: the ones there and this one close the rest.
        }
        closeSome();
        for (std::thread& t : closers) t.join();
        fds_.clear();
    }

private:
    std::vector<int> fds_;
};

}  // namespace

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
    ReplacedFiles replaced;
    while (!pending_.empty()) {
        const Pending& p = pending_.front();
        replaced.hold(p.file);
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
    if (ec)
        throw Error(kErrPermissionDenied, "Cannot make the folder " + folder.string() + ": " + ec.message(),
                    "FileLayer");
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

FileLayer& defaultFileLayer() {
    static FileLayer layer;
    return layer;
}

}  // namespace lapforge
