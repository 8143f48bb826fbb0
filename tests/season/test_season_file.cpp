// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/season_file.h"
#include "season/season_file_presenter.h"

#include "platform/error.h"
#include "platform/ini_file.h"
#include "program/app_folder.h"
#include "season/aids.h"
#include "season/recent_list.h"
#include "season/recent_list_presenter.h"
#include "season/season_check.h"
#include "season_fixture.h"
#include "support/old_formats.h"

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

std::string recentName1(SettingsStore& reg) { return reg.value(kFilesKey, "Name1").asText(); }
std::string recentPath1(SettingsStore& reg) { return reg.value(kFilesKey, "Path1").asText(); }

TEST(SeasonCaption, PlainUntilTheSeasonHasAFile) {
    EXPECT_EQ(SeasonCaption(""), "GP2 Lapforge v1.4");
    EXPECT_EQ(SeasonCaption("Test.lfs"), "GP2 Lapforge v1.4 [Test.lfs]");
}

TEST_F(SeasonTest, WorkingCopyNameComesFromTheRandomNumber) {
    struct Case {
        double r;
        const char* name;
    } cases[] = {{0.0, "lf140.lda"}, {0.0149, "lf147.lda"}, {0.2468, "lf14123.lda"}, {0.999999, "lf14499.lda"}};
    for (const Case& c : cases) {
        random.values = {c.r};
        fs::path copy = MakeWorkingCopy(ctx, ctx.appFolder / "Mall.lda");
        EXPECT_EQ(copy, ctx.fileFolder() / c.name) << c.r;
        EXPECT_EQ(readFile(copy), kSmallTemplate);
    }
}

TEST_F(SeasonTest, NewSeasonCopiesTheTemplateAndForgetsTheFile) {
    random.values = {0.5, 0.1};
    ASSERT_TRUE(NewSeason(ctx, doc));
    EXPECT_EQ(doc.WorkingCopy, ctx.fileFolder() / "lf14250.lda");
    doc.SeasonPath = "/s/old.lfs";
    doc.SeasonTitle = "old.lfs";
    doc.markChanged();
    doc.ImportedTracks = true;
    ASSERT_TRUE(NewSeason(ctx, doc));
    EXPECT_EQ(doc.WorkingCopy, ctx.fileFolder() / "lf1450.lda");
    EXPECT_FALSE(fs::exists(ctx.fileFolder() / "lf14250.lda"));
    EXPECT_EQ(readFile(doc.WorkingCopy), kSmallTemplate);
    EXPECT_EQ(doc.SeasonPath, "");
    EXPECT_EQ(doc.SeasonTitle, "");
    EXPECT_FALSE(doc.isChanged());
    EXPECT_FALSE(doc.ImportedTracks);
}

TEST_F(SeasonTest, NewSeasonUnderTheSameNameKeepsTheNewCopy) {
    random.values = {0.5};
    ASSERT_TRUE(NewSeason(ctx, doc));
    writeProfileString("Misc", "Year", "2001", doc.WorkingCopy);
    ASSERT_TRUE(NewSeason(ctx, doc));
    EXPECT_EQ(readFile(ctx.fileFolder() / "lf14250.lda"), kSmallTemplate);
}

TEST_F(SeasonTest, WithoutTheTemplateTheOpenSeasonStays) {
    random.values = {0.5, 0.1};
    ASSERT_TRUE(NewSeason(ctx, doc));
    doc.SeasonPath = "/s/a.lfs";
    doc.SeasonTitle = "a.lfs";
    fs::remove(ctx.appFolder / "Mall.lda");
    EXPECT_FALSE(NewSeason(ctx, doc));
    EXPECT_EQ(doc.WorkingCopy, ctx.fileFolder() / "lf14250.lda");
    EXPECT_TRUE(fs::exists(doc.WorkingCopy));
    EXPECT_EQ(doc.SeasonTitle, "a.lfs");
}

TEST_F(SeasonTest, TheTemplateIsFoundInAnyLetterCase) {
    fs::rename(ctx.appFolder / "Mall.lda", ctx.appFolder / "MALL.LDA");
    EXPECT_TRUE(NewSeason(ctx, doc));
}

