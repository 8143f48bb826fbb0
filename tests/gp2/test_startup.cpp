// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and the end of the program.
#include "gp2/startup_presenter.h"

#include "season/app_lifecycle.h"
#include "season/season_file.h"
#include "support/gp2_fixture.h"
#include "support/test_app.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

const std::string kTemplate = "#LF14\r\n[Track 1]\r\nTPath=\r\n[Misc]\r\nYear=1994\r\nAids=\r\n";

struct Startup : ::testing::Test, TestApp {
    SeasonDocument doc;
    void SetUp() override {
        fs::create_directories(ctx.appFolder);
        writeFile(ctx.appFolder / "Mall.lda", kTemplate);
    }
    std::string setting(const std::string& name) { return reg.value(kSettingsKey, name).asText(); }
    void storeGp2Path(const fs::path& folder) { reg.setText(kSettingsKey, "GP2Path", folder.string()); }
};

TEST_F(Startup, WithAStoredGp2PathAStartCountsAndAnUntitledSeasonBegins) {
    makeGp2Fixture(dir / "gp2");
    storeGp2Path(dir / "gp2");
    fs::create_directories(ctx.batFolder());
    writeFile(ctx.batFolder() / "Export.bat", "old");
    reg.setText(kSettingsKey, "Nr", "4");

    StartupResult r = StartUp(ctx, doc, {dir / "bin/lapforge", {}});
    EXPECT_FALSE(r.endProgram);
    EXPECT_EQ(r.starts, 5);
    EXPECT_EQ(setting("Nr"), "5");
    EXPECT_EQ(ReadStartCount(reg), 5);
    EXPECT_EQ(ctx.gp2Folder, dir / "gp2");
    EXPECT_EQ(ctx.gp2Release, 1);
    EXPECT_FALSE(fs::exists(ctx.batFolder() / "Export.bat"));
    EXPECT_TRUE(fs::is_directory(ctx.fileFolder()));
    EXPECT_FALSE(r.seasonOpened);
    EXPECT_EQ(readFile(doc.WorkingCopy), kTemplate);
    EXPECT_EQ(doc.SeasonTitle, "");
    EXPECT_EQ(reg.value(".lfs", "", Hive::ClassesRoot).asText(), "Lapforge");
    EXPECT_EQ(reg.value("Lapforge\\Shell\\Open\\Command", "", Hive::ClassesRoot).asText(),
              "\"" + (dir / "bin/lapforge").string() + "\" %1");
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_TRUE(prompter.messages.empty());
}

// The settings of an earlier version: taken over without a word, or, when
// they cannot be read, the user hears why they are missing.
TEST_F(Startup, TheEarlierSettingsAreTakenOverOrTheUserHearsWhyNot) {
    makeGp2Fixture(dir / "gp2");
    const fs::path old = dir / "config" / "registry";
    writeFile(old,
              "# GP2 Lapforge settings\n"
              "value\t80000001\tSoftware\\\\GP2 Lapforge\\\\Settings\tGP2Path\tsz\t" +
                  (dir / "gp2").string() +
                  "\n"
                  "value\t80000001\tSoftware\\\\GP2 Lapforge\\\\Settings\tNr\tsz\t6\n");
    reg = SettingsStore(dir / "config" / "settings.ini", old);
    StartupResult r = StartUp(ctx, doc, {});
    EXPECT_FALSE(r.endProgram);
    EXPECT_EQ(r.starts, 7);
    EXPECT_EQ(ctx.gp2Folder, dir / "gp2");
    EXPECT_TRUE(prompter.messages.empty());

    fs::remove(old);
    fs::remove(dir / "config" / "settings.ini");
    fs::create_directory(old);
    reg = SettingsStore(dir / "config" / "settings.ini", old);
    storeGp2Path(dir / "gp2");
    r = StartUp(ctx, doc, {});
    EXPECT_FALSE(r.endProgram);
    EXPECT_EQ(r.starts, 1);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "The settings of the earlier version could not be read from " + old.string() +
                                             " (it is a folder, not a file); the program starts without them");
    EXPECT_EQ(prompter.messages[0].icon, Icon::Exclamation);
}

