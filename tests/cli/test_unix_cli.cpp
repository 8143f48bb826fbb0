// SPDX-License-Identifier: GPL-3.0-or-later
// The command line as scripts use it: "-" for standard input and output,
// --json records, the help command, unknown commands and messages that name
// their file.

#include "demo/sample_tracks.h"
#include "demo/synthetic_install.h"
#include "gp2/checksum.h"
#include "platform/files.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/track_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

class UnixCli : public ::testing::Test {
protected:
    TempDir dir;
    fs::path app = dir / "app";
    fs::path gp2 = dir / "gp2";
    fs::path tracks = dir / "tracks";

    void SetUp() override {
        fs::create_directories(app / "GP2Utils");
        writeFile(app / "GP2Utils" / "lfcheck.exe", "MZ");
        buildSyntheticInstall(gp2);
        fs::create_directories(tracks);
        fs::create_directories(dir / "nopath");
    }
    std::map<std::string, std::string> env() const {
        return {{"LAPFORGE_REGISTRY", (dir / "registry").string()}, {"PATH", (dir / "nopath").string()}};
    }
    std::vector<std::string> full(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--app-folder", app.string(), "--gp2", gp2.string()});
        return args;
    }
    ProcessResult cli(const std::vector<std::string>& args) const { return runCli(full(args), env()); }
    // lapforge-cli with `input` as its standard input.
    ProcessResult cliWithInput(const std::vector<std::string>& args, const fs::path& input) const {
        std::vector<std::string> words = {"-c", "exec \"$0\" \"$@\" < \"$LAPFORGE_TEST_INPUT\"", LAPFORGE_CLI_PATH};
        for (const std::string& a : full(args)) words.push_back(a);
        auto e = env();
        e["LAPFORGE_TEST_INPUT"] = input.string();
        e["LAPFORGE_DOSBOX"] = "off";
        return runProcess("/bin/sh", words, e);
    }
    fs::path track(const std::string& name, const std::string& bytes) const {
        writeFile(tracks / name, bytes);
        return tracks / name;
    }
    fs::path season() const {
        const fs::path file = dir / "s.lfs";
        if (!fs::exists(file)) {
            EXPECT_EQ(cli({"season", "new", file.string()}).status, 0);
            EXPECT_EQ(cli({"season", "set", file.string(), "Track 1", "Name", "Aurora"}).status, 0);
        }
        return file;
    }
};

// Each line of `out` parsed as JSON.
std::vector<json> records(const std::string& out) {
    std::vector<json> all;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) all.push_back(json::parse(line));
    return all;
}

TEST_F(UnixCli, ADashReadsStandardInputAsTheFileItself) {
    SampleTrack sample;
    sample.sectors = SampleCircuit(1, 4421);
    const fs::path file = track("Aurora.dat", MakeSampleTrack(sample));
    const fs::path s = season();
    struct Case {
        std::vector<std::string> args;  // "@" is the file, "-" standard input
        fs::path file;
        std::string header;  // the line that names the file
    } cases[] = {
        {{"season", "show", "@"}, s, "Season @\n"},
        {{"trackinfo", "@"}, file, ""},
        {{"checksum", "verify", "@"}, file, "@: "},
        {{"trackmap", "@"}, file, ""},
        {{"trackinfo", "--json", "@"}, file, "\"file\":\"@\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> named = c.args, piped = c.args;
        for (auto& w : named)
            if (w == "@") w = c.file.string();
        for (auto& w : piped)
            if (w == "@") w = "-";
        const ProcessResult byName = cli(named);
        const ProcessResult byStdin = cliWithInput(piped, c.file);
        EXPECT_EQ(byStdin.status, byName.status) << c.args[0];
        EXPECT_EQ(byStdin.err, "") << c.args[0];
        std::string expected = byName.out;
        if (!c.header.empty()) {
            std::string from = c.header, to = c.header;
            from.replace(from.find('@'), 1, c.file.string());
            to.replace(to.find('@'), 1, "standard input");
            ASSERT_NE(expected.find(from), std::string::npos) << expected;
            expected.replace(expected.find(from), from.size(), to);
        }
        EXPECT_EQ(byStdin.out, expected) << c.args[0];
    }
    // Nothing is left behind in the temporary folder for standard input.
    const ProcessResult notATrack = cliWithInput({"trackinfo", "-"}, s);
    EXPECT_EQ(notATrack.status, 1);
    EXPECT_EQ(notATrack.out, "");
    EXPECT_EQ(notATrack.err, "lapforge-cli: standard input: This is not a GP2 Track File.\n");
}

TEST_F(UnixCli, SvgDashWritesThePictureOnStandardOutput) {
    SampleTrack sample;
    sample.sectors = SampleCircuit(1, 4421);
    const fs::path file = track("Aurora.dat", MakeSampleTrack(sample));
    const ProcessResult toFile = cli({"trackmap", file.string(), "--svg", (dir / "a.svg").string()});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    const ProcessResult r = runCli(full({"trackmap", file.string(), "--svg", "-"}), env());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, readFileBytes(dir / "a.svg"));
    EXPECT_FALSE(fs::exists("-"));
    EXPECT_EQ(r.err, "");
}

