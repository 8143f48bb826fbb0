// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/random_season.h"

#include "platform/error.h"
#include "platform/ini_file.h"
#include "tools/tools_presenter.h"
#include "tools_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

// A track file with a #GP2INFO block naming it `name`.
std::string blockTrack(const std::string& name) {
    // Block fields are bar-separated name/value pairs. The slot test expects Tyre as Ware,
    // LengthMeters as Length and LapRecord as RTime, and the Country " Italy " is kept with its
    // spaces.
    std::string bytes = "#GP2INFO|Name|" + name + "|Country| Italy |Laps|53|Tyre|16570|LengthMeters|5800|" +
                        "LapRecord|1:25.930|LapRecordQualify|None Entered|Author|Someone|";
    // The block text is padded with NUL bytes to 4100 bytes in total.
    bytes.resize(4100, '\0');
    return bytes;
}

// A track file without a block: the three bytes that end five bytes before
// the end are "jam".
std::string unmarkedTrack() {
    std::string bytes(5000, '\x01');
    bytes.replace(5000 - 8, 3, "jam");
    return bytes;
}

// Fixture for the draw tests; `tracks` is a folder under the fixture's temporary directory where
// each test writes its track files.
class RandomSeasonTest : public ToolsFixture, public ::testing::Test {
protected:
    fs::path tracks = dir / "tracks";

    // Files t01.dat .. tNN.dat, each with a block naming it "Track NN".
    void makeTracks(int count) const {
        for (int i = 1; i <= count; ++i) {
            // Zero-padding to two digits makes the name order match the numbers, so t01 is listing
            // position 1 and t16 is position 16.
            const std::string nn = (i < 10 ? "0" : "") + std::to_string(i);
            writeFile(tracks / ("t" + nn + ".dat"), blockTrack("Track " + nn));
        }
    }
    // Reads one key of a slot's section in the working copy, with trackSection naming the section
    // for the slot number.
    std::string slotKey(int slot, const std::string& key) const {
        return readProfileString(trackSection(slot), key, doc.WorkingCopy);
    }
    // Candidate numbers count the listed files from 1 in ListTrackFiles order, so with t01..t16
    // candidate n is tNN.dat with NN = n.
    std::vector<int> candidates(const std::vector<RandomDraw>& draws) const {
        std::vector<int> c;
        for (const RandomDraw& d : draws) c.push_back(d.candidate);
        return c;
    }
};

// Only regular files directly in the folder with a .dat extension in any letter case are listed,
// in name order. Text files, hidden files, files in subfolders and a folder named like a track are
// skipped, and a missing folder yields an empty list rather than an error.
TEST_F(RandomSeasonTest, ListsTheTrackFilesOfTheFolderByName) {
    writeFile(tracks / "b.DAT", "x");
    writeFile(tracks / "A.dat", "x");
    writeFile(tracks / "c.txt", "x");
    writeFile(tracks / ".hidden.dat", "x");
    writeFile(tracks / "sub" / "e.dat", "x");
    fs::create_directories(tracks / "folder.dat");
    EXPECT_EQ(ListTrackFiles(tracks), (std::vector<fs::path>{tracks / "A.dat", tracks / "b.DAT"}));
    EXPECT_TRUE(ListTrackFiles(dir / "missing").empty());
}

TEST_F(RandomSeasonTest, DrawsSixteenDifferentFilesInTheOrderOfTheRandomValues) {
    struct Case {
        int files;
        double value;               // every random value of the draw
        std::vector<int> expected;  // candidate number of slots 1..16
    } cases[] = {
        {16, 0.0, {1, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}},
        // Thinning drops the first listed file; the 17th is always in.
        {17, 0.0, {17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}},
        {17, 0.99, {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 17}},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case keeps the file counts of earlier cases out of the listing.
        TempDir folder;
        for (int i = 1; i <= c.files; ++i) {
            writeFile(folder / ("t" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".dat"),
                      blockTrack("N" + std::to_string(i)));
        }
        random.values = {c.value};
        const auto draws = DrawRandomSeason(ctx, doc, ListTrackFiles(folder.path()));
        EXPECT_EQ(candidates(draws), c.expected) << c.files << " files, value " << c.value;
        // The Name key of every slot must match its drawn candidate, so the returned draws and the
        // written slots agree slot by slot.
        for (int s = 1; s <= 16; ++s) {
            EXPECT_EQ(slotKey(s, "Name"), "N" + std::to_string(c.expected[static_cast<std::size_t>(s - 1)]));
        }
    }
}

