// SPDX-License-Identifier: GPL-3.0-or-later
// The settings tab's quick export and import of the game settings.
#include "gp2/checksum.h"
#include "gp2/quick_settings.h"
#include "platform/dos_path.h"
#include "platform/error.h"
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

struct QuickEnv : test::TestApp {
    SeasonDocument doc;
    test::Gp2Fixture fx;

    // By default f1gstate.sav carries a checksum the program cannot repair, so
    // lfcheck.exe does it through Export.bat.
    explicit QuickEnv(int release = 6, bool withGameState = true, bool withLfcheck = true, bool validChecksum = false) {
        std::filesystem::create_directories(dir / "app" / "File");
        std::filesystem::create_directories(dir / "app" / "GP2Utils");
        if (withLfcheck) test::writeFile(dir / "app" / "GP2Utils" / "lfcheck.exe", "MZ lfcheck");
        SyntheticInstallOptions options;
        options.release = release;
        options.withGameState = withGameState;
        fx = test::makeGp2Fixture(dir / "gp2", options);
        if (!validChecksum) test::giveForeignChecksum(fx);
        ctx.gp2Folder = dir / "gp2";
        ctx.gp2Release = release;
        doc.WorkingCopy = dir / "app" / "File" / "lf1412.lda";
        test::writeFile(doc.WorkingCopy, test::seasonWorkingCopyText());
    }
    std::string key(const std::string& section, const std::string& name) const {
        return readProfileString(section, name, doc.WorkingCopy);
    }
    // The panel as a user set it before pressing Export.
    void setPanel() {
        GlobalSettings& p = doc.settingsPanel;
        p.year = 1998;
        p.quickRaceLaps = 40;
        p.computerCarWeight = 1400;
        p.showCar1As0 = true;
        p.saveLapTimes = true;
        p.racePower = 800;
        p.qualifyingPower = 810;
        p.grip = 250;
        p.carWeight = 1500;
        p.pitLaneSpeed = 60;
        p.noSpeedLimit = true;
        p.useTeamPower = true;
        p.aids = AidsGrid{};
        p.aids[0] = p.aids[7] = true;
    }
};

void put(std::string& file, std::size_t offset, const std::string& bytes) { file.replace(offset, bytes.size(), bytes); }

// The bytes QuickEnv::setPanel gives in release 6's gp2.exe.
std::string expectedExe(std::string exe) {
    put(exe, 0x56648A, "1998");
    put(exe, 0x1DC897, "\xFF");
    put(exe, 0xFB599, "\x64\x90");
    put(exe, 0x1076AA, "\x90\x90");
    put(exe, 0x12AF14, std::string("\x01\x01\x00\x00\x00", 5));
    put(exe, 0x1390CC, "\x78\x05");
    put(exe, 0xA5A9F, "\x2A\x03");
    put(exe, 0xA5A98, "\x20\x03");
    put(exe, 0x1390E0, std::string("\xFA\x00", 2));
    put(exe, 0x1390C8, "\xDC\x05");
    put(exe, 0x91B73, "\xEB");
    put(exe, 0x138844, std::string("\x78\x4D\x00\x00", 4));
    put(exe, 0xA5A8B, std::string(1, '\0'));
    return exe;
}

TEST(QuickExport, StoresThePanelFirstAndWritesOnlyTheSettings) {
    QuickEnv env;
    env.setPanel();
    QuickExportResult result = QuickExportSettings(env.ctx, env.doc);
    EXPECT_TRUE(result.exported);
    EXPECT_TRUE(result.quickRaceWritten);
    EXPECT_FALSE(result.loadProblem);

    const std::string exe = test::readAllBytes(env.fx.install.exe);
    const std::string expected = expectedExe(env.fx.exeBytes);
    EXPECT_TRUE(exe == expected) << test::describeDifferences(expected, exe);
    std::string sav = env.fx.gameStateBytes;
    sav[647] = 40;
    EXPECT_EQ(test::readFile(env.fx.install.gameState), sav);

    EXPECT_EQ(env.key("Player", "Speed"), "60");
    EXPECT_EQ(env.key("Misc", "Point"), std::string(52, '0'));  // the points are not touched
    EXPECT_EQ(env.doc.settingsPanel.pitLaneSpeed, 60);
    EXPECT_TRUE(env.prompter.messages.empty());
}

TEST(QuickExport, AValidChecksumIsRepairedInTheSameWriteWithoutDos) {
    QuickEnv env(6, true, true, true);
    env.setPanel();
    QuickExportResult result = QuickExportSettings(env.ctx, env.doc);
    EXPECT_TRUE(result.quickRaceWritten);
    std::string sav = env.fx.gameStateBytes;
    sav[647] = 40;
    EXPECT_EQ(test::readFile(env.fx.install.gameState), checksum::repaired(sav));
    EXPECT_TRUE(result.batchLines.empty());
    EXPECT_TRUE(env.shell.started.empty());
    EXPECT_FALSE(std::filesystem::exists(env.dir / "gp2" / "lfcheck.exe"));
    EXPECT_FALSE(std::filesystem::exists(env.dir / "app" / "Bat" / "Export.bat"));
    EXPECT_TRUE(result.warnings.empty());
}

