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
