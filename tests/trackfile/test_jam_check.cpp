// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackfile/jam_check.h"

#include "demo/sample_tracks.h"
#include "support/track_fixture.h"

#include <gtest/gtest.h>

namespace lapforge {
// Readable rows in failure messages.
void PrintTo(const JamRow& row, std::ostream* os) {
    *os << "{" << row.key << ", " << row.text << ", " << row.status << ", icon " << row.icon << "}";
}
}  // namespace lapforge

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

// Builds the table a jam check is expected to return. It starts with a "Top" row holding the
// summary text and icon, then an empty "Space" row, then the jam rows in the order given. A list
// of n names therefore gives n + 2 rows.
std::vector<JamRow> rowsFor(const std::string& summary, int summaryIcon, const std::vector<JamRow>& jams) {
    std::vector<JamRow> rows = {{"Top", "Jam Check", summary, summaryIcon}, {"Space", "", "", 0}};
    rows.insert(rows.end(), jams.begin(), jams.end());
    return rows;
}

// The default sample track names three jams: grass, kerb and tarmac. Only grass and tarmac are
// installed, so kerb is the one missing. In these rows a found jam has icon 1 and a missing one
// has icon 2, and the summary row takes icon 2 as soon as any jam is missing.
TEST(JamCheck, ThreeNamesWithTheSecondMissing) {
    TrackHarness h;
    h.installGp2File("gamejams/grass.jam");
    h.installGp2File("gamejams/tarmac.jam");
    const std::string bytes = MakeSampleTrack(SampleTrack{});
    const auto file = h.track("t.dat", bytes);

    const JamCheckResult result = JamCheck(h.ctx, file);

    EXPECT_TRUE(result.listRead);
    EXPECT_EQ(result.missing, 1);
    EXPECT_EQ(result.summary(), "Failed!!");
    EXPECT_EQ(result.rows, rowsFor("Failed!!", 2,
                                   {{"jam1", "gamejams\\grass.jam", "Found", 1},
                                    {"jam2", "gamejams\\kerb.jam", "Not Found!!!", 2},
                                    {"jam3", "gamejams\\tarmac.jam", "Found", 1}}));
    // The check only reads. The track bytes must come back unchanged, and no prompt may appear
    // even when a jam is missing.
    EXPECT_EQ(readFile(file), bytes);
    EXPECT_TRUE(h.prompter.messages.empty());
}

// Both the folder and file names are matched case-insensitively, including a subfolder below
// gamejams. The rows echo each name exactly as it is stored in the track, not as it is spelt on
// disk.
TEST(JamCheck, NamesAndFilesMatchWithoutRegardToCase) {
    TrackHarness h;
    h.installGp2File("GAMEJAMS/Grass.JAM");
    h.installGp2File("GAMEJAMS/sub/KERB.jam");
    SampleTrack sample;
    sample.jamNames = {"GAMEJAMS\\GRASS.JAM", "GameJams\\Sub\\kerb.Jam"};
    const auto file = h.track("t.dat", MakeSampleTrack(sample));

    const JamCheckResult result = JamCheck(h.ctx, file);

    EXPECT_EQ(result.rows,
              rowsFor("All files found!", 1,
                      {{"jam1", "GAMEJAMS\\GRASS.JAM", "Found", 1}, {"jam2", "GameJams\\Sub\\kerb.Jam", "Found", 1}}));
}

// Only the first name here lies under gamejams. A second name under another folder is still looked
// up and found. A bare "c.jam" is looked up too, and it is reported missing only because no such
// file is installed.
TEST(JamCheck, NamesBeyondTheFirstNeedNotBeUnderGamejams) {
    TrackHarness h;
    h.installGp2File("gamejams/a.jam");
    h.installGp2File("other/b.jam");
    SampleTrack sample;
    sample.jamNames = {"gamejams\\a.jam", "other\\b.jam", "c.jam"};
    const auto file = h.track("t.dat", MakeSampleTrack(sample));

    const JamCheckResult result = JamCheck(h.ctx, file);

    EXPECT_EQ(result.rows, rowsFor("Failed!!", 2,
                                   {{"jam1", "gamejams\\a.jam", "Found", 1},
                                    {"jam2", "other\\b.jam", "Found", 1},
                                    {"jam3", "c.jam", "Not Found!!!", 2}}));
}

