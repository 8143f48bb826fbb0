// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace lapforge {

// Said when a second writer finds a GP2 folder taken.
inline constexpr const char* kAnotherWriter = "another Lapforge is writing into this GP2 folder";

// One writer at a time per folder: every operation that writes into a GP2
// folder holds this lock from its first read to its last write, in the window
// and on the command line alike.
//
// The lock is an flock(2) on the folder itself (opened read-only), so every
// path that leads to the folder (a link, another spelling of a relative path)
// and every application folder locks the same thing, nothing is added to the
// GP2 folder and nothing is left behind by a killed process: the kernel drops
// the lock with the process.  Where the file system does not lock folders (a
// network share), a lock file in <fallbackFolder>/Locks, named after the
// folder's full path, is locked instead.
//
// Two FolderLock objects exclude each other also inside one process.  The
// lock is not reentrant: an operation that holds it must not take it again.
class FolderLock {
public:
    FolderLock() = default;  // holds nothing
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Takes the lock of `folder`, waiting up to `wait` while another writer
    // holds it.  Throws lapforge::Error 70 whose description holds
    // kAnotherWriter when the wait ends, and Error 75 when the folder can be
    // locked neither itself nor through a lock file.
    static FolderLock take(const std::filesystem::path& folder, const std::filesystem::path& fallbackFolder,
                           std::chrono::milliseconds wait);

    bool held() const { return fd_ >= 0; }
    void release();

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// The message of a folder that another writer holds.
std::string anotherWriterMessage(const std::filesystem::path& folder);

}  // namespace lapforge
