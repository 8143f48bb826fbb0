#include "platform/files.h"

#include "platform/error.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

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
    EXPECT_EQ(findNoCase(dir.path(), "Mall.lda"), dir / "Mall.lda");
    EXPECT_EQ(findNoCase(dir.path(), "mall.lda"), dir / "mall.lda");
    // neither spelling given: the first in byte order
    EXPECT_EQ(findNoCase(dir.path(), "MALL.LDA"), dir / "Mall.lda");
}

TEST(Files, ResolveNoCaseKeepsExistingSpellingAndAppendsTheRest) {
    TempDir dir;
    fs::create_directories(dir / "GP2" / "CIRCUITS");
    EXPECT_EQ(resolveNoCase(dir / "GP2", "circuits/f1ct05.dat"), dir / "GP2" / "CIRCUITS" / "f1ct05.dat");
    EXPECT_EQ(resolveNoCase(dir / "GP2", "new/x.dat"), dir / "GP2" / "new" / "x.dat");
}

TEST(Files, JoinPathNeverDoublesTheSeparator) {
    EXPECT_EQ(joinPath("/", "Monza.dat").string(), "/Monza.dat");
    EXPECT_EQ(joinPath("/tracks", "Monza.dat").string(), "/tracks/Monza.dat");
    EXPECT_EQ(joinPath("/tracks/", "Monza.dat").string(), "/tracks/Monza.dat");
    EXPECT_EQ(joinPath("", "Monza.dat").string(), "Monza.dat");
}

TEST(Files, ReadFileBytesGivesEveryByteOrAnError) {
    TempDir dir;
    const std::string bytes("#LF14\r\n\0\xFF\x1A end", 13);
    writeFile(dir / "f.bin", bytes);
    EXPECT_EQ(readFileBytes(dir / "f.bin"), bytes);
    EXPECT_EQ(errorNumberOf([&] { readFileBytes(dir / "missing"); }), kErrFileNotFound);
    EXPECT_EQ(errorNumberOf([&] { readFileBytes(dir.path()); }), kErrFileNotFound);
}

TEST(Files, WriteFileAtomicReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    writeFile(dir / "s.lfs", std::string(1000, 'o'));
    fs::permissions(dir / "s.lfs", fs::perms::owner_read | fs::perms::owner_write);
    writeFileAtomic(dir / "s.lfs", "new\r\n");
    EXPECT_EQ(readFile(dir / "s.lfs"), "new\r\n");
    EXPECT_EQ(fs::status(dir / "s.lfs").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(Files, WriteFileAtomicThroughALinkReplacesTheLinkedFile) {
    TempDir dir;
    writeFile(dir / "real.lfs", "old");
    fs::create_symlink(dir / "real.lfs", dir / "link.lfs");
    writeFileAtomic(dir / "link.lfs", "new");
    EXPECT_TRUE(fs::is_symlink(dir / "link.lfs"));
    EXPECT_EQ(readFile(dir / "real.lfs"), "new");
}

// A file without any write permission is read-only for every user, the
// superuser included, as a file with the read-only attribute is on Windows.
TEST(Files, AReadOnlyFileIsNeverReplaced) {
    TempDir dir;
    writeFile(dir / "ro.lfs", "locked\r\n");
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
    EXPECT_EQ(errorNumberOf([&] { writeFileAtomic(dir / "missing" / "s.lfs", "x"); }), kErrPathNotFound);
    EXPECT_FALSE(fs::exists(dir / "missing"));
    fs::create_directory(dir / "folder.lfs");
    EXPECT_EQ(errorNumberOf([&] { writeFileAtomic(dir / "folder.lfs", "x"); }), kErrPermissionDenied);
    EXPECT_TRUE(fs::is_directory(dir / "folder.lfs"));
    writeFile(dir / "keep.lfs", "keep");
    EXPECT_EQ(errorNumberOf([&] { copyFileAtomic(dir / "missing.lfs", dir / "keep.lfs"); }), kErrFileNotFound);
    EXPECT_EQ(readFile(dir / "keep.lfs"), "keep");
}

TEST(Files, CopyFileAtomicCopiesByteForByte) {
    TempDir dir;
    const std::string bytes("a\r\nb\0c", 6);
    writeFile(dir / "a", bytes);
    writeFile(dir / "b", "longer old content");
    copyFileAtomic(dir / "a", dir / "b");
    EXPECT_EQ(readFile(dir / "b"), bytes);
}

TEST(Files, IsPlainFileOnlyForVisibleRegularFiles) {
    TempDir dir;
    writeFile(dir / "a.dat", "");
    writeFile(dir / ".b.dat", "");
    fs::create_directory(dir / "c.dat");
    EXPECT_TRUE(isPlainFile(dir / "a.dat"));
    EXPECT_FALSE(isPlainFile(dir / ".b.dat"));
    EXPECT_FALSE(isPlainFile(dir / "c.dat"));
    EXPECT_FALSE(isPlainFile(dir / "d.dat"));
}

}  // namespace
}  // namespace lapforge::test
