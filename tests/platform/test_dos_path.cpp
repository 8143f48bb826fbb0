// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos_path.h"

#include "platform/error.h"
#include "support/look_alike.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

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
    EXPECT_EQ(dosPathRefusal(dir / "gone"),
              "The folder " + (dir / "gone").string() + " does not exist, so DOS cannot enter it.");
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
        EXPECT_EQ(e.description(),
                  "DOSBox would have to mount the whole disk (/) for this run; Lapforge mounts only "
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

// ---- the folder listings of one operation ------------------------------

namespace listings {

// A tree whose DOS forms need every rule: aliases numbered in listing
// order, names that differ only in letter case, leading and trailing dots,
// long extensions, numbers of two digits, a name DOSBox cannot enter.
// Returns every path in it, the root and a missing file.
std::vector<fs::path> makeTree(const fs::path& base) {
    const fs::path look = lookAlikeFolders(base);
    const fs::path gp2 = look / "Grand Prix 2";
    for (const char* name : {"f1ct01.dat", "Monza 98.dat", "Monza 99.dat", "my.track.data"}) {
        writeFile(gp2 / "Circuits" / name, "t");
    }
    for (const char* name : {"gp2.exe", "GP2.EXE", ".profile", "name.", "a.b.c", "readme.html", "GP2 [US].exe"}) {
        writeFile(gp2 / name, "x");
    }
    for (int n = 1; n <= 11; ++n) fs::create_directories(gp2 / ("Season long " + std::to_string(n)));
    fs::create_directories(look / "bad;name" / "inside");
    std::vector<fs::path> paths = {base, base / "missing.dat"};
    for (const auto& entry : fs::recursive_directory_iterator(base)) paths.push_back(entry.path());
    return paths;
}

// Lets the folders just made age past the coarse clock's tick, so that an
// operation keeps their listings.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

// Every DOS form of every path, one line a path: its short path, the host
// path that leads back to, the refusal of its folder, its form on drives.
std::vector<std::string> answers(const fs::path& root, const std::vector<fs::path>& paths) {
    std::vector<std::string> lines;
    DosDrives drives;
    drives.mount(root);
    for (const fs::path& p : paths) {
        const std::string dos = dosShortPath(p);
        const std::optional<fs::path> back = hostPathOfDos(dos);
        std::error_code ec;
        const fs::path folder = fs::is_directory(p, ec) ? p : p.parent_path();
        lines.push_back(p.string() + " | " + dos + " | " + (back ? back->string() : "none") + " | " +
                        dosPathRefusal(folder) + " | " + dosPathRefusal(folder, root) + " | " + drives.dosPath(p));
    }
    return lines;
}

std::size_t depth(const fs::path& path) {
    return static_cast<std::size_t>(std::distance(path.begin(), path.end())) - 1;
}

}  // namespace listings

TEST(DosListingScope, AnOperationReadsEachFolderOnceAndAnswersAsWithoutIt) {
    TempDir dir;
    const std::vector<fs::path> paths = listings::makeTree(dir.path());
    listings::settle();
    const std::size_t start = DosListingScope::foldersRead();
    const std::vector<std::string> uncached = listings::answers(dir.path(), paths);
    const std::size_t withoutScope = DosListingScope::foldersRead() - start;
    ASSERT_EQ(uncached.size(), paths.size());
    EXPECT_NE(std::find_if(uncached.begin(), uncached.end(),
                           [](const std::string& line) { return line.find("\\GRANDP~2 |") != std::string::npos; }),
              uncached.end());

    DosListingScope operation(std::chrono::nanoseconds(0));
    const std::size_t r0 = DosListingScope::foldersRead();
    EXPECT_EQ(listings::answers(dir.path(), paths), uncached);
    const std::size_t r1 = DosListingScope::foldersRead();
    EXPECT_EQ(listings::answers(dir.path(), paths), uncached);
    const std::size_t r2 = DosListingScope::foldersRead();
    // Each folder is read once; a folder above the test's own (where other
    // tests make folders meanwhile) may be read again.
    EXPECT_LT(r1 - r0, withoutScope / 4);
    EXPECT_LT(r2 - r1, withoutScope / 4);
}

TEST(DosListingScope, AFolderChangedDuringTheOperationIsReadAgain) {
    struct Case {
        const char* change;
        std::function<void(const fs::path& look)> apply;
        std::string path;     // below the look-alike folder
        std::string dosTail;  // the end of its DOS form after the change, when known
    } cases[] = {
        {"the entry that held the first alias removed",
         [](const fs::path& look) { fs::remove_all(look / "Grand Prix 2 backup"); }, "Grand Prix 2", "\\GRANDP~1"},
        // Its alias depends on where the file system lists it: the answers
        // are compared with those without the operation only.
        {"an entry added that takes an alias of the same start",
         [](const fs::path& look) { fs::create_directory(look / "Grand Prix 2 new"); }, "Grand Prix 2 new", ""},
        {"a folder replaced by another of the same name",
         [](const fs::path& look) {
             fs::rename(look / "Grand Prix 2" / "Circuits", look / "Circuits before");
             writeFile(look / "Grand Prix 2" / "Circuits" / "Monza 99.dat", "t");
         },
         "Grand Prix 2/Circuits/Monza 99.dat", "\\CIRCUITS\\MONZA9~1.DAT"},
        {"an entry renamed", [](const fs::path& look) { fs::rename(look / "Grand Prix 2 backup", look / "Backup"); },
         "Grand Prix 2", "\\GRANDP~1"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::vector<fs::path> paths = listings::makeTree(dir.path());
        const fs::path look = lookAlikeFolders(dir / "again");
        paths.push_back(look / "Grand Prix 2 backup");
        paths.push_back(look / "Grand Prix 2");
        paths.push_back(look / "Grand Prix 2 new");
        writeFile(look / "Grand Prix 2" / "Circuits" / "Monza 98.dat", "t");
        writeFile(look / "Grand Prix 2" / "Circuits" / "Monza 99.dat", "t");
        paths.push_back(look / "Grand Prix 2" / "Circuits" / "Monza 98.dat");
        paths.push_back(look / "Grand Prix 2" / "Circuits" / "Monza 99.dat");
        listings::settle();
        std::vector<std::string> during;
        {
            DosListingScope operation(std::chrono::nanoseconds(0));
            listings::answers(dir.path(), paths);
            c.apply(look);
            for (const auto& entry : fs::recursive_directory_iterator(look)) paths.push_back(entry.path());
            during = listings::answers(dir.path(), paths);
        }
        EXPECT_EQ(during, listings::answers(dir.path(), paths)) << c.change;
        const std::string dos = dosShortPath(look / c.path);
        EXPECT_EQ(hostPathOfDos(dos), look / c.path) << c.change;
        if (c.dosTail.empty()) continue;
        EXPECT_EQ(dos.substr(dos.size() - std::min(dos.size(), c.dosTail.size())), c.dosTail) << c.change;
    }
}

TEST(DosListingScope, NoListingOutlivesItsOperation) {
    TempDir dir;
    const fs::path look = lookAlikeFolders(dir.path());
    const fs::path file = look / "Grand Prix 2" / "Circuits" / "Monza 99.dat";
    writeFile(file, "t");
    listings::settle();
    const std::size_t folders = listings::depth(file);      // "/" and every folder below it on the way
    const std::size_t above = listings::depth(dir.path());  // folders other tests may change meanwhile
    std::string first;
    {
        DosListingScope operation(std::chrono::nanoseconds(0));
        std::size_t r = DosListingScope::foldersRead();
        first = dosShortPath(file);
        EXPECT_EQ(DosListingScope::foldersRead() - r, folders);
        {
            DosListingScope nested(std::chrono::nanoseconds(0));
            r = DosListingScope::foldersRead();
            EXPECT_EQ(dosShortPath(file), first);
            EXPECT_LE(DosListingScope::foldersRead() - r, above);
        }
        // The nested scope's end keeps the operation's listings.
        r = DosListingScope::foldersRead();
        EXPECT_EQ(dosShortPath(file), first);
        EXPECT_LE(DosListingScope::foldersRead() - r, above);
    }
    // Outside an operation every folder is read.
    std::size_t r = DosListingScope::foldersRead();
    EXPECT_EQ(dosShortPath(file), first);
    EXPECT_EQ(DosListingScope::foldersRead() - r, folders);
    // The next operation reads every folder afresh and sees what changed
    // in between.
    fs::rename(look / "Grand Prix 2 backup", look / "Backup");
    listings::settle();
    DosListingScope next(std::chrono::nanoseconds(0));
    r = DosListingScope::foldersRead();
    const std::string second = dosShortPath(file);
    EXPECT_EQ(DosListingScope::foldersRead() - r, folders);
    EXPECT_EQ(second, first.substr(0, first.find("\\GRANDP~2\\")) + "\\GRANDP~1\\CIRCUITS\\MONZA9~1.DAT");
}

// A folder changed just before it is read may be changed again within the
// same tick of the file system's clock without a new stamp: its listing is
// not kept.
TEST(DosListingScope, AFolderChangedWithinTheWindowIsNotKept) {
    TempDir dir;
    const fs::path look = lookAlikeFolders(dir.path());
    listings::settle();
    fs::create_directory(look / "fresh");
    DosListingScope operation;  // the window of two seconds
    std::size_t r = DosListingScope::foldersRead();
    const std::string dos = dosShortPath(look / "fresh");
    EXPECT_EQ(DosListingScope::foldersRead() - r, listings::depth(look / "fresh"));
    r = DosListingScope::foldersRead();
    EXPECT_EQ(dosShortPath(look / "fresh"), dos);
    // The folders changed within the window are read again: the one that
    // holds the test's folder, the test's folder, and the look-alike folder.
    EXPECT_GE(DosListingScope::foldersRead() - r, 3u);
}

}  // namespace
}  // namespace lapforge::test
