// SPDX-License-Identifier: GPL-3.0-or-later
// Drops of track files and menu pictures onto the season tree.
#include "trackfile/track_drop.h"

#include "demo/demo_installation.h"
#include "demo/sample_tracks.h"
#include "platform/files.h"
#include "season/season_file.h"
#include "support/track_fixture.h"
#include "trackfile/track_presenter.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

// The trailing space in Country is there on purpose: a track drop must store "Italy" trimmed, and
// derive "Italian" from it.
TrackFileInfo monzaInfo() {
    TrackFileInfo info;
    info.Name = "Monza";
    info.Country = "Italy ";
    info.Laps = "53";
    info.LengthMeters = "5800";
    info.Tyre = "16570";
    info.LapRecord = "1:25.930";
    info.LapRecordQualify = "1:23.844";
    info.Author = "Not copied";
    return info;
}

// The member initialisers run before the constructor body. So the Monza track, a 640x480 big
// picture and a 440x330 small picture already exist in the tracks folder when the constructor
// writes the Mall.lda template and the File folder. Only after that does NewSeason create the
// document the drops go into.
struct DropHarness : TrackHarness {
    SeasonDocument doc;
    SeasonTree tree = BuildEmptySeasonTree();
    fs::path monza = track("monza.dat", MakeSampleTrack(SampleTrack{monzaInfo()}));
    fs::path big = track("big.bmp", makeDemoBitmap(640, 480, 1));
    fs::path small = track("small.bmp", makeDemoBitmap(440, 330, 2));

    DropHarness() {
        writeFile(ctx.appFolder / "Mall.lda", "#LF14\r\n[Track 1]\r\nTPath=\r\n");
        fs::create_directories(ctx.appFolder / "File");
        if (!NewSeason(ctx, doc)) throw std::runtime_error("no season");
    }
    // Reads one key of a slot's section from the document's working copy, which is the file the
    // drops write to.
    std::string read(int slot, const char* key) const {
        return ctx.misc.ReadINI(trackSection(slot), key, doc.WorkingCopy);
    }
    // Every drop through this helper hands DropTrack a fresh monzaInfo(). Track drops therefore
    // store Monza's values unless DropTrack reads others from the dropped file.
    TrackDropResult drop(const std::string& key, const fs::path& path, DropKind kind, bool desktop = false) {
        TrackFileInfo info = monzaInfo();
        return DropTrack(ctx, doc, tree, key, {path, kind, desktop}, info);
    }
    // Slot numbers are 1-based, so slot n is tree.nodes[n - 1].
    const SlotNode& node(int n) const { return tree.nodes[static_cast<std::size_t>(n - 1)]; }
    // Joins each entry's key and caption with a space, so one comparison checks both the order and
    // the text of the entries.
    std::vector<std::string> entryCaptions(int n) const {
        std::vector<std::string> out;
        for (const TreeEntry& e : node(n).entries) out.push_back(e.key + " " + e.caption);
        return out;
    }
};

// Per these tests, key "t13" addresses slot 3, and later "t26" addresses slot 16. The stored
// Country is trimmed, and Adjective is derived from it. The tyre value is stored under "Ware", and
// the two lap records under QTime and RTime.
TEST(DropTrack, ATrackGoesIntoTheSlotWithTheCountryAdjective) {
    DropHarness h;
    const TrackDropResult result = h.drop("t13", h.monza, DropKind::Track);

    EXPECT_TRUE(result.stored());
    EXPECT_EQ(result.slot, 3);
    EXPECT_TRUE(result.slotTabsEnabled);
    EXPECT_TRUE(result.slotControlsEnabled);
    EXPECT_EQ(h.doc.CurrentSlot, 3);
    EXPECT_TRUE(h.doc.isChanged());
    const std::pair<const char*, std::string> stored[] = {
        {"TPath", h.monza.string()}, {"Name", "Monza"}, {"Country", "Italy"},  {"Adjective", "Italian"}, {"Laps", "53"},
        {"Length", "5800"},          {"Ware", "16570"}, {"QTime", "1:23.844"}, {"RTime", "1:25.930"},
    };
    for (const auto& [key, value] : stored) EXPECT_EQ(h.read(3, key), value) << key;
    EXPECT_EQ(h.doc.trackPanel.name, "Monza");
    EXPECT_EQ(h.node(3).caption, "3. Monza");
    EXPECT_EQ(h.entryCaptions(3), std::vector<std::string>{"t13-Track Track File: " + h.monza.string()});
    EXPECT_TRUE(h.prompter.messages.empty());
}

