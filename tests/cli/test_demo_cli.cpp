// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/startup.h"
#include "program/settings_store.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// Runs the lapforge-cli program as a separate process, with its own settings store in the
// temporary folder.
class DemoCli : public ::testing::Test {
protected:
    TempDir dir;
    // demo is where the demo command builds its installation; app is the application folder handed
    // to every run.
    fs::path demo = dir / "demo";
    fs::path app = dir / "app";

    ProcessResult run(std::vector<std::string> args) {
        // Each run gets the application folder and the demo's GP2 folder ahead of the command, so
        // no step depends on stored paths. The GP2 folder exists only after a demo run.
        args.insert(args.begin(), {"--app-folder", app.string(), "--gp2", (demo / "GP2").string()});
        return runCli(args, {{"LAPFORGE_REGISTRY", (dir / "registry").string()}});
    }
};

// demo creates a GP2 folder with the game's files and a Tracks folder of sample tracks. It prints
// on stdout the detect command line for that GP2 folder.
TEST_F(DemoCli, MakesAnInstallationAndSampleTracks) {
    ProcessResult r = run({"demo", demo.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("lapforge-cli --gp2 " + (demo / "GP2").string() + " detect\n"), std::string::npos);
    for (const char* f : {"GP2/gp2.exe", "GP2/f1gstate.sav", "GP2/Circuits/f1ct01.dat", "GP2/Circuits/f1ct16.dat",
                          "GP2/bitmaps/f1pcsvga.bin", "GP2/gamejams/grass.jam", "Tracks/Odd/NoInfo.dat",
                          "Tracks/Odd/Readme.dat", "Tracks/Aurora_big.bmp", "Tracks/Aurora_small.bmp"}) {
        EXPECT_TRUE(fs::is_regular_file(demo / f)) << f;
    }
    int tracks = 0;
    // directory_iterator does not recurse, so the files of the Odd subfolder are not counted.
    for (const auto& e : fs::directory_iterator(demo / "Tracks")) tracks += e.path().extension() == ".dat";
    EXPECT_GE(tracks, 22);

    // The menu pictures are bitmaps of the two menu sizes.
    std::string big = readFile(demo / "Tracks/Aurora_big.bmp");
    std::string small = readFile(demo / "Tracks/Aurora_small.bmp");
    // A BMP file starts with "BM". Its width and height are little-endian 32-bit values from
    // offset 18.
    EXPECT_EQ(big.substr(0, 2), "BM");
    EXPECT_EQ(big.substr(18, 8), std::string("\x80\x02\0\0\xE0\x01\0\0", 8));    // 640 x 480
    EXPECT_EQ(small.substr(18, 8), std::string("\xB8\x01\0\0\x4A\x01\0\0", 8));  // 440 x 330

    // detect runs on the fixture's GP2 folder and must print exactly this one line.
    EXPECT_EQ(run({"detect"}).out, "1 American\n");

    // A second demo into the same folder overwrites nothing.
    std::string exe = readFile(demo / "GP2/gp2.exe");
    // A second demo into the same folder exits with status 1 and "already exists" on stderr.
    // gp2.exe is compared byte for byte to show it was not rewritten.
    r = run({"demo", demo.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("already exists"), std::string::npos);
    EXPECT_EQ(readFile(demo / "GP2/gp2.exe"), exe);
}

// The steps run in order, each as its own process sharing one season file. They create the season,
// fill its slots from the demo tracks, export every kind to GP2 without running the batch and
// answering yes, import back, and show. A failing step is named by its first word.
TEST_F(DemoCli, TheReadmeSessionRunsWithoutAnError) {
    std::string season = (dir / "demo.lfs").string();
    ASSERT_EQ(run({"demo", demo.string()}).status, 0);
    for (const std::vector<std::string>& step : std::vector<std::vector<std::string>>{
             {"season", "new", season},
             {"random", season, (demo / "Tracks").string()},
             {"export", season, "--all", "--no-run", "--yes"},
             {"import", season, "--all"},
             {"season", "show", season},
         }) {
        ProcessResult r = run(step);
        EXPECT_EQ(r.status, 0) << step[0] << ": " << r.err;
    }
    // The export reached the installation: slot 1 of the season is f1ct01.dat.
    ProcessResult r = run({"season", "get", season, "Track 1", "TPath"});
    EXPECT_EQ(r.out, (demo / "GP2" / "Circuits" / "f1ct01.dat").string() + "\n");
}

// The commands of make demo, with the settings store and application folder
// it sets in the environment: the window then starts on a season whose every
// slot has a named track, its file browser on the demo's tracks.
TEST_F(DemoCli, MakeDemoGivesANamedSeasonAndStoresTheTracksFolder) {
    // Unlike run(), these steps pass the application folder through LAPFORGE_APP_FOLDER, and the
    // GP2 folder only on the steps that name it.
    const std::map<std::string, std::string> env = {{"LAPFORGE_REGISTRY", (dir / "registry").string()},
                                                    {"LAPFORGE_APP_FOLDER", app.string()}};
    const std::string gp2 = (demo / "GP2").string();
    const std::string season = (demo / "Demo.tmp.lfs").string();
    fs::create_directories(app);
    // demo --store and detect --store save paths in the store. The later steps and the final
    // ReadAppSettings rely on them, so the order matters.
    for (const std::vector<std::string>& step : std::vector<std::vector<std::string>>{
             {"demo", "--store", demo.string()},
             {"--gp2", gp2, "detect", "--store"},
             {"season", "new", season},
             {"--gp2", gp2, "random", season, (demo / "Tracks").string()},
         }) {
        ProcessResult r = runCli(step, env);
        EXPECT_EQ(r.status, 0) << step[0] << ": " << r.err;
        // No file of the tracks folder is left out of the draw.
        EXPECT_EQ(r.err, "") << step[0];
    }
    // --json prints one JSON object per line. Only records whose "record" field is "slot" are
    // checked: each needs a non-empty Name and a TPath directly in the demo's Tracks folder.
    ProcessResult r = runCli({"season", "show", "--json", season}, env);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    int slots = 0;
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json record = nlohmann::json::parse(line);
        if (record["record"] != "slot") continue;
        ++slots;
        EXPECT_NE(record["Name"].get<std::string>(), "") << "slot " << record["slot"];
        EXPECT_EQ(fs::path(record["TPath"].get<std::string>()).parent_path(), demo / "Tracks")
            << "slot " << record["slot"];
    }
    // Sixteen slot records: every slot of the season was filled.
    EXPECT_EQ(slots, 16);

    const AppSettings settings = ReadAppSettings(SettingsStore(dir / "registry"));
    EXPECT_EQ(settings.trackPath, (demo / "Tracks").string());
    // With a track path stored, FirstBrowserFolder gives that path instead of the "/home" passed
    // in.
    EXPECT_EQ(FirstBrowserFolder(settings, "/home"), (demo / "Tracks").string());
}

// Without --store the demo leaves the settings alone.
TEST_F(DemoCli, KeepsTheTrackPathWithoutStore) {
    ASSERT_EQ(run({"demo", demo.string()}).status, 0);
    // An empty trackPath means the demo stored nothing.
    EXPECT_EQ(ReadAppSettings(SettingsStore(dir / "registry")).trackPath, "");
}

TEST_F(DemoCli, NeedsExactlyOneFolder) {
    // Status 2 marks a usage error, for both no folder and two folders.
    EXPECT_EQ(run({"demo"}).status, 2);
    EXPECT_EQ(run({"demo", "a", "b"}).status, 2);
}

}  // namespace
}  // namespace lapforge::test