// QDriver is set beforehand so the test can show the draw clearing the slot's record keys rather
// than only filling empty ones.
TEST_F(RandomSeasonTest, WritesTheSlotKeysAndLeavesThePicturesAlone) {
    makeTracks(16);
    writeProfileString("Track 1", "QDriver", "Old Driver", doc.WorkingCopy);
    random.values = {0.0};
    DrawRandomSeason(ctx, doc, ListTrackFiles(tracks));
    const std::string file = readFile(doc.WorkingCopy);
    // Cutting the text from one section header to the next compares the whole slot, including key
    // order and CRLF endings. TPath, Name and the block keys are replaced (Laps 50 becomes 53),
    // the record keys are emptied, and BPic/SPic keep their template values.
    const auto at = file.find("[Track 1]\r\n");
    const auto end = file.find("[Track 2]");
    EXPECT_EQ(file.substr(at, end - at),
              "[Track 1]\r\nTPath=" + (tracks / "t01.dat").string() +
                  "\r\nName=Track 01\r\nLaps=53\r\nBPic=big1.bmp\r\nSPic=\r\nQDriver=\r\nAdjective=Italian\r\n"
                  "Country= Italy \r\nLength=5800\r\nWare=16570\r\nQTime=\r\nRTime=1:25.930\r\nRDriver=\r\n"
                  "QTeam=\r\nRTeam=\r\nQDate=\r\nRDate=\r\n");
    std::set<std::string> paths;
    for (int s = 1; s <= 16; ++s) {
        paths.insert(slotKey(s, "TPath"));
        EXPECT_EQ(slotKey(s, "BPic"), "big" + std::to_string(s) + ".bmp");
    }
    // Sixteen distinct TPath values show no file was drawn twice.
    EXPECT_EQ(paths.size(), 16u);
    EXPECT_TRUE(prompter.messages.empty());
}

// With 0.0 and sixteen files the order is t01, t16, t15, t14 … The unmarked t16 is declined a
// block: it still gets slot 2 with its path, but Name and Laps stay empty and the file is not
// changed.
TEST_F(RandomSeasonTest, ARejectedFileKeepsItsSlotAndAnUnmarkedTrackIsWritten) {
    makeTracks(14);
    writeFile(tracks / "t15.dat", std::string(5000, 'x'));  // no track file
    writeFile(tracks / "t16.dat", unmarkedTrack());
    prompter.answers = {Answer::No};  // do not add a #GP2INFO block
    random.values = {0.0};            // slot 1 draws t01, slot 2 t16, slot 3 t15
    const std::string before = readFile(tracks / "t16.dat");
    const auto draws = DrawRandomSeason(ctx, doc, ListTrackFiles(tracks));
    ASSERT_EQ(draws.size(), 16u);
    EXPECT_TRUE(draws[1].written);
    EXPECT_EQ(slotKey(2, "TPath"), (tracks / "t16.dat").string());
    EXPECT_EQ(slotKey(2, "Name"), "");
    EXPECT_EQ(slotKey(2, "Laps"), "");
    EXPECT_EQ(readFile(tracks / "t16.dat"), before);
    // The rejected t15 is recorded but not written, so slot 3 keeps its template keys while slot 4
    // takes the next candidate, t14.
    EXPECT_FALSE(draws[2].written);
    EXPECT_EQ(draws[2].path, tracks / "t15.dat");
    EXPECT_EQ(slotKey(3, "TPath"), "");
    EXPECT_EQ(slotKey(3, "Name"), "Template 3");
    EXPECT_EQ(slotKey(4, "Name"), "Track 14");  // the draw goes on with the next slot
    // The block offer comes first because t16 is drawn in slot 2 before t15 in slot 3, and the
    // refusal is shown as an information box.
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[0].text,
              "This is probably a Track File but it is missing GP2Info.\n"
              "Do you want to add GP2Info to this Track File?");
    EXPECT_EQ(prompter.messages[1].text, "This is not a GP2 Track File.");
    EXPECT_EQ(prompter.messages[1].icon, Icon::Information);
}