TEST_F(SeasonTest, StoreTrackSlotWritesTheSeventeenKeysInOrder) {
    writeFile(ctx.fileFolder() / "wc.lda", "#LF14\r\n[Track 3]\r\nName=old\r\n[Misc]\r\nYear=1994\r\n");
    doc.WorkingCopy = ctx.fileFolder() / "wc.lda";
    SlotData& t = doc.trackPanel;
    t = {"/tracks/Spa.dat", " Spa ",    "Belgium",    "Belgian", "44",         "6940",
         "23000",           "1:50.123", "Q Driver",   "Q Team",  "1999-06-19", "1:52.456",
         "R Driver",        "R Team",   "1999-06-20", "",        "/pics/s.bmp"};
    StoreTrackSlot(ctx, doc, 3);
    EXPECT_EQ(readFile(doc.WorkingCopy),
              "#LF14\r\n[Track 3]\r\nName= Spa \r\nTPath=/tracks/Spa.dat\r\nLaps=44\r\nWare=23000\r\n"
              "Length=6940\r\nCountry=Belgium\r\nAdjective=Belgian\r\nRTime=1:52.456\r\nQTime=1:50.123\r\n"
              "RDate=1999-06-20\r\nQDate=1999-06-19\r\nRDriver=R Driver\r\nQDriver=Q Driver\r\nRTeam=R Team\r\n"
              "QTeam=Q Team\r\nBPic=\r\nSPic=/pics/s.bmp\r\n[Misc]\r\nYear=1994\r\n");

    SlotData stored = t;
    t = SlotData{};
    LoadTrackSlot(ctx, doc, 3);
    EXPECT_EQ(t.trackFile, stored.trackFile);
    EXPECT_EQ(t.name, "Spa");  // the profile read strips the blanks
    EXPECT_EQ(t.country, stored.country);
    EXPECT_EQ(t.adjective, stored.adjective);
    EXPECT_EQ(t.laps, stored.laps);
    EXPECT_EQ(t.length, stored.length);
    EXPECT_EQ(t.tyreWear, stored.tyreWear);
    EXPECT_EQ(t.qualifyingTime, stored.qualifyingTime);
    EXPECT_EQ(t.qualifyingDriver, stored.qualifyingDriver);
    EXPECT_EQ(t.qualifyingTeam, stored.qualifyingTeam);
    EXPECT_EQ(t.qualifyingDate, stored.qualifyingDate);
    EXPECT_EQ(t.raceTime, stored.raceTime);
    EXPECT_EQ(t.raceDriver, stored.raceDriver);
    EXPECT_EQ(t.raceTeam, stored.raceTeam);
    EXPECT_EQ(t.raceDate, stored.raceDate);
    EXPECT_EQ(t.bigPicture, "");
    EXPECT_EQ(t.smallPicture, stored.smallPicture);
}

TEST_F(SeasonTest, SlotZeroIsNeverWrittenAndLoadsEmpty) {
    writeFile(ctx.fileFolder() / "wc.lda", "#LF14\r\n[Track 0]\r\nName=odd\r\n");
    doc.WorkingCopy = ctx.fileFolder() / "wc.lda";
    doc.trackPanel.name = "Monza";
    StoreTrackSlot(ctx, doc, 0);
    StoreTrackSlot(ctx, doc, 17);
    EXPECT_EQ(readFile(doc.WorkingCopy), "#LF14\r\n[Track 0]\r\nName=odd\r\n");
    LoadTrackSlot(ctx, doc, 0);
    EXPECT_EQ(doc.trackPanel.name, "");
}

TEST_F(SeasonTest, StoreGlobalSettingsWritesDecimalsAndSwitches) {
    writeFile(ctx.fileFolder() / "wc.lda", "#LF14\r\n");
    doc.WorkingCopy = ctx.fileFolder() / "wc.lda";
    GlobalSettings& p = doc.settingsPanel;
    p.year = 2001;
    p.quickRaceLaps = 100;
    p.computerCarWeight = 401;
    p.showCar1As0 = true;
    p.saveLapTimes = false;
    p.racePower = 0;
    p.qualifyingPower = 1579;
    p.grip = 1000;
    p.carWeight = 4000;
    p.pitLaneSpeed = 201;
    p.noSpeedLimit = true;
    p.useTeamPower = true;
    p.aids = TextToAids(
        "1000000"
        "0100000"
        "0010000"
        "0001000"
        "0000001");
    StoreGlobalSettings(ctx, doc);
    EXPECT_EQ(readFile(doc.WorkingCopy),
              "#LF14\r\n[Misc]\r\nYear=2001\r\nQuick=100\r\nCWeight=401\r\n0as1=1\r\nSaveLap=0\r\n"
              "Aids=10000000100000001000000010000000001\r\n"
              "[Player]\r\nRPower=0\r\nQPower=1579\r\nGrip=1000\r\nSpeed=201\r\nNoSpeed=1\r\nWeight=4000\r\n"
              "UseTeam=1\r\n");
    GlobalSettings stored = p;
    p = GlobalSettings{};
    EXPECT_FALSE(LoadGlobalSettings(ctx, doc).has_value());
    EXPECT_EQ(p.year, stored.year);
    EXPECT_EQ(p.quickRaceLaps, stored.quickRaceLaps);
    EXPECT_EQ(p.computerCarWeight, stored.computerCarWeight);
    EXPECT_EQ(p.showCar1As0, stored.showCar1As0);
    EXPECT_EQ(p.saveLapTimes, stored.saveLapTimes);
    EXPECT_EQ(p.racePower, stored.racePower);
    EXPECT_EQ(p.qualifyingPower, stored.qualifyingPower);
    EXPECT_EQ(p.grip, stored.grip);
    EXPECT_EQ(p.carWeight, stored.carWeight);
    EXPECT_EQ(p.pitLaneSpeed, stored.pitLaneSpeed);
    EXPECT_EQ(p.noSpeedLimit, stored.noSpeedLimit);
    EXPECT_EQ(p.useTeamPower, stored.useTeamPower);
    EXPECT_EQ(p.aids, stored.aids);
}

TEST_F(SeasonTest, ASeasonBegunAtStartUpCarriesThePanelsInitialValues) {
    ASSERT_TRUE(NewSeason(ctx, doc));
    writeProfileString("Misc", "Year", "2005", doc.WorkingCopy);
    StoreGlobalSettings(ctx, doc);  // the panel still holds its initial values
    const std::pair<const char*, const char*> expected[] = {
        {"Year", "1994"}, {"Quick", "5"},   {"CWeight", "1313"},
        {"0as1", "0"},    {"SaveLap", "0"}, {"Aids", "11111110111111011111101001110100001"}};
    for (const auto& [key, value] : expected) EXPECT_EQ(readProfileString("Misc", key, doc.WorkingCopy), value) << key;
    const std::pair<const char*, const char*> player[] = {{"RPower", "780"},  {"QPower", "790"}, {"Grip", "198"},
                                                          {"Weight", "1313"}, {"Speed", "50"},   {"NoSpeed", "0"},
                                                          {"UseTeam", "0"}};
    for (const auto& [key, value] : player) EXPECT_EQ(readProfileString("Player", key, doc.WorkingCopy), value) << key;
}

