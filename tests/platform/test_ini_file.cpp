// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini_file.h"

#include "program/misc.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// CRLF lines, a "#" line before any section, and a blank line between sections. Each write case
// starts from these bytes.
const std::string kSeason =
    "#LF14\r\n"
    "[Track 1]\r\n"
    "TPath=C:\\GP2\\Monza.dat\r\n"
    "Name=Monza\r\n"
    "\r\n"
    "[Misc]\r\n"
    "ExePath=C:\\Patch\\p.exe\r\n"
    "Year=1994\r\n";

TEST(Profile, ReadOfAMissingFileGivesEmptyTextAndCreatesNothing) {
    TempDir dir;
    const fs::path file = dir / "none.lfs";
    EXPECT_EQ(readProfileString("Misc", "Year", file), "");
    EXPECT_FALSE(fs::exists(file));
    // A missing parent folder also gives empty text and raises nothing.
    EXPECT_EQ(readProfileString("Misc", "Year", dir / "missing" / "none.lfs"), "");
}

TEST(Profile, ReadStripsBlanksAndOnePairOfMatchingQuotes) {
    struct Case {
        std::string line;
        std::string value;
    } cases[] = {
        {"K=plain", "plain"},
        {"K =  padded  ", "padded"},
        {"K=\tTab\t", "Tab"},
        {"K=\"quoted\"", "quoted"},
        {"K='single'", "single"},
        {"K=\" keeps inner blanks \"", " keeps inner blanks "},
        {"K=\"mixed'", "\"mixed'"},
        {"K=\"", "\""},
        {"K=''", ""},
        {"K=\"\"twice\"\"", "\"twice\""},
        {"K=", ""},
        {"K=a=b", "a=b"},
    };
    // Each case is written as the only key of section S, so nothing else in the file can affect
    // the value read.
    TempDir dir;
    for (const Case& c : cases) {
        // Each case rewrites the whole file, so no case sees the previous one. The streamed line
        // names the failing case.
        writeFile(dir / "p.ini", "[S]\r\n" + c.line + "\r\n");
        EXPECT_EQ(readProfileString("S", "K", dir / "p.ini"), c.value) << c.line;
    }
}

TEST(Profile, ReadCutsLongValuesTo254Characters) {
    TempDir dir;
    std::string value(300, 'x');
    // The letters cycle a to z, so a cut at the wrong place shows in the expected text. Of the 300
    // characters, only the first 254 come back.
    for (std::size_t i = 0; i < value.size(); ++i) value[i] = static_cast<char>('a' + i % 26);
    writeFile(dir / "p.ini", "[S]\r\nK=" + value + "\r\n");
    EXPECT_EQ(readProfileString("S", "K", dir / "p.ini"), value.substr(0, 254));
}

TEST(Profile, NamesMatchWithoutRegardToCaseAndTheFirstOneCounts) {
    TempDir dir;
    const fs::path file = dir / "s.lfs";
    // The first section holds two spellings of one key. A second section differs only in case, and
    // OnlyHere appears only in that second section.
    writeFile(file,
              "[Misc]\r\nExePath=first\r\nEXEPATH=second key\r\n"
              "[misc]\r\nExePath=second section\r\nOnlyHere=x\r\n"
              "[\xC4nderung]\r\nK=umlaut\r\n");
    // " Misc " shows that blanks around the section name asked for are trimmed before matching.
    for (const char* section : {"Misc", "MISC", "misc", " Misc "}) {
        for (const char* key : {"ExePath", "EXEPATH", "exepath"}) {
            EXPECT_EQ(readProfileString(section, key, file), "first") << section << "/" << key;
        }
    }
    // Only the first section of a name is searched, so a key found only in the later duplicate
    // reads as "".
    EXPECT_EQ(readProfileString("Misc", "OnlyHere", file), "");
    // Case folding also applies to the first byte of this section name, and the key "k" matches
    // "K".
    EXPECT_EQ(readProfileString("\xE4NDERUNG", "k", file), "umlaut");
    EXPECT_EQ(readProfileString("Track 1", "ExePath", file), "");
}

TEST(Profile, ReadIgnoresLinesOutsideSectionsAndCommentLines) {
    TempDir dir;
    // "K=before" comes before any section and is ignored. "#comment" and "not a key" are not keys
    // of S.
    writeFile(dir / "p.ini", "#LF14\r\nK=before\r\n[S]\r\n#comment\r\nnot a key\r\nK=in\r\n");
    EXPECT_EQ(readProfileString("S", "K", dir / "p.ini"), "in");
    EXPECT_EQ(readProfileString("S", "#comment", dir / "p.ini"), "");
}

