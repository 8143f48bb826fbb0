// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos_path.h"

#include "platform/error.h"
#include "support/look_alike.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

TEST(DosPath, ShortNames) {
    struct Case {
        std::string name;
        std::vector<std::string> siblings;
        std::string shortName;
    } cases[] = {
        {"GP2.EXE", {}, "GP2.EXE"},
        {"gp2.exe", {}, "GP2.EXE"},
        {"f1ct01.dat", {}, "F1CT01.DAT"},
        {"Circuits", {}, "CIRCUITS"},
        {"GP2 Season", {"GP2 Season"}, "GP2SEA~1"},
        {"Monza Circuit.dat", {"Monza Circuit.dat"}, "MONZAC~1.DAT"},
        {"readme.html", {"readme.html"}, "README~1.HTM"},
        {"Season2", {"Season1 long name", "Season2 long name", "Season2"}, "SEASON2"},
        {"Season2 long name", {"Season1 long name", "Season2 long name"}, "SEASON~2"},
        // Only blanks are dropped; every other character stays as it is.
        {"my+track.dat", {}, "MY+TRACK.DAT"},
        {"GP2 [US].exe", {}, "GP2[US~1.EXE"},
        // Several dots: the part before the first dot is the name, the part
        // after the last dot the extension; an alias only when they are long.
        {"a.b.c", {}, "A.B.C"},
        {"my.track.data", {}, "MY~1.DAT"},
        // A trailing dot goes; leading dots go only before a long extension.
        {"name.", {}, "NAME"},
        {".ab", {}, ".AB"},
        {".profile", {}, "PROFIL~1"},
        // A name that another entry already shows gets an alias.
        {"gp2.exe", {"GP2.EXE", "gp2.exe"}, "GP2~1.EXE"},
        // Two-digit numbers leave room for five characters.
        {"Season long 10",
         {"Season long 1", "Season long 2", "Season long 3", "Season long 4", "Season long 5", "Season long 6",
          "Season long 7", "Season long 8", "Season long 9", "Season long 10"},
         "SEASO~10"},
        {"Season long 11",
         {"Season long 1", "Season long 2", "Season long 3", "Season long 4", "Season long 5", "Season long 6",
          "Season long 7", "Season long 8", "Season long 9", "Season long 10", "Season long 11"},
         "SEASO~11"},
        // Names that share only a shorter alias prefix count separately.
        {"ABCDEFGHIJ", {"AB CD", "ABCDEFGHIJ"}, "ABCDEF~1"},
        {"AB  CD.dat", {"AB CD.txt", "AB  CD.dat"}, "ABCD~2.DAT"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> siblings = c.siblings.empty() ? std::vector<std::string>{c.name} : c.siblings;
        EXPECT_EQ(dosShortName(c.name, siblings), c.shortName) << c.name;
    }
}

TEST(DosPath, ShortPathOfAnExistingPathUnderDriveC) {
    TempDir dir;
    fs::create_directories(dir / "GP2 Season" / "Circuits");
    writeFile(dir / "GP2 Season" / "Circuits" / "f1ct01.dat", "x");
    std::string base = dosShortPath(dir.path());
    ASSERT_FALSE(base.empty());
    EXPECT_EQ(base.rfind("C:\\", 0), 0u);
    EXPECT_EQ(dosShortPath(dir / "GP2 Season" / "Circuits" / "f1ct01.dat"), base + "\\GP2SEA~1\\CIRCUITS\\F1CT01.DAT");
    EXPECT_EQ(dosShortPath("/"), "C:\\");
}

TEST(DosPath, MissingPathHasNoShortForm) {
    TempDir dir;
    EXPECT_EQ(dosShortPath(dir / "missing.exe"), "");
    EXPECT_EQ(dosShortPath(""), "");
}

TEST(DosPath, AliasesAreNumberedInTheOrderTheFolderListsItsEntries) {
    TempDir dir;
    const fs::path folder = lookAlikeFolders(dir.path());
    const std::string base = dosShortPath(folder);
    ASSERT_FALSE(base.empty());
    EXPECT_EQ(dosShortPath(folder / "Grand Prix 2 backup"), base + "\\GRANDP~1");
    EXPECT_EQ(dosShortPath(folder / "Grand Prix 2"), base + "\\GRANDP~2");
}

TEST(DosPath, FoldersDOSBoxEntersByTheirDosForm) {
    TempDir dir;
    for (const char* name : {"Grand Prix 2", "GP2 (1996)", "A+B", "x~y", "it's", "A&B", "wild*?", "a.b"}) {
        fs::create_directories(dir / "ok" / name);
        EXPECT_EQ(dosPathRefusal(dir / "ok" / name), "") << name;
    }
}

TEST(DosPath, FoldersDOSBoxCannotEnterAreRefusedNamingWhatToRename) {
    TempDir dir;
    struct Case {
        std::string name;
        std::string shortName;
        std::string why;
    } cases[] = {
        {"GP2[19 test", "GP2[19~1", "the character ["},
        {"GP2 f\xC3\xBCr DOS", "GP2F\xC3\xBC~1", "letters outside ASCII"},
        {"Latin\xFC", "LATIN\xFC", "letters outside ASCII"},
        {"a]b", "A]B", "the character ]"},
        {"a=b", "A=B", "the character ="},
        {"a;b", "A;B", "the character ;"},
        {"a,b", "A,B", "the character ,"},
        {"100%", "100%", "the character %"},
        {"a\"b", "A\"B", "the character \""},
        {"a|b", "A|B", "the character |"},
        {"a\\b", "A\\B", "the character \\"},
        {"tab\tname", "TAB\tNAME", "a control character"},
    };
    for (const Case& c : cases) {
        const fs::path parent = dir / ("C" + std::to_string(&c - cases));
        const fs::path folder = parent / c.name / "GP2";
        fs::create_directories(folder);
        EXPECT_EQ(dosPathRefusal(folder),
                  "The folder " + folder.string() + " cannot be entered under DOS: its DOS name " + c.shortName +
                      " (of \"" + c.name + "\" in " + parent.string() + ") holds " + c.why +
                      ", which DOSBox does not take in a path. Please rename \"" + c.name +
                      "\" using only letters A-Z, digits, blanks and ! # $ & ' ( ) - @ ^ _ { } ~.")
            << c.name;
    }
}

TEST(DosPath, AFolderTooDeepForAFileInItIsRefused) {
    TempDir dir;
    const std::string base = dosShortPath(dir.path());
    ASSERT_LT(base.size(), 60u);
    // Folders of single letters up to a DOS form of exactly 69 characters,
    // then one more letter.
    fs::path folder = dir.path();
    std::string dos = base;
    while (dos.size() < 69) {
        const std::size_t room = 69 - dos.size() - 1;
        std::size_t length = std::min<std::size_t>(8, room);
        if (room - length == 1) --length;  // leaves room for "\\" and one letter
        const std::string name(length, 'D');
        folder /= name;
        dos += "\\" + name;
    }
    fs::create_directories(folder);
    ASSERT_EQ(dosShortPath(folder).size(), 69u);
    EXPECT_EQ(dosPathRefusal(folder), "");
    fs::create_directories(folder / "E");
    EXPECT_EQ(dosPathRefusal(folder / "E"),
              "The folder " + (folder / "E").string() + " cannot be used under DOS: its DOS form " + dos +
                  "\\E has 71 characters, and DOS reaches a file only when folder and file name together have at "
                  "most 82. Please move the folder, or rename folders on its path, so that its DOS form has at most "
                  "69 characters.");
}

TEST(DosPath, AMissingFolderIsRefused) {
    TempDir dir;
    EXPECT_EQ(dosPathRefusal(dir / "gone"), "The folder " + (dir / "gone").string() + " does not exist, so DOS cannot enter it.");
}

TEST(DosPath, AWholeTreeDosPathLeadsBackToTheHostPathAliasesInListingOrderAsDOSBoxResolvesThem) {
    TempDir dir;
    const fs::path folder = lookAlikeFolders(dir.path());
    writeFile(folder / "Grand Prix 2" / "Circuits" / "Monza 99.dat", "t");
    const std::string base = dosShortPath(folder);
    const std::vector<std::pair<std::string, std::optional<fs::path>>> cases = {
        {base + "\\GRANDP~2\\CIRCUITS\\MONZA9~1.DAT", folder / "Grand Prix 2" / "Circuits" / "Monza 99.dat"},
        {base + "\\grandp~1", folder / "Grand Prix 2 backup"},
        {"c:" + base.substr(2), folder},
        {"C:\\", fs::path("/")},
        {base + "\\GRANDP~3", std::nullopt},
        {"D:\\TMP", std::nullopt},
    };
    for (const auto& [dos, host] : cases) EXPECT_EQ(hostPathOfDos(dos), host) << dos;
}

TEST(DosDrives, AFolderIsMountedOnceAPathBelowAMountedFolderKeepsItsDriveAndTheListGoesBesideTheBatch) {
    TempDir dir;
    const fs::path gp2 = dir / "Grand Prix 2";
    writeFile(gp2 / "Custom tracks" / "imola 2001.dat", "t");
    writeFile(dir / "Pistes für GP2" / "brazil.dat", "t");
    writeFile(dir / "Pistes für GP2" / "spa.dat", "t");
    DosDrives drives;
    EXPECT_EQ(drives.mount(gp2), 'C');
    EXPECT_EQ(drives.mount(dir / "Bat/"), 'D');
    EXPECT_EQ(drives.mount(gp2 / "."), 'C');
    EXPECT_EQ(drives.dosPath(gp2 / "Custom tracks" / "imola 2001.dat"), "C:\\CUSTOM~1\\IMOLA2~1.DAT");
    EXPECT_EQ(drives.dosPath(gp2), "C:\\");
    EXPECT_EQ(drives.dosPath(dir / "Pistes für GP2" / "spa.dat"), "E:\\SPA.DAT");
    EXPECT_EQ(drives.dosPath(dir / "Pistes für GP2" / "brazil.dat"), "E:\\BRAZIL.DAT");
    EXPECT_EQ(drives.dosPath(dir / "gone.dat"), "");
    EXPECT_EQ(drives.folders(), (std::vector<fs::path>{gp2, dir / "Bat", dir / "Pistes für GP2"}));
    try {
        drives.mount("/");
        ADD_FAILURE() << "the root was mounted";
    } catch (const Error& e) {
        EXPECT_EQ(e.description(), "DOSBox would have to mount the whole disk (/) for this run; Lapforge mounts only "
                                   "the folders it needs.");
    }

    const fs::path batch = dir / "Bat" / "Export.bat";
    fs::create_directories(dir / "Bat");
    EXPECT_EQ(readDriveList(batch), std::nullopt);
    writeDriveList(batch, drives.folders());
    EXPECT_EQ(readFile(dir / "Bat" / "Export.drives"),
              gp2.string() + "\n" + (dir / "Bat").string() + "\n" + (dir / "Pistes für GP2").string() + "\n");
    EXPECT_EQ(readDriveList(batch), drives.folders());
    EXPECT_THROW(writeDriveList(batch, {dir / "two\nlines"}), Error);
}

}  // namespace
}  // namespace lapforge::test