TEST_F(SeasonTest, LoadGlobalSettingsKeepsTheControlForABadValueAndGoesOn) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;  // nullptr: key missing
        std::string message;
    } cases[] = {
        {"Misc", "Year", "2100", "The value \"2100\" of \"Misc\" \"Year\" is not a whole number from 1900 to 2099."},
        {"Misc", "Quick", "0", "The value \"0\" of \"Misc\" \"Quick\" is not a whole number from 1 to 100."},
        {"Misc", "0as1", "2", "The value \"2\" of \"Misc\" \"0as1\" is not a whole number from 0 to 1."},
        {"Player", "Grip", "abc", "The value \"abc\" of \"Player\" \"Grip\" is not a whole number from 0 to 1000."},
        {"Player", "Speed", "1.5", "The value \"1.5\" of \"Player\" \"Speed\" is not a whole number from 1 to 201."},
        {"Player", "RPower", "-1", "The value \"-1\" of \"Player\" \"RPower\" is not a whole number from 0 to 1579."},
        {"Player", "Weight", nullptr,
         "The value \"\" of \"Player\" \"Weight\" is not a whole number from 401 to 4000."},
    };
    for (const Case& c : cases) {
        std::string text = kSmallTemplate;
        std::string line = std::string(c.key) + "=";
        std::size_t at = text.find("\r\n" + line);
        ASSERT_NE(at, std::string::npos) << c.key;
        std::size_t end = text.find("\r\n", at + 2);
        text.replace(at + 2, end - at - 2, c.value ? line + c.value : std::string("Other=1"));
        // a later value changes too, so the test sees that loading went on
        text.replace(text.find("UseTeam=0"), 9, "UseTeam=1");
        writeFile(ctx.fileFolder() / "wc.lda", text);
        doc.WorkingCopy = ctx.fileFolder() / "wc.lda";
        doc.settingsPanel = GlobalSettings{};
        doc.settingsPanel.year = 1950;
        doc.settingsPanel.quickRaceLaps = 50;
        doc.settingsPanel.showCar1As0 = true;
        doc.settingsPanel.grip = 500;
        doc.settingsPanel.pitLaneSpeed = 99;
        doc.settingsPanel.racePower = 1000;
        doc.settingsPanel.carWeight = 2000;
        GlobalSettings before = doc.settingsPanel;
        auto bad = LoadGlobalSettings(ctx, doc);
        ASSERT_TRUE(bad.has_value()) << c.key;
        EXPECT_EQ(bad->message(), c.message);
        const GlobalSettings& p = doc.settingsPanel;
        const std::string key = c.key;
        EXPECT_EQ(p.year, key == "Year" ? before.year : 1994);
        EXPECT_EQ(p.quickRaceLaps, key == "Quick" ? before.quickRaceLaps : 5);
        EXPECT_EQ(p.showCar1As0, key == "0as1" ? before.showCar1As0 : false);
        EXPECT_EQ(p.grip, key == "Grip" ? before.grip : 198);
        EXPECT_EQ(p.pitLaneSpeed, key == "Speed" ? before.pitLaneSpeed : 50);
        EXPECT_EQ(p.racePower, key == "RPower" ? before.racePower : 780);
        EXPECT_EQ(p.carWeight, key == "Weight" ? before.carWeight : 1313);
        EXPECT_TRUE(p.useTeamPower) << c.key;
    }
}

TEST_F(SeasonTest, LoadGlobalSettingsReportsOnlyTheFirstBadValue) {
    writeFile(ctx.fileFolder() / "wc.lda", "#LF14\r\n[Misc]\r\nYear=x\r\n[Player]\r\nGrip=y\r\n");
    doc.WorkingCopy = ctx.fileFolder() / "wc.lda";
    auto bad = LoadGlobalSettings(ctx, doc);
    ASSERT_TRUE(bad.has_value());
    EXPECT_EQ(bad->key, "Year");
    EXPECT_EQ(doc.settingsPanel.aids, DriveHelpDefault());
}

TEST(Aids, TextAndGridConvertBothWays) {
    struct Case {
        std::string text;
        std::string stored;
    } cases[] = {
        {"", "11111110111111011111101001110100001"},  // GP2 defaults
        {"11111110111111011111101001110100001", "11111110111111011111101001110100001"},
        {"11111111111111111111", "11111111111111111111000000000000000"},  // 20 characters
        {"1x1 1O1-1", "101010101" + std::string(26, '0')},                // only "1" is on
        {std::string(40, '1'), std::string(35, '1')},
    };
    for (const Case& c : cases) EXPECT_EQ(AidsToText(TextToAids(c.text)), c.stored) << c.text;
}

TEST(Aids, GP2DefaultsOfTheSettingsPanel) {
    GlobalSettings initial;
    EXPECT_EQ(AidsToText(initial.aids), "11111110111111011111101001110100001");
    EXPECT_FALSE(initial.showCar1As0);
    GlobalSettings gp2 = GP2DefaultSettings();
    EXPECT_TRUE(gp2.showCar1As0);
    EXPECT_EQ(gp2.year, 1994);
    EXPECT_EQ(gp2.pitLaneSpeed, 50);
}

