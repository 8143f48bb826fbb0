// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/synthetic_install.h"
#include "platform/ini_file.h"
#include "support/gp2_fixture.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

class Gp2Cli : public ::testing::Test {
protected:
    TempDir dir;
    fs::path app = dir / "app";
    fs::path season = dir / "s.lfs";

    ProcessResult cli(std::vector<std::string> args, const fs::path& gp2) const {
        args.insert(args.begin(), {"--app-folder", app.string(), "--gp2", gp2.string()});
        return runCli(args, {{"LAPFORGE_REGISTRY", (dir / "registry").string()}});
    }
    std::string key(const std::string& section, const std::string& name) const {
        return readProfileString(section, name, season);
    }
};

TEST_F(Gp2Cli, DetectPrintsTheReleaseNumberAndName) {
    const struct {
        int release;
        const char* out;
    } cases[] = {{1, "1 American\n"}, {2, "2 UK English\n"}, {5, "5 Spanish\n"}, {7, "7 German\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.release);
        SyntheticInstallOptions options;
        options.release = c.release;
        options.nameCase = InstallNameCase::Upper;
        const fs::path gp2 = dir / ("gp2-" + std::to_string(c.release));
        buildSyntheticInstall(gp2, options);
        ProcessResult r = cli({"detect"}, gp2);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(Gp2Cli, DetectOfAnUnknownGp2ExeShowsMessage107AndFails) {
    fs::create_directories(dir / "gp2");
    writeFile(dir / "gp2" / "gp2.exe", "not the game");
    ProcessResult r = cli({"detect"}, dir / "gp2");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "lapforge-cli: " + (dir / "gp2" / "gp2.exe").string() +
                  ": Sorry but Lapforge was not able to find your GP2 Version, please reinstall GP2 if you want this "
                  "program to work.\n");
}

TEST_F(Gp2Cli, DetectStoreKeepsTheFolderForLaterCalls) {
    buildSyntheticInstall(dir / "gp2");
    ProcessResult r = cli({"detect", "--store"}, dir / "gp2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1 American\nGP2 folder: " + (dir / "gp2").string() + "\n");
    // Without --gp2 the stored folder is used.
    ProcessResult again = runCli({"--app-folder", app.string(), "detect"},
                                 {{"LAPFORGE_REGISTRY", (dir / "registry").string()}});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "1 American\n");

    fs::create_directories(dir / "empty");
    ProcessResult bad = cli({"detect", "--store"}, dir / "empty");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "lapforge-cli: GP2.Exe was not found in this directory, please select a different directory: " +
                           (dir / "empty").string() + "\n");
}

TEST_F(Gp2Cli, ImportWithTheDialogsInitialTicksIntoANewSeason) {
    buildSyntheticInstall(dir / "gp2");
    ProcessResult r = cli({"import", season.string()}, dir / "gp2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "imported GP2 American into " + season.string() + "\nthe slots use the circuit files in " +
                         (dir / "gp2").string() + "; --tracks-to DIR copies them out\n");
    EXPECT_EQ(readFile(season).rfind("#LF14\r\n", 0), 0u);
    EXPECT_EQ(key("Track 1", "Name"), "Interlagos");
    EXPECT_EQ(key("Track 1", "TPath"), (dir / "gp2" / "Circuits" / "f1ct01.dat").string());
    EXPECT_EQ(key("Track 16", "Laps"), "81");
    EXPECT_EQ(key("Track 16", "Length"), "3780");
    EXPECT_EQ(key("Track 16", "Ware"), "40000");
    EXPECT_EQ(key("Misc", "Point"), "100604030201" + std::string(40, '0'));
    EXPECT_EQ(key("Track 1", "QDriver"), "");  // lap times are not ticked at first
}

