// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/app_lifecycle.h"
#include "season/app_lifecycle_presenter.h"

#include "platform/error.h"
#include "platform/ini_file.h"
#include "program/error_report.h"
#include "season/season_file.h"
#include "season/season_file_presenter.h"
#include "season_fixture.h"

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

TEST(ErrorReport, LogDateAndTimeInTheUsWindowsForm) {
    struct Case {
        DateTime t;
        std::string date, time;
    } cases[] = {
        {{2026, 12, 14, 9, 30, 15}, "12/14/2026", "9:30:15 AM"},
        {{1999, 6, 9, 0, 5, 7}, "6/9/1999", "12:05:07 AM"},
        {{2001, 1, 31, 12, 0, 0}, "1/31/2001", "12:00:00 PM"},
        {{2001, 1, 31, 23, 59, 59}, "1/31/2001", "11:59:59 PM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatLogDate(c.t), c.date);
        EXPECT_EQ(formatLogTime(c.t), c.time);
    }
}

TEST_F(SeasonTest, ReportErrorAppendsOneLineAndShowsTheErrorBox) {
    writeFile(ctx.logFile(), "earlier line\r\n");
    ReportError(ctx, "OpenFile", Error(53, "File not found", "Lapforge"));
    clock.time.hour = 14;
    ReportError(ctx, "SaveFileAs ", Error(70, "Permission denied:\nthe file\r\nis locked", "files"));
    EXPECT_EQ(logText(),
              "earlier line\r\n"
              "12/14/2026 9:30:15 AM OpenFile, Error Number: 53, Error Description: File not found\r\n"
              "12/14/2026 2:30:15 PM SaveFileAs , Error Number: 70, Error Description: Permission denied: the "
              "file  is locked\r\n");
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[0].text, "Error Nr: 53\nError Description: File not found\nError Source: Lapforge");
    EXPECT_EQ(prompter.messages[0].buttons, Buttons::OK);
    EXPECT_EQ(prompter.messages[0].icon, Icon::Critical);
    EXPECT_EQ(prompter.messages[0].title, "Error");
}

TEST_F(SeasonTest, ReportErrorWithoutALogStillShowsTheBox) {
    fs::create_directory(ctx.logFile());  // a folder where the log should be
    ReportError(ctx, "DropTrack", Error(5, "Invalid procedure call"));
    EXPECT_EQ(prompter.messages.size(), 1u);
}

class CheckIfSaveTest : public SeasonTest {
protected:
    fs::path file;
    void SetUp() override {
        SeasonTest::SetUp();
        file = seasonFile("S.lfs", kSmallTemplate);
        OpenSeasonFile(ctx, doc, file);
        ReloadPanels(ctx, doc);
    }
};

