// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_lock.h"

#include "platform/error.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;
using std::chrono::milliseconds;

// The description of the Error that taking the lock throws, "" when it is taken.
std::string refusal(const fs::path& folder, const fs::path& app) {
    // The lock is taken with a 40 ms wait and dropped again when `lock` goes out of scope on
    // return, so a probe that succeeds leaves the folder free for the next probe.
    try {
        FolderLock lock = FolderLock::take(folder, app, milliseconds(40));
        EXPECT_TRUE(lock.held());
        return "";
    } catch (const Error& e) {
        // Every refusal must carry kErrPermissionDenied, so the tests below can compare only the
        // description.
        EXPECT_EQ(e.number(), kErrPermissionDenied);
        return e.description();
    }
}

TEST(FolderLock, ASecondWriterOfTheSameFolderIsTurnedAwayUntilTheFirstIsDone) {
    TempDir dir;
    fs::create_directories(dir / "GP2");
    fs::create_directories(dir / "Other");
    // The link reaches the same GP2 folder by another path, so the lock must follow the folder
    // itself rather than the spelling of its path.
    fs::create_directory_symlink(dir / "GP2", dir / "GP2 link");
    const fs::path app = dir / "app";
    // The refusal names the folder as it was given under `dir`, wrapped in fixed text before and
    // after.
    const std::string busy = "Nothing was written: another Lapforge is writing into this GP2 folder (" +
                             (dir / "GP2").string() + "). Try again when it has finished.";
    {
        // A zero wait still takes a free folder at once.
        FolderLock first = FolderLock::take(dir / "GP2", app, milliseconds(0));
        ASSERT_TRUE(first.held());
        EXPECT_EQ(refusal(dir / "GP2", app), busy);
        // Any path to the folder and any application folder is the same lock.
        EXPECT_NE(refusal(dir / "GP2 link", dir / "other app").find(kAnotherWriter), std::string::npos);
        EXPECT_NE(refusal(dir / "GP2" / ".", app).find(kAnotherWriter), std::string::npos);
        // Another folder is free.
        EXPECT_EQ(refusal(dir / "Other", app), "");
    }
    // `first` was destroyed at the end of the block above, which must have freed the folder.
    EXPECT_EQ(refusal(dir / "GP2", app), "");
    // Nothing is left in the GP2 folder.
    EXPECT_TRUE(fs::is_empty(dir / "GP2"));
}

TEST(FolderLock, AReleasedOrMovedLockFreesTheFolder) {
    TempDir dir;
    fs::create_directories(dir / "GP2");
    FolderLock a = FolderLock::take(dir / "GP2", dir / "app", milliseconds(0));
    // After the move only `b` holds the lock; `a` no longer does, and its destructor must not free
    // the folder.
    FolderLock b = std::move(a);
    EXPECT_FALSE(a.held());
    EXPECT_TRUE(b.held());
    EXPECT_NE(refusal(dir / "GP2", dir / "app"), "");
    b.release();
    EXPECT_EQ(refusal(dir / "GP2", dir / "app"), "");
}

TEST(FolderLock, AWaitingWriterGetsTheFolderWhenTheOtherProcessEndsEvenByAKill) {
    TempDir dir;
    fs::create_directories(dir / "GP2");
    // The pipe lets the parent wait until the child really holds the lock before it probes, so the
    // test has no race.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other Lapforge: takes the lock, says so, and waits to be killed.
        close(ready[0]);
        try {
            FolderLock held = FolderLock::take(dir / "GP2", dir / "app", milliseconds(0));
            const char c = 'x';
            if (write(ready[1], &c, 1) != 1) _exit(2);
            // The child blocks here until a signal comes. SIGKILL runs no destructor, so the
            // folder can only be freed by the process ending.
            pause();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    close(ready[1]);
    char c = 0;
    // Blocks until the child has written its byte, that is, until it holds the lock.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    EXPECT_NE(refusal(dir / "GP2", dir / "app").find(kAnotherWriter), std::string::npos);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    // The killed child did no cleanup, yet the folder must be free again.
    EXPECT_EQ(refusal(dir / "GP2", dir / "app"), "");
}

TEST(FolderLock, AFolderThatCannotBeOpenedIsLockedThroughAFileInTheApplicationFolder) {
    TempDir dir;
    const fs::path missing = dir / "no such GP2";
    // The folder does not exist, so it cannot be opened. The lock is kept in a file under the
    // application folder, which the lock creates.
    FolderLock first = FolderLock::take(missing, dir / "app", milliseconds(0));
    EXPECT_TRUE(first.held());
    EXPECT_NE(refusal(missing, dir / "app").find(kAnotherWriter), std::string::npos);
    // Taking that lock must not create the GP2 folder.
    EXPECT_FALSE(fs::exists(missing));
    ASSERT_TRUE(fs::is_directory(dir / "app" / "Locks"));
    int files = 0;
    // Exactly one entry, ending in ".lock", stands for the missing folder.
    for (const auto& e : fs::directory_iterator(dir / "app" / "Locks")) {
        EXPECT_EQ(e.path().extension(), ".lock");
        ++files;
    }
    EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace lapforge::test