TEST_F(Gp2Cli, ImportChosenKindsIntoAnExistingSeason) {
    buildSyntheticInstall(dir / "gp2");
    writeFile(season, seasonWorkingCopyText());
    ProcessResult r = cli({"import", season.string(), "--times", "--settings"}, dir / "gp2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "imported GP2 American into " + season.string() + "\n");
    EXPECT_EQ(key("Track 1", "Name"), "Old");
    EXPECT_EQ(key("Track 1", "Laps"), "10");
    EXPECT_EQ(key("Track 16", "QDriver"), "Maximilian Wolfgangson");
    EXPECT_EQ(key("Track 2", "RTime"), "1:23.234");
    EXPECT_EQ(key("Misc", "Year"), "1994");
    EXPECT_EQ(key("Misc", "Quick"), "5");
    EXPECT_EQ(key("Player", "Speed"), "50");
}

TEST_F(Gp2Cli, ARelativeGp2FolderGivesFullPathsInTheSeasonAndTheRegistry) {
    buildSyntheticInstall(dir / "gp2");
    const fs::path relative = fs::relative(dir / "gp2", fs::current_path());
    ASSERT_TRUE(relative.is_relative());
    ProcessResult r = cli({"import", season.string(), "--names"}, relative);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(key("Track 1", "TPath"), (dir / "gp2" / "Circuits" / "f1ct01.dat").string());
    EXPECT_EQ(key("Track 16", "TPath"), (dir / "gp2" / "Circuits" / "f1ct16.dat").string());

    ProcessResult store = cli({"detect", "--store"}, relative.string() + "/");
    ASSERT_EQ(store.status, 0) << store.err;
    EXPECT_EQ(store.out, "1 American\nGP2 folder: " + (dir / "gp2").string() + "\n");
}

TEST_F(Gp2Cli, ImportTracksToCopiesTheCircuitsUnderTheirNames) {
    SyntheticInstall gp2 = buildSyntheticInstall(dir / "gp2");
    fs::create_directories(dir / "tracks");
    writeFile(dir / "tracks" / "Monza.dat", "someone else's Monza");
    ProcessResult r = cli({"import", season.string(), "--names", "--tracks-to", (dir / "tracks").string()},
                          dir / "gp2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "imported GP2 American into " + season.string() + "\ncopied the circuit files to " +
                         (dir / "tracks").string() + "\n");
    EXPECT_EQ(key("Track 1", "TPath"), (dir / "tracks" / "Interlagos.dat").string());
    EXPECT_EQ(readFile(dir / "tracks" / "Interlagos.dat"), readFile(gp2.circuits[0]));
    // An existing file of the name gets an "LF" copy beside it.
    EXPECT_EQ(key("Track 12", "TPath"), (dir / "tracks" / "LFMonza.dat").string());
    EXPECT_EQ(readFile(dir / "tracks" / "Monza.dat"), "someone else's Monza");
}

TEST_F(Gp2Cli, ImportUsageErrors) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"import"}, "lapforge-cli: import: SEASON is required\nlapforge-cli: Try 'lapforge-cli import --help'.\n"},
        {{"import", "s.lfs", "--bogus"},
         "lapforge-cli: import: The following argument was not expected: --bogus\nlapforge-cli: Try 'lapforge-cli import --help'.\n"},
        {{"import", "s.lfs", "--laps", "--tracks-to", "x"},
         "lapforge-cli: import: --tracks-to needs --names\nlapforge-cli: Try 'lapforge-cli --help'.\n"},
        {{"import", "s.lfs", "--tracks-to"},
         "lapforge-cli: import: --tracks-to: 1 required DIR missing\nlapforge-cli: Try 'lapforge-cli import --help'.\n"},
    };
    for (const auto& c : cases) {
        ProcessResult r = cli(c.args, dir / "gp2");
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err, std::string(c.message));
    }
}

TEST_F(Gp2Cli, AGP2FolderThatDoesNotExistIsNamed) {
    writeFile(season, seasonWorkingCopyText());
    const fs::path missing = dir / "no-gp2";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"detect"}, std::vector<std::string>{"import", season.string()},
          std::vector<std::string>{"quick-export", season.string(), "--no-run"},
          std::vector<std::string>{"quick-import", season.string()},
          std::vector<std::string>{"export", season.string(), "--no-run"}}) {
        ProcessResult r = cli(args, missing);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, "lapforge-cli: GP2 folder not found: " + missing.string() + "\n") << args[0];
    }
    EXPECT_EQ(readFile(season), seasonWorkingCopyText());
}

