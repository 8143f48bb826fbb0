// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_lock.h"

#include "platform/error.h"
#include "platform/sha256.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <system_error>
#include <thread>

namespace lapforge {
namespace fs = std::filesystem;

namespace {

constexpr auto kPollEvery = std::chrono::milliseconds(25);

enum class Attempt { Taken, Busy, Unsupported };

Attempt tryLock(int fd) {
    while (true) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Attempt::Taken;
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? Attempt::Busy : Attempt::Unsupported;
    }
}

// Waits for the lock on `fd`; closes it unless the lock was taken.
Attempt waitForLock(int fd, std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (true) {
        const Attempt a = tryLock(fd);
        if (a != Attempt::Busy || std::chrono::steady_clock::now() >= until) {
            if (a != Attempt::Taken) close(fd);
            return a;
        }
        std::this_thread::sleep_for(kPollEvery);
    }
}

// The lock file that stands for `folder` where the folder itself cannot be locked.
fs::path lockFileFor(const fs::path& folder, const fs::path& fallbackFolder) {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) full = folder;
    return fallbackFolder / "Locks" / (sha256Hex(full.string()).substr(0, 32) + ".lock");
}

}  // namespace

std::string anotherWriterMessage(const fs::path& folder) {
    return "Nothing was written: " + std::string(kAnotherWriter) + " (" + folder.string() +
           "). Try again when it has finished.";
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FolderLock::~FolderLock() { release(); }

void FolderLock::release() {
    if (fd_ >= 0) {
        flock(fd_, LOCK_UN);
        close(fd_);
        fd_ = -1;
    }
}

FolderLock FolderLock::take(const fs::path& folder, const fs::path& fallbackFolder, std::chrono::milliseconds wait) {
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        switch (waitForLock(dirFd, wait)) {
            case Attempt::Taken: return FolderLock(dirFd);
            case Attempt::Busy: throw Error(kErrPermissionDenied, anotherWriterMessage(folder), "FolderLock");
            case Attempt::Unsupported: break;
        }
    }
    // The folder cannot be opened or locked: its lock file instead.
    const fs::path lockFile = lockFileFor(folder, fallbackFolder);
    std::error_code ec;
    fs::create_directories(lockFile.parent_path(), ec);
    const int fileFd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fileFd < 0) {
        const std::error_code why(errno, std::generic_category());
        throw Error(kErrFileIO,
                    "Nothing was written: " + folder.string() + " cannot be locked against other writers (" +
                        why.message() + ").",
                    "FolderLock");
    }
    switch (waitForLock(fileFd, wait)) {
        case Attempt::Taken: return FolderLock(fileFd);
        case Attempt::Busy: throw Error(kErrPermissionDenied, anotherWriterMessage(folder), "FolderLock");
        case Attempt::Unsupported: break;
    }
    throw Error(kErrFileIO, "Nothing was written: " + folder.string() + " cannot be locked against other writers.",
                "FolderLock");
}

}  // namespace lapforge