TEST_F(UnixCli, JsonOfEachCommandParsesWithItsDocumentedKeys) {
    SampleTrack sample;
    sample.sectors = SampleCircuit(1, 4421);
    TrackFileInfo info;
    info.Name = "Aurora N\xFCrburg";
    sample.info = info;
    const fs::path file = track("Aurora.dat", MakeSampleTrack(sample));
    const fs::path s = season();
    ASSERT_EQ(cli({"laptimes", "add", "--track", "Imola", "--time", "1:24.145", "--driver", "Anna"}).status, 0);
    const fs::path broken = track("broken.dat", withForeignChecksum(MakeSampleTrack(SampleTrack{})));
    ASSERT_EQ(cli({"checksum", "repair", broken.string()}).status, 0);
    writeFile(gp2 / "gamejams" / "grass.jam", "");

    struct Case {
        std::vector<std::string> args;
        std::size_t count;              // records
        std::vector<std::string> keys;  // of the first record, in order
        std::string key;                // one value checked
        json value;
    } cases[] = {
        {{"season", "show", s.string()},
         17,
         {"record", "slot", "Name", "Country", "Adjective", "Laps", "Length", "Ware", "TPath", "QTime", "QDriver",
          "QTeam", "QDate", "RTime", "RDriver", "RTeam", "RDate"},
         "Name",
         "Aurora"},
        {{"trackinfo", file.string()},
         1,
         {"file", "Name", "Country", "Year", "Author", "Laps", "Tyre", "LengthMeters", "LapRecord", "LapRecordQualify",
          "Slot", "Event", "Desc", "accepted", "checksumValid"},
         "Name",
         "Aurora N\xC3\xBCrburg"},
        {{"ccsetup", "show", file.string()},
         1,
         {"file", "frontWing", "rearWing", "gears", "compound", "acceleration", "grip", "airResistance", "brakeBalance",
          "fuel"},
         "file",
         file.string()},
        {{"laptimes", "list"}, 1, {"pos", "track", "driver", "team", "time", "date", "type", "valid"}, "pos", 1},
        {{"restore", "--list"}, 1, {"id", "operation", "state", "restored", "damage", "files"}, "state", "done"},
        {{"jamcheck", file.string()}, 3, {"jam", "found"}, "jam", "gamejams\\grass.jam"},
        {{"trackmap", file.string()}, 1, {"file", "closed", "length", "sectors", "outline"}, "length", 4418},
        {{"detect"}, 1, {"release", "name", "folder", "stored"}, "name", "American"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--json");
        const ProcessResult r = cli(args);
        EXPECT_TRUE(r.status == 0 || c.args[0] == "jamcheck") << c.args[0] << r.err;
        std::vector<json> all;
        ASSERT_NO_THROW(all = records(r.out)) << r.out;
        ASSERT_EQ(all.size(), c.count) << c.args[0] << "\n" << r.out;
        std::vector<std::string> keys;
        const nlohmann::ordered_json first = nlohmann::ordered_json::parse(r.out.substr(0, r.out.find('\n')));
        for (auto it = first.begin(); it != first.end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, c.keys) << c.args[0];
        EXPECT_EQ(all[0][c.key], c.value) << c.args[0] << " " << c.key;
        // Each key's name is in the command's help.
        std::vector<std::string> help = c.args;
        help.resize(c.args[0] == "season" || c.args[0] == "ccsetup" || c.args[0] == "laptimes" ? 2 : 1);
        help.push_back("--help");
        const std::string text = cli(help).out;
        for (const std::string& key : c.keys) EXPECT_NE(text.find(key), std::string::npos) << c.args[0] << " " << key;
    }
    EXPECT_EQ(records(cli({"season", "show", s.string(), "--json"}).out)[16]["Misc"].size(), 9u);
    const json outline = records(cli({"trackmap", file.string(), "--json"}).out)[0]["outline"];
    EXPECT_EQ(outline[0], json::array({0.0, 0.0}));
}

TEST_F(UnixCli, UnknownCommandsAndTheHelpCommand) {
    const fs::path s = season();
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"foo", "season", "show", s.string()}, "lapforge-cli: unknown command 'foo'\n"},
        {{"--gp2", gp2.string(), "seasons"}, "lapforge-cli: unknown command 'seasons'\n"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = runCli(c.args, env());
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err + "lapforge-cli: Try 'lapforge-cli --help'.\n");
    }
    for (const auto& [help, same] : std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>{
             {{"help"}, {"--help"}},
             {{"help", "season"}, {"season", "--help"}},
             {{"help", "season", "show"}, {"season", "show", "--help"}},
             {{"--gp2", "x", "help", "trackmap"}, {"trackmap", "--help"}}}) {
        const ProcessResult a = runCli(help, env()), b = runCli(same, env());
        EXPECT_EQ(a.status, 0) << help.back();
        EXPECT_EQ(a.out, b.out) << help.back();
        EXPECT_NE(a.out, "");
    }
    EXPECT_EQ(runCli({"help", "nothing"}, env()).err,
              "lapforge-cli: unknown command 'nothing'\nlapforge-cli: Try 'lapforge-cli --help'.\n");
}