TEST_F(Gp2Cli, QuickExportWritesTheSettingsAndQuickImportReadsThemBack) {
    SyntheticInstallOptions options;
    options.release = 3;
    buildSyntheticInstall(dir / "gp2", options);
    breakChecksum(dir / "gp2" / "f1gstate.sav");  // only lfcheck.exe may repair it
    fs::create_directories(app / "GP2Utils");
    writeFile(app / "GP2Utils" / "lfcheck.exe", "MZ lfcheck");
    writeFile(season, seasonWorkingCopyText());

    ProcessResult r = cli({"quick-export", season.string()}, dir / "gp2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("wrote the settings into " + (dir / "gp2" / "gp2.exe").string() + "\n"), std::string::npos);
    EXPECT_NE(r.out.find("wrote the quick race length into " + (dir / "gp2" / "f1gstate.sav").string() + "\n"),
              std::string::npos);
    const std::string exe = readAllBytes(dir / "gp2" / "gp2.exe");
    EXPECT_EQ(exe.substr(0x5662C5, 4), "2001");                              // Year, release 3
    EXPECT_EQ(exe.substr(0x138844, 4), std::string("\x78\x4D\x00\x00", 4));  // Speed 60
    EXPECT_EQ(readFile(dir / "gp2" / "f1gstate.sav")[647], '\x09');
    EXPECT_EQ(readFile(app / "Bat" / "Export.bat").find("lfcheck f1gstate.sav\r\n") != std::string::npos, true);
    // The launcher is switched off for tests: it says what to run by hand, and
    // what to mount for it, and returns at once.
    EXPECT_NE(r.err.find("lapforge-cli: DOSBox is switched off (LAPFORGE_DOSBOX=off). Run " +
                         (app / "Bat" / "Export.bat").string() + " (D:\\EXPORT.BAT, with DOSBox mounting " +
                         (dir / "gp2").string() + " as C:, " + (app / "Bat").string() +
                         " as D:) under DOS to finish.\n"),
              std::string::npos)
        << r.err;

    ProcessResult noRun = cli({"quick-export", season.string(), "--no-run"}, dir / "gp2");
    ASSERT_EQ(noRun.status, 0) << noRun.err;
    EXPECT_NE(noRun.out.find("not started: " + (app / "Bat" / "Export.bat").string() + "\n"), std::string::npos)
        << noRun.out;
    EXPECT_EQ(noRun.err,
              "lapforge-cli: warning: f1gstate.sav does not carry the checksum Lapforge can repair (another scheme, or "
              "broken already): lfcheck.exe repairs it through Export.bat.\n");

    // Reading back into a season with other values gives the exported ones.
    const fs::path other = dir / "other.lfs";
    writeFile(other, seasonWorkingCopyText());
    writeProfileString("Misc", "Year", "1950", other);
    writeProfileString("Player", "Grip", "5", other);
    ProcessResult back = cli({"quick-import", other.string()}, dir / "gp2");
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out, "imported the settings of GP2 Dutch into " + other.string() + "\n");
    EXPECT_EQ(readProfileString("Misc", "Year", other), "2001");
    EXPECT_EQ(readProfileString("Player", "Grip", other), "100");
    EXPECT_EQ(readProfileString("Track 1", "Name", other), "Old");
}

TEST_F(Gp2Cli, QuickExportWithoutLfcheckWritesOnlyWithYesAndWarns) {
    buildSyntheticInstall(dir / "gp2");
    breakChecksum(dir / "gp2" / "f1gstate.sav");
    writeFile(season, seasonWorkingCopyText());
    const std::string exeBefore = readAllBytes(dir / "gp2" / "gp2.exe");
    const std::string savBefore = readFile(dir / "gp2" / "f1gstate.sav");
    ProcessResult refused = cli({"quick-export", season.string()}, dir / "gp2");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "lapforge-cli: lfcheck.exe is neither in " + (dir / "gp2").string() + " nor in " +
                               (app / "GP2Utils").string() + ", so the checksum of " +
                               (dir / "gp2" / "f1gstate.sav").string() +
                               " cannot be repaired; nothing was written. Use --yes to write it all the same.\n");
    EXPECT_EQ(readAllBytes(dir / "gp2" / "gp2.exe"), exeBefore);
    EXPECT_EQ(readFile(dir / "gp2" / "f1gstate.sav"), savBefore);

    ProcessResult r = cli({"quick-export", season.string(), "--yes"}, dir / "gp2");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.err,
        "lapforge-cli: warning: f1gstate.sav was changed, but its checksum was not repaired: lfcheck.exe is missing.\n");
    const std::string wrote = "wrote the settings into " + (dir / "gp2" / "gp2.exe").string() +
                              "\nwrote the quick race length into " + (dir / "gp2" / "f1gstate.sav").string() + "\n";
    EXPECT_EQ(r.out.substr(0, wrote.size()), wrote);
    EXPECT_EQ(r.out.substr(wrote.size(), 14), "restore point ");
    EXPECT_EQ(readAllBytes(dir / "gp2" / "gp2.exe").substr(0x566248, 4), "2001");
    EXPECT_EQ(readFile(dir / "gp2" / "f1gstate.sav")[647], '\x09');
    EXPECT_FALSE(fs::exists(app / "Bat" / "Export.bat"));
}