TEST_F(SeasonTest, ASeasonOpenedAndSavedUnchangedIsTheSameFile) {
    // written by the program: the template after a store of slot 2 and the settings
    random.values = {0.3, 0.6};
    ASSERT_TRUE(NewSeason(ctx, doc));
    doc.trackPanel.bigPicture = "/pics/big2.bmp";
    StoreTrackSlot(ctx, doc, 2);
    StoreGlobalSettings(ctx, doc);
    const std::string bytes = readFile(doc.WorkingCopy);
    const fs::path file = seasonFile("Season.lfs", bytes);

    SeasonDocument opened;
    opened.CurrentSlot = 2;
    OpenSeasonFile(ctx, opened, file);
    EXPECT_FALSE(ReloadPanels(ctx, opened).has_value());
    EXPECT_EQ(opened.trackPanel.trackFile, "");
    EXPECT_EQ(opened.trackPanel.bigPicture, "/pics/big2.bmp");
    fs::remove(file);  // so that the save has to write it (a changed file would be asked about)
    ASSERT_TRUE(SaveSeason(ctx, opened));
    EXPECT_EQ(readFile(file), bytes);
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(prompter.questions.empty());
}

TEST_F(SeasonTest, ASeasonWithoutTheFirstLineOpensAndSavesWithoutIt) {
    const std::string bytes = kSmallTemplate.substr(7);
    const fs::path file = seasonFile("NoHeader.lfs", bytes);
    OpenSeasonFile(ctx, doc, file);
    ReloadPanels(ctx, doc);
    ASSERT_TRUE(SaveSeason(ctx, doc));
    EXPECT_EQ(readFile(file), bytes);
}

TEST_F(SeasonTest, SaveStoresTheSlotOnDisplayAndTheSettingsFirst) {
    const fs::path file = seasonFile("S.lfs", kSmallTemplate);
    OpenSeasonFile(ctx, doc, file);
    doc.CurrentSlot = 1;
    ReloadPanels(ctx, doc);
    doc.trackPanel.name = "Monza GP";
    doc.settingsPanel.year = 2002;
    ASSERT_TRUE(SaveSeason(ctx, doc));
    EXPECT_EQ(readProfileString("Track 1", "Name", file), "Monza GP");
    EXPECT_EQ(readProfileString("Misc", "Year", file), "2002");
    EXPECT_EQ(readFile(file), readFile(doc.WorkingCopy));
}

TEST_F(SeasonTest, SaveWithoutACurrentSlotWritesNoSectionTrackZero) {
    const fs::path file = seasonFile("S.lfs", kSmallTemplate);
    OpenSeasonFile(ctx, doc, file);
    doc.trackPanel.name = "stray";
    ASSERT_TRUE(SaveSeason(ctx, doc));
    EXPECT_EQ(readFile(file).find("Track 0"), std::string::npos);
}

TEST_F(SeasonTest, SaveOfAnUntitledSeasonAsksForAName) {
    ASSERT_TRUE(NewSeason(ctx, doc));
    prompter.saveFiles = {std::nullopt, dir / "Test"};
    EXPECT_FALSE(SaveSeason(ctx, doc));  // cancelled
    EXPECT_EQ(doc.SeasonTitle, "");
    EXPECT_EQ(doc.SeasonPath, "");
    ASSERT_TRUE(SaveSeason(ctx, doc));
    ASSERT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(prompter.questions[1].kind, "save");
    EXPECT_EQ(doc.SeasonPath, (dir / "Test.lfs").string());
    EXPECT_EQ(doc.SeasonTitle, "Test.lfs");
    EXPECT_EQ(readFile(dir / "Test.lfs"), readFile(doc.WorkingCopy));
    EXPECT_EQ(recentName1(reg), "Test.lfs");
    EXPECT_EQ(recentPath1(reg), (dir / "Test.lfs").string());
    EXPECT_EQ(SeasonCaption(doc.SeasonTitle), "GP2 Lapforge v1.4 [Test.lfs]");
}

TEST_F(SeasonTest, AFailedSaveKeepsTheOldFileAndIsReported) {
    const fs::path file = seasonFile("S.lfs", kSmallTemplate);
    OpenSeasonFile(ctx, doc, file);
    doc.SeasonPath = (dir / "gone" / "S.lfs").string();
    EXPECT_FALSE(SaveSeason(ctx, doc));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Error");
    EXPECT_EQ(prompter.messages[0].icon, Icon::Critical);
    EXPECT_EQ(prompter.messages[0].text.rfind("Error Nr: 76\nError Description: ", 0), 0u);
    EXPECT_EQ(logText().rfind("12/14/2026 9:30:15 AM SaveSeason, Error Number: 76, Error Description: ", 0), 0u);

    // a folder in place of the file
    fs::create_directory(dir / "Folder.lfs");
    doc.SeasonPath = (dir / "Folder.lfs").string();
    EXPECT_FALSE(SaveSeason(ctx, doc));
    EXPECT_TRUE(fs::is_directory(dir / "Folder.lfs"));
}

