// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the recent-season list and opening one of its entries.
#include "season/recent_list.h"
#include "season/recent_list_presenter.h"

#include "season/season_file.h"
#include "season_fixture.h"

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

TEST_F(SeasonTest, LoadRecentReadsTheThreeEntriesMissingAsEmpty) {
    auto empty = LoadRecent(reg);
    for (const RecentEntry& e : empty) {
        EXPECT_EQ(e.name, "");
        EXPECT_EQ(e.path, "");
    }
    ctx.misc.RecentFile(2, "/s/A.lfs", "A.lfs", "");
    ctx.misc.RecentFile(2, "/s/B.lfs", "B.lfs", "");
    auto list = LoadRecent(reg);
    EXPECT_EQ(list[0].name, "B.lfs");
    EXPECT_EQ(list[0].path, "/s/B.lfs");
    EXPECT_EQ(list[1].name, "A.lfs");
    EXPECT_EQ(list[2].name, "");
}

// A name given relative to the current folder (as on a command line) is
// stored absolute and normalised, and each file has one entry however it was
// spelt.
TEST_F(SeasonTest, ARelativeNameIsStoredAbsoluteAndOnce) {
    fs::create_directories(dir / "seasons" / "sub");
    seasonFile("seasons/Demo.lfs", kSmallTemplate);
    seasonFile("seasons/rel.lfs", kSmallTemplate);
    const fs::path before = fs::current_path();
    fs::current_path(dir / "seasons");
    const fs::path here = fs::current_path();
    random.values = {0.1, 0.2, 0.3, 0.4, 0.5};
    OpenSeasonFile(ctx, doc, "rel.lfs");
    EXPECT_EQ(doc.SeasonPath, (here / "rel.lfs").string());
    EXPECT_EQ(doc.SeasonTitle, "rel.lfs");
    OpenSeasonFile(ctx, doc, "./Demo.lfs");
    OpenSeasonFile(ctx, doc, here / "Demo.lfs");
    OpenSeasonFile(ctx, doc, "sub/../Demo.lfs");
    fs::current_path(before);
    const auto list = LoadRecent(reg);
    EXPECT_EQ(list[0].name, "Demo.lfs");
    EXPECT_EQ(list[0].path, (here / "Demo.lfs").string());
    EXPECT_EQ(list[1].name, "rel.lfs");
    EXPECT_EQ(list[1].path, (here / "rel.lfs").string());
    EXPECT_EQ(list[2].name, "");
}

TEST_F(SeasonTest, OpeningTheThirdRecentEntryMovesItOnTop) {
    fs::path a = seasonFile("A.lfs", "#LF14\r\n[Track 1]\r\nName=A\r\n");
    fs::path b = seasonFile("B.lfs", "#LF14\r\n[Track 1]\r\nName=B\r\n");
    fs::path c = seasonFile("C.lfs", "#LF14\r\n[Track 1]\r\nName=C\r\n");
    for (const fs::path& f : {a, b, c}) ctx.misc.RecentFile(2, f.string(), f.filename().string(), "");
    ASSERT_TRUE(NewSeason(ctx, doc));
    const fs::path oldCopy = doc.WorkingCopy;
    random.values = {0.5};

    auto list = LoadRecent(reg);
    ASSERT_EQ(list[2].name, "A.lfs");
    EXPECT_EQ(OpenRecent(ctx, doc, 3, list[2]), RecentOpenResult::Opened);
    EXPECT_EQ(doc.SeasonTitle, "A.lfs");
    EXPECT_EQ(doc.SeasonPath, a.string());
    EXPECT_EQ(readFile(doc.WorkingCopy), readFile(a));
    EXPECT_FALSE(fs::exists(oldCopy));
    EXPECT_TRUE(prompter.messages.empty());

    list = LoadRecent(reg);
    EXPECT_EQ(list[0].name, "A.lfs");
    EXPECT_EQ(list[1].name, "C.lfs");
    EXPECT_EQ(list[2].name, "B.lfs");
}

TEST_F(SeasonTest, ARecentEntryWhoseFileIsGoneSaysFileNotFoundAndKeepsTheSeason) {
    ASSERT_TRUE(NewSeason(ctx, doc));
    doc.SeasonPath = "/s/open.lfs";
    doc.SeasonTitle = "open.lfs";
    const fs::path copy = doc.WorkingCopy;
    EXPECT_EQ(OpenRecent(ctx, doc, 2, {"gone.lfs", (dir / "gone.lfs").string()}), RecentOpenResult::FileNotFound);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "File not found!");
    EXPECT_EQ(prompter.messages[0].icon, Icon::Exclamation);
    EXPECT_EQ(prompter.messages[0].buttons, Buttons::OK);
    EXPECT_EQ(prompter.messages[0].title, "GP2 Lapforge");
    EXPECT_EQ(doc.WorkingCopy, copy);
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(doc.SeasonTitle, "open.lfs");
    EXPECT_EQ(logText(), "");
}

}  // namespace
}  // namespace lapforge::test