TEST(QuickExport, RunsTheChecksumBlockForTheGameStateFile) {
    QuickEnv env;
    QuickExportResult result = QuickExportSettings(env.ctx, env.doc);
    ASSERT_TRUE(result.checksumStarted);
    const std::vector<std::string> lines = {"@echo off", "cd " + env.ctx.misc.GetShortName(env.dir / "gp2"),
                                            "C:",        "lfcheck f1gstate.sav",
                                            "cls",       "echo You can close this window now."};
    EXPECT_EQ(result.batchLines, lines);
    ASSERT_EQ(env.shell.started.size(), 1u);
    EXPECT_EQ(env.shell.started[0].kind, "batch");
    EXPECT_EQ(env.shell.started[0].target, (env.dir / "app" / "Bat" / "Export.bat").string());
    // Written with the GP2 folder as drive C: of its own.
    EXPECT_EQ(env.shell.started[0].contents,
              "@echo off\r\ncd C:\\\r\nC:\r\nlfcheck f1gstate.sav\r\ncls\r\necho You can close this window now.\r\n");
    // lfcheck stays in the GP2 folder, as after an export.
    EXPECT_EQ(test::readFile(env.dir / "gp2" / "lfcheck.exe"), "MZ lfcheck");
}

TEST(QuickExport, WithoutGameStateOnlyGp2ExeIsWrittenAndNoBatchRuns) {
    QuickEnv env(6, false);
    env.setPanel();
    QuickExportResult result = QuickExportSettings(env.ctx, env.doc);
    EXPECT_TRUE(result.exported);
    EXPECT_FALSE(result.quickRaceWritten);
    EXPECT_FALSE(result.checksumStarted);
    EXPECT_TRUE(env.shell.started.empty());
    EXPECT_TRUE(test::readAllBytes(env.fx.install.exe) == expectedExe(env.fx.exeBytes));
}

TEST(QuickExport, MissingLfcheckWritesEverythingWithoutAQuestionAndRunsNoBatch) {
    // The settings buttons show no message: without lfcheck.exe anywhere the
    // settings are written all the same and the checksum is left alone.
    QuickEnv env(6, true, false);
    env.setPanel();
    QuickExportResult result = QuickExportSettings(env.ctx, env.doc);
    EXPECT_TRUE(result.exported);
    EXPECT_TRUE(result.quickRaceWritten);
    EXPECT_FALSE(result.checksumStarted);
    EXPECT_EQ(result.warnings,
              std::vector<std::string>{"f1gstate.sav was changed, but its checksum was not repaired: lfcheck.exe is "
                                       "missing."});
    EXPECT_TRUE(result.batchLines.empty());
    EXPECT_TRUE(env.prompter.messages.empty());
    EXPECT_TRUE(env.shell.started.empty());
    EXPECT_FALSE(std::filesystem::exists(env.dir / "app" / "Bat" / "Export.bat"));
    EXPECT_FALSE(std::filesystem::exists(env.dir / "gp2" / "lfcheck.exe"));
    const std::string exe = test::readAllBytes(env.fx.install.exe);
    const std::string expected = expectedExe(env.fx.exeBytes);
    EXPECT_TRUE(exe == expected) << test::describeDifferences(expected, exe);
    std::string sav = env.fx.gameStateBytes;
    sav[647] = 40;
    EXPECT_EQ(test::readFile(env.fx.install.gameState), sav);
    EXPECT_EQ(env.key("Misc", "Year"), "1998");
}

TEST(QuickExport, LfcheckAlreadyInTheGp2FolderIsUsedAsItIs) {
    QuickEnv env(6, true, false);
    test::writeFile(env.dir / "gp2" / "LFCHECK.EXE", "MZ own lfcheck");
    QuickExportResult result = QuickExportSettings(env.ctx, env.doc);
    EXPECT_TRUE(result.checksumStarted);
    // Why lfcheck.exe and not the program repairs it:
    EXPECT_EQ(result.warnings, std::vector<std::string>{
                                   "f1gstate.sav does not carry the checksum Lapforge can repair (another scheme, or "
                                   "broken already): lfcheck.exe repairs it through Export.bat."});
    EXPECT_TRUE(env.prompter.messages.empty());
    EXPECT_EQ(test::readFile(env.dir / "gp2" / "LFCHECK.EXE"), "MZ own lfcheck");
    EXPECT_FALSE(std::filesystem::exists(env.dir / "gp2" / "lfcheck.exe"));
    ASSERT_EQ(env.shell.started.size(), 1u);
}

