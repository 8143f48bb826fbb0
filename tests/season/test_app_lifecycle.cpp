#include "season/app_lifecycle.h"

#include "platform/error.h"
#include "season/error_report.h"
#include "season/profile.h"
#include "season/season_file.h"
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
    EXPECT_EQ(CheckIfSave(ctx, doc), "");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(CheckIfSaveTest, TheThreeAnswers) {
    struct Case {
        Answer answer;
        std::string result;
        bool saved;
    } cases[] = {{Answer::Yes, "", true}, {Answer::No, "", false}, {Answer::Cancel, "Cancel", false}};
    for (const Case& c : cases) {
        writeFile(file, kSmallTemplate);
        writeProfileString("Misc", "Year", "2003", doc.WorkingCopy);
        doc.settingsPanel.Slider1 = 2003;
        prompter.messages.clear();
        prompter.answers = {c.answer};
        EXPECT_EQ(CheckIfSave(ctx, doc), c.result);
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, "Save changes to \"S.lfs\"?");  // names the season
        EXPECT_EQ(prompter.messages[0].buttons, Buttons::YesNoCancel);
        EXPECT_EQ(prompter.messages[0].icon, Icon::None);
        EXPECT_EQ(prompter.messages[0].title, "GP2 Lapforge");
        EXPECT_EQ(readProfileString("Misc", "Year", file), c.saved ? "2003" : "1994");
    }
}

TEST_F(CheckIfSaveTest, TheQuestionNamesTheSeason) {
    EXPECT_EQ(saveChangesQuestion(doc), "Save changes to \"S.lfs\"?");
    SeasonDocument untitled;
    EXPECT_EQ(saveChangesQuestion(untitled), "Save changes to the new season?");
}

TEST_F(CheckIfSaveTest, AnUnreadableSeasonFileCountsAsChanged) {
    fs::remove(file);
    prompter.answers = {Answer::No};
    EXPECT_EQ(CheckIfSave(ctx, doc), "");
    EXPECT_EQ(prompter.messages.size(), 1u);
}

TEST_F(SeasonTest, AnUntitledSeasonAsksOnlyWhenChanged) {
    ASSERT_TRUE(NewSeason(ctx, doc));
    EXPECT_EQ(CheckIfSave(ctx, doc), "");
    EXPECT_TRUE(prompter.messages.empty());
    doc.SeasonChanged = true;
    prompter.answers = {Answer::Yes};
    prompter.saveFiles = {std::nullopt};  // Save As cancelled: the caller goes on
    EXPECT_EQ(CheckIfSave(ctx, doc), "");
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.questions.size(), 1u);
}

TEST(CountStart, CountsStartsInTheSettings) {
    TempDir dir;
    oReg reg(dir / "registry");
    EXPECT_EQ(CountStart(reg), 1);
    RegValue nr = reg.GetValue(HKEY_CURRENT_USER, kSettingsKey, "Nr");
    EXPECT_TRUE(nr.isText());
    EXPECT_EQ(nr.asText(), "1");
    for (int i = 0; i < 4; ++i) CountStart(reg);
    EXPECT_EQ(reg.GetValue(HKEY_CURRENT_USER, kSettingsKey, "Nr").asText(), "5");
    reg.SaveValue(HKEY_CURRENT_USER, REG_SZ, kSettingsKey, "Nr", "2147483647", 0);
    EXPECT_EQ(CountStart(reg), 2147483647);
    EXPECT_EQ(reg.GetValue(HKEY_CURRENT_USER, kSettingsKey, "Nr").asText(), "2147483647");
}

TEST(RegisterFileType, WritesTheFourDefaultValues) {
    TempDir dir;
    oReg reg(dir / "registry");
    RegisterFileType(reg, "/opt/GP2 Lapforge/bin/lapforge");
    auto get = [&](const char* key) { return reg.GetValue(HKEY_CLASSES_ROOT, key, "").asText(); };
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
