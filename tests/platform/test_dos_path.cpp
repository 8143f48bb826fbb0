#include "platform/dos_path.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lapforge::test