TEST_F(Startup, WithoutAGp2PathTheFolderIsAskedForAndCancelEndsTheProgram) {
    prompter.folders.push_back(std::nullopt);
    StartupResult r = StartUp(ctx, doc, {});
    EXPECT_TRUE(r.endProgram);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].title, "Select GP2 Location");
    EXPECT_TRUE(doc.WorkingCopy.empty());
}

TEST_F(Startup, WithoutAGp2PathAChosenFolderIsStoredAndStartUpGoesOn) {
    makeGp2Fixture(dir / "gp2");
    prompter.folders.push_back(dir / "gp2");
    StartupResult r = StartUp(ctx, doc, {});
    EXPECT_FALSE(r.endProgram);
    EXPECT_EQ(setting("GP2Path"), (dir / "gp2").string());
    EXPECT_EQ(ctx.gp2Release, 1);
    EXPECT_FALSE(doc.WorkingCopy.empty());
}

TEST_F(Startup, AnUnknownGp2ExeShowsMessage107AndLetsTheUserPickAnotherFolderOrQuit) {
    fs::create_directories(dir / "bad");
    writeFile(dir / "bad/gp2.exe", std::string(100, 'x'));
    makeGp2Fixture(dir / "good");
    storeGp2Path(dir / "bad");

    prompter.folders.push_back(dir / "good");
    StartupResult r = StartUp(ctx, doc, {});
    EXPECT_FALSE(r.endProgram);
    EXPECT_EQ(ctx.gp2Folder, dir / "good");
    EXPECT_EQ(setting("GP2Path"), (dir / "good").string());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text,
              "Sorry but Lapforge was not able to find your GP2 Version, please reinstall GP2 if you want this "
              "program to work.");
}

TEST_F(Startup, AnUnknownGp2ExeAndACancelledFolderChoiceEndTheProgram) {
    fs::create_directories(dir / "bad");
    writeFile(dir / "bad/gp2.exe", std::string(100, 'x'));
    storeGp2Path(dir / "bad");
    prompter.folders.push_back(std::nullopt);
    StartupResult r = StartUp(ctx, doc, {});
    EXPECT_TRUE(r.endProgram);
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.questions.size(), 1u);
}

TEST_F(Startup, TheSeasonOfTheCommandLineIsOpenedInAnyLetterCase) {
    makeGp2Fixture(dir / "gp2");
    storeGp2Path(dir / "gp2");
    const std::string season = "#LF14\r\n[Track 1]\r\nName=Monza\r\n";
    writeFile(dir / "MY.LFS", season);
    StartupResult r = StartUp(ctx, doc, {{}, {(dir / "MY.LFS").string()}});
    EXPECT_TRUE(r.seasonOpened);
    EXPECT_EQ(doc.SeasonTitle, "MY.LFS");
    EXPECT_EQ(readFile(doc.WorkingCopy), season);
    EXPECT_EQ(SeasonCaption(doc.SeasonTitle), "GP2 Lapforge v1.4 [MY.LFS]");
}

TEST(StartupArguments, OnlyAFirstArgumentEndingInLfsIsASeason) {
    EXPECT_EQ(seasonArgument({"/s/a.lfs"}), "/s/a.lfs");
    EXPECT_EQ(seasonArgument({"/S/SEASON.LFS"}), "/S/SEASON.LFS");
    EXPECT_EQ(seasonArgument({"/s/a.Lfs", "x"}), "/s/a.Lfs");
    EXPECT_FALSE(seasonArgument({}));
    EXPECT_FALSE(seasonArgument({"/s/a.lda"}));
    EXPECT_FALSE(seasonArgument({"-x", "/s/a.lfs"}));
}