TEST_F(Gp2Cli, AFailedImportSavesNothing) {
    SyntheticInstallOptions shortExe;
    shortExe.exeSize = 5680000;  // ends before the names block
    buildSyntheticInstall(dir / "gp2", shortExe);
    writeFile(season, seasonWorkingCopyText());
    ProcessResult r = cli({"import", season.string()}, dir / "gp2");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(
        r.err,
        "lapforge-cli: Error Nr: 321\nlapforge-cli: Error Description: The track names in gp2.exe end before their block does\n"
        "lapforge-cli: Error Source: TextBlock\nlapforge-cli: nothing was saved to " +
            season.string() + "\n");
    EXPECT_EQ(readFile(season), seasonWorkingCopyText());
    EXPECT_NE(readFile(app / "LFLog.txt").find(" ImportFromGP2, Error Number: 321, Error Description: "),
              std::string::npos);

    fs::create_directories(dir / "unknown");
    writeFile(dir / "unknown" / "GP2.EXE", std::string(5680000, 'x'));
    const fs::path fresh = dir / "fresh.lfs";
    ProcessResult unknown = cli({"import", fresh.string()}, dir / "unknown");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(
        unknown.err,
        "lapforge-cli: Sorry but Lapforge was not able to find your GP2 Version, please reinstall GP2 if you want this "
        "program to work.\n");
    EXPECT_FALSE(fs::exists(fresh));
}

// --dosbox names the command for this call, split into words without a
// shell, and --dosbox-conf the file passed with -conf; each beats
// LAPFORGE_DOSBOX.  The "DOSBox" here is a script that writes down its
// arguments, one a line.
TEST_F(Gp2Cli, TheDosBoxOptionsChooseTheCommandAndTheConfigurationFileOfTheRun) {
    SyntheticInstallOptions options;
    options.release = 3;
    buildSyntheticInstall(dir / "gp2", options);
    breakChecksum(dir / "gp2" / "f1gstate.sav");  // only lfcheck.exe may repair it
    fs::create_directories(app / "GP2Utils");
    writeFile(app / "GP2Utils" / "lfcheck.exe", "MZ lfcheck");
    writeFile(season, seasonWorkingCopyText());
    const fs::path tools = dir / "DOSBox für GP2";
    const fs::path script = tools / "record args";
    const fs::path record = dir / "args.txt";
    writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.string() +
                          ".tmp'\nmv '" + record.string() + ".tmp' '" + record.string() + "'\n");
    fs::permissions(script, fs::perms::owner_exec, fs::perm_options::add);
    const fs::path conf = tools / "gp2.conf";
    writeFile(conf, "[cpu]\ncycles=max\n");

    const ProcessResult r = runCli({"--app-folder", app.string(), "--gp2", (dir / "gp2").string(), "--dosbox",
                                    "\"" + script.string() + "\" --first 'two words'", "--dosbox-conf", conf.string(),
                                    "quick-export", season.string()},
                                   {{"LAPFORGE_REGISTRY", (dir / "registry").string()}, {"LAPFORGE_DOSBOX", "off"}});
    ASSERT_EQ(r.status, 0) << r.err;
    for (int i = 0; i < 500 && !fs::exists(record); ++i) usleep(10000);
    EXPECT_EQ(readFile(record), "--first\ntwo words\n-conf\n" + conf.string() + "\n-c\nmount C \"" +
                                    (dir / "gp2").string() + "\"\n-c\nmount D \"" + (app / "Bat").string() +
                                    "\"\n-c\nD:\n-c\ncall D:\\EXPORT.BAT\n");
    EXPECT_EQ(r.err.find("DOSBox"), std::string::npos) << r.err;

    // A command that is not there is named, with the option it came from.
    const ProcessResult gone = runCli({"--app-folder", app.string(), "--gp2", (dir / "gp2").string(), "--dosbox",
                                       "no-such-dosbox -x", "quick-export", season.string()},
                                      {{"LAPFORGE_REGISTRY", (dir / "registry").string()}});
    ASSERT_EQ(gone.status, 0) << gone.err;
    EXPECT_NE(gone.err.find("lapforge-cli: The DOSBox command \"no-such-dosbox\" (--dosbox) was not found. Run " +
                            (app / "Bat" / "Export.bat").string()),
              std::string::npos)
        << gone.err;
}

}  // namespace
}  // namespace lapforge::test