TEST_F(CheckIfSaveTest, NoQuestionWhileTheFileEqualsTheWorkingCopy) {
    EXPECT_EQ(CheckIfSave(ctx, doc), SaveCheck::Unchanged);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(CheckIfSaveTest, TheAnswersAndWhetherTheSeasonMayGo) {
    struct Case {
        Answer answer;
        bool fileWritable;
        SaveCheck result;
        bool mayGo;
        std::string yearInFile;
    } cases[] = {
        {Answer::Yes, true, SaveCheck::Saved, true, "2003"},
        {Answer::No, true, SaveCheck::Discarded, true, "1994"},
        {Answer::Cancel, true, SaveCheck::Cancelled, false, "1994"},
        // The save behind Yes failed: the change is only in the working copy.
        {Answer::Yes, false, SaveCheck::NotSaved, false, ""},
    };
    for (const Case& c : cases) {
        const fs::path folder = dir / "seasons";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path season = folder / "S.lfs";
        writeFile(season, kSmallTemplate);
        OpenSeasonFile(ctx, doc, season);
        writeProfileString("Misc", "Year", "2003", doc.WorkingCopy);
        doc.settingsPanel.year = 2003;  // the panel shows the change: a save stores it again
        if (!c.fileWritable) {
            // Not even root writes into a folder that has become a file.
            fs::remove_all(folder);
            writeFile(folder, "no folder");
        }
        prompter.messages.clear();
        prompter.answers = {c.answer};
        const SaveCheck result = CheckIfSave(ctx, doc);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(SeasonMayGo(result), c.mayGo);
        ASSERT_GE(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, "Save changes to \"S.lfs\"?");  // names the season
        EXPECT_EQ(prompter.messages[0].buttons, Buttons::YesNoCancel);
        EXPECT_EQ(prompter.messages[0].icon, Icon::None);
        EXPECT_EQ(prompter.messages[0].title, "GP2 Lapforge");
        if (c.fileWritable) {
            EXPECT_EQ(prompter.messages.size(), 1u);
            EXPECT_EQ(readProfileString("Misc", "Year", season), c.yearInFile);
        } else {
            ASSERT_EQ(prompter.messages.size(), 2u);
            EXPECT_EQ(prompter.messages[1].title, "Error");
        }
        EXPECT_EQ(readProfileString("Misc", "Year", doc.WorkingCopy), "2003");
    }
    fs::remove(dir / "seasons");
}

TEST_F(CheckIfSaveTest, TheQuestionNamesTheSeason) {
    EXPECT_EQ(saveChangesQuestion(doc), "Save changes to \"S.lfs\"?");
    SeasonDocument untitled;
    EXPECT_EQ(saveChangesQuestion(untitled), "Save changes to the new season?");
}

TEST_F(CheckIfSaveTest, AnUnreadableSeasonFileCountsAsChanged) {
    fs::remove(file);
    prompter.answers = {Answer::No};
    EXPECT_EQ(CheckIfSave(ctx, doc), SaveCheck::Discarded);
    EXPECT_EQ(prompter.messages.size(), 1u);
}

TEST_F(CheckIfSaveTest, AChangeByAnotherProgramIsNotOfferedForSaving) {
    writeProfileString("Misc", "Year", "2010", file);
    EXPECT_EQ(CheckIfSave(ctx, doc), SaveCheck::Unchanged);
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(readProfileString("Misc", "Year", file), "2010");
}

TEST_F(CheckIfSaveTest, SavingOverAChangeByAnotherProgramAsksWithNoAsTheDefault) {
    writeProfileString("Misc", "Year", "2010", file);
    writeProfileString("Misc", "Year", "2003", doc.WorkingCopy);
    doc.settingsPanel.year = 2003;
    for (Answer answer : {Answer::No, Answer::Yes}) {
        prompter.messages.clear();
        prompter.answers = {Answer::Yes, answer};
        EXPECT_EQ(CheckIfSave(ctx, doc), answer == Answer::Yes ? SaveCheck::Saved : SaveCheck::NotSaved);
        ASSERT_EQ(prompter.messages.size(), 2u);
        EXPECT_EQ(prompter.messages[1].text, "The season file " + file.string() +
                                                 " was changed by another program since it was opened or saved "
                                                 "here. Replace it with the season shown here?");
        EXPECT_TRUE(prompter.messages[1].defaultNo);
        EXPECT_EQ(readProfileString("Misc", "Year", file), answer == Answer::Yes ? "2003" : "2010");
    }
}

TEST_F(CheckIfSaveTest, AChangeByAnotherProgramIsOfferedForReloading) {
    const std::string about = "The season file " + file.string() +
                              " was changed by another program since it was opened or saved here. Reload it?";
    EXPECT_EQ(CheckOutsideChange(ctx, doc), OutsideChange::None);
    writeProfileString("Misc", "Year", "2010", file);
    prompter.answers = {Answer::No};
    EXPECT_EQ(CheckOutsideChange(ctx, doc), OutsideChange::Kept);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, about);
    EXPECT_EQ(prompter.messages[0].buttons, Buttons::YesNo);
    // The version declined is not asked about again; the next one is.
    EXPECT_EQ(CheckOutsideChange(ctx, doc), OutsideChange::None);
    EXPECT_EQ(prompter.messages.size(), 1u);
    writeProfileString("Misc", "Year", "2011", file);
    writeProfileString("Misc", "Year", "2003", doc.WorkingCopy);  // and the season changed here
    prompter.answers = {Answer::Yes};
    EXPECT_EQ(CheckOutsideChange(ctx, doc), OutsideChange::Reloaded);
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[1].text, "The season file " + file.string() +
                                             " was changed by another program since it was opened or saved here. "
                                             "Reload it? The changes made here since then would be lost.");
    EXPECT_TRUE(prompter.messages[1].defaultNo);
    EXPECT_EQ(readProfileString("Misc", "Year", doc.WorkingCopy), "2011");
    EXPECT_EQ(CheckIfSave(ctx, doc), SaveCheck::Unchanged);
}