// The draw itself shows nothing: the offer of a block goes to its decision,
// and what a drawn file has to tell reaches `inform` in the order of the draw.
TEST_F(RandomSeasonTest, TheDrawAsksAndTellsThroughItsDecisions) {
    makeTracks(14);
    writeFile(tracks / "t15.dat", std::string(5000, 'x'));  // no track file
    writeFile(tracks / "t16.dat", unmarkedTrack());
    random.values = {0.0};  // slot 1 draws t01, slot 2 t16, slot 3 t15
    std::vector<std::string> events;
    RandomSeasonDecisions decisions;
    decisions.examine.addGP2Info = [&](const Question& question) {
        events.push_back("asked: " + question.text);
        return false;
    };
    decisions.inform = [&](const Outcome& outcome) {
        for (const Notice& n : outcome.notices) events.push_back("told: " + n.text);
    };

    const auto draws = drawRandomSeason(ctx, doc, ListTrackFiles(tracks), decisions);

    ASSERT_EQ(draws.size(), 16u);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "asked: This is probably a Track File but it is missing GP2Info.\n"
                          "Do you want to add GP2Info to this Track File?",
                          "told: This is not a GP2 Track File.",
                      }));
    EXPECT_TRUE(prompter.messages.empty());
}

// Only Track 2 is given a TPath, so the question counts 1 filled slot. It defaults to No.
TEST_F(RandomSeasonTest, TooFewTracksAndTheQuestionBeforeReplacingComeBackAsValues) {
    makeTracks(16);
    writeProfileString("Track 2", "TPath", "/old/track.dat", doc.WorkingCopy);
    const std::optional<Question> question = randomSeasonQuestion(ctx, doc, tracks);
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(question->text, "Random Season puts sixteen tracks drawn from " + tracks.string() +
                                  " on the slots. The tracks and records of the 1 filled slot are replaced. Draw a "
                                  "random season?");
    EXPECT_TRUE(question->defaultNo);
    EXPECT_EQ(question->icon, Icon::Question);

    const fs::path few = dir / "few";
    writeFile(few / "a.dat", blockTrack("A"));
    // With fewer than sixteen files there is no question at all. The too-few case instead comes
    // back from randomSeason as drawn == false with a single notice, still without any prompt.
    EXPECT_FALSE(randomSeasonQuestion(ctx, doc, few).has_value());
    const RandomSeasonResult result = randomSeason(ctx, doc, few, RandomSeasonDecisions{});
    EXPECT_FALSE(result.drawn);
    ASSERT_EQ(result.outcome.notices.size(), 1u);
    EXPECT_EQ(result.outcome.notices[0].text,
              "You need to have 16 track's or more in this directory to make a random season.");
    EXPECT_TRUE(prompter.messages.empty());
}

// The command form shows the too-few message through the prompter and changes nothing: file,
// current slot, typed panel and changed flag all stay as they were. The .txt file does not count
// towards the sixteen.
TEST_F(RandomSeasonTest, FewerThanSixteenTrackFilesChangeNothing) {
    makeTracks(15);
    writeFile(tracks / "notes.txt", "x");
    doc.CurrentSlot = 4;
    doc.trackPanel.name = "typed";
    const RandomSeasonResult r = RandomSeason(ctx, doc, tracks);
    EXPECT_FALSE(r.drawn);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text,
              "You need to have 16 track's or more in this directory to make a random season.");
    EXPECT_EQ(prompter.messages[0].buttons, Buttons::OK);
    EXPECT_EQ(prompter.messages[0].icon, Icon::Information);
    EXPECT_EQ(prompter.messages[0].title, "GP2 Lapforge");
    EXPECT_EQ(readFile(doc.WorkingCopy), templateText());
    EXPECT_EQ(doc.CurrentSlot, 4);
    EXPECT_FALSE(doc.isChanged());
    // DrawRandomSeason checks the count as well and throws Error 5, so calling it directly cannot
    // fill part of the slots from fifteen files.
    try {
        DrawRandomSeason(ctx, doc, ListTrackFiles(tracks));
        ADD_FAILURE() << "drew from 15 files";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 5);
    }
}