// Each case writes one key into kSeason and expects the whole file.
TEST(Profile, WriteChangesOnlyWhatItMustByteForByte) {
    struct Case {
        const char* what;
        std::string section, key, value;
        std::string expected;
    } cases[] = {
        {"existing key replaced in its line, its spelling kept", "misc", "EXEPATH", "D:\\x.exe",
         "#LF14\r\n[Track 1]\r\nTPath=C:\\GP2\\Monza.dat\r\nName=Monza\r\n\r\n[Misc]\r\nExePath=D:\\x.exe\r\n"
         "Year=1994\r\n"},
        {"missing key added after the last line of its section", "Track 1", "Laps", "53",
         "#LF14\r\n[Track 1]\r\nTPath=C:\\GP2\\Monza.dat\r\nName=Monza\r\nLaps=53\r\n\r\n[Misc]\r\n"
         "ExePath=C:\\Patch\\p.exe\r\nYear=1994\r\n"},
        {"missing key in the last section", "Misc", "Exe", "LP",
         "#LF14\r\n[Track 1]\r\nTPath=C:\\GP2\\Monza.dat\r\nName=Monza\r\n\r\n[Misc]\r\n"
         "ExePath=C:\\Patch\\p.exe\r\nYear=1994\r\nExe=LP\r\n"},
        {"missing section added at the end", "Player", "Grip", "198", kSeason + "[Player]\r\nGrip=198\r\n"},
        {"empty value keeps the key", "Track 1", "Name", "",
         "#LF14\r\n[Track 1]\r\nTPath=C:\\GP2\\Monza.dat\r\nName=\r\n\r\n[Misc]\r\n"
         "ExePath=C:\\Patch\\p.exe\r\nYear=1994\r\n"},
        {"value written as given", "Track 1", "Name", " Spa ",
         "#LF14\r\n[Track 1]\r\nTPath=C:\\GP2\\Monza.dat\r\nName= Spa \r\n\r\n[Misc]\r\n"
         "ExePath=C:\\Patch\\p.exe\r\nYear=1994\r\n"},
    };
    TempDir dir;
    const fs::path file = dir / "s.lfs";
    for (const Case& c : cases) {
        // The file is reset before each case, so every case starts from kSeason.
        writeFile(file, kSeason);
        writeProfileString(c.section, c.key, c.value, file);
        EXPECT_EQ(readFile(file), c.expected) << c.what;
    }
}

TEST(Profile, ALineBreakInAValueCannotAddLines) {
    TempDir dir;
    const fs::path file = dir / "s.lfs";
    writeFile(file, "[Track 1]\r\nName=Monza\r\n[Misc]\r\nYear=1994\r\n");
    // CR and LF in the value are each written as one blank. The injected "[Misc]" and "Year=2099"
    // therefore stay on the Name line and start no new section.
    writeProfileString("Track 1", "Name", "Spa\r\n[Misc]\r\nYear=2099\n", file);
    EXPECT_EQ(readFile(file), "[Track 1]\r\nName=Spa  [Misc]  Year=2099 \r\n[Misc]\r\nYear=1994\r\n");
    // The real Misc section is untouched, so Year still reads 1994.
    EXPECT_EQ(readProfileString("Misc", "Year", file), "1994");
}

TEST(Profile, WrittenValuesReadBack) {
    TempDir dir;
    const fs::path file = dir / "s.lfs";
    writeFile(file, kSeason);
    // An empty value is still stored; it reads back as "".
    writeProfileString("Track 1", "Name", "", file);
    EXPECT_EQ(readProfileString("Track 1", "Name", file), "");
    writeProfileString("Track 2", "Name", "Imola", file);
    // A section and key created by a write are found again under other case.
    EXPECT_EQ(readProfileString("track 2", "name", file), "Imola");
    writeProfileString("Track 2", "Name", "Hockenheim", file);
    EXPECT_EQ(readProfileString("Track 2", "Name", file), "Hockenheim");
}

