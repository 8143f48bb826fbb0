// SPDX-License-Identifier: GPL-3.0-or-later
// The season tree: keys, captions, entries, node clicks and the Delete key.
#include "season/season_tree.h"

#include "season/season_file.h"
#include "season_fixture.h"

namespace lapforge::test {
namespace {

TEST(SeasonTreeKeys, SlotOfKeyTakesCharactersTwoAndThreeMinusTen) {
    const struct {
        const char* key;
        int slot;
    } cases[] = {
        {"t11", 1}, {"t26", 16}, {"t13-BPic", 3}, {"t22-Track", 12}, {"t19-SPic", 9}, {"r", 0},   {"", 0},
        {"t10", 0}, {"t27", 0},  {"x13", 0},      {"t1", 0},         {"t13x", 0},     {"t3-", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SlotOfKey(c.key), c.slot) << c.key;
    EXPECT_TRUE(isSlotNodeKey("t11"));
    EXPECT_FALSE(isSlotNodeKey("t11-Track"));
    EXPECT_FALSE(isSlotNodeKey("r"));
    EXPECT_EQ(slotKey(1), "t11");
    EXPECT_EQ(slotKey(16), "t26");
    EXPECT_EQ(entryKey(3, EntryKind::Track), "t13-Track");
    EXPECT_EQ(entryKey(12, EntryKind::BigPicture), "t22-BPic");
    EXPECT_EQ(entryKey(16, EntryKind::SmallPicture), "t26-SPic");
}

TEST(SeasonTreeKeys, Captions) {
    EXPECT_EQ(emptySlotCaption(5), "Track 5");
    EXPECT_EQ(slotCaption(3, "Imola"), "3. Imola");
    EXPECT_EQ(slotCaption(12, ""), "12. ");
    EXPECT_EQ(trackEntryCaption("/t/imola.dat", false), "/t/imola.dat");
    EXPECT_EQ(trackEntryCaption("/t/imola.dat", true), "Track File: /t/imola.dat");
    EXPECT_EQ(bigPictureCaption("/p/b.bmp"), "Big Pic: /p/b.bmp");
    EXPECT_EQ(smallPictureCaption("/p/s.bmp"), "Small Pic: /p/s.bmp");
}

TEST(SeasonTreeBuild, EmptyTreeHasSixteenSlotsInOrder) {
    SeasonTree tree = BuildEmptySeasonTree();
    for (int n = 1; n <= 16; ++n) {
        const SlotNode& node = tree.nodes[n - 1];
        EXPECT_EQ(node.slot, n);
        EXPECT_EQ(node.key, slotKey(n));
        EXPECT_EQ(node.caption, "Track " + std::to_string(n));
        EXPECT_TRUE(node.isEmpty());
    }
}

class SeasonTreeTest : public SeasonTest {
protected:
    void SetUp() override {
        SeasonTest::SetUp();
        writeFile(ctx.appFolder / "Mall.lda",
                  "#LF14\r\n[Track 1]\r\nTPath=/tracks/Monza.dat\r\nName=Monza\r\nLaps=53\r\n"
                  "BPic=/pics/b1.bmp\r\nSPic=/pics/s1.bmp\r\n"
                  "[Track 2]\r\nTPath=/tracks/Imola.dat\r\nName=Imola\r\nSPic=/pics/s2.bmp\r\n"
                  "[Track 5]\r\nTPath=\r\nName=Ghost\r\nBPic=/pics/b5.bmp\r\n");
        ASSERT_TRUE(NewSeason(ctx, doc));
    }
};

TEST_F(SeasonTreeTest, RebuildShowsFilledSlotsWithTheirEntries) {
    SeasonTree tree = RebuildSeasonTree(ctx, doc);
    const SlotNode& s1 = tree.nodes[0];
    EXPECT_EQ(s1.caption, "1. Monza");
    ASSERT_EQ(s1.entries.size(), 3u);
    EXPECT_EQ(s1.entries[0].key, "t11-Track");
    EXPECT_EQ(s1.entries[0].caption, "/tracks/Monza.dat");
    EXPECT_EQ(s1.entries[0].image, TreeImage::TrackFile);
    EXPECT_EQ(s1.entries[1].key, "t11-BPic");
    EXPECT_EQ(s1.entries[1].caption, "Big Pic: /pics/b1.bmp");
    EXPECT_EQ(s1.entries[1].image, TreeImage::MenuPicture);
    EXPECT_EQ(s1.entries[2].key, "t11-SPic");
    EXPECT_EQ(s1.entries[2].caption, "Small Pic: /pics/s1.bmp");

    ASSERT_EQ(tree.nodes[1].entries.size(), 2u);
    EXPECT_EQ(tree.nodes[1].entries[1].key, "t12-SPic");
    // A picture without a track is kept in the file but not shown.
    EXPECT_EQ(tree.nodes[4].caption, "Track 5");
    EXPECT_TRUE(tree.nodes[4].isEmpty());
    EXPECT_EQ(tree.nodes[15].caption, "Track 16");
}

TEST_F(SeasonTreeTest, NodeClickPicksTheTabAndStoresTheSlotOnDisplay) {
    const struct {
        const char* key;
        bool empty;
        MainTab tab;
        int pictureTab;
        int slot;
    } cases[] = {
        {"t11", false, MainTab::TrackData, 0, 1},     {"t11-Track", false, MainTab::TrackData, 0, 1},
        {"t11-BPic", false, MainTab::MenuPics, 0, 1}, {"t12-SPic", false, MainTab::MenuPics, 1, 2},
        {"t15", true, MainTab::TrackData, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        NodeClickResult r = SeasonTreeNodeClick(ctx, doc, c.key, c.empty);
        EXPECT_EQ(r.currentSlot, c.slot);
        EXPECT_EQ(doc.CurrentSlot, c.slot);
        EXPECT_TRUE(r.slotTabsEnabled);
        EXPECT_EQ(r.tab, c.tab);
        EXPECT_EQ(r.pictureTab, c.pictureTab);
        EXPECT_EQ(r.slotControlsEnabled, !c.empty);
    }
    // The panel of slot 5 is edited, then the root is clicked: slot 5 is stored.
    doc.trackPanel.name = "Ghost Town";
    NodeClickResult root = SeasonTreeNodeClick(ctx, doc, "r", false);
    EXPECT_EQ(root.currentSlot, 0);
    EXPECT_FALSE(root.slotTabsEnabled);
    EXPECT_EQ(root.tab, MainTab::FileManager);
    EXPECT_EQ(doc.CurrentSlot, 0);
    EXPECT_EQ(ctx.misc.ReadINI("Track 5", "Name", doc.WorkingCopy), "Ghost Town");
}

TEST_F(SeasonTreeTest, ClickingTheRootWithNoSlotCurrentWritesNothing) {
    const std::string before = readFile(doc.WorkingCopy);
    SeasonTreeNodeClick(ctx, doc, "r", false);
    EXPECT_EQ(readFile(doc.WorkingCopy), before);
}

TEST_F(SeasonTreeTest, NodeClickLoadsTheSlotIntoThePanel) {
    SeasonTreeNodeClick(ctx, doc, "t11-Track", false);
    EXPECT_EQ(doc.trackPanel.name, "Monza");
    EXPECT_EQ(doc.trackPanel.laps, "53");
    EXPECT_EQ(doc.trackPanel.bigPicture, "/pics/b1.bmp");
}

TEST_F(SeasonTreeTest, DeleteOnAnEntryEmptiesTheSlotButKeepsItsPictures) {
    SeasonTreeNodeClick(ctx, doc, "t11-BPic", false);
    auto cleared = ClearSlot(ctx, doc, "t11-BPic");
    ASSERT_TRUE(cleared);
    EXPECT_EQ(*cleared, 1);
    for (const char* key : {"TPath", "Name", "Laps", "Country", "QTime", "RDriver"})
        EXPECT_EQ(ctx.misc.ReadINI("Track 1", key, doc.WorkingCopy), "") << key;
    EXPECT_EQ(ctx.misc.ReadINI("Track 1", "BPic", doc.WorkingCopy), "/pics/b1.bmp");
    EXPECT_EQ(ctx.misc.ReadINI("Track 1", "SPic", doc.WorkingCopy), "/pics/s1.bmp");
    SeasonTree tree = RebuildSeasonTree(ctx, doc);
    EXPECT_EQ(tree.nodes[0].caption, "Track 1");
    EXPECT_TRUE(tree.nodes[0].isEmpty());
}

TEST_F(SeasonTreeTest, DeleteOnTheRootDoesNothing) {
    const std::string before = readFile(doc.WorkingCopy);
    EXPECT_FALSE(ClearSlot(ctx, doc, "r"));
    EXPECT_EQ(readFile(doc.WorkingCopy), before);
}

TEST_F(SeasonTreeTest, DeleteOnAnotherSlotThanTheOneShownClearsOnlyThatSlot) {
    SeasonTreeNodeClick(ctx, doc, "t11", false);
    doc.trackPanel.name = "Monza edited";
    ASSERT_TRUE(ClearSlot(ctx, doc, "t12"));
    EXPECT_EQ(ctx.misc.ReadINI("Track 1", "Name", doc.WorkingCopy), "Monza edited");
    EXPECT_EQ(ctx.misc.ReadINI("Track 2", "Name", doc.WorkingCopy), "");
    EXPECT_EQ(doc.CurrentSlot, 2);
}

TEST(SeasonTreeRename, TheSlotNodeOfTheSelectionFollowsTheName) {
    auto r = RenameSlotNode("t22-BPic", "Monaco");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->key, "t22");
    EXPECT_EQ(r->caption, "12. Monaco");
    EXPECT_EQ(RenameSlotNode("t13", "Imola")->caption, "3. Imola");
    EXPECT_FALSE(RenameSlotNode("r", "x"));
    EXPECT_FALSE(RenameSlotNode("", "x"));
}

}  // namespace
}  // namespace lapforge::test
