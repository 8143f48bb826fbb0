// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/misc.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// Each test gets its own temporary folder with its own settings file, so recent-file lists don't
// carry over between tests.
class RecentFileTest : public ::testing::Test {
protected:
    TempDir dir;
    SettingsStore reg{dir / "registry"};
    Misc misc{reg};

    // Mode 2 is called with a full path and its file name as the shown name; the last argument,
    // the entry number, stays empty.
    void open(const std::string& path) { misc.RecentFile(2, path, fs::path(path).filename().string(), ""); }
    // "Name1|Path1, Name2|Path2, Name3|Path3"
    std::string list() {
        std::string out;
        for (int i = 1; i <= 3; ++i) {
            // A value never written reads as empty text, so an unused entry shows as "|".
            auto get = [&](const std::string& v) { return reg.value(kFilesKey, v + std::to_string(i)).asText(); };
            out += (i > 1 ? ", " : "") + get("Name") + "|" + get("Path");
        }
        return out;
    }
};

// Each open puts its path at the top of a list of three entries. What happens to a path already
// listed depends on its position, as the comments below show.
TEST_F(RecentFileTest, OpeningAndSavingMovesSeasonsToTheTop) {
    open("/s/A.lfs");
    open("/s/B.lfs");
    open("/s/C.lfs");
    EXPECT_EQ(list(), "C.lfs|/s/C.lfs, B.lfs|/s/B.lfs, A.lfs|/s/A.lfs");
    open("/s/B.lfs");  // entry 2: swapped with entry 1
    EXPECT_EQ(list(), "B.lfs|/s/B.lfs, C.lfs|/s/C.lfs, A.lfs|/s/A.lfs");
    open("/s/B.lfs");  // entry 1: unchanged
    EXPECT_EQ(list(), "B.lfs|/s/B.lfs, C.lfs|/s/C.lfs, A.lfs|/s/A.lfs");
    open("/s/A.lfs");  // entry 3: shifted down like a new one, never listed twice
    EXPECT_EQ(list(), "A.lfs|/s/A.lfs, B.lfs|/s/B.lfs, C.lfs|/s/C.lfs");
    open("/s/D.lfs");  // the oldest entry is dropped
    EXPECT_EQ(list(), "D.lfs|/s/D.lfs, A.lfs|/s/A.lfs, B.lfs|/s/B.lfs");
    open("/S/d.lfs");  // letter case counts
    EXPECT_EQ(list(), "d.lfs|/S/d.lfs, D.lfs|/s/D.lfs, A.lfs|/s/A.lfs");
}

TEST_F(RecentFileTest, RecentEntriesTwoAndThreeMoveToTheTop) {
    open("/s/A.lfs");
    open("/s/B.lfs");
    open("/s/C.lfs");
    // Mode 1 uses only the last argument. "3" puts entry 3 on top and shifts entries 1 and 2 down,
    // so C, B, A becomes A, C, B.
    misc.RecentFile(1, "ignored", "ignored", "3");
    EXPECT_EQ(list(), "A.lfs|/s/A.lfs, C.lfs|/s/C.lfs, B.lfs|/s/B.lfs");
    // "2" swaps entries 1 and 2, so A, C, B becomes C, A, B.
    misc.RecentFile(1, "", "", "2");
    EXPECT_EQ(list(), "C.lfs|/s/C.lfs, A.lfs|/s/A.lfs, B.lfs|/s/B.lfs");
    // "1", a number past the list and empty text each leave the order as it is.
    for (const char* other : {"1", "4", ""}) misc.RecentFile(1, "", "", other);
    EXPECT_EQ(list(), "C.lfs|/s/C.lfs, A.lfs|/s/A.lfs, B.lfs|/s/B.lfs");
}

TEST_F(RecentFileTest, AFirstSeasonFillsOnlyEntryOne) {
    // All three entries start empty.
    EXPECT_EQ(list(), "|, |, |");
    open("/s/A.lfs");
    EXPECT_EQ(list(), "A.lfs|/s/A.lfs, |, |");
}

TEST(Misc, IniAccessGoesThroughTheProfileRules) {
    TempDir dir;
    SettingsStore reg(dir / "registry");
    Misc misc(reg);
    const fs::path file = dir / "s.lfs";
    writeFile(file, "#LF14\r\n[Misc]\r\nExePath=C:\\p.exe\r\n");
    // Section and key names match without regard to case: "MISC" finds [Misc] and "EXEPATH" finds
    // ExePath. "exe" is a different key, so it is added as a new line in the case given, ending in
    // CRLF like the rest of the file.
    misc.WriteINI("MISC", "exe", "LP", file);
    EXPECT_EQ(misc.ReadINI("misc", "EXEPATH", file), "C:\\p.exe");
    EXPECT_EQ(misc.ReadINI("Misc", "EXE", file), "LP");
    EXPECT_EQ(readFile(file), "#LF14\r\n[Misc]\r\nExePath=C:\\p.exe\r\nexe=LP\r\n");
}

TEST(Misc, FileExistsOnlyForPlainFiles) {
    TempDir dir;
    SettingsStore reg(dir / "registry");
    Misc misc(reg);
    writeFile(dir / "Monza.dat", "x");
    writeFile(dir / ".hidden.dat", "x");
    fs::create_directory(dir / "Folder.dat");
    // File_Exists is true only for the visible plain file. A name starting with a dot, a folder, a
    // missing file and a file in a missing folder are all false.
    EXPECT_TRUE(misc.File_Exists(dir / "Monza.dat"));
    EXPECT_FALSE(misc.File_Exists(dir / ".hidden.dat"));
    EXPECT_FALSE(misc.File_Exists(dir / "Folder.dat"));
    EXPECT_FALSE(misc.File_Exists(dir / "Missing.dat"));
    EXPECT_FALSE(misc.File_Exists(dir / "Missing" / "Monza.dat"));
}

TEST(Misc, ShortNameOfAMissingPathIsEmpty) {
    TempDir dir;
    SettingsStore reg(dir / "registry");
    Misc misc(reg);
    // A missing file gives empty text. An existing one gives a path that starts with drive C and a
    // backslash and ends in the upper-case file name.
    EXPECT_EQ(misc.GetShortName(dir / "missing.exe"), "");
    writeFile(dir / "GP2.EXE", "x");
    std::string shortName = misc.GetShortName(dir / "GP2.EXE");
    // rfind from position 0 checks the prefix, and the last 8 bytes check the backslash and name
    // at the end.
    EXPECT_EQ(shortName.rfind("C:\\", 0), 0u);
    EXPECT_EQ(shortName.substr(shortName.size() - 8), "\\GP2.EXE");
}

}  // namespace
}  // namespace lapforge::test
