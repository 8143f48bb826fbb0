// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the season installed in GP2 back into the working copy.
#include "gp2/gp2_import_presenter.h"
#include "gp2/gp2_release.h"
#include "platform/ini_file.h"
#include "support/fakes.h"
#include "support/gp2_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

#include <gtest/gtest.h>

namespace lapforge {
namespace {

using test::TempDir;

// Test environment built on TestApp that pairs a synthetic GP2 install under dir/gp2 with a season
// document whose working copy starts from the canned season text. Every test therefore begins from
// known working-copy values (such as Track 1 QDriver "Keep" or Misc Quick "9"), which tell keys
// the import wrote from keys it left alone.
struct ImportEnv : test::TestApp {
    SeasonDocument doc;
    test::Gp2Fixture fx;

    explicit ImportEnv(SyntheticInstallOptions options = {}) {
        // The app's File folder has to exist before the working copy can be written into it.
        std::filesystem::create_directories(dir / "app" / "File");
        fx = test::makeGp2Fixture(dir / "gp2", options);
        // ctx.gp2Folder is what points ImportGP2 at the fixture install.
        ctx.gp2Folder = dir / "gp2";
        doc.WorkingCopy = dir / "app" / "File" / "lf147.lda";
        test::writeFile(doc.WorkingCopy, test::seasonWorkingCopyText());
        // A path and title are set so tests can check whether the import clears them (success) or
        // keeps them (failure, unrecognised exe).
        doc.SeasonPath = (dir / "My Season.lfs").string();
        doc.SeasonTitle = "My Season.lfs";
    }
    // Reads a key back through the profile reader, which strips trailing blanks, so checks on
    // exact whitespace need a raw file read instead.
    std::string key(const std::string& section, const std::string& name) const {
        return readProfileString(section, name, doc.WorkingCopy);
    }
};

// Builds install options for one release and file-name case; every other option keeps its default.
SyntheticInstallOptions releaseOptions(int release, InstallNameCase nameCase = InstallNameCase::Mixed) {
    SyntheticInstallOptions options;
    options.release = release;
    options.nameCase = nameCase;
    return options;
}

TEST(ImportGP2, EverythingTickedReadsTheInstalledValuesOfEachRelease) {
    // Each release from 1 to 7 gets a fresh environment, and SCOPED_TRACE tags any failure with
    // the release number.
    for (int release = 1; release <= 7; ++release) {
        SCOPED_TRACE(release);
        ImportEnv env(releaseOptions(release));
        ImportResult result = ImportGP2(env.ctx, env.doc, ImportOptions::all());
        ASSERT_EQ(result.status, ImportStatus::Done);
        EXPECT_FALSE(result.loadProblem);
        // The import records the release it detected in the context.
        EXPECT_EQ(env.ctx.gp2Release, release);

        EXPECT_EQ(env.key("Track 1", "Name"), "Interlagos");
        // TPath holds the full path into the install's Circuits folder, spelled in Mixed case
        // here.
        EXPECT_EQ(env.key("Track 1", "TPath"), (env.dir / "gp2" / "Circuits" / "f1ct01.dat").string());
        EXPECT_EQ(env.key("Track 16", "TPath"), (env.dir / "gp2" / "Circuits" / "f1ct16.dat").string());
        EXPECT_EQ(env.key("Track 8", "Country"), "Great Britain");
        EXPECT_EQ(env.key("Track 16", "Name"), "Adelaide");
        EXPECT_EQ(env.key("Track 1", "Laps"), "71");
        EXPECT_EQ(env.key("Track 16", "Laps"), "81");
        EXPECT_EQ(env.key("Track 1", "Length"), "4325");
        EXPECT_EQ(env.key("Track 11", "Length"), "7001");
        EXPECT_EQ(env.key("Track 16", "Length"), "3780");
        EXPECT_EQ(env.key("Track 1", "Ware"), "23000");
        EXPECT_EQ(env.key("Track 16", "Ware"), "40000");

        EXPECT_EQ(env.key("Track 1", "QDriver"), "Qualifier 01");
        EXPECT_EQ(env.key("Track 1", "QTeam"), "Team Q01");
        EXPECT_EQ(env.key("Track 1", "QTime"), "1:20.000");
        EXPECT_EQ(env.key("Track 1", "QDate"), "1994-06-06");
        EXPECT_EQ(env.key("Track 16", "QDriver"), "Maximilian Wolfgangson");
        EXPECT_EQ(env.key("Track 16", "QTeam"), "Scuderia Abc");
        EXPECT_EQ(env.key("Track 16", "RDriver"), "Racer 16");
        EXPECT_EQ(env.key("Track 16", "RTime"), "1:40.510");    // 82000 + 15 x 1234
        EXPECT_EQ(env.key("Track 16", "RDate"), "1994-09-29");  // day 6115

        // Points is "100604030201" followed by 40 zeros, 52 characters in all.
        EXPECT_EQ(env.key("Misc", "Point"), "100604030201" + std::string(40, '0'));
        EXPECT_EQ(env.key("Misc", "Year"), "1994");
        EXPECT_EQ(env.key("Misc", "0as1"), "0");
        EXPECT_EQ(env.key("Misc", "SaveLap"), "0");
        EXPECT_EQ(env.key("Misc", "Aids"), "11111110111111011111101001110100001");
        EXPECT_EQ(env.key("Misc", "CWeight"), "1313");
        EXPECT_EQ(env.key("Misc", "Quick"), "5");
        EXPECT_EQ(env.key("Player", "QPower"), "790");
        EXPECT_EQ(env.key("Player", "RPower"), "780");
        EXPECT_EQ(env.key("Player", "Grip"), "198");
        EXPECT_EQ(env.key("Player", "Weight"), "1313");
        EXPECT_EQ(env.key("Player", "Speed"), "50");
        EXPECT_EQ(env.key("Player", "NoSpeed"), "0");
        EXPECT_EQ(env.key("Player", "UseTeam"), "0");

        // The season is untitled, its tracks are GP2's, and the panel shows GP2's settings.
        EXPECT_EQ(env.doc.SeasonPath, "");
        EXPECT_EQ(env.doc.SeasonTitle, "");
        EXPECT_TRUE(env.doc.ImportedTracks);
        // The panel mirrors the imported keys: racePower 780 matches Player RPower and
        // computerCarWeight 1313 matches Misc CWeight.
        EXPECT_EQ(env.doc.settingsPanel.racePower, 780);
        EXPECT_EQ(env.doc.settingsPanel.computerCarWeight, 1313);
        EXPECT_FALSE(env.doc.settingsPanel.showCar1As0);
        // GP2's files are only read.
        EXPECT_TRUE(test::readAllBytes(env.fx.install.exe) == env.fx.exeBytes);
        EXPECT_TRUE(test::readFile(env.fx.install.gameState) == env.fx.gameStateBytes);
        // A successful import raises no prompt.
        EXPECT_TRUE(env.prompter.messages.empty());
    }
}

// A default-constructed ImportOptions gives the dialog's initial ticks; the records, Year, Quick
// and player power keep their working-copy values.
TEST(ImportGP2, InitialTicksLeaveRecordsAndSettingsAlone) {
    ImportEnv env;
    // With a game state file present, the dialog enables the time-records tick.
    EXPECT_TRUE(ActivateImportDialog(env.ctx).timeEnabled);
    ASSERT_EQ(ImportGP2(env.ctx, env.doc, ImportOptions{}).status, ImportStatus::Done);
    EXPECT_EQ(env.key("Track 3", "Name"), "Imola");
    EXPECT_EQ(env.key("Track 3", "Laps"), "58");
    EXPECT_EQ(env.key("Track 3", "QDriver"), "Keep");
    EXPECT_EQ(env.key("Misc", "Point"), "100604030201" + std::string(40, '0'));
    EXPECT_EQ(env.key("Misc", "Year"), "2001");
    EXPECT_EQ(env.key("Misc", "Quick"), "9");
    EXPECT_EQ(env.key("Player", "RPower"), "100");
}

TEST(ImportGP2, OnlyTrackNamesPointsTheSlotsAtGP2sCircuitsInTheirOwnCase) {
    ImportEnv env(releaseOptions(3, InstallNameCase::Upper));
    ImportOptions only = ImportOptions::none();
    only.trackNames = true;
    ASSERT_EQ(ImportGP2(env.ctx, env.doc, only).status, ImportStatus::Done);
    for (int n = 1; n <= 16; ++n) {
        // Zero-pads the slot number to two digits: slot 7 gives "07", slot 16 gives "16".
        std::string number = (n < 10 ? "0" : "") + std::to_string(n);
        // In an Upper-case install the expected path uses the install's own CIRCUITS/F1CTnn.DAT
        // spelling rather than a fixed case.
        EXPECT_EQ(env.key("Track " + std::to_string(n), "TPath"),
                  (env.dir / "gp2" / "CIRCUITS" / ("F1CT" + number + ".DAT")).string());
    }
    // The adjective keeps its trailing blank in the file (a profile read strips it).
    EXPECT_NE(test::readFile(env.doc.WorkingCopy).find("Adjective=Pacific \r\n"), std::string::npos);
    EXPECT_EQ(env.key("Track 2", "Laps"), "10");
    // Ticking track names sets ImportedTracks; with nothing ticked it stays false.
    EXPECT_TRUE(env.doc.ImportedTracks);
}

TEST(ImportGP2, NothingTickedStillMakesTheSeasonUntitled) {
    ImportEnv env;
    const std::string before = test::readFile(env.doc.WorkingCopy);
    // Even with no ticks the season becomes untitled, while the working copy stays byte-identical.
    ASSERT_EQ(ImportGP2(env.ctx, env.doc, ImportOptions::none()).status, ImportStatus::Done);
    EXPECT_EQ(env.doc.SeasonPath, "");
    EXPECT_EQ(env.doc.SeasonTitle, "");
    EXPECT_FALSE(env.doc.ImportedTracks);
    EXPECT_EQ(test::readFile(env.doc.WorkingCopy), before);
}

TEST(ImportGP2, SwitchBytesSetTheKeysOrLeaveThemAlone) {
    // Each case writes raw bytes into gp2.exe and lists the SaveLap, NoSpeed and UseTeam values
    // the settings import should produce.
    const struct {
        const char* what;
        std::string saveLap1, saveLap2;
        char noSpeed, useTeam;
        const char* saveLap;
        const char* noSpeedKey;
        const char* useTeamKey;
    } cases[] = {
        {"on", "\x64\x90", "\x90\x90", '\xEB', '\x00', "1", "1", "1"},
        {"off", "\x64\x90", "\x90\x91", '\x74', '\xFF', "0", "0", "0"},
        {"unknown bytes", "\x5C\x72", "\x72\x5C", '\x75', '\x09', "0", "1", "1"},  // the last two stay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImportEnv env;
        {
            // The nested scope ends the Gp2File's lifetime before ImportGP2 opens the same file.
            Gp2File exe(env.fx.install.exe, Gp2File::Mode::ReadWrite);
            // std::string(data, 2) takes exactly two bytes from each pattern.
            exe.write(1029529, std::string(c.saveLap1.data(), 2));
            exe.write(1078954, std::string(c.saveLap2.data(), 2));
            exe.write(596851, std::string(1, c.noSpeed));
            exe.write(678539, std::string(1, c.useTeam));
        }
        ImportOptions settings = ImportOptions::none();
        settings.gp2Settings = true;
        ASSERT_EQ(ImportGP2(env.ctx, env.doc, settings).status, ImportStatus::Done);
        // In the unknown-bytes case SaveLap reads "0", while NoSpeed and UseTeam keep the working
        // copy's "1".
        EXPECT_EQ(env.key("Misc", "SaveLap"), c.saveLap);
        // The panel's saveLapTimes follows the SaveLap key.
        EXPECT_EQ(env.doc.settingsPanel.saveLapTimes, std::string(c.saveLap) == "1");
        EXPECT_EQ(env.key("Player", "NoSpeed"), c.noSpeedKey);
        EXPECT_EQ(env.key("Player", "UseTeam"), c.useTeamKey);
    }
}

// Without the game state file, the dialog disables the time tick.
TEST(ImportGP2, WithoutGameStateNoRecordsAndNoQuickRace) {
    SyntheticInstallOptions options;
    options.withGameState = false;
    ImportEnv env(options);
    EXPECT_FALSE(ActivateImportDialog(env.ctx).timeEnabled);
    // Even with every tick set, the records and Quick keep their working-copy values, while Year
    // still comes from the install.
    ASSERT_EQ(ImportGP2(env.ctx, env.doc, ImportOptions::all()).status, ImportStatus::Done);
    EXPECT_EQ(env.key("Track 1", "QDriver"), "Keep");
    EXPECT_EQ(env.key("Misc", "Quick"), "9");
    EXPECT_EQ(env.key("Misc", "Year"), "1994");
}

TEST(ImportGP2, AnErrorIsReportedAndKeepsTheKeysAlreadyWritten) {
    // gp2.exe ends after the release signatures, before the names block.
    SyntheticInstallOptions shortExe;
    shortExe.exeSize = 5680000;
    ImportEnv env(shortExe);
    // Default ticks are used, so the import fails partway through its normal sequence.
    ImportResult result = ImportGP2(env.ctx, env.doc, ImportOptions{});
    EXPECT_EQ(result.status, ImportStatus::Failed);
    // Tyre wear comes first and stays; the names never came.
    EXPECT_EQ(env.key("Track 16", "Ware"), "40000");
    EXPECT_EQ(env.key("Track 1", "Name"), "Old");
    // On failure the season keeps its title and ImportedTracks stays false.
    EXPECT_EQ(env.doc.SeasonTitle, "My Season.lfs");
    EXPECT_FALSE(env.doc.ImportedTracks);

    // The failure is logged as one line carrying a timestamp, error number 321 and the
    // description, ending in CRLF; the same error is then shown exactly once as a critical message
    // whose source names TextBlock.
    EXPECT_EQ(test::readFile(env.ctx.logFile()),
              "12/14/2026 9:30:15 AM ImportFromGP2, Error Number: 321, Error Description: The track names "
              "in gp2.exe end before their block does\r\n");
    ASSERT_EQ(env.prompter.messages.size(), 1u);
    EXPECT_EQ(env.prompter.messages[0].title, "Error");
    EXPECT_EQ(env.prompter.messages[0].icon, Icon::Critical);
    EXPECT_EQ(env.prompter.messages[0].text,
              "Error Nr: 321\nError Description: The track names in gp2.exe end before their block does\n"
              "Error Source: TextBlock");
}

TEST(ImportGP2, UnrecognisedGp2ExeWritesNothing) {
    ImportEnv env;
    // Six million 'x' bytes match no release signature, so the import stops with
    // ReleaseNotRecognised, leaves the working copy and title untouched, and shows no prompt.
    test::writeFile(env.fx.install.exe, std::string(6000000, 'x'));
    const std::string before = test::readFile(env.doc.WorkingCopy);
    EXPECT_EQ(ImportGP2(env.ctx, env.doc, ImportOptions::all()).status, ImportStatus::ReleaseNotRecognised);
    EXPECT_EQ(test::readFile(env.doc.WorkingCopy), before);
    EXPECT_EQ(env.doc.SeasonTitle, "My Season.lfs");
    EXPECT_TRUE(env.prompter.messages.empty());
}

}  // namespace
}  // namespace lapforge