// Worked distance: "gamejams\\a.jam" is 14 characters plus a separator, giving 15. Each
// "textures\\tex1NNN.jam" is 20 characters plus a separator, giving 21. The list ends 4 bytes
// before the end of the file. So 88 names give 4 + 15 + 1848 = 1867 bytes, which is read. 100
// names give 2119 bytes, which is past 2001 and is not read.
TEST(JamCheck, AListThatStartsTooFarFromTheEndIsNoList) {
    // "gamejams\\a.jam" then names of 20 characters and a separator each;
    // the list ends 4 bytes before the end of the file and its first byte
    // lies `distance` bytes before the end.
    const struct {
        int names;
        bool read;
    } cases[] = {{88, true}, {100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        TrackHarness h;
        SampleTrack sample;
        sample.jamNames = {"gamejams\\a.jam"};
        for (int i = 0; i < c.names; ++i)
            sample.jamNames.push_back("textures\\tex" + std::to_string(1000 + i) + ".jam");
        const std::size_t distance = 4 + 15 + std::size_t(c.names) * 21;
        // Guards the table itself, so that each case stays on the side of the 2001-byte limit that
        // its `read` flag claims.
        ASSERT_EQ(distance > 2001, !c.read);
        const auto file = h.track("t.dat", MakeSampleTrack(sample));
        const JamCheckResult result = JamCheck(h.ctx, file);
        EXPECT_EQ(result.listRead, c.read);
        // The expected size is c.names generated names, plus the leading gamejams name, plus the
        // summary row and the space row.
        EXPECT_EQ(result.rows.size(), c.read ? std::size_t(c.names) + 3 : 0u);
    }
}

// Clearing the GP2 folder makes all three default names count as missing, including grass.jam,
// which is installed.
TEST(JamCheck, WithoutAGp2FolderEveryNameIsMissing) {
    TrackHarness h;
    h.installGp2File("gamejams/grass.jam");
    h.ctx.gp2Folder.clear();
    const auto file = h.track("t.dat", MakeSampleTrack(SampleTrack{}));
    const JamCheckResult result = JamCheck(h.ctx, file);
    EXPECT_EQ(result.missing, 3);
    EXPECT_EQ(result.summary(), "Failed!!");
}

// When no list is read, there are no rows at all and the summary is empty rather than "Failed!!".
// The suffix case keeps only the last 2000 bytes of a complete track, and it still yields no list.
TEST(JamCheck, FilesWithoutAListGiveAnEmptyListAndStayUntouched) {
    std::vector<BrokenInput> inputs = brokenInputs();
    SampleTrack noJams;
    noJams.jamNames.clear();
    inputs.push_back({"a track without jam names", MakeSampleTrack(noJams)});
    const std::string track = MakeSampleTrack(SampleTrack{});
    inputs.push_back({"the last 2000 bytes of a track", track.substr(track.size() - 2000)});
    for (const BrokenInput& input : inputs) {
        SCOPED_TRACE(input.name);
        TrackHarness h;
        const auto file = h.track("t.dat", input.bytes);
        const JamCheckResult result = JamCheck(h.ctx, file);
        EXPECT_FALSE(result.listRead);
        EXPECT_TRUE(result.rows.empty());
        EXPECT_EQ(result.summary(), "");
        EXPECT_EQ(readFile(file), input.bytes);
        EXPECT_TRUE(h.prompter.messages.empty());
    }
    // A missing path and a folder both report no list. The missing file must not be created by the
    // attempt.
    TrackHarness h;
    EXPECT_FALSE(JamCheck(h.ctx, h.tracks / "gone.dat").listRead);
    EXPECT_FALSE(fs::exists(h.tracks / "gone.dat"));
    EXPECT_FALSE(JamCheck(h.ctx, h.tracks).listRead);
}

}  // namespace
}  // namespace lapforge::test
