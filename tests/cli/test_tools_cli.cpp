// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/old_formats.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

// A track file with a #GP2INFO block.
std::string blockTrack(const std::string& name) {
    // The block's fields are bar-separated name and value pairs, and the header ends with a bar.
    // The Country Italy is why the random test expects the Adjective Italian.
    std::string bytes = "#GP2INFO|Name|" + name + "|Country|Italy|Laps|53|Tyre|16570|LengthMeters|5800|";
    // The text is padded with zero bytes to 4100 bytes, so every track built here has the same
    // length whatever its name.
    bytes.resize(4100, '\0');
    return bytes;
}

class ToolsCli : public ::testing::Test {
protected:
    TempDir dir;
    fs::path app = dir / "app";
    fs::path season = dir / "s.lfs";

    ProcessResult cli(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--app-folder", app.string()});
        // The store path points at a file in the temporary folder that no test creates, so no
        // settings leak in from the user running the tests.
        return runCli(args, {{"LAPFORGE_REGISTRY", (dir / "registry").string()}});
    }
    std::string get(const std::string& section, const std::string& key) const {
        // get reads back one key of one section of the season file through the cli itself.
        ProcessResult r = cli({"season", "get", season.string(), section, key});
        EXPECT_EQ(r.status, 0) << r.err;
        // The trailing newline that season get prints after the value is cut off.
        return r.out.substr(0, r.out.size() - 1);
    }
    void newSeason() const {
        ProcessResult r = cli({"season", "new", season.string()});
        ASSERT_EQ(r.status, 0) << r.err;
    }
};