// Before drawing, the command stores the panel of the slot on display, so the typed BPic reaches
// slot 3 and survives the draw, which keeps pictures. It then clears CurrentSlot to 0 and marks
// the season changed.
TEST_F(RandomSeasonTest, TheCommandStoresTheSlotOnDisplayAndMarksTheSeasonChanged) {
    makeTracks(16);
    doc.CurrentSlot = 3;
    doc.trackPanel.bigPicture = "typed.bmp";
    const RandomSeasonResult r = RandomSeason(ctx, doc, tracks);
    EXPECT_TRUE(r.drawn);
    EXPECT_EQ(r.draws.size(), 16u);
    EXPECT_EQ(slotKey(3, "BPic"), "typed.bmp");
    EXPECT_EQ(doc.CurrentSlot, 0);
    EXPECT_TRUE(doc.isChanged());
}

// Files that are no tracks (rejected, or unreadable to the reader) are left
// out of the draw and named; sixteen tracks fill all sixteen slots.
TEST_F(RandomSeasonTest, FilesThatAreNoTracksAreLeftOutAndSixteenTracksFillEverySlot) {
    // Each kind of non-track is tried in turn. a.dat sorts before t01 and zz.dat after t16, so
    // skipped files at both ends of the listing are covered.
    const std::string cases[] = {
        "",                       // an empty file
        "abc",                    // too short for the tail test
        "#GP2INFO|Name|cut off",  // a block entry without its closing bar
        std::string(5000, 'x'),   // rejected by the reader
    };
    for (const std::string& bytes : cases) {
        // The working copy and folder are rebuilt on each pass, so slots and files from the
        // previous case cannot affect this one.
        writeFile(doc.WorkingCopy, templateText());
        fs::remove_all(tracks);
        makeTracks(16);
        writeFile(tracks / "a.dat", bytes);
        writeFile(tracks / "zz.dat", bytes);
        prompter.messages.clear();
        random.values = {0.0};
        const RandomSeasonResult r = RandomSeason(ctx, doc, tracks);
        EXPECT_TRUE(r.drawn) << bytes;
        // Skipped files come back in listing order and are not shown through the prompter. The
        // note switches between singular and plural, and an empty list gives an empty note.
        EXPECT_EQ(r.skipped, (std::vector<fs::path>{tracks / "a.dat", tracks / "zz.dat"}));
        EXPECT_EQ(skippedFilesNote(r.skipped), "Not GP2 track files, left out: a.dat, zz.dat.");
        ASSERT_EQ(r.draws.size(), 16u);
        std::set<std::string> paths;
        for (int s = 1; s <= 16; ++s) {
            EXPECT_TRUE(r.draws[static_cast<std::size_t>(s - 1)].written) << s;
            paths.insert(slotKey(s, "TPath"));
        }
        EXPECT_EQ(paths.size(), 16u);
        EXPECT_EQ(paths.count((tracks / "zz.dat").string()), 0u);
        EXPECT_TRUE(prompter.messages.empty()) << bytes;
    }
    // Fifteen tracks and a file that is none: too few tracks, nothing changes.
    writeFile(doc.WorkingCopy, templateText());
    fs::remove(tracks / "a.dat");
    fs::remove(tracks / "t16.dat");
    const RandomSeasonResult r = RandomSeason(ctx, doc, tracks);
    EXPECT_FALSE(r.drawn);
    EXPECT_EQ(r.skipped, std::vector<fs::path>{tracks / "zz.dat"});
    EXPECT_EQ(skippedFilesNote(r.skipped), "Not a GP2 track file, left out: zz.dat.");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, kTooFewTracksMessage);
    EXPECT_EQ(readFile(doc.WorkingCopy), templateText());
    EXPECT_EQ(skippedFilesNote({}), "");
}

}  // namespace
}  // namespace lapforge::test