TEST(Profile, WriteCreatesAMissingFile) {
    TempDir dir;
    const fs::path file = dir / "new.lfs";
    writeProfileString("Misc", "Year", "1994", file);
    // A new file is written with CRLF line ends.
    EXPECT_EQ(readFile(file), "[Misc]\r\nYear=1994\r\n");
}

TEST(Profile, WriteToAFileWithoutFinalLineEndOrWithLfLinesKeepsItsLines) {
    TempDir dir;
    const fs::path file = dir / "p.ini";
    // "A=1" has no line end. The write ends that line with CRLF before adding B.
    writeFile(file, "[S]\r\nA=1");
    writeProfileString("S", "B", "2", file);
    EXPECT_EQ(readFile(file), "[S]\r\nA=1\r\nB=2\r\n");

    writeFile(file, "[S]\nA=1\n[T]\nC=3\n");
    writeProfileString("S", "A", "9", file);
    writeProfileString("T", "D", "4", file);
    // Existing LF lines keep LF, while the added line D ends with CRLF.
    EXPECT_EQ(readFile(file), "[S]\nA=9\n[T]\nC=3\nD=4\r\n");
}

TEST(Profile, WriteIntoTheFirstOfTwoSectionsOfOneName) {
    TempDir dir;
    const fs::path file = dir / "p.ini";
    writeFile(file, "[S]\r\nA=1\r\n[T]\r\n[s]\r\nA=2\r\n");
    writeProfileString("S", "B", "3", file);
    writeProfileString("S", "A", "4", file);
    // Both writes go to the first section named S: A is replaced in place and B goes after its
    // last line, before [T]. The later "[s]" section is left as it was.
    EXPECT_EQ(readFile(file), "[S]\r\nA=4\r\nB=3\r\n[T]\r\n[s]\r\nA=2\r\n");
}

TEST(Profile, WriteThatCannotBeDoneIsSilent) {
    TempDir dir;
    // a missing folder
    EXPECT_NO_THROW(writeProfileString("S", "K", "v", dir / "missing" / "p.ini"));
    EXPECT_FALSE(fs::exists(dir / "missing"));
    // a folder in place of the file
    fs::create_directory(dir / "folder.ini");
    EXPECT_NO_THROW(writeProfileString("S", "K", "v", dir / "folder.ini"));
    // A folder standing where the file should be stays a folder.
    EXPECT_TRUE(fs::is_directory(dir / "folder.ini"));
}

TEST(Profile, SectionTextListsEachKeyOnce) {
    TempDir dir;
    // "a=3" repeats A under other case, so only A is listed. Its blanks and quotes are stripped,
    // and each entry ends with LF.
    writeFile(dir / "p.ini", "[S]\r\nA = \"1\"\r\nB=2\r\na=3\r\n[T]\r\nC=4\r\n");
    EXPECT_EQ(profileSectionText("s", dir / "p.ini"), "A=1\nB=2\n");
    // A missing section gives "".
    EXPECT_EQ(profileSectionText("U", dir / "p.ini"), "");
}

// A document kept in memory over many writes holds the bytes that the same
// writes give when the file is parsed again before each one, and reads what
// a fresh parse of its bytes reads.
TEST(ProfileDocument, ManyWritesInMemoryEqualWritesThroughTheFileOneByOne) {
    // The start text mixes a ";" line, a padded quoted value, an LF-only line, blank lines, two
    // sections named "Track 1" under other case, and no final line end.
    const std::string start =
        "; comment\r\n[track 1]\r\n  NAME = \"Old\"  \r\nlaps=10\n\r\n[Misc]\r\nYear=1994\r\n\r\n\r\n"
        "[Track 1]\r\nName=Second\r\n[Player]\r\nGrip=198";
    // The names include brackets, "=", outer blanks and empty strings; one value holds a line
    // break.
    const char* sections[] = {"Track 1", "TRACK 1", "Misc", "Player", "New", " new ", "Track 2", "[x", "a]b", ""};
    const char* keys[] = {"Name", "name", "Laps", "Year", "K", " k ", "[odd", "a=b", "a", "", "Grip"};
    const char* values[] = {"v", "", "  spaced  ", "\"quoted\"", "line\r\nbreak", "x=y", "[S]"};
    TempDir dir;
    const fs::path file = dir / "p.ini";
    writeFile(file, start);
    ProfileDocument document(start);
    // A linear congruential step with the fixed seed 7, so every run makes the same 400 writes.
    // Shifting out the low 8 bits drops the bits that repeat over a short period.
    std::uint32_t seed = 7;
    auto next = [&](std::size_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < 400; ++i) {
        const std::string section = sections[next(std::size(sections))];
        const std::string key = keys[next(std::size(keys))];
        // Appending `i` makes each value differ from every earlier one, so a lost write shows up.
        const std::string value = values[next(std::size(values))] + std::to_string(i);
        SCOPED_TRACE(std::to_string(i) + " [" + section + "] " + key + "=" + value);
        writeProfileString(section, key, value, file);
        document.write(section, key, value);
        // After every write, the bytes kept in memory must equal the file written through
        // writeProfileString.
        ASSERT_EQ(document.bytes(), readFile(file));
        // A fresh parse of those bytes must read the same values and section text for every
        // section and key pair.
        const ProfileDocument fresh(document.bytes());
        for (const char* s : sections) {
            for (const char* k : keys) ASSERT_EQ(document.read(s, k), fresh.read(s, k)) << s << "/" << k;
            ASSERT_EQ(document.sectionText(s), fresh.sectionText(s)) << s;
        }
    }
}