TEST_F(SeasonTest, SaveAsAsksBeforeReplacingTheFileTheTypedNameCompletesTo) {
    const fs::path file = seasonFile("S.lfs", kSmallTemplate);
    const fs::path other = seasonFile("Other.lfs", "other season");
    for (Answer answer : {Answer::No, Answer::Yes}) {
        OpenSeasonFile(ctx, doc, file);
        prompter.messages.clear();
        prompter.answers = {answer};
        prompter.saveFiles = {dir / "Other"};
        EXPECT_EQ(SaveFileAs(ctx, doc), answer == Answer::Yes);
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text,
                  "The file " + other.string() + " already exists. Do you want to replace it?");
        EXPECT_TRUE(prompter.messages[0].defaultNo);
        EXPECT_EQ(readFile(other), answer == Answer::Yes ? std::string(kSmallTemplate) : "other season");
        EXPECT_EQ(doc.SeasonTitle, answer == Answer::Yes ? "Other.lfs" : "S.lfs");
    }
    // A new name, and a name typed in full (the file dialog asked about that one), are not asked about.
    prompter.messages.clear();
    prompter.saveFiles = {dir / "New", dir / "Other.lfs"};
    EXPECT_TRUE(SaveFileAs(ctx, doc));
    EXPECT_TRUE(SaveFileAs(ctx, doc));
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(fs::exists(dir / "New.lfs"));
}

TEST_F(SeasonTest, AFailedSaveAsKeepsTheSeasonsFile) {
    const fs::path file = seasonFile("S.lfs", kSmallTemplate);
    OpenSeasonFile(ctx, doc, file);
    fs::create_directory(dir / "Folder.lfs");
    prompter.saveFiles = {dir / "Folder.lfs"};
    EXPECT_FALSE(SaveFileAs(ctx, doc));
    EXPECT_EQ(doc.SeasonPath, file.string());
    EXPECT_EQ(doc.SeasonTitle, "S.lfs");
    EXPECT_NE(logText().find(" SaveFileAs , Error Number: 70, Error Description: "), std::string::npos);
}

TEST_F(SeasonTest, OpenFileReplacesTheWorkingCopy) {
    random.values = {0.1, 0.2};
    ASSERT_TRUE(NewSeason(ctx, doc));
    const fs::path old = doc.WorkingCopy;
    const fs::path file = seasonFile("Spa.lfs", kSmallTemplate);
    doc.ImportedTracks = true;
    doc.markChanged();
    prompter.openFiles = {file};
    ASSERT_TRUE(OpenFile(ctx, doc));
    EXPECT_EQ(prompter.questions[0].kind, "open");
    EXPECT_EQ(prompter.questions[0].detail, "GP2 Lapforge Files (*.lfs)|*.lfs|All Files (*.*)|*.*");
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(doc.WorkingCopy, ctx.fileFolder() / "lf14100.lda");
    EXPECT_EQ(doc.SeasonPath, file.string());
    EXPECT_EQ(doc.SeasonTitle, "Spa.lfs");
    EXPECT_FALSE(doc.ImportedTracks);
    EXPECT_EQ(recentName1(reg), "Spa.lfs");

    // a following save copies back without asking for a folder
    ASSERT_TRUE(SaveSeason(ctx, doc));
    EXPECT_EQ(prompter.questions.size(), 1u);
    EXPECT_TRUE(prompter.messages.empty());
}

// Only a season begun anew or opened from the command line starts unchanged:
// File > Open keeps the mark, which the save prompt consults again once an
// import from GP2 has made the season untitled.
TEST_F(SeasonTest, OpenFileKeepsTheChangedMark) {
    ASSERT_TRUE(NewSeason(ctx, doc));
    prompter.openFiles = {seasonFile("Spa.lfs", kSmallTemplate), seasonFile("Imola.lfs", kSmallTemplate)};
    doc.markChanged();
    ASSERT_TRUE(OpenFile(ctx, doc));
    EXPECT_TRUE(doc.isChanged());
    doc.markUnchanged();
    ASSERT_TRUE(OpenFile(ctx, doc));
    EXPECT_FALSE(doc.isChanged());
}

TEST_F(SeasonTest, CancelledOrFailedOpenKeepsTheSeason) {
    random.values = {0.1, 0.2};
    ASSERT_TRUE(NewSeason(ctx, doc));
    const SeasonDocument before = doc;
    prompter.openFiles = {std::nullopt, dir / "missing.lfs"};
    EXPECT_FALSE(OpenFile(ctx, doc));
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_FALSE(OpenFile(ctx, doc));
    EXPECT_EQ(doc.WorkingCopy, before.WorkingCopy);
    EXPECT_TRUE(fs::exists(doc.WorkingCopy));
    EXPECT_EQ(doc.SeasonPath, "");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text.rfind("Error Nr: 53\n", 0), 0u);
    EXPECT_NE(logText().find(" OpenFile, Error Number: 53, Error Description: "), std::string::npos);
}

TEST_F(SeasonTest, OpenCommandFileTakesTheTitleAfterTheLastSeparator) {
    fs::create_directories(dir / "Seasons");
    const fs::path file = seasonFile("Seasons/Test.lfs", kSmallTemplate);
    doc.markChanged();
    ASSERT_TRUE(OpenCommandFile(ctx, doc, file.string()));
    EXPECT_EQ(doc.SeasonTitle, "Test.lfs");
    EXPECT_EQ(doc.SeasonPath, file.string());
    EXPECT_FALSE(doc.isChanged());
    EXPECT_EQ(readFile(doc.WorkingCopy), kSmallTemplate);
    EXPECT_EQ(recentPath1(reg), file.string());
}

TEST_F(SeasonTest, AFailedCommandFileIsReportedAndANewSeasonBegins) {
    EXPECT_FALSE(OpenCommandFile(ctx, doc, (dir / "missing.lfs").string()));
    EXPECT_NE(logText().find(" OpenCommandFile, Error Number: 53, "), std::string::npos);
    EXPECT_EQ(readFile(doc.WorkingCopy), kSmallTemplate);
    EXPECT_EQ(doc.SeasonTitle, "");
    EXPECT_EQ(doc.SeasonPath, "");
}