TEST_F(UnixCli, MessagesHaveThePrefixAndNameTheirFile) {
    const fs::path empty = dir / "empty";
    fs::create_directories(empty);
    fs::create_directories(dir / "unknown");
    writeFile(dir / "unknown" / "gp2.exe", "not the game");
    const fs::path readme = track("readme.dat", "not a track at all");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"--gp2", empty.string(), "detect"},
         1,
         "",
         "lapforge-cli: " + empty.string() + " holds no GP2 installation: there is no gp2.exe in it\n"},
        {{"--gp2", (dir / "unknown").string(), "detect"},
         1,
         "",
         "lapforge-cli: " + (dir / "unknown" / "gp2.exe").string() +
             ": Sorry but Lapforge was not able to find your GP2 Version, please reinstall GP2 if you want this "
             "program to work.\n"},
        {{"trackinfo", (tracks / "gone.dat").string()},
         1,
         "",
         "lapforge-cli: File not found: " + (tracks / "gone.dat").string() + "\n"},
        {{"trackinfo", readme.string()},
         1,
         "",
         "lapforge-cli: " + readme.string() + ": This is not a GP2 Track File.\n"},
        {{"trackmap", (tracks / "gone.dat").string(), "--json"},
         1,
         "",
         "lapforge-cli: File not found: " + (tracks / "gone.dat").string() + "\n"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = runCli(c.args[0] == "--gp2" ? c.args : full(c.args), env());
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_EQ(r.out, c.out) << c.err;
        EXPECT_EQ(r.err, c.err);
    }
}

// Every line on standard error names the program: the hint to the help after
// a usage error and the lines of an error report after its first one too.
TEST_F(UnixCli, EveryLineOnStandardErrorHasThePrefix) {
    SyntheticInstallOptions shortExe;
    shortExe.exeSize = 5680000;  // ends before the track names
    buildSyntheticInstall(dir / "short", shortExe);
    const fs::path s = season();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> lines;  // the exact lines, without the prefix
    } cases[] = {
        {{"foo"}, 2, {"unknown command 'foo'", "Try 'lapforge-cli --help'."}},
        {{"season", "show"}, 2, {"season show: FILE is required", "Try 'lapforge-cli season show --help'."}},
        {{"laptimes", "add", "--track", "T", "--time", "abc", "--driver", "D", "--team", "X"},
         2,
         {"laptimes add: The time \"abc\" is no lap time: a lap time is m:ss.sss, as in 1:24.145.",
          "Try 'lapforge-cli --help'."}},
        {{"--app-folder", app.string(), "--gp2", (dir / "short").string(), "import", s.string()},
         1,
         {"Error Nr: 321", "Error Description: The track names in gp2.exe end before their block does",
          "Error Source: TextBlock", "nothing was saved to " + s.string()}},
    };
    for (const Case& c : cases) {
        const ProcessResult r = runCli(c.args[0] == "--app-folder" || c.args[0] == "foo" ? c.args : full(c.args),
                                       env());
        EXPECT_EQ(r.status, c.status) << r.err;
        std::string expected;
        for (const std::string& line : c.lines) expected += "lapforge-cli: " + line + "\n";
        EXPECT_EQ(r.err, expected);
        std::istringstream lines(r.err);
        for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("lapforge-cli: ", 0), 0u) << line;
    }
}

// A settings store that cannot be written is reported: nothing was stored.
TEST_F(UnixCli, DetectStoreReportsASettingsStoreItCannotWrite) {
    const fs::path folder = dir / "store-folder", readOnly = dir / "store-read-only";
    fs::create_directories(folder);
    writeFile(readOnly, "# GP2 Lapforge settings\n");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::pair<fs::path, std::string> cases[] = {
        {folder, "lapforge-cli: the settings could not be saved in " + folder.string() + ": "},
        {readOnly, "lapforge-cli: the settings could not be saved in " + readOnly.string() + ": it is read-only\n"},
    };
    for (const auto& [store, message] : cases) {
        const ProcessResult r = runCli({"--app-folder", app.string(), "--gp2", gp2.string(), "detect", "--store"},
                                       {{"LAPFORGE_REGISTRY", store.string()}});
        EXPECT_EQ(r.status, 1) << store;
        EXPECT_EQ(r.out, "") << store;
        EXPECT_EQ(r.err.rfind(message, 0), 0u) << r.err;
    }
    EXPECT_EQ(readFile(readOnly), "# GP2 Lapforge settings\n");
}

TEST_F(UnixCli, TheHelpOfTheWritersSaysWhoRepairsTheChecksum) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"ccsetup", "set", "--help"},
                                                 std::vector<std::string>{"gp2info", "write", "--help"}}) {
        const ProcessResult r = runCli(args, env());
        EXPECT_NE(r.out.find("checksum was valid, the program writes the new checksum"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("has its checksum repaired by lfcheck.exe"), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace lapforge::test