TEST_F(SeasonTest, AnUntitledSeasonAsksOnlyWhenChanged) {
    ASSERT_TRUE(NewSeason(ctx, doc));
    EXPECT_EQ(CheckIfSave(ctx, doc), SaveCheck::Unchanged);
    EXPECT_TRUE(prompter.messages.empty());
    doc.markChanged();
    prompter.answers = {Answer::Yes};
    prompter.saveFiles = {std::nullopt};  // Save As cancelled: the season stays
    EXPECT_EQ(CheckIfSave(ctx, doc), SaveCheck::NotSaved);
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.questions.size(), 1u);
}

TEST(CountStart, CountsStartsInTheSettings) {
    TempDir dir;
    SettingsStore reg(dir / "registry");
    EXPECT_EQ(CountStart(reg), 1);
    StoredValue nr = reg.value(kSettingsKey, "Nr");
    EXPECT_TRUE(nr.isText());
    EXPECT_EQ(nr.asText(), "1");
    for (int i = 0; i < 4; ++i) CountStart(reg);
    EXPECT_EQ(reg.value(kSettingsKey, "Nr").asText(), "5");
    reg.setText(kSettingsKey, "Nr", "2147483647");
    EXPECT_EQ(CountStart(reg), 2147483647);
    EXPECT_EQ(reg.value(kSettingsKey, "Nr").asText(), "2147483647");
}

TEST(RegisterFileType, WritesTheFourDefaultValues) {
    TempDir dir;
    SettingsStore reg(dir / "registry");
    RegisterFileType(reg, "/opt/GP2 Lapforge/bin/lapforge");
    auto get = [&](const char* key) { return reg.value(key, "", Hive::ClassesRoot).asText(); };
    EXPECT_EQ(get("Lapforge"), "GP2 Lapforge File");
    EXPECT_EQ(get(".lfs"), "Lapforge");
    EXPECT_EQ(get("Lapforge\\Shell\\Open\\Command"), "\"/opt/GP2 Lapforge/bin/lapforge\" %1");
    EXPECT_EQ(get("Lapforge\\DefaultIcon"), "/opt/GP2 Lapforge/bin/lapforge,2");
}

TEST_F(SeasonTest, CleanUpAtExitEmptiesTheProgramsFolders) {
    ASSERT_TRUE(NewSeason(ctx, doc));
    writeFile(ctx.fileFolder() / "lf14999.lda", "other instance");
    writeFile(ctx.batFolder() / "Export.bat", "@echo off");
    fs::create_directory(ctx.batFolder() / "keep");
    CleanUpAtExit(ctx, doc, false);
    EXPECT_TRUE(fs::is_empty(ctx.fileFolder()));
    EXPECT_TRUE(fs::exists(ctx.batFolder() / "Export.bat"));
    CleanUpAtExit(ctx, doc, true);
    EXPECT_FALSE(fs::exists(ctx.batFolder() / "Export.bat"));
    EXPECT_TRUE(fs::is_directory(ctx.batFolder() / "keep"));
    EXPECT_TRUE(fs::exists(ctx.appFolder / "Mall.lda"));
}

}  // namespace
}  // namespace lapforge::test