// The pictures are dropped onto the slot, onto its SPic entry and onto its Track entry. The
// entries still come out in the order Track, BPic, SPic. The second big picture replaces only
// BPic, and SPic keeps the small picture.
TEST(DropTrack, PicturesGoIntoBPicAndSPicAndReplaceOnlyTheirOwnKind) {
    DropHarness h;
    const fs::path big2 = h.track("big2.bmp", makeDemoBitmap(640, 480, 4));
    ASSERT_TRUE(h.drop("t15", h.small, DropKind::SmallPicture).stored());
    ASSERT_TRUE(h.drop("t15-SPic", h.big, DropKind::BigPicture).stored());
    ASSERT_TRUE(h.drop("t15", h.monza, DropKind::Track).stored());
    ASSERT_TRUE(h.drop("t15-Track", big2, DropKind::BigPicture).stored());

    EXPECT_EQ(h.entryCaptions(5), (std::vector<std::string>{"t15-Track Track File: " + h.monza.string(),
                                                            "t15-BPic Big Pic: " + big2.string(),
                                                            "t15-SPic Small Pic: " + h.small.string()}));
    EXPECT_EQ(h.read(5, "BPic"), big2.string());
    EXPECT_EQ(h.read(5, "SPic"), h.small.string());
    EXPECT_EQ(h.read(5, "Name"), "Monza");
    EXPECT_EQ(h.node(5).caption, "5. Monza");
}

// The Imola info carries only a Name, so its stored Adjective is empty. It goes straight to
// DropTrack because drop() would pass Monza's fields instead. The Monza track dropped on the BPic
// entry ends up as the first entry, and is then replaced in that place by Imola.
TEST(DropTrack, ASecondTrackReplacesTheFirstAndATrackOnAPictureEntryGoesFirst) {
    DropHarness h;
    TrackFileInfo imola;
    imola.Name = "Imola";
    const fs::path imolaFile = h.track("imola.dat", MakeSampleTrack(SampleTrack{imola}));
    ASSERT_TRUE(h.drop("t12", h.big, DropKind::BigPicture).stored());
    ASSERT_TRUE(h.drop("t12-BPic", h.monza, DropKind::Track).stored());
    TrackFileInfo info = imola;
    ASSERT_TRUE(DropTrack(h.ctx, h.doc, h.tree, "t12-Track", {imolaFile, DropKind::Track, false}, info).stored());

    EXPECT_EQ(h.entryCaptions(2), (std::vector<std::string>{"t12-Track Track File: " + imolaFile.string(),
                                                            "t12-BPic Big Pic: " + h.big.string()}));
    EXPECT_EQ(h.node(2).caption, "2. Imola");
    EXPECT_EQ(h.read(2, "TPath"), imolaFile.string());
    EXPECT_EQ(h.read(2, "Adjective"), "");
}

// Dropping on slot 4 first writes the panel's unsaved laps for slot 1 into the season. Only then
// does the panel switch to slot 4, which shows the new picture and an empty laps field.
TEST(DropTrack, ThePanelOfTheSlotShownBeforeIsStoredFirst) {
    DropHarness h;
    ASSERT_TRUE(h.drop("t11", h.monza, DropKind::Track).stored());
    h.doc.trackPanel.laps = "44";  // typed on the Track Data tab, not yet stored
    ASSERT_TRUE(h.drop("t14", h.big, DropKind::BigPicture).stored());
    EXPECT_EQ(h.read(1, "Laps"), "44");
    EXPECT_EQ(h.doc.trackPanel.bigPicture, h.big.string());
    EXPECT_EQ(h.doc.trackPanel.laps, "");
    EXPECT_EQ(h.doc.CurrentSlot, 4);
}

