// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/app_folder.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// No --gp2 is passed, so these tests use only season commands that run without a GP2 installation.
class SeasonCli : public ::testing::Test {
protected:
    TempDir dir;
    fs::path app = dir / "app";
    // The template is read once per test and is the reference for what "season new" writes.
    std::string mall = readFile(executableFolder() / "Mall.lda");

    ProcessResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--app-folder", app.string()});
        return runCli(args, {{"LAPFORGE_REGISTRY", (dir / "registry").string()}});
    }
    // Returns the path of a season file inside the test folder; the default name is shared by most
    // tests.
    std::string season(const std::string& name = "s.lfs") { return (dir / name).string(); }
};

// A successful "season new" prints nothing on either stream. It also fills the application folder:
// Mall.lda, a Bat folder, and a File folder that is left empty.
TEST_F(SeasonCli, NewWritesTheTemplateAndLeavesNoWorkingCopy) {
    ProcessResult r = run({"season", "new", season()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(season()), mall);
    EXPECT_EQ(readFile(app / "Mall.lda"), mall);  // the application folder was filled
    EXPECT_TRUE(fs::is_directory(app / "Bat"));
    // fs::is_empty throws if the path does not exist, so this also requires the File folder to
    // exist.
    EXPECT_TRUE(fs::is_empty(app / "File"));
}

TEST_F(SeasonCli, NewReplacesAFileOnlyWhenForced) {
    writeFile(season(), "mine");
    ProcessResult r = run({"season", "new", season()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lapforge-cli: " + season() + " exists; use --force to replace it\n");
    EXPECT_EQ(readFile(season()), "mine");
    // --force is accepted before FILE.
    r = run({"season", "new", "--force", season()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(season()), mall);
}

// The argument is UTF-8 ("ü" as C3 BC), while the file holds the single Windows-1252 byte FC. get
// finds the key even with the section and key in different case, and converts the value back to
// UTF-8.
TEST_F(SeasonCli, SetWritesWindows1252AndGetPrintsUtf8) {
    ASSERT_EQ(run({"season", "new", season()}).status, 0);
    ProcessResult r = run({"season", "set", season(), "Track 1", "Name", "N\xC3\xBCrburgring"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::string expected = mall;
    // The template's Track 1 section begins with empty TPath and Name lines, so the only expected
    // change is the Name line.
    const std::string from = "[Track 1]\r\nTPath=\r\nName=\r\n";
    expected.replace(expected.find(from), from.size(), "[Track 1]\r\nTPath=\r\nName=N\xFCrburgring\r\n");
    EXPECT_EQ(readFile(season()), expected);
    EXPECT_TRUE(fs::is_empty(app / "File"));

    r = run({"season", "get", season(), "track 1", "NAME"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "N\xC3\xBCrburgring\n");
    // A key that does not exist still gives status 0 and prints an empty line.
    r = run({"season", "get", season(), "Track 1", "NoSuchKey"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "\n");
}

TEST_F(SeasonCli, DoubleDashLetsAValueStartWithADash) {
    ASSERT_EQ(run({"season", "new", season()}).status, 0);
    // "--" ends the options, so "-LP" is taken as the value rather than as an unknown option.
    ProcessResult r = run({"season", "set", season(), "--", "Misc", "Exe", "-LP"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(run({"season", "get", season(), "Misc", "Exe"}).out, "-LP\n");
    r = run({"season", "set", season(), "Misc", "NewKey", "x"});
    EXPECT_EQ(r.status, 0);
    // A new key is appended after the last key of its section, right before the next section
    // "[Player]".
    EXPECT_NE(readFile(season()).find("Exe=-LP\r\nNewKey=x\r\n[Player]\r\n"), std::string::npos);
}

// Reading commands fail with status 1 on a missing file and do not create it.
TEST_F(SeasonCli, MissingFilesFailWithStatusOne) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"season", "get", season("none.lfs"), "Misc", "Year"},
          std::vector<std::string>{"season", "show", season("none.lfs")}}) {
        ProcessResult r = run(args);
        EXPECT_EQ(r.status, 1) << args[1];
        EXPECT_EQ(r.err, "lapforge-cli: File not found: " + season("none.lfs") + "\n");
        EXPECT_FALSE(fs::exists(season("none.lfs")));
    }
}

TEST_F(SeasonCli, SetCreatesAMissingFileInAFolderThatExists) {
    ProcessResult r = run({"season", "set", season("none.lfs"), "Misc", "Year", "1999"});
    EXPECT_EQ(r.status, 0) << r.err;
    // A missing file is created holding only the one section and key, with CRLF line ends.
    EXPECT_EQ(readFile(season("none.lfs")), "[Misc]\r\nYear=1999\r\n");
    r = run({"season", "set", (dir / "nowhere" / "s.lfs").string(), "Misc", "Year", "1999"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lapforge-cli: Folder not found: " + (dir / "nowhere").string() + "\n");
    // A missing folder is reported with status 1 and is not created.
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

// Paths are stored and printed byte for byte (the UTF-8 "ü" in the folder name stays C3 BC), while
// the Name text is converted to Windows-1252 and back.
TEST_F(SeasonCli, PathsArePrintedAsTheyAreAndTextsFromWindows1252) {
    ASSERT_EQ(run({"season", "new", season()}).status, 0);
    const std::string track = (dir / "nc dir \xC3\xBC" / "Monza.dat").string();
    ASSERT_EQ(run({"season", "set", season(), "Track 2", "TPath", track}).status, 0);
    ASSERT_EQ(run({"season", "set", season(), "Track 2", "Name", "N\xC3\xBCrburg"}).status, 0);
    EXPECT_NE(readFile(season()).find("TPath=" + track + "\r\n"), std::string::npos);
    EXPECT_NE(readFile(season()).find("Name=N\xFCrburg\r\n"), std::string::npos);
    EXPECT_EQ(run({"season", "get", season(), "Track 2", "TPath"}).out, track + "\n");
    EXPECT_EQ(run({"season", "get", season(), "Track 2", "Name"}).out, "N\xC3\xBCrburg\n");
    const std::string out = run({"season", "show", season()}).out;
    EXPECT_NE(out.find("  " + track + "\n"), std::string::npos) << out;
    // "\xC3\x83" would appear if the path's C3 byte had been read as Windows-1252 and encoded to
    // UTF-8 a second time.
    EXPECT_EQ(out.find("\xC3\x83"), std::string::npos) << out;  // no doubly encoded bytes
}

TEST_F(SeasonCli, TextWindows1252CannotHoldIsRefused) {
    ASSERT_EQ(run({"season", "new", season()}).status, 0);
    const std::string before = readFile(season());
    // U+03A9 has no Windows-1252 form, so the value is refused as a usage error (status 2) and the
    // file is left unchanged.
    ProcessResult r = run({"season", "set", season(), "Track 1", "Name", "\xCE\xA9"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "lapforge-cli: season set: The character \"\xCE\xA9\" (U+03A9) cannot be stored: Windows-1252 has no "
              "such character.\nlapforge-cli: Try 'lapforge-cli --help'.\n");
    EXPECT_EQ(readFile(season()), before);
}

TEST_F(SeasonCli, UsageErrorsExitWithTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
        std::string help;  // the command whose help the message points to
    } cases[] = {
        {{"season"}, "season: a subcommand is needed: new, get, set, show", "season "},
        {{"season", "rename"}, "season: unknown subcommand 'rename' (new, get, set, show)", "season "},
        {{"season", "new"}, "season new: FILE is required", "season new "},
        {{"season", "new", "--fast", "x.lfs"},
         "season new: The following argument was not expected: --fast",
         "season new "},
        {{"season", "get", "x.lfs", "Misc"}, "season get: KEY is required", "season get "},
        {{"season", "set", "x.lfs", "Misc", "Year"}, "season set: VALUE is required", "season set "},
        {{"season", "set", "x.lfs", "Mi]sc", "Year", "1"},
         "season set: SECTION and KEY must not hold [, ], = or a line break",
         ""},
        {{"season", "set", "x.lfs", "Misc", "Year", "1\n2"}, "season set: VALUE must not hold a line break", ""},
        {{"season", "show"}, "season show: FILE is required", "season show "},
    };
    // Each case must exit 2 and print its message followed by the help hint. help goes between
    // "lapforge-cli " and "--help", so "season new " gives "Try 'lapforge-cli season new --help'."
    // and an empty help gives the general hint; its trailing space matters.
    for (const Case& c : cases) {
        ProcessResult r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err, "lapforge-cli: " + c.message + "\nlapforge-cli: Try 'lapforge-cli " + c.help + "--help'.\n");
    }
}

// Eleven keys of slot 2 are set one at a time. The expected output shows the table header, then
// slots 1 and 3 printing only their number while slot 2 fills every column.
TEST_F(SeasonCli, ShowPrintsTheSlotsAndTheSettings) {
    ASSERT_EQ(run({"season", "new", season()}).status, 0);
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{{"Name", "Monza"},
                                                                                     {"Country", "Italy"},
                                                                                     {"Adjective", "Italian"},
                                                                                     {"Laps", "53"},
                                                                                     {"Length", "5800"},
                                                                                     {"Ware", "22000"},
                                                                                     {"TPath", "/tracks/Monza.dat"},
                                                                                     {"QTime", "1:24.145"},
                                                                                     {"QDriver", "Anna"},
                                                                                     {"QTeam", "Ferrari"},
                                                                                     {"QDate", "1999-06-19"}}) {
        // Each set must succeed; otherwise the table below would be compared against a partly
        // filled slot.
        ASSERT_EQ(run({"season", "set", season(), "Track 2", key, value}).status, 0);
    }
    ProcessResult r = run({"season", "show", season()});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string expectedStart =
        "Season " + season() +
        "\n\n"
        "Slot  Name                      Country           Adjective     Laps  Length   Ware  Track file\n"
        "   1\n"
        "   2  Monza                     Italy             Italian         53    5800  22000  /tracks/Monza.dat\n"
        "   3\n";
    // Only the start of the output is compared, so the rows after slot 3 do not matter here.
    EXPECT_EQ(r.out.substr(0, expectedStart.size()), expectedStart);
    // The qualifying record of slot 2 has its own line.
    EXPECT_NE(r.out.find("\n   2  Qual 1:24.145  Anna                     Ferrari       1999-06-19  Race\n"),
              std::string::npos);
    // The global and player settings at the end of the output come from the template's values,
    // since only slot 2 was changed.
    const std::string expectedEnd =
        "\nGlobal settings\n"
        "  Year 1994, quick race 5%, computer car weight 1313 lb, show car 1 as 0 0, always save track record 0\n"
        "  Aids   Rookie 1111111  Amateur 0111111  Semi-Pro 0111111  Pro 0100111  Ace 0100001\n"
        "  Points 10 06 04 03 02 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
        "  GP2Edit patch\n"
        "\nPlayer car\n"
        "  Power race 780, power qualifying 790, grip 198, weight 1313 lb, pit speed limit 50 mph, no speed "
        "limit 0, use team power 0\n";
    // Without this guard, a shorter output would make the start position wrap around and substr
    // would throw std::out_of_range.
    ASSERT_GE(r.out.size(), expectedEnd.size());
    EXPECT_EQ(r.out.substr(r.out.size() - expectedEnd.size()), expectedEnd);
}

}  // namespace
}  // namespace lapforge::test