class ImportedTracksTest : public SeasonTest {
protected:
    fs::path target;
    void SetUp() override {
        SeasonTest::SetUp();
        ctx.gp2Folder = dir / "GP2";
        fs::create_directories(ctx.gp2Folder / "CIRCUITS");
        for (int n = 1; n <= 16; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "F1CT%02d.DAT", n);
            writeFile(ctx.gp2Folder / "CIRCUITS" / name, "circuit " + std::to_string(n));
        }
        target = dir / "Tracks";
        fs::create_directories(target);
        ASSERT_TRUE(NewSeason(ctx, doc));
        for (int n = 1; n <= 16; ++n) {
            writeProfileString(trackSection(n), "Name", "Track" + std::to_string(n), doc.WorkingCopy);
            char path[64];
            std::snprintf(path, sizeof path, "f1ct%02d.dat", n);
            writeProfileString(trackSection(n), "TPath", (ctx.gp2Folder / "CIRCUITS" / path).string(), doc.WorkingCopy);
        }
        doc.ImportedTracks = true;
    }
};

TEST_F(ImportedTracksTest, TracksMoveOutOfTheGP2FolderAndAnExistingNameGetsLF) {
    writeProfileString("Track 1", "Name", "Monza", doc.WorkingCopy);
    writeFile(target / "Monza.dat", "someone else's Monza");
    writeFile(target / "LFMonza.dat", "replaced");
    doc.SeasonPath = (dir / "S.lfs").string();
    doc.SeasonTitle = "S.lfs";
    prompter.answers = {Answer::OK, Answer::Yes};
    prompter.folders = {target};
    ASSERT_TRUE(SaveSeason(ctx, doc));
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[1].text,
              "The file " + (target / "LFMonza.dat").string() + " already exists. Do you want to replace it?");
    EXPECT_EQ(prompter.messages[1].buttons, Buttons::YesNo);
    EXPECT_EQ(prompter.messages[0].text,
              "You have imported data in this file, please select a destination directory for the imported "
              "tracks. The track files will have the same name as the track.");
    EXPECT_EQ(prompter.messages[0].buttons, Buttons::OKCancel);
    EXPECT_EQ(prompter.messages[0].icon, Icon::None);
    EXPECT_EQ(prompter.messages[0].title, "GP2 Lapforge");
    EXPECT_EQ(prompter.questions[0].title, "Select Track Directory");
    EXPECT_EQ(readFile(target / "Monza.dat"), "someone else's Monza");
    EXPECT_EQ(readFile(target / "LFMonza.dat"), "circuit 1");
    EXPECT_EQ(readProfileString("Track 1", "TPath", doc.WorkingCopy), (target / "LFMonza.dat").string());
    EXPECT_EQ(readFile(target / "Track16.dat"), "circuit 16");
    EXPECT_EQ(readProfileString("Track 16", "TPath", doc.WorkingCopy), (target / "Track16.dat").string());
    EXPECT_FALSE(doc.ImportedTracks);
    EXPECT_EQ(readFile(dir / "S.lfs"), readFile(doc.WorkingCopy));
}

TEST_F(ImportedTracksTest, CancelSavesNothingAndKeepsTheFlag) {
    prompter.answers = {Answer::Cancel, Answer::OK};
    prompter.folders = {std::nullopt};
    EXPECT_FALSE(SaveSeason(ctx, doc));
    EXPECT_FALSE(SaveSeason(ctx, doc));  // folder dialog cancelled
    EXPECT_TRUE(doc.ImportedTracks);
    EXPECT_EQ(prompter.questions.size(), 1u);
    EXPECT_TRUE(fs::is_empty(target));
}

TEST_F(ImportedTracksTest, NamesThatAreNoPlainFileNameAreRefusedAndReported) {
    const char* refused[] = {"a/b", "a\\b", "C:x", ".", "..", "", "tab\there"};
    for (int i = 0; i < 7; ++i) writeProfileString(trackSection(i + 1), "Name", refused[i], doc.WorkingCopy);
    fs::remove(ctx.gp2Folder / "CIRCUITS" / "F1CT09.DAT");
    doc.SeasonPath = (dir / "S.lfs").string();
    doc.SeasonTitle = "S.lfs";
    prompter.answers = {Answer::OK};
    prompter.folders = {target};
    EXPECT_FALSE(SaveSeason(ctx, doc));
    EXPECT_TRUE(doc.ImportedTracks);
    EXPECT_FALSE(fs::exists(dir / "S.lfs"));
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(readProfileString(trackSection(n), "TPath", doc.WorkingCopy).find(target.string()),
                  std::string::npos);
    }
    EXPECT_EQ(readFile(target / "Track8.dat"), "circuit 8");
    EXPECT_FALSE(fs::exists(target / "Track9.dat"));
    EXPECT_FALSE(fs::exists(dir / "a"));
    ASSERT_EQ(prompter.messages.size(), 2u);
    const std::string& box = prompter.messages[1].text;
    EXPECT_EQ(box.rfind("Error Nr: 52\nError Description: Not every imported track was copied. Slot 1: the track "
                        "name \"a/b\" is not a plain file name.",
                        0),
              0u)
        << box;
    for (const char* slot :
         {"Slot 2:", "Slot 3:", "Slot 4:", "Slot 5:", "Slot 6:", "Slot 7:", "Slot 9: File not found"})
        EXPECT_NE(box.find(slot), std::string::npos) << slot;
    EXPECT_EQ(box.find("Slot 8"), std::string::npos);
    EXPECT_NE(logText().find(" SaveImportedTracks, Error Number: 52, "), std::string::npos);
}