TEST(QuickExport, AGP2FolderWhoseNameDOSBoxCannotEnterIsDriveCAndTakes) {
    // Its name is on no DOS path: the folder itself is drive C:.
    QuickEnv env;
    const std::filesystem::path bracketed = env.dir / "GP2 [US]";
    std::filesystem::rename(env.dir / "gp2", bracketed);
    env.ctx.gp2Folder = bracketed;
    const QuickExportResult result = QuickExportSettings(env.ctx, env.doc);
    EXPECT_TRUE(result.exported);
    ASSERT_EQ(env.shell.started.size(), 1u);
    EXPECT_EQ(env.shell.started[0].contents,
              "@echo off\r\ncd C:\\\r\nC:\r\nlfcheck f1gstate.sav\r\ncls\r\necho You can close this window now.\r\n");
    EXPECT_EQ(readDriveList(env.ctx.batFolder() / "Export.bat")->front(), bracketed);
}

// f1gstate.sav (or gp2.exe) there but no regular file: named, nothing written.
TEST(QuickExport, AGameStateThatIsNoRegularFileIsNamedAndNothingIsWritten) {
    const struct {
        const char* name;
        void (*make)(const std::filesystem::path&);
        const char* words;
    } kinds[] = {
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "a folder"},
        {"link to a device", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/null", p); },
         "a link to a device"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        QuickEnv env;
        env.setPanel();
        const std::filesystem::path sav = env.fx.install.gameState;
        std::filesystem::remove(sav);
        k.make(sav);
        try {
            QuickExportSettings(env.ctx, env.doc);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.description(),
                      "Nothing was written to GP2:\r\n" + sav.string() + " is " + k.words + ", not a file.");
        }
        EXPECT_TRUE(test::readAllBytes(env.fx.install.exe) == env.fx.exeBytes);
        EXPECT_TRUE(env.shell.started.empty());
    }
}

TEST(QuickExport, UnknownReleaseIsAnErrorBeforeAnyWrite) {
    QuickEnv env;
    env.ctx.gp2Release = 0;
    EXPECT_THROW(QuickExportSettings(env.ctx, env.doc), Error);
    EXPECT_THROW(QuickImportSettings(env.ctx, env.doc), Error);
    EXPECT_TRUE(test::readAllBytes(env.fx.install.exe) == env.fx.exeBytes);
    EXPECT_EQ(test::readFile(env.doc.WorkingCopy), test::seasonWorkingCopyText());
}

TEST(QuickImport, ThePanelShowsGP2sSettings) {
    QuickEnv env(2);
    EXPECT_FALSE(QuickImportSettings(env.ctx, env.doc));
    const GlobalSettings& p = env.doc.settingsPanel;
    EXPECT_EQ(p.year, 1994);
    EXPECT_EQ(p.quickRaceLaps, 5);
    EXPECT_EQ(p.computerCarWeight, 1313);
    EXPECT_FALSE(p.showCar1As0);
    EXPECT_FALSE(p.saveLapTimes);
    EXPECT_EQ(p.racePower, 780);
    EXPECT_EQ(p.qualifyingPower, 790);
    EXPECT_EQ(p.grip, 198);
    EXPECT_EQ(p.carWeight, 1313);
    EXPECT_EQ(p.pitLaneSpeed, 50);
    EXPECT_FALSE(p.noSpeedLimit);
    EXPECT_FALSE(p.useTeamPower);
    EXPECT_EQ(p.aids, DriveHelpDefault());
    EXPECT_EQ(env.key("Misc", "Aids"), "11111110111111011111101001110100001");
    // Slots, points and GP2's files stay as they were.
    EXPECT_EQ(env.key("Track 1", "Name"), "Old");
    EXPECT_EQ(env.key("Misc", "Point"), std::string(52, '0'));
    EXPECT_TRUE(test::readAllBytes(env.fx.install.exe) == env.fx.exeBytes);
    EXPECT_TRUE(env.shell.started.empty());
}

TEST(QuickImport, ExportThenImportGivesThePanelBack) {
    QuickEnv env(7);
    env.setPanel();
    const GlobalSettings exported = env.doc.settingsPanel;
    QuickExportSettings(env.ctx, env.doc);
    env.doc.settingsPanel = GlobalSettings{};
    test::writeFile(env.doc.WorkingCopy, test::seasonWorkingCopyText());
    QuickImportSettings(env.ctx, env.doc);
    const GlobalSettings& p = env.doc.settingsPanel;
    EXPECT_EQ(p.year, exported.year);
    EXPECT_EQ(p.quickRaceLaps, exported.quickRaceLaps);
    EXPECT_EQ(p.computerCarWeight, exported.computerCarWeight);
    EXPECT_EQ(p.showCar1As0, exported.showCar1As0);
    EXPECT_EQ(p.saveLapTimes, exported.saveLapTimes);
    EXPECT_EQ(p.racePower, exported.racePower);
    EXPECT_EQ(p.qualifyingPower, exported.qualifyingPower);
    EXPECT_EQ(p.grip, exported.grip);
    EXPECT_EQ(p.carWeight, exported.carWeight);
    EXPECT_EQ(p.pitLaneSpeed, exported.pitLaneSpeed);
    EXPECT_EQ(p.noSpeedLimit, exported.noSpeedLimit);
    EXPECT_EQ(p.useTeamPower, exported.useTeamPower);
    EXPECT_EQ(p.aids, exported.aids);
}

}  // namespace
}  // namespace lapforge