TEST_F(ToolsCli, PointsPresetSetAndShow) {
    newSeason();
    ProcessResult r = cli({"points", "preset", season.string(), "cart"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The Point key holds 26 two-digit numbers, one for each finishing position. 52 characters, so
    // the cart preset begins 20, 16, 14.
    EXPECT_EQ(get("Misc", "Point"), "2016141210080605040302010000000000000000000000000000");
    r = cli({"points", "preset", season.string(), "f1"});
    EXPECT_EQ(get("Misc", "Point"), "1006040302010000000000000000000000000000000000000000");

    // Five values are given here, and the loop below adds positions 6 to 26. That makes exactly
    // 26, with 99 for position 26 and 0 for the others.
    std::vector<std::string> args = {"points", "set", season.string(), "25", "18", "", "07", "9"};
    for (int i = 6; i <= 26; ++i) args.push_back(std::to_string(i == 26 ? 99 : 0));
    r = cli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // Each value is written as two digits: the empty third value becomes 00, "07" stays 07 and "9"
    // becomes 09.
    EXPECT_EQ(get("Misc", "Point"), "2518000709000000000000000000000000000000000000000099");

    r = cli({"points", "show", season.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // Each line is the position's ordinal followed by its points, right-aligned so that the digits
    // line up.
    EXPECT_EQ(r.out,
              "1st   25\n2nd   18\n3rd    0\n4th    7\n5th    9\n6th    0\n7th    0\n8th    0\n9th    0\n"
              "10th   0\n11th   0\n12th   0\n13th   0\n14th   0\n15th   0\n16th   0\n17th   0\n18th   0\n"
              "19th   0\n20th   0\n21st   0\n22nd   0\n23rd   0\n24th   0\n25th   0\n26th  99\n");
}

TEST_F(ToolsCli, PointsRefuseBadArguments) {
    newSeason();
    // Every case below must leave the season file byte for byte as it was.
    const std::string before = readFile(season);
    std::vector<std::string> tooBig = {"points", "set", season.string()};
    // Only position 4 holds 100, one above the 0 to 99 range, so the error names that position.
    for (int i = 1; i <= 26; ++i) tooBig.push_back(i == 4 ? "100" : "1");
    // Usage errors exit with 2 and end with a hint to try --help. A missing season file exits with
    // 1 and gives no hint.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {tooBig, 2,
         "lapforge-cli: points set: the points of position 4 must be a number from 0 to 99: '100'\n"
         "lapforge-cli: Try 'lapforge-cli --help'.\n"},
        {{"points", "set", season.string(), "1"},
         2,
         "lapforge-cli: points set: POINTS: At least 26 required but received 1\nlapforge-cli: Try 'lapforge-cli points set --help'.\n"},
        {{"points", "preset", season.string(), "indy"},
         2,
         "lapforge-cli: points preset: unknown preset 'indy' (f1 or cart)\nlapforge-cli: Try 'lapforge-cli --help'.\n"},
        {{"points"},
         2,
         "lapforge-cli: points: a subcommand is needed: show, set, preset\nlapforge-cli: Try 'lapforge-cli points --help'.\n"},
        {{"points", "show", (dir / "none.lfs").string()},
         1,
         "lapforge-cli: File not found: " + (dir / "none.lfs").string() + "\n"},
    };
    for (const Case& c : cases) {
        ProcessResult r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_EQ(r.err, c.err);
        // A refused command prints nothing on stdout.
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(readFile(season), before);
}

TEST_F(ToolsCli, RandomFillsTheSeasonWithSixteenDifferentTracks) {
    newSeason();
    // Slot 5 gets a picture and a qualifying driver, to show what random keeps (BPic) and what it
    // clears (QDriver).
    ASSERT_EQ(cli({"season", "set", season.string(), "Track 5", "BPic", "C:\\pics\\b.bmp"}).status, 0);
    ASSERT_EQ(cli({"season", "set", season.string(), "Track 5", "QDriver", "Old"}).status, 0);
    const fs::path tracks = dir / "tracks";
    std::set<std::string> expected;
    // Fifteen tracks with blocks are one short of the sixteen that random needs.
    for (int i = 1; i <= 15; ++i) {
        writeFile(tracks / ("t" + std::to_string(i) + ".dat"), blockTrack("Track " + std::to_string(i)));
        expected.insert((tracks / ("t" + std::to_string(i) + ".dat")).string());
    }
    // readme.txt is not counted as a track, and it is never named on stderr.
    writeFile(tracks / "readme.txt", "not a track");
    const std::string before = readFile(season);

    ProcessResult r = cli({"random", season.string(), tracks.string()});
    // With too few tracks random fails and leaves the season unchanged.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lapforge-cli: You need to have 16 track's or more in this directory to make a random season.\n");
    EXPECT_EQ(readFile(season), before);

    // A file that is no track is left out and named once on stderr; with
    // fifteen tracks that is too few.
    writeFile(tracks / "zz.dat", std::string(4100, 'x'));
    // zz.dat is 4100 bytes of 'x', with no block and no GP2 track content.
    const std::string skipped = "lapforge-cli: " + (tracks / "zz.dat").string() +
                                " is not a GP2 track file: left out\n";
    r = cli({"random", season.string(), tracks.string()});
    EXPECT_EQ(r.status, 1);
    // The count message comes first, and the skipped file is named after it.
    EXPECT_EQ(r.err, "lapforge-cli: You need to have 16 track's or more in this directory to make a random season.\n" +
                         skipped);
    EXPECT_EQ(readFile(season), before);

    // Sixteen tracks fill all sixteen slots, the other file left out.
    writeFile(tracks / "t16.dat", blockTrack("Track 16"));
    expected.insert((tracks / "t16.dat").string());
    r = cli({"random", season.string(), tracks.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, skipped);
    std::set<std::string> drawn;
    std::istringstream lines(r.out);
    // Each output line starts with a six-character prefix before the path. With sixteen tracks and
    // sixteen slots, every track is drawn exactly once.
    for (std::string line; std::getline(lines, line);) drawn.insert(line.substr(6));
    EXPECT_EQ(drawn, expected);

    std::set<std::string> inSeason;
    for (int n = 1; n <= 16; ++n) {
        const std::string s = "Track " + std::to_string(n);
        const std::string path = get(s, "TPath");
        inSeason.insert(path);
        // The Adjective comes from each block's Country of Italy.
        EXPECT_EQ(get(s, "Adjective"), "Italian");
        EXPECT_EQ(get(s, "QDriver"), "");
    }
    EXPECT_EQ(inSeason, expected);
    // The picture set before the draw survives it.
    EXPECT_EQ(get("Track 5", "BPic"), "C:\\pics\\b.bmp");
}

TEST_F(ToolsCli, RandomAddsAGp2InfoBlockOnlyWhenAsked) {
    newSeason();
    const fs::path tracks = dir / "tracks";
    // The file is 5000 bytes of 0x01 with "jam" written at offset 4992, and it has no #GP2INFO
    // header.
    std::string unmarked(5000, '\x01');
    unmarked.replace(5000 - 8, 3, "jam");  // a track file without a block
    for (int i = 1; i <= 16; ++i) writeFile(tracks / ("t" + std::to_string(i) + ".dat"), unmarked);

    ProcessResult r = cli({"random", season.string(), tracks.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Without --add-gp2info the track files are only read, and their slots get no Name.
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(readFile(tracks / ("t" + std::to_string(i) + ".dat")), unmarked);
    EXPECT_EQ(get("Track 1", "Name"), "");
    // rfind with position 0 checks for a prefix: the path starts with tracks/t.
    EXPECT_EQ(get("Track 1", "TPath").rfind((tracks / "t").string(), 0), 0u);

    // Without lfcheck.exe the blocks are only added with --yes.
    r = cli({"random", "--add-gp2info", season.string(), tracks.string()});
    // The app folder here holds no GP2Utils/lfcheck.exe, so adding blocks is refused unless --yes
    // is given. The files stay unchanged.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("use --yes"), std::string::npos) << r.err;
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(readFile(tracks / ("t" + std::to_string(i) + ".dat")), unmarked);

    r = cli({"random", "--add-gp2info", "--yes", season.string(), tracks.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    for (int i = 1; i <= 16; ++i) {
        // With --yes every file now starts with a block whose Name is empty.
        EXPECT_EQ(readFile(tracks / ("t" + std::to_string(i) + ".dat")).rfind("#GP2INFO|Name||", 0), 0u) << i;
    }
}

// The track paths written into the slots are full paths even when the
// folder is given relative to the working folder.
TEST_F(ToolsCli, RandomWritesFullTrackPathsForARelativeFolder) {
    newSeason();
    const fs::path tracks = dir / "tracks";
    for (int i = 1; i <= 16; ++i) writeFile(tracks / ("t" + std::to_string(i) + ".dat"), blockTrack("T"));
    // The folder is given relative to the working folder of the test run, with a trailing slash.
    const fs::path relative = fs::relative(tracks, fs::current_path());
    ASSERT_TRUE(relative.is_relative());
    ProcessResult r = cli({"random", season.string(), relative.string() + "/"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::set<std::string> inSeason;
    for (int n = 1; n <= 16; ++n) inSeason.insert(get("Track " + std::to_string(n), "TPath"));
    std::set<std::string> expected;
    for (int i = 1; i <= 16; ++i) expected.insert((tracks / ("t" + std::to_string(i) + ".dat")).string());
    // Each TPath matches the absolute path, not the relative form that was given.
    EXPECT_EQ(inSeason, expected);
}

TEST_F(ToolsCli, ConvertsOldSeasonsBesideTheInput) {
    Season10File old;
    // Slot 1 of a version 1.0/1.1 season holds Monza, 53 laps and 5800 m.
    old.slot(1, {"C:\\GP2\\monza.dat", "Italy", "Italian", "Monza", "53", "", "", "", "5800"});
    writeFile(dir / "old.lfs", old.bytes());
    ProcessResult r = cli({"convert", (dir / "old.lfs").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // Without --output the new file sits beside the input and is named lf14 followed by the
    // input's name.
    EXPECT_EQ(r.out, "Converted the season of version 1.0/1.1 " + (dir / "old.lfs").string() + " into " +
                         (dir / "lf14old.lfs").string() + "\n");
    season = dir / "lf14old.lfs";
    EXPECT_EQ(get("Track 1", "Name"), "Monza");
    EXPECT_EQ(get("Track 1", "Laps"), "53");
    // The converted file starts with the #LF14 header line, which ends in CRLF.
    EXPECT_EQ(readFile(season).rfind("#LF14\r\n", 0), 0u);

    WinTrackManFile wtm;
    wtm.slot(2, {"C:\\x.dat", "Spa", "Belgium", "Belgian", "", "", 0, 55, 44, 25892});
    writeFile(dir / "wtm.set", wtm.bytes());
    // --output names the converted file. A later run without it writes wtm.lfs beside the input.
    r = cli({"convert", (dir / "wtm.set").string(), "--output", (dir / "mine.lfs").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    season = dir / "mine.lfs";
    // The Length read back is derived by the converter from the WinTrackMan slot's fields.
    EXPECT_EQ(get("Track 2", "Length"), "4290");
    r = cli({"convert", (dir / "wtm.set").string()});
    EXPECT_EQ(r.out, "Converted the WinTrackMan 1.5 season " + (dir / "wtm.set").string() + " into " +
                         (dir / "wtm.lfs").string() + "\n");
}

TEST_F(ToolsCli, ConvertsTheLapDatabaseIntoTimeLda) {
    writeFile(dir / "DataBase.TDB", oldLapRecordBytes({"Monza", "1:23.844", "1:25.930", "Williams", "Ferrari",
                                                       "D. Hill", "J. Alesi", "1994-09-10", "1994-09-11"}));
    // A file named DataBase.TDB is taken as a lap database. Its times are added to Time.lda in the
    // app folder, and the season rules do not apply.
    ProcessResult r = cli({"convert", (dir / "DataBase.TDB").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "1 record (2 lap times) added to the lap-time database " + (app / "Time.lda").string() + ".\n");
    // The one record gives two CRLF lines: the qualifying time with the first date, driver and
    // team, then the race time with the second ones.
    EXPECT_EQ(readFile(app / "Time.lda"),
              "1:23.844;1994-09-10;Qual;D. Hill;Williams;Monza\r\n1:25.930;1994-09-11;Race;J. Alesi;Ferrari;Monza\r\n");
}

TEST_F(ToolsCli, ConvertRefusesWhatItCannotConvert) {
    Season12File old;
    writeFile(dir / "old12.lfs", old.bytes());
    writeFile(dir / "notes.txt", "hello");
    // An empty database.tdb is only used with --output, and that case is refused before the file
    // is read.
    writeFile(dir / "database.tdb", "");
    // This file already has the #LF14 header, so converting it is refused.
    writeFile(dir / "now.lfs", "#LF14\r\n[Track 1]\r\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"convert", (dir / "notes.txt").string()},
         1,
         "lapforge-cli: " + (dir / "notes.txt").string() +
             " cannot be converted: it is no file the converter knows.\n"},
        {{"convert", (dir / "now.lfs").string()},
         1,
         "lapforge-cli: " + (dir / "now.lfs").string() +
             " cannot be converted: it is already a season file of this version.\n"},
        {{"convert", (dir / "old12.lfs").string(), "--output", (dir / "old12.lfs").string()},
         1,
         "lapforge-cli: The output file is the input file; choose another name for the new season file.\n"},
        {{"convert", (dir / "old12.lfs").string(), "--output", (dir / "no" / "x.lfs").string()},
         1,
         "lapforge-cli: Path not found: " + (dir / "no").string() + "\n"},
        {{"convert", (dir / "database.tdb").string(), "--output", (dir / "x.lfs").string()},
         2,
         "lapforge-cli: convert: --output is not used for a lap-time database; its times go to Time.lda\n"
         "lapforge-cli: Try 'lapforge-cli --help'.\n"},
        {{"convert", (dir / "gone.lfs").string()},
         1,
         "lapforge-cli: File not found: " + (dir / "gone.lfs").string() + "\n"},
        {{"convert"},
         2,
         "lapforge-cli: convert: INPUT is required\nlapforge-cli: Try 'lapforge-cli convert --help'.\n"},
    };
    for (const Case& c : cases) {
        ProcessResult r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_EQ(r.err, c.err);
    }
    // The output-equals-input case and the missing-folder case leave the version 1.2 input
    // untouched.
    EXPECT_EQ(readFile(dir / "old12.lfs"), old.bytes());
    // The refused database case creates no x.lfs.
    EXPECT_FALSE(fs::exists(dir / "x.lfs"));
}

}  // namespace
}  // namespace lapforge::test