TEST_F(ImportedTracksTest, AFolderGivenRelativeToTheWorkingFolderGivesFullTrackPaths) {
    doc.SeasonPath = (dir / "S.lfs").string();
    doc.SeasonTitle = "S.lfs";
    prompter.answers = {Answer::OK};
    prompter.folders = {fs::relative(target, fs::current_path())};
    ASSERT_TRUE(prompter.folders[0]->is_relative());
    ASSERT_TRUE(SaveSeason(ctx, doc));
    EXPECT_EQ(readProfileString("Track 3", "TPath", doc.WorkingCopy), (target / "Track3.dat").string());
}

TEST_F(ImportedTracksTest, AnUntitledSeasonGoesOnToSaveAs) {
    prompter.answers = {Answer::OK};
    prompter.folders = {target};
    prompter.saveFiles = {dir / "Imported.lfs"};
    ASSERT_TRUE(SaveFileAs(ctx, doc));
    EXPECT_EQ(doc.SeasonTitle, "Imported.lfs");
    EXPECT_EQ(readFile(dir / "Imported.lfs"), readFile(doc.WorkingCopy));
}

TEST_F(ImportedTracksTest, SlotsThatHoldAnotherTrackKeepIt) {
    const std::string own = (dir / "Own.dat").string();
    writeFile(own, "own track");
    writeProfileString("Track 3", "TPath", own, doc.WorkingCopy);
    // GP2's circuit of another slot is another track for this slot.
    writeProfileString("Track 4", "TPath", (ctx.gp2Folder / "CIRCUITS" / "F1CT05.DAT").string(), doc.WorkingCopy);
    doc.SeasonPath = (dir / "S.lfs").string();
    doc.SeasonTitle = "S.lfs";
    prompter.answers = {Answer::OK};
    prompter.folders = {target};
    ASSERT_TRUE(SaveSeason(ctx, doc));
    EXPECT_EQ(readProfileString("Track 3", "TPath", doc.WorkingCopy), own);
    EXPECT_EQ(readProfileString("Track 4", "TPath", doc.WorkingCopy),
              (ctx.gp2Folder / "CIRCUITS" / "F1CT05.DAT").string());
    EXPECT_FALSE(fs::exists(target / "Track3.dat"));
    EXPECT_FALSE(fs::exists(target / "Track4.dat"));
    EXPECT_EQ(readFile(target / "Track2.dat"), "circuit 2");
    EXPECT_FALSE(doc.ImportedTracks);
}

TEST_F(ImportedTracksTest, AnExistingLFFileIsReplacedOnlyWhenTheUserSaysYes) {
    struct Case {
        Answer answer;
        std::string lfMonza;
        bool saved;
    } cases[] = {{Answer::Yes, "circuit 1", true}, {Answer::No, "keep me", false}};
    for (const Case& c : cases) {
        fs::remove_all(target);
        SetUp();
        writeProfileString("Track 1", "Name", "Monza", doc.WorkingCopy);
        writeFile(target / "Monza.dat", "Monza");
        writeFile(target / "LFMonza.dat", "keep me");
        doc.SeasonPath = (dir / "S.lfs").string();
        doc.SeasonTitle = "S.lfs";
        fs::remove(dir / "S.lfs");
        prompter.messages.clear();
        prompter.answers = {Answer::OK, c.answer};
        prompter.folders = {target};
        EXPECT_EQ(SaveSeason(ctx, doc), c.saved);
        EXPECT_EQ(readFile(target / "LFMonza.dat"), c.lfMonza);
        EXPECT_EQ(fs::exists(dir / "S.lfs"), c.saved);
        EXPECT_EQ(doc.ImportedTracks, !c.saved);
        EXPECT_EQ(readFile(target / "Track2.dat"), "circuit 2");
        EXPECT_EQ(readProfileString("Track 2", "TPath", doc.WorkingCopy), (target / "Track2.dat").string());
        if (!c.saved) {
            EXPECT_EQ(readProfileString("Track 1", "TPath", doc.WorkingCopy),
                      (ctx.gp2Folder / "CIRCUITS" / "f1ct01.dat").string());
            ASSERT_EQ(prompter.messages.size(), 3u);
            EXPECT_EQ(prompter.messages[2].text,
                      "Not every imported track was copied, so the season was not saved. Slot 1: " +
                          (target / "LFMonza.dat").string() +
                          " was kept. Save again to copy the remaining tracks under other names or into another "
                          "folder.");
            EXPECT_EQ(prompter.messages[2].icon, Icon::Information);
        }
    }
}

TEST_F(ImportedTracksTest, ThePanelOfTheCurrentSlotShowsItsCopy) {
    doc.CurrentSlot = 2;
    LoadTrackSlot(ctx, doc, 2);
    doc.SeasonPath = (dir / "S.lfs").string();
    doc.SeasonTitle = "S.lfs";
    prompter.answers = {Answer::OK};
    prompter.folders = {target};
    ASSERT_TRUE(SaveSeason(ctx, doc));
    EXPECT_EQ(doc.trackPanel.trackFile, (target / "Track2.dat").string());
    StoreTrackSlot(ctx, doc, 2);
    EXPECT_EQ(readProfileString("Track 2", "TPath", doc.WorkingCopy), (target / "Track2.dat").string());
}