// Inside a session a profile file is read on its first use and written once,
// when the outermost session ends; whole-file readers flush it first.
TEST(ProfileSession, ReadsTheFileOnceAndWritesItOnceAtTheEnd) {
    TempDir dir;
    const fs::path file = dir / "s.lfs";
    writeFile(file, kSeason);
    // The store lives in the temporary folder, so nothing outside `dir` is touched.
    SettingsStore reg{dir / "registry"};
    Misc misc(reg);
    {
        ProfileSession outer(misc);
        // The first read inside the session loads the file and keeps its contents.
        EXPECT_EQ(misc.ReadINI("Misc", "Year", file), "1994");
        // Changed behind the session's back: the session keeps what it read.
        writeFile(file, "[Misc]\r\nYear=2000\r\n");
        EXPECT_EQ(misc.ReadINI("Misc", "Year", file), "1994");
        // The file is put back so that the check after the inner session compares against kSeason.
        writeFile(file, kSeason);
        {
            ProfileSession inner(misc);
            // The inner session ends here but is not the outermost one, so its 16 writes stay in
            // memory.
            for (int n = 1; n <= 16; ++n) misc.WriteINI("Track " + std::to_string(n), "Laps", "5", file);
        }
        EXPECT_EQ(readFile(file), kSeason);  // nothing written before the outermost end
        // Reads inside the session see the unwritten change and match names without regard to
        // case.
        EXPECT_EQ(misc.ReadINI("track 16", "LAPS", file), "5");
        // The flush writes the file and forgets its contents, so the next read loads the file
        // again.
        misc.flushProfiles();
        EXPECT_NE(readFile(file).find("[Track 16]\r\nLaps=5\r\n"), std::string::npos);
        // Forgotten by the flush: the next read reads the file again.
        writeFile(file, "[Misc]\r\nYear=2001\r\n");
        EXPECT_EQ(misc.ReadINI("Misc", "Year", file), "2001");
        // Kept in memory only; the file on disk is written at the end of `outer`.
        misc.WriteINI("Misc", "Year", "2002", file);
        EXPECT_EQ(readFile(file), "[Misc]\r\nYear=2001\r\n");
    }
    EXPECT_EQ(readFile(file), "[Misc]\r\nYear=2002\r\n");
    // Outside a session every call goes to the file.
    misc.WriteINI("Misc", "Year", "2003", file);
    EXPECT_EQ(readFile(file), "[Misc]\r\nYear=2003\r\n");
}

TEST(ProfileSession, AFileThatCannotBeWrittenStaysAsItWasSilently) {
    TempDir dir;
    SettingsStore reg{dir / "registry"};
    Misc misc(reg);
    fs::create_directory(dir / "folder.ini");
    {
        ProfileSession session(misc);
        // Neither target can be written. Inside a session the failure stays silent, and the read
        // gives "".
        misc.WriteINI("S", "K", "v", dir / "folder.ini");
        misc.WriteINI("S", "K", "v", dir / "missing" / "p.ini");
        EXPECT_EQ(misc.ReadINI("S", "K", dir / "folder.ini"), "");
    }
    // Ending the session leaves the folder as a folder and does not create the missing one.
    EXPECT_TRUE(fs::is_directory(dir / "folder.ini"));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
}  // namespace lapforge::test