TEST_F(Startup, ViewSettingsAreRememberedAsNumbers) {
    EXPECT_FALSE(ReadAppSettings(reg).toolbarHidden);
    SaveToolbarHidden(reg, true);
    SaveStatusbarHidden(reg, true);
    SaveTrackPath(reg, "/tracks");
    AppSettings s = ReadAppSettings(reg);
    EXPECT_TRUE(s.toolbarHidden);
    EXPECT_TRUE(s.statusbarHidden);
    EXPECT_EQ(s.trackPath, "/tracks");
    EXPECT_TRUE(reg.value(kSettingsKey, "Toolbar").isNumber());
    SaveToolbarHidden(reg, false);
    EXPECT_FALSE(ReadAppSettings(reg).toolbarHidden);
    EXPECT_EQ(reg.value(kSettingsKey, "Toolbar").asNumber(), 0);
}

TEST_F(Startup, TheBrowserOpensOnTheFolderUsedLastThenTheTrackPathThenHome) {
    const fs::path last = ctx.appFolder / "last";
    const fs::path tracks = ctx.appFolder / "tracks";
    fs::create_directories(last);
    fs::create_directories(tracks);
    const std::string gone = (ctx.appFolder / "gone").string();
    struct Case {
        std::string browser, trackPath, first;
    };
    const Case cases[] = {
        {last.string(), tracks.string(), last.string()},
        {"", tracks.string(), tracks.string()},
        {gone, tracks.string(), tracks.string()},
        {gone, gone, "/home/user"},
        {"", "", "/home/user"},
    };
    for (const Case& c : cases) {
        SaveBrowserFolder(reg, c.browser);
        SaveTrackPath(reg, c.trackPath);
        const AppSettings s = ReadAppSettings(reg);
        EXPECT_EQ(s.browserFolder, c.browser);
        EXPECT_EQ(FirstBrowserFolder(s, "/home/user"), c.first) << c.browser << " | " << c.trackPath;
    }
}

TEST_F(Startup, ExitAsksWithTheLatestEditsAndCleansUpUnlessCancelled) {
    ASSERT_TRUE(NewSeason(ctx, doc));
    writeFile(dir / "s.lfs", readFile(doc.WorkingCopy));
    fs::create_directories(ctx.batFolder());
    writeFile(ctx.batFolder() / "Export.bat", "running");
    doc.SeasonPath = (dir / "s.lfs").string();
    doc.SeasonTitle = "s.lfs";
    StoreGlobalSettings(ctx, doc);
    writeFile(dir / "s.lfs", readFile(doc.WorkingCopy));

    // An edit on the panel that was never stored still counts.
    doc.settingsPanel.year = 2001;
    prompter.answers = {Answer::Cancel};
    EXPECT_FALSE(ExitProgram(ctx, doc));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Save changes to \"s.lfs\"?");
    EXPECT_EQ(prompter.messages[0].buttons, Buttons::YesNoCancel);
    EXPECT_TRUE(fs::exists(doc.WorkingCopy));

    prompter.answers = {Answer::No};
    EXPECT_TRUE(ExitProgram(ctx, doc));
    EXPECT_FALSE(fs::exists(doc.WorkingCopy));
    EXPECT_TRUE(fs::is_empty(ctx.fileFolder()));
    EXPECT_TRUE(fs::exists(ctx.batFolder() / "Export.bat"));
    EXPECT_EQ(readFile(dir / "s.lfs").find("Year=2001"), std::string::npos);
}

TEST_F(Startup, ExitWithAnUnchangedSeasonAsksNothing) {
    ASSERT_TRUE(NewSeason(ctx, doc));
    StoreGlobalSettings(ctx, doc);
    writeFile(dir / "s.lfs", readFile(doc.WorkingCopy));
    doc.SeasonPath = (dir / "s.lfs").string();
    doc.SeasonTitle = "s.lfs";
    EXPECT_TRUE(ExitProgram(ctx, doc));
    EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
}  // namespace lapforge::test