TEST_F(ImportedTracksTest, ASaveThatFailedPartWayCopiesOnlyWhatIsLeftNextTime) {
    fs::rename(ctx.gp2Folder / "CIRCUITS" / "F1CT09.DAT", dir / "F1CT09.DAT");
    doc.SeasonPath = (dir / "S.lfs").string();
    doc.SeasonTitle = "S.lfs";
    prompter.answers = {Answer::OK};
    prompter.folders = {target};
    EXPECT_FALSE(SaveSeason(ctx, doc));
    EXPECT_TRUE(doc.ImportedTracks);
    EXPECT_EQ(readProfileString("Track 1", "TPath", doc.WorkingCopy), (target / "Track1.dat").string());
    EXPECT_EQ(readProfileString("Track 9", "TPath", doc.WorkingCopy),
              (ctx.gp2Folder / "CIRCUITS" / "f1ct09.dat").string());

    fs::rename(dir / "F1CT09.DAT", ctx.gp2Folder / "CIRCUITS" / "F1CT09.DAT");
    prompter.messages.clear();
    prompter.answers = {Answer::OK};
    prompter.folders = {target};
    ASSERT_TRUE(SaveSeason(ctx, doc));
    EXPECT_EQ(prompter.messages.size(), 1u);  // no question about a file to replace
    EXPECT_EQ(readProfileString("Track 1", "TPath", doc.WorkingCopy), (target / "Track1.dat").string());
    EXPECT_EQ(readProfileString("Track 9", "TPath", doc.WorkingCopy), (target / "Track9.dat").string());
    EXPECT_FALSE(fs::exists(target / "LFTrack1.dat"));
    EXPECT_FALSE(doc.ImportedTracks);
    EXPECT_EQ(readFile(dir / "S.lfs"), readFile(doc.WorkingCopy));
}

TEST(PlainFileName, Rules) {
    for (const char* ok : {"Monza", "Spa 1998", "N\xFCrburgring", "a.b", "..."}) EXPECT_TRUE(isPlainFileName(ok)) << ok;
    for (const char* no : {"", ".", "..", "a/b", "a\\b", "C:", "x\ny", "\x7F"}) EXPECT_FALSE(isPlainFileName(no)) << no;
}

// A file that is no season is said so, stays closed and is not added to the
// recent files; the season that was open stays open, unchanged.  The same
// rule as the command line's (notASeason).
TEST_F(SeasonTest, OpenRefusesAFileThatIsNoSeasonAndKeepsTheSeason) {
    random.values = {0.1, 0.2, 0.3};
    ASSERT_TRUE(NewSeason(ctx, doc));
    const fs::path open = seasonFile("Open.lfs", kSmallTemplate);
    OpenSeasonFile(ctx, doc, open);
    doc.markUnchanged();
    const std::string workingCopy = readFile(doc.WorkingCopy);
    const struct {
        const char* name;
        std::string bytes;
        std::string why;
    } files[] = {
        {"random.lfs", noiseBytes(64 << 10, 3), "it holds bytes that are no text."},
        {"zeros.lfs", std::string(100 << 10, '\0'), "it holds bytes that are no text."},
        {"empty.lfs", "", "it has none of the sections [Track 1] to [Track 16], [Misc] and [Player]."},
        {"big.lfs", "[Misc]\r\n" + std::string(kSeasonFileLimit, ';'),
         "it holds 2.0 MB, and a season file holds at most 2 MB."},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const fs::path file = seasonFile(f.name, f.bytes);
        const std::string message = file.string() + " is not a season file: " + f.why;
        EXPECT_EQ(notASeason(file), message);
        prompter.messages.clear();
        prompter.openFiles = {file};
        EXPECT_FALSE(OpenFile(ctx, doc));
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, message);
        EXPECT_EQ(doc.SeasonPath, open.string());
        EXPECT_EQ(readFile(doc.WorkingCopy), workingCopy);
        EXPECT_FALSE(doc.isChanged());
        EXPECT_EQ(recentPath1(reg), open.string());

        // The same file in the recent list.
        prompter.messages.clear();
        EXPECT_EQ(OpenRecent(ctx, doc, 2, RecentEntry{f.name, file.string()}), RecentOpenResult::Failed);
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, message);
        EXPECT_EQ(doc.SeasonPath, open.string());
        EXPECT_EQ(recentPath1(reg), open.string());
        EXPECT_EQ(std::distance(fs::directory_iterator(ctx.fileFolder()), fs::directory_iterator()), 1);
    }
    EXPECT_EQ(logText(), "");
}

// Every season the program writes is one, and so is a file of one section.
TEST_F(SeasonTest, EverySeasonTheProgramWritesIsASeason) {
    EXPECT_EQ(notASeason(seasonFile("small.lfs", kSmallTemplate)), "");
    EXPECT_EQ(notASeason(ctx.appFolder / "Mall.lda"), "");
    EXPECT_EQ(notASeason(executableFolder() / "Mall.lda"), "");
    for (const char* text : {"[track 7]\r\n", "  [MISC]  \n", "[Player]", "; note\r\n[Misc]\r\nYear=1994\r\n"}) {
        EXPECT_EQ(notASeason(seasonFile("one.lfs", text)), "") << text;
    }
    EXPECT_EQ(notASeason(dir / "missing.lfs"), "");  // its reader says it is missing
}

}  // namespace
}  // namespace lapforge::test
