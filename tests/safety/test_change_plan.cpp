// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/change_plan.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace lapforge {
namespace {
namespace fs = std::filesystem;

// Takes away the write bit of owner, group and others, so the file counts as read-only to the
// check.
void readOnly(const fs::path& file) {
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// patch collects changes by path. The two patches of gp2.exe share the first change in call order,
// and f1gstate.sav gets the second. replace on a path that has patches turns that change into a
// whole-file replace and drops the patches.
TEST(ChangePlan, PatchesOfOneFileCollectInOneChange) {
    ChangePlan plan;
    plan.patch("/x/gp2.exe", 10, "ab");
    plan.patch("/x/f1gstate.sav", 1, "c");
    plan.patch("/x/gp2.exe", 20, "d");
    ASSERT_EQ(plan.changes.size(), 2u);
    ASSERT_EQ(plan.changes[0].patches.size(), 2u);
    EXPECT_EQ(plan.changes[0].patches[1].offset, 20u);
    EXPECT_TRUE(plan.changes[0].isPatch());
    plan.replace("/x/gp2.exe", "whole");
    EXPECT_FALSE(plan.changes[0].isPatch());
    EXPECT_TRUE(plan.changes[0].patches.empty());
}

TEST(ChangePlan, CheckNamesEveryFileThatCannotTakeItsChange) {
    test::TempDir dir;
    test::writeFile(dir / "ok.bin", "0123456789");
    test::writeFile(dir / "short.bin", "0123");
    test::writeFile(dir / "locked.bin", "0123456789");
    readOnly(dir / "locked.bin");
    fs::create_directories(dir / "folder.bin");
    // Each row is one change checked on its own, and an empty problem means no message is
    // expected. In the short case, two bytes at offset 3 need bytes 3 and 4, but a 4-byte file
    // ends at byte 3, so byte 4 is named. A replace may make a file that doesn't exist yet, but
    // its folder must exist.
    const struct {
        const char* name;
        FileChange change;
        std::string problem;
    } cases[] = {
        {"patch fits", {dir / "ok.bin", {{8, "ab"}}, std::nullopt}, ""},
        {"patch runs past the end",
         {dir / "short.bin", {{3, "ab"}}, std::nullopt},
         (dir / "short.bin").string() + " is too short: it has 4 bytes, but byte 4 is to be written."},
        {"patch of a missing file",
         {dir / "gone.bin", {{0, "a"}}, std::nullopt},
         (dir / "gone.bin").string() + " was not found."},
        {"patch of a read-only file",
         {dir / "locked.bin", {{0, "a"}}, std::nullopt},
         (dir / "locked.bin").string() + " is read-only: make it writable and try again."},
        {"patch of a folder",
         {dir / "folder.bin", {{0, "a"}}, std::nullopt},
         (dir / "folder.bin").string() + " is not a file."},
        {"new file", {dir / "new.bin", {}, std::string("x")}, ""},
        {"replace a read-only file",
         {dir / "locked.bin", {}, std::string("x")},
         (dir / "locked.bin").string() + " is read-only: make it writable and try again."},
        {"replace a folder",
         {dir / "folder.bin", {}, std::string("x")},
         (dir / "folder.bin").string() + " is a folder, not a file."},
        {"new file in a missing folder",
         {dir / "none" / "new.bin", {}, std::string("x")},
         "The folder " + (dir / "none").string() + " was not found."},
    };
    for (const auto& c : cases) {
        ChangePlan plan;
        plan.changes.push_back(c.change);
        const std::vector<std::string> problems = checkChangePlan(plan);
        if (c.problem.empty()) {
            // On an unexpected problem, the first message is shown with the case name.
            EXPECT_TRUE(problems.empty()) << c.name << ": " << (problems.empty() ? "" : problems[0]);
        } else {
            ASSERT_EQ(problems.size(), 1u) << c.name;
            EXPECT_EQ(problems[0], c.problem) << c.name;
        }
    }
}

// Only the given offsets change: "ab" goes over bytes 1 and 2, "Z" over byte 9, and the length
// stays 10.
TEST(FileLayer, PatchesInPlaceAndNothingElse) {
    test::TempDir dir;
    test::writeFile(dir / "f.bin", std::string("0123456789", 10));
    defaultFileLayer().patchInPlace(dir / "f.bin", {{1, "ab"}, {9, "Z"}});
    EXPECT_EQ(test::readFile(dir / "f.bin"), "0ab345678Z");
}

}  // namespace
}  // namespace lapforge