// Every case must leave the working copy byte for byte as it was, the document unchanged, no
// current slot and every node empty. Only the outcome and the message, if any, differ. A drop of
// kind None that does not come from the desktop ends silently as NothingToDo.
TEST(DropTrack, DropsThatStoreNothingSayWhyAndLeaveTheSeasonAlone) {
    const struct {
        const char* name;
        std::string key;
        std::string file;  // in the tracks folder
        DropKind kind;
        bool desktop;
        TrackDropOutcome outcome;
        std::string message;  // "" for none
    } cases[] = {
        {"off any node", "", "monza.dat", DropKind::Track, false, TrackDropOutcome::NoNode,
         "You must drop the track/picture on a node."},
        {"on the root", "r", "big.bmp", DropKind::BigPicture, false, TrackDropOutcome::OnRoot,
         "You must drop the track/picture on one of the track slots."},
        {"item dropped before", "t11", "monza.dat", DropKind::None, false, TrackDropOutcome::NothingToDo, ""},
        {"desktop picture", "t11", "big.bmp", DropKind::None, true, TrackDropOutcome::NotDatFile,
         "You can only add track files this way, if you want to add a menu pic you \n"
         "have to use the included file manager."},
        {"desktop non-track", "t11", "words.dat", DropKind::None, true, TrackDropOutcome::Rejected,
         "This is not a GP2 Track File."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DropHarness h;
        // The file is created in each fresh harness because only the "desktop non-track" case
        // drops it.
        h.track("words.dat", "just some words");
        const std::string before = readFileBytes(h.doc.WorkingCopy);
        const TrackDropResult result = h.drop(c.key, h.tracks / c.file, c.kind, c.desktop);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_FALSE(h.doc.isChanged());
        EXPECT_EQ(h.doc.CurrentSlot, 0);
        EXPECT_EQ(readFileBytes(h.doc.WorkingCopy), before);
        for (const SlotNode& n : h.tree.nodes) EXPECT_TRUE(n.isEmpty());
        if (c.message.empty()) {
            EXPECT_TRUE(h.prompter.messages.empty());
        } else {
            ASSERT_EQ(h.prompter.messages.size(), 1u);
            EXPECT_EQ(h.prompter.messages[0].text, c.message);
        }
    }
}

// The desktop drop reads the block of DESK.DAT into the caller's info, replacing the File
// Manager's Monza values. Laps becomes empty because that block has none. The ".DAT" extension is
// accepted in upper case, and the file lands in slot 16 through key "t26".
TEST(DropTrack, ADesktopTrackIsReadIntoTheInfoFieldsFirstWhateverTheCaseOfItsExtension) {
    DropHarness h;
    TrackFileInfo dropped;
    dropped.Name = "Desk Ring";
    dropped.Country = "San Marino";
    const fs::path file = h.track("DESK.DAT", MakeSampleTrack(SampleTrack{dropped}));
    TrackFileInfo info = monzaInfo();  // what the File Manager showed
    const TrackDropResult result = DropTrack(h.ctx, h.doc, h.tree, "t26", {file, DropKind::None, true}, info);
    ASSERT_TRUE(result.stored());
    EXPECT_EQ(info.Name, "Desk Ring");
    EXPECT_EQ(info.Laps, "");
    EXPECT_EQ(h.read(16, "Name"), "Desk Ring");
    EXPECT_EQ(h.read(16, "Adjective"), "San Marino");
    EXPECT_EQ(h.read(16, "Laps"), "");
    EXPECT_EQ(h.node(16).caption, "16. Desk Ring");
}

// Answering No to the block offer leaves the file untouched, yet the drop is still stored. The
// default sample has no name, so the slot caption is "1. " with nothing after the number.
TEST(DropTrack, ADesktopTrackWithoutABlockIsOfferedOneBeforeAnythingIsWritten) {
    DropHarness h;
    const std::string bytes = MakeSampleTrack(SampleTrack{});
    const fs::path file = h.track("plain.dat", bytes);
    h.prompter.answers = {Answer::No};
    const TrackDropResult result = h.drop("t11", file, DropKind::None, true);
    ASSERT_TRUE(result.stored());
    EXPECT_EQ(readFileBytes(file), bytes);
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].buttons, Buttons::YesNo);
    EXPECT_EQ(h.node(1).caption, "1. ");
}

}  // namespace
}  // namespace lapforge::test
