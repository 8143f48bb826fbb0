// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include "platform/error.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// Tests the file layer: case-insensitive lookup of DOS-style relative paths, path joining,
// byte-exact reading with an optional size limit, and the three writers writeFileAtomic,
// copyFileAtomic and appendFileBytes. Failures arrive as lapforge Error exceptions, and
// errorNumberOf returns the error number, or 0 when nothing throws; other exception types pass
// through it. targetCases builds every kind of thing a target path can name, and listing takes
// snapshots of a folder before and after. With these the writers must follow links to a file,
// refuse folders, FIFOs, sockets, devices and link loops with a permission error naming what is
// there, and leave no temporary file. Leftover temporaries of interrupted writes are removed by
// age, or all at once by removeInterruptedWrites.
int errorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

TEST(Files, FindNoCaseFindsEntriesInAnyLetterCase) {
    TempDir dir;
    fs::create_directories(dir / "GP2" / "CIRCUITS");
    writeFile(dir / "GP2" / "CIRCUITS" / "F1CT01.DAT", "1");
    writeFile(dir / "GP2" / "GP2.EXE", "exe");
    // Backslashes work as separators like slashes. A missing file and a missing folder both give
    // nullopt, not an error.
    struct Case {
        std::string relative;
        std::optional<fs::path> found;
    } cases[] = {
        {"circuits/f1ct01.dat", dir / "GP2" / "CIRCUITS" / "F1CT01.DAT"},
        {"Circuits\\F1ct01.Dat", dir / "GP2" / "CIRCUITS" / "F1CT01.DAT"},
        {"gp2.exe", dir / "GP2" / "GP2.EXE"},
        {"circuits/f1ct02.dat", std::nullopt},
        {"missing/gp2.exe", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(findNoCase(dir / "GP2", c.relative), c.found) << c.relative;
}

TEST(Files, FindNoCasePrefersTheExactSpelling) {
    TempDir dir;
    writeFile(dir / "mall.lda", "small");
    writeFile(dir / "Mall.lda", "capital");
    // When two entries differ only in case, the exact spelling wins. MALL.LDA matches neither
    // exactly, and "Mall.lda" is chosen because 'M' (0x4D) sorts before 'm' (0x6D).
    EXPECT_EQ(findNoCase(dir.path(), "Mall.lda"), dir / "Mall.lda");
    EXPECT_EQ(findNoCase(dir.path(), "mall.lda"), dir / "mall.lda");
    // neither spelling given: the first in byte order
    EXPECT_EQ(findNoCase(dir.path(), "MALL.LDA"), dir / "Mall.lda");
}

TEST(Files, ResolveNoCaseKeepsExistingSpellingAndAppendsTheRest) {
    TempDir dir;
    fs::create_directories(dir / "GP2" / "CIRCUITS");
    // Existing parts take their spelling on disk (circuits becomes CIRCUITS). The first missing
    // part and all after it keep the spelling given, so the result can name a file that does not
    // exist yet.
    EXPECT_EQ(resolveNoCase(dir / "GP2", "circuits/f1ct05.dat"), dir / "GP2" / "CIRCUITS" / "f1ct05.dat");
    EXPECT_EQ(resolveNoCase(dir / "GP2", "new/x.dat"), dir / "GP2" / "new" / "x.dat");
}

TEST(Files, JoinPathNeverDoublesTheSeparator) {
    // A trailing slash is never doubled, and an empty folder gives the bare name, not
    // "/Monza.dat".
    EXPECT_EQ(joinPath("/", "Monza.dat").string(), "/Monza.dat");
    EXPECT_EQ(joinPath("/tracks", "Monza.dat").string(), "/tracks/Monza.dat");
    EXPECT_EQ(joinPath("/tracks/", "Monza.dat").string(), "/tracks/Monza.dat");
    EXPECT_EQ(joinPath("", "Monza.dat").string(), "Monza.dat");
}

TEST(Files, ReadFileBytesGivesEveryByteOrAnError) {
    TempDir dir;
    // The explicit length of 13 keeps the string past its embedded NUL. The read must return every
    // byte unchanged, line endings included.
    const std::string bytes("#LF14\r\n\0\xFF\x1A end", 13);
    writeFile(dir / "f.bin", bytes);
    EXPECT_EQ(readFileBytes(dir / "f.bin"), bytes);
    EXPECT_EQ(errorNumberOf([&] { readFileBytes(dir / "missing"); }), kErrFileNotFound);
    // A folder is reported as file-not-found, like a missing path.
    EXPECT_EQ(errorNumberOf([&] { readFileBytes(dir.path()); }), kErrFileNotFound);
}

// With a limit, a file of at most that many bytes is read whole; a larger one
// is refused with the caller's error, which learns the file's size.
TEST(Files, ReadFileBytesWithALimitRefusesALargerFileWithTheCallersError) {
    TempDir dir;
    writeFile(dir / "ten.bin", "0123456789");
    std::vector<std::optional<std::uintmax_t>> sizes;
    // The callback records the size it is given and builds the Error that the read must throw.
    auto tooLarge = [&](std::optional<std::uintmax_t> size) {
        sizes.push_back(size);
        return Error(kErrFileIO, "too large");
    };
    // The limit is inclusive: a 10-byte file passes a limit of 10.
    EXPECT_EQ(readFileBytes(dir / "ten.bin", 10, tooLarge), "0123456789");
    EXPECT_EQ(readFileBytes(dir / "ten.bin", 1000, tooLarge), "0123456789");
    EXPECT_TRUE(sizes.empty());
    try {
        readFileBytes(dir / "ten.bin", 9, tooLarge);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.description(), "too large");
    }
    // The callback ran once, with the file's real size of 10.
    EXPECT_EQ(sizes, (std::vector<std::optional<std::uintmax_t>>{10}));
    // What is not a file is refused as without a limit.
    EXPECT_EQ(errorNumberOf([&] { readFileBytes(dir / "missing", 9, tooLarge); }), kErrFileNotFound);
    EXPECT_EQ(errorNumberOf([&] { readFileBytes(dir.path(), 9, tooLarge); }), kErrFileNotFound);
    // Missing paths and folders fail before the size check, so the callback is not called again.
    EXPECT_EQ(sizes.size(), 1u);
}

TEST(Files, WriteFileAtomicReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    writeFile(dir / "s.lfs", std::string(1000, 'o'));
    // The old file is 1000 bytes with mode 0600. Afterwards it holds only the 5 new bytes, and its
    // mode has survived the replacement.
    fs::permissions(dir / "s.lfs", fs::perms::owner_read | fs::perms::owner_write);
    writeFileAtomic(dir / "s.lfs", "new\r\n");
    EXPECT_EQ(readFile(dir / "s.lfs"), "new\r\n");
    EXPECT_EQ(fs::status(dir / "s.lfs").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Exactly one entry means no temporary file is left beside the target.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(Files, WriteFileAtomicThroughALinkReplacesTheLinkedFile) {
    TempDir dir;
    writeFile(dir / "real.lfs", "old");
    fs::create_symlink(dir / "real.lfs", dir / "link.lfs");
    writeFileAtomic(dir / "link.lfs", "new");
    // The link is kept and the file it names is rewritten; the link is not replaced by a regular
    // file.
    EXPECT_TRUE(fs::is_symlink(dir / "link.lfs"));
    EXPECT_EQ(readFile(dir / "real.lfs"), "new");
}

// A file without any write permission is read-only for every user, the
// superuser included, as a file with the read-only attribute is on Windows.
TEST(Files, AReadOnlyFileIsNeverReplaced) {
    TempDir dir;
    writeFile(dir / "ro.lfs", "locked\r\n");
    // Mode 0444 has no write bit, so both writers refuse with a permission error, even when
    // copying the file onto itself. The content, the mode and the folder listing all stay as they
    // were.
    fs::permissions(dir / "ro.lfs", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(errorNumberOf([&] { writeFileAtomic(dir / "ro.lfs", "x"); }), kErrPermissionDenied);
    EXPECT_EQ(errorNumberOf([&] { copyFileAtomic(dir / "ro.lfs", dir / "ro.lfs"); }), kErrPermissionDenied);
    EXPECT_EQ(readFile(dir / "ro.lfs"), "locked\r\n");
    EXPECT_EQ(fs::status(dir / "ro.lfs").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(Files, FailedWritesThrowAndChangeNothing) {
    TempDir dir;
    // A missing parent folder gives path-not-found and is not created.
    EXPECT_EQ(errorNumberOf([&] { writeFileAtomic(dir / "missing" / "s.lfs", "x"); }), kErrPathNotFound);
    EXPECT_FALSE(fs::exists(dir / "missing"));
    fs::create_directory(dir / "folder.lfs");
    // A folder at the target gives permission denied and stays a folder.
    EXPECT_EQ(errorNumberOf([&] { writeFileAtomic(dir / "folder.lfs", "x"); }), kErrPermissionDenied);
    EXPECT_TRUE(fs::is_directory(dir / "folder.lfs"));
    writeFile(dir / "keep.lfs", "keep");
    // A missing source leaves the existing target untouched.
    EXPECT_EQ(errorNumberOf([&] { copyFileAtomic(dir / "missing.lfs", dir / "keep.lfs"); }), kErrFileNotFound);
    EXPECT_EQ(readFile(dir / "keep.lfs"), "keep");
}

TEST(Files, CopyFileAtomicCopiesByteForByte) {
    TempDir dir;
    const std::string bytes("a\r\nb\0c", 6);
    writeFile(dir / "a", bytes);
    writeFile(dir / "b", "longer old content");
    // The 18-byte old target must end up as the 6 copied bytes, with no tail of the old content
    // left.
    copyFileAtomic(dir / "a", dir / "b");
    EXPECT_EQ(readFile(dir / "b"), bytes);
}

TEST(Files, IsPlainFileOnlyForVisibleRegularFiles) {
    TempDir dir;
    writeFile(dir / "a.dat", "");
    // Dot files count as hidden and are not plain. Folders and missing paths are not plain either.
    writeFile(dir / ".b.dat", "");
    fs::create_directory(dir / "c.dat");
    EXPECT_TRUE(isPlainFile(dir / "a.dat"));
    EXPECT_FALSE(isPlainFile(dir / ".b.dat"));
    EXPECT_FALSE(isPlainFile(dir / "c.dat"));
    EXPECT_FALSE(isPlainFile(dir / "d.dat"));
}

}  // namespace
}  // namespace lapforge::test

namespace lapforge::test {
namespace {

// What is at the target path before a write, and what the write must do.
struct TargetCase {
    std::string name;
    // Builds the case at target. elsewhere is a second folder for the files that links lead to.
    std::function<void(const fs::path& target, const fs::path& elsewhere)> make;
    std::string refusal;  // "" when the write goes through; else the end of the Error's description
};

// Every kind of thing a user's path may name.  `elsewhere` is another folder.
std::vector<TargetCase> targetCases() {
    // The link cases cover a relative link through a second link, a dangling link (which the
    // writers follow and create the file through), links to a device and to a folder, and two
    // kinds of loop. Each refusal holds the text expected after the path.
    return {
        {"missing file", [](const fs::path&, const fs::path&) {}, ""},
        {"regular file", [](const fs::path& t, const fs::path&) { writeFile(t, "old"); }, ""},
        {"link to a file in another folder",
         [](const fs::path& t, const fs::path& e) {
             writeFile(e / "real.lfs", "old");
             fs::create_symlink(e / "real.lfs", t);
         },
         ""},
        {"relative link to a link to a file",
         [](const fs::path& t, const fs::path& e) {
             writeFile(e / "real.lfs", "old");
             fs::create_symlink(e / "real.lfs", e / "hop.lfs");
             // The link is relative to the home folder, so it must be resolved from the link's own
             // folder and then through hop.lfs.
             fs::create_symlink(fs::relative(e / "hop.lfs", t.parent_path()), t);
         },
         ""},
        {"link to a missing file", [](const fs::path& t, const fs::path& e) { fs::create_symlink(e / "real.lfs", t); },
         ""},
        {"folder", [](const fs::path& t, const fs::path&) { fs::create_directory(t); }, " is a folder"},
        {"FIFO", [](const fs::path& t, const fs::path&) { ASSERT_EQ(mkfifo(t.c_str(), 0644), 0); },
         " is a FIFO (named pipe), not a file; it was not written."},
        {"socket",
         [](const fs::path& t, const fs::path&) {
             // A socket file exists once bound.
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             // bind creates the socket file. The strict less-than check leaves room for the
             // terminating NUL before strcpy, and closing the socket leaves the file in place.
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             ASSERT_LT(t.string().size(), sizeof addr.sun_path);
             std::strcpy(addr.sun_path, t.c_str());
             ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
             close(fd);
         },
         " is a socket, not a file; it was not written."},
        {"link to a device", [](const fs::path& t, const fs::path&) { fs::create_symlink("/dev/null", t); },
         " (a link to /dev/null) is a device, not a file; it was not written."},
        {"link to a folder", [](const fs::path& t, const fs::path& e) { fs::create_directory_symlink(e, t); },
         ") is a folder, not a file; it was not written."},
        {"link loop",
         [](const fs::path& t, const fs::path& e) {
             // back.lfs is made first, pointing at the target that does not exist yet. The target
             // then points back, closing a circle of two links.
             fs::create_symlink(t, e / "back.lfs");
             fs::create_symlink(e / "back.lfs", t);
         },
         " is a link loop (its symbolic links lead in a circle); it was not written."},
        {"link to itself", [](const fs::path& t, const fs::path&) { fs::create_symlink(t.filename(), t); },
         " is a link loop (its symbolic links lead in a circle); it was not written."},
    };
}

// The folder listing with the kind of each entry, links as links.
std::map<std::string, std::string> listing(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const fs::file_status s = fs::symlink_status(e.path());
        // Links are recorded by their target text, regular files by their content and anything
        // else by its numeric file type. Any change of kind or content shows up when two listings
        // are compared.
        out[e.path().filename().string()] = fs::is_symlink(s) ? "link " + fs::read_symlink(e.path()).string()
                                            : fs::is_regular_file(s)
                                                ? "file " + readFile(e.path())
                                                : "other " + std::to_string(static_cast<int>(s.type()));
    }
    return out;
}

TEST(Files, EveryWriterReplacesOnlyAFileAndFollowsLinksToIt) {
    struct Writer {
        std::string name;
        std::function<void(const fs::path&)> write;
        std::string result;  // the content of the file written
    };
    const Writer writers[] = {
        {"writeFileAtomic", [](const fs::path& t) { writeFileAtomic(t, "new"); }, "new"},
        {"copyFileAtomic",
         [](const fs::path& t) {
             // The source lives in the temporary root, outside both compared folders, so writing
             // it does not change their listings.
             writeFile(t.parent_path().parent_path() / "source", "copied");
             copyFileAtomic(t.parent_path().parent_path() / "source", t);
         },
         "copied"},
        {"appendFileBytes", [](const fs::path& t) { appendFileBytes(t, "+more"); }, "+more"},
    };
    for (const Writer& w : writers) {
        for (const TargetCase& c : targetCases()) {
            TempDir dir;
            fs::create_directories(dir / "home");
            fs::create_directories(dir / "sync");
            // Each case gets a fresh TempDir, with home holding the target and sync as the other
            // folder.
            const fs::path target = dir / "home" / "season.lfs";
            c.make(target, dir / "sync");
            const auto homeBefore = listing(dir / "home");
            const auto syncBefore = listing(dir / "sync");
            const std::string what = w.name + " over a " + c.name;
            std::string refused;
            try {
                w.write(target);
            } catch (const Error& e) {
                // Every refusal must be a permission error. Its description is kept so its start
                // and end can be checked.
                EXPECT_EQ(e.number(), kErrPermissionDenied) << what;
                refused = e.description();
            }
            if (!c.refusal.empty()) {
                // The message names the path given (and where its link leads) and what is there.
                const std::string start = "Permission denied: " + target.string();
                EXPECT_EQ(refused.substr(0, start.size()), start) << what;
                ASSERT_GE(refused.size(), c.refusal.size()) << what;
                EXPECT_EQ(refused.substr(refused.size() - c.refusal.size()), c.refusal) << what << ": " << refused;
                // A refused write must leave both folders exactly as they were, with no temporary
                // file or partial change.
                EXPECT_EQ(listing(dir / "home"), homeBefore) << what;
                EXPECT_EQ(listing(dir / "sync"), syncBefore) << what;
                continue;
            }
            ASSERT_EQ(refused, "") << what;
            const bool viaLink = fs::is_symlink(fs::symlink_status(target));
            // Only the missing file and the dangling link start empty; every other accepted target
            // holds "old". So appending gives "old+more", while the other writers give just their
            // own content.
            const std::string old = c.name == "missing file" || c.name == "link to a missing file" ? "" : "old";
            const std::string expected = w.name == "appendFileBytes" ? old + w.result : w.result;
            if (viaLink) {
                // The link stays a link and the file it names changed, with
                // no temporary file left in either folder.
                EXPECT_EQ(listing(dir / "home"), homeBefore) << what;
                EXPECT_EQ(readFile(dir / "sync" / "real.lfs"), expected) << what;
                // real.lfs is left out, so the comparison shows that nothing else in sync changed,
                // such as a temporary file left behind or a link replaced.
                auto sync = listing(dir / "sync");
                sync.erase("real.lfs");
                auto syncWas = syncBefore;
                syncWas.erase("real.lfs");
                EXPECT_EQ(sync, syncWas) << what;
            } else {
                // Without a link, home must hold exactly the target, as a regular file with the
                // expected content.
                EXPECT_EQ(listing(dir / "home"),
                          (std::map<std::string, std::string>{{"season.lfs", "file " + expected}}))
                    << what;
            }
        }
    }
    // The device is still a device.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(Files, ReadingAFifoOrDeviceNeverWaitsAndSaysWhatItIs) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe.lfs").c_str(), 0644), 0);
    // The device is reached through a link, so the check must look at what the link leads to.
    // Reading must not open the FIFO, which would wait for a writer, nor read on and on from
    // /dev/zero.
    fs::create_symlink("/dev/zero", dir / "zero.lfs");
    const std::pair<fs::path, std::string> cases[] = {
        {dir / "pipe.lfs", "Cannot read " + (dir / "pipe.lfs").string() + ": it is a FIFO (named pipe), not a file"},
        {dir / "zero.lfs", "Cannot read " + (dir / "zero.lfs").string() + ": it is a device, not a file"},
    };
    for (const auto& [file, text] : cases) {
        try {
            readFileBytes(file);
            ADD_FAILURE() << file;
        } catch (const Error& e) {
            // These are I/O errors, unlike the writers' permission errors, and the description
            // names the kind of thing found.
            EXPECT_EQ(e.number(), kErrFileIO);
            EXPECT_EQ(e.description(), text);
        }
    }
}

TEST(Files, TemporaryFilesOfInterruptedWritesAreRemoved) {
    TempDir dir;
    writeFile(dir / "Time.lda", "old");
    // The fixed name of earlier versions goes at the next write of its file;
    // numbered ones once they are stale.
    writeFile(dir / ".Time.lda.lapforge-tmp", "half");
    writeFile(dir / ".Time.lda.77-0.lapforge-tmp", "half, stale");
    writeFile(dir / ".Time.lda.78-0.lapforge-tmp", "half, fresh: maybe another writer's");
    // The file made an hour old counts as stale and is removed by the next write of Time.lda. The
    // one left at the current time counts as fresh and is kept, as is the target's new content.
    fs::last_write_time(dir / ".Time.lda.77-0.lapforge-tmp", fs::file_time_type::clock::now() - std::chrono::hours(1));
    writeFileAtomic(dir / "Time.lda", "new");
    EXPECT_EQ(listing(dir.path()), (std::map<std::string, std::string>{
                                       {".Time.lda.78-0.lapforge-tmp", "file half, fresh: maybe another writer's"},
                                       {"Time.lda", "file new"}}));

    // In a folder whose writer lock is held, every one goes, and nothing else.
    writeFile(dir / ".f1ct05.dat.lapforge-tmp", "x");
    writeFile(dir / ".gp2.exe.123-9.lapforge-tmp", "x");
    writeFile(dir / ".hidden", "kept");
    writeFile(dir / "f1ct05.dat.lapforge-tmp", "kept: not hidden");
    // Every hidden temporary file with the .lapforge-tmp suffix goes, whatever file it belonged
    // to, including the fresh one kept above. A hidden file without the suffix and a visible file
    // with it both stay.
    removeInterruptedWrites(dir.path());
    EXPECT_EQ(listing(dir.path()),
              (std::map<std::string, std::string>{{".hidden", "file kept"},
                                                  {"Time.lda", "file new"},
                                                  {"f1ct05.dat.lapforge-tmp", "file kept: not hidden"}}));
}

}  // namespace
}  // namespace lapforge::test
