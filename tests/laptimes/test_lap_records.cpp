// SPDX-License-Identifier: GPL-3.0-or-later
#include "laptimes/lap_records.h"

#include "laptimes/lap_records_presenter.h"
#include "platform/error.h"
#include "platform/ini_file.h"
#include "season/season_file.h"
#include "support/fakes.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lapforge {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// Remembers the default answer of each input box as well.
class PromptRecorder : public test::ScriptedPrompter {
public:
    // Collects each input box's default text in call order, so a test can check what the box
    // offered.
    std::vector<std::string> inputDefaults;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override {
        // Records the default first, then hands over to ScriptedPrompter so the scripted inputs
        // still answer.
        inputDefaults.push_back(defaultText);
        return ScriptedPrompter::inputBox(prompt, title, defaultText);
    }
};

// The season file has INI-style sections ended by CR LF. Slot 3 has times and drivers but no dates
// or teams, slot 7 has a complete qualifying record and no race record, and [Misc] must survive
// record writes untouched.
const char* const kWorkingCopy =
    "#LF14\r\n"
    "[Track 3]\r\n"
    "TPath=/tracks/Imola.dat\r\n"
    "Name=Imola\r\n"
    "QTime=1:20.000\r\n"
    "QDriver=Old Q\r\n"
    "RTime=1:30.000\r\n"
    "RDriver=Old R\r\n"
    "[Track 7]\r\n"
    "TPath=/tracks/Monaco.dat\r\n"
    "Name=Monaco\r\n"
    "QTime=1:19.000\r\n"
    "QDate=1990-05-27\r\n"
    "QDriver=Senna\r\n"
    "QTeam=McLaren\r\n"
    "[Misc]\r\n"
    "Year=1994\r\n";

// Each line holds time;date;type;driver;team;track. The position strings passed to DropTime count
// from "1", so "1" is the Imola race, "2" the Monaco qualifying lap, "3" the Spa line typed "race"
// and "4" a line that is no record.
const char* const kDatabase =
    "1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola\r\n"
    "1:18.002;1998-05-24;Qual;Hakkinen;McLaren;Monaco\r\n"
    "1:50.500;1997-08-24;race;Alesi;Benetton;Spa\r\n"
    "a line typed by hand\r\n";

// ctx and prompter come from BasicTestApp, which is built over a TempDir and the PromptRecorder
// above.
class LapRecordsTest : public ::testing::Test, protected test::BasicTestApp<test::TempDir, PromptRecorder> {
protected:
    SeasonDocument doc;

    // Every test starts from these two files: the working copy in ctx.fileFolder() and Time.lda in
    // ctx.appFolder.
    void SetUp() override {
        fs::create_directories(ctx.fileFolder());
        doc.WorkingCopy = ctx.fileFolder() / "lf14123.lda";
        writeFile(doc.WorkingCopy, kWorkingCopy);
        writeFile(ctx.appFolder / "Time.lda", kDatabase);
    }

    // Reads the stored value from the working copy, not from the panel, so the checks see what was
    // written.
    std::string key(int slot, const char* name) { return readProfileString(trackSection(slot), name, doc.WorkingCopy); }

    // The four values of a slot's record: time|date|driver|team.
    std::string record(int slot, char kind) {
        // For example, record(3, 'R') reads RTime, RDate, RDriver and RTeam. Missing keys read as
        // empty, which gives "1:30.000||Old R|".
        const std::string k(1, kind);
        return key(slot, (k + "Time").c_str()) + "|" + key(slot, (k + "Date").c_str()) + "|" +
               key(slot, (k + "Driver").c_str()) + "|" + key(slot, (k + "Team").c_str());
    }

    void showSlot(int n) {
        // Sets the current slot, then LoadTrackSlot fills doc.trackPanel from slot n.
        doc.CurrentSlot = n;
        LoadTrackSlot(ctx, doc, n);
    }
};

TEST_F(LapRecordsTest, SavingASlotRecordAppendsItWithTheTrackName) {
    showSlot(7);
    doc.trackPanel.raceTime = "1:21.500";
    doc.trackPanel.raceDate = "1994-05-15";
    doc.trackPanel.raceDriver = "Drevanholt";
    doc.trackPanel.raceTeam = "Microprose";
    // Both kinds take the track name from the panel, Monaco here, and the race fields take what
    // the test typed. Saving qualifying twice appends two identical lines: nothing is merged or
    // deduplicated.
    SaveSlotRecord(ctx, doc.trackPanel, RecordKind::Qualifying);
    SaveSlotRecord(ctx, doc.trackPanel, RecordKind::Race);
    SaveSlotRecord(ctx, doc.trackPanel, RecordKind::Qualifying);
    EXPECT_EQ(readFile(ctx.appFolder / "Time.lda"), std::string(kDatabase) +
                                                        "1:19.000;1990-05-27;Qual;Senna;McLaren;Monaco\r\n"
                                                        "1:21.500;1994-05-15;Race;Drevanholt;Microprose;Monaco\r\n"
                                                        "1:19.000;1990-05-27;Qual;Senna;McLaren;Monaco\r\n");
}

TEST_F(LapRecordsTest, AnEmptyRecordIsSavedUnchecked) {
    writeFile(ctx.appFolder / "Time.lda", "");
    // An empty SlotData writes six fields that are all empty except the type. The time and date
    // are not validated.
    SaveSlotRecord(ctx, SlotData{}, RecordKind::Race);
    EXPECT_EQ(readFile(ctx.appFolder / "Time.lda"), ";;Race;;;\r\n");
}

TEST_F(LapRecordsTest, ARaceRowDroppedOnAnotherSlotLeavesThePanelOnTheShownSlot) {
    showSlot(3);
    // This name has not been stored yet. The drop stores the shown slot first, which is how slot
    // 3's Name in the file becomes "Imola typed".
    doc.trackPanel.name = "Imola typed";  // not yet stored
    // One Yes answers the single question about putting a record on a slot with another track.
    prompter.answers = {Answer::Yes};     // Imola's time on Monaco's slot
    EXPECT_EQ(DropTime(ctx, doc, "1", "t17"), DropResult::Stored);

    // Slot 7 gets the dropped race record while its qualifying record and name stay.
    EXPECT_EQ(record(7, 'R'), "1:24.145|1999-06-19|M. Schumacher|Ferrari");
    EXPECT_EQ(record(7, 'Q'), "1:19.000|1990-05-27|Senna|McLaren");
    EXPECT_EQ(key(7, "Name"), "Monaco");
    EXPECT_EQ(key(3, "Name"), "Imola typed");
    EXPECT_EQ(doc.CurrentSlot, 3);
    EXPECT_EQ(doc.trackPanel.name, "Imola typed");
    // The panel still shows slot 3's own race driver: dropping on another slot does not reload the
    // panel.
    EXPECT_EQ(doc.trackPanel.raceDriver, "Old R");
    EXPECT_EQ(prompter.messages.size(), 1u);
}

TEST_F(LapRecordsTest, ARecordOfAnotherTrackIsPutOnASlotOnlyWhenTheUserSaysSo) {
    showSlot(3);
    const struct {
        Answer answer;
        DropResult result;
        const char* record;
    } cases[] = {
        {Answer::No, DropResult::Declined, "|||"},
        {Answer::Yes, DropResult::Stored, "1:24.145|1999-06-19|M. Schumacher|Ferrari"},
    };
    for (const auto& c : cases) {
        prompter.messages.clear();
        prompter.answers = {c.answer};
        EXPECT_EQ(DropTime(ctx, doc, "1", "t17"), c.result);  // Imola's race lap on Monaco's slot
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text,
                  "This lap time was set at Imola, but slot 7 holds Monaco. Put it on slot 7 all the same? Its "
                  "record there is replaced.");
        // The question makes No the default button.
        EXPECT_TRUE(prompter.messages[0].defaultNo);
        EXPECT_EQ(record(7, 'R'), c.record);
        EXPECT_EQ(doc.CurrentSlot, 3);
        EXPECT_EQ(doc.trackPanel.name, "Imola");
    }
    // The slot's own track, however its name is written, and an empty slot are not asked about.
    writeProfileString("Track 7", "Name", " MONACO ", doc.WorkingCopy);
    prompter.messages.clear();
    EXPECT_EQ(DropTime(ctx, doc, "2", "t17"), DropResult::Stored);
    // Slot 9 has no section in the working copy.
    EXPECT_EQ(DropTime(ctx, doc, "2", "t19"), DropResult::Stored);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(LapRecordsTest, TheRecordGoesToTheFieldsOfItsType) {
    struct Case {
        const char* pos;
        const char* target;
        int slot;
        char kind;
        const char* expected;
    };
    // The record's type picks the Q or R keys. The position " 2 " with spaces is accepted. Targets
    // with a suffix, "t26-BPic" and "t11-Track", still pick slots 16 and 1.
    const Case cases[] = {
        {"2", "t17", 7, 'Q', "1:18.002|1998-05-24|Hakkinen|McLaren"},
        {"3", "t13", 3, 'R', "1:50.500|1997-08-24|Alesi|Benetton"},  // "race" is no "Qual"
        {"1", "t26-BPic", 16, 'R', "1:24.145|1999-06-19|M. Schumacher|Ferrari"},
        {" 2 ", "t11-Track", 1, 'Q', "1:18.002|1998-05-24|Hakkinen|McLaren"},
    };
    // Only the Spa line dropped on Imola's slot 3 crosses tracks. The other targets hold the same
    // track or no section, so one answer is enough.
    prompter.answers = {Answer::Yes};  // Spa's time on Imola's slot
    for (const Case& c : cases) {
        EXPECT_EQ(DropTime(ctx, doc, c.pos, c.target), DropResult::Stored) << c.target;
        EXPECT_EQ(record(c.slot, c.kind), c.expected) << c.target;
    }
}

TEST_F(LapRecordsTest, ADropWithoutACurrentSlotLeavesThePanelShowingTheTarget) {
    prompter.answers = {Answer::Yes};  // Monaco's time on Imola's slot
    // With CurrentSlot 0 no slot is stored first. The panel then shows target slot 3 with the new
    // qualifying driver and its old race driver, while CurrentSlot stays 0.
    EXPECT_EQ(DropTime(ctx, doc, "2", "t13"), DropResult::Stored);
    EXPECT_EQ(record(3, 'Q'), "1:18.002|1998-05-24|Hakkinen|McLaren");
    EXPECT_EQ(doc.CurrentSlot, 0);
    EXPECT_EQ(doc.trackPanel.name, "Imola");
    EXPECT_EQ(doc.trackPanel.qualifyingDriver, "Hakkinen");
    EXPECT_EQ(doc.trackPanel.raceDriver, "Old R");
}

TEST_F(LapRecordsTest, ADropOnTheShownSlotShowsTheNewRecord) {
    showSlot(7);
    prompter.answers = {Answer::Yes};  // Imola's time on Monaco's slot
    EXPECT_EQ(DropTime(ctx, doc, "1", "t17"), DropResult::Stored);
    EXPECT_EQ(doc.CurrentSlot, 7);
    // Dropping on the shown slot reloads the panel, so it shows the new race time next to the
    // unchanged qualifying driver.
    EXPECT_EQ(doc.trackPanel.raceTime, "1:24.145");
    EXPECT_EQ(doc.trackPanel.qualifyingDriver, "Senna");
}

TEST_F(LapRecordsTest, ADropOutsideASlotStoresOnlyTheShownSlot) {
    // Neither "" nor "r" names a slot. The shown slot is still stored, so the typed Country
    // reaches the file, but no record changes and a plain OK notice is shown.
    for (const char* target : {"", "r"}) {
        showSlot(3);
        doc.trackPanel.country = "Italy";
        prompter.messages.clear();
        const std::string before = readFile(doc.WorkingCopy);
        EXPECT_EQ(DropTime(ctx, doc, "1", target), DropResult::NoTarget) << target;
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, "You can't drop this here");
        EXPECT_EQ(prompter.messages[0].buttons, Buttons::OK);
        EXPECT_EQ(prompter.messages[0].icon, Icon::None);
        EXPECT_EQ(prompter.messages[0].title, "Lapforge");
        EXPECT_EQ(key(3, "Country"), "Italy");
        EXPECT_EQ(doc.CurrentSlot, 3);
        EXPECT_EQ(record(3, 'R'), "1:30.000||Old R|");
    }
}

TEST_F(LapRecordsTest, AFailedDropIsReportedAndChangesNothingButTheStoreOfTheShownSlot) {
    struct Case {
        const char* data;
        const char* logged;
    };
    // "abc" and "" are no number: 13. "0" and "5" fall outside positions 1 to 4: 62. A number too
    // large gives 6. "4" is the line that is no record: 5.
    const Case cases[] = {
        {"abc", " DropTime, Error Number: 13, Error Description: Type mismatch\r\n"},
        {"", " DropTime, Error Number: 13, Error Description: Type mismatch\r\n"},
        {"0", " DropTime, Error Number: 62, Error Description: Input past end of file\r\n"},
        {"5", " DropTime, Error Number: 62, Error Description: Input past end of file\r\n"},
        {"99999999999", " DropTime, Error Number: 6, Error Description: Overflow\r\n"},
        {"4", " DropTime, Error Number: 5, Error Description: Invalid procedure call or argument\r\n"},
    };
    showSlot(3);
    // Stores first, so the file already holds what the failed drop will store, and the whole-file
    // comparison below shows nothing else changed.
    StoreTrackSlot(ctx, doc, 3);
    const std::string season = readFile(doc.WorkingCopy);
    const SlotData panel = doc.trackPanel;
    for (const Case& c : cases) {
        // The log is removed for each case, so it holds exactly the one line written for this
        // drop.
        fs::remove(ctx.logFile());
        prompter.messages.clear();
        EXPECT_EQ(DropTime(ctx, doc, c.data, "t17"), DropResult::Failed) << c.data;
        // The timestamp is a fixed literal, so the test app's clock must give the same time on
        // every run.
        EXPECT_EQ(readFile(ctx.logFile()), std::string("12/14/2026 9:30:15 AM") + c.logged);
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].title, "Error");
        EXPECT_EQ(prompter.messages[0].icon, Icon::Critical);
        EXPECT_EQ(readFile(doc.WorkingCopy), season) << c.data;
        EXPECT_EQ(doc.CurrentSlot, 3);
        EXPECT_EQ(doc.trackPanel.name, panel.name);
        EXPECT_EQ(doc.trackPanel.raceDriver, panel.raceDriver);
    }
    // After the loop messages[0] belongs to the last case, "4". Its dialog puts the number,
    // description and source on separate lines.
    EXPECT_EQ(prompter.messages[0].text,
              "Error Nr: 5\nError Description: Invalid procedure call or argument\nError Source: DropTime");
    // No failed drop writes the database.
    EXPECT_EQ(readFile(ctx.appFolder / "Time.lda"), kDatabase);
}

TEST_F(LapRecordsTest, ResetWritesTheRecordsOfAllSixteenSlots) {
    prompter.inputs.push_back("3:00.000");
    EXPECT_TRUE(ResetRecords(ctx, doc));
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].kind, "input");
    EXPECT_EQ(prompter.questions[0].detail, "Set all records to:");
    EXPECT_EQ(prompter.questions[0].title, "Reset Records");
    // The box offered "3:00.000" as its default.
    EXPECT_EQ(prompter.inputDefaults, std::vector<std::string>{"3:00.000"});
    for (int n = 1; n <= 16; ++n) {
        // Every slot from 1 to 16 gets both records with the typed time and the same date, driver
        // and team. None of the slots' old values is kept.
        EXPECT_EQ(record(n, 'Q'), "3:00.000|2026-12-14|Drevanholt|Microprose") << n;
        EXPECT_EQ(record(n, 'R'), "3:00.000|2026-12-14|Drevanholt|Microprose") << n;
    }
    const std::string season = readFile(doc.WorkingCopy);
    // Existing keys are rewritten in place, missing ones added in this order.
    EXPECT_NE(season.find("[Track 3]\r\n"
                          "TPath=/tracks/Imola.dat\r\n"
                          "Name=Imola\r\n"
                          "QTime=3:00.000\r\n"
                          "QDriver=Drevanholt\r\n"
                          "RTime=3:00.000\r\n"
                          "RDriver=Drevanholt\r\n"
                          "QTeam=Microprose\r\n"
                          "RTeam=Microprose\r\n"
                          "QDate=2026-12-14\r\n"
                          "RDate=2026-12-14\r\n"
                          "[Track 7]\r\n"),
              std::string::npos)
        << season;
    // Keys other than the records, and other sections, are left as they were.
    EXPECT_EQ(key(7, "Name"), "Monaco");
    EXPECT_EQ(readProfileString("Misc", "Year", doc.WorkingCopy), "1994");
}

TEST_F(LapRecordsTest, ResetStoresTheShownSlotFirstAndShowsItsNewRecords) {
    showSlot(7);
    doc.trackPanel.laps = "78";
    prompter.inputs.push_back("1:11.111");
    EXPECT_TRUE(ResetRecords(ctx, doc));
    // The unsaved Laps value of shown slot 7 is stored before the reset, and the reloaded panel
    // keeps it next to the new records.
    EXPECT_EQ(key(7, "Laps"), "78");
    EXPECT_EQ(doc.trackPanel.laps, "78");
    EXPECT_EQ(doc.trackPanel.qualifyingTime, "1:11.111");
    EXPECT_EQ(doc.trackPanel.raceDate, "2026-12-14");
    EXPECT_EQ(doc.CurrentSlot, 7);
}

TEST_F(LapRecordsTest, ResetAnsweredEmptyOrCancelledChangesNoRecord) {
    // A cancelled box (nullopt) and an empty answer both return false, leave the file unchanged
    // and keep the panel's old time.
    for (std::optional<std::string> answer : {std::optional<std::string>(), std::optional<std::string>("")}) {
        showSlot(3);
        StoreTrackSlot(ctx, doc, 3);
        const std::string season = readFile(doc.WorkingCopy);
        prompter.inputs.push_back(answer);
        EXPECT_FALSE(ResetRecords(ctx, doc));
        EXPECT_EQ(readFile(doc.WorkingCopy), season);
        EXPECT_EQ(doc.trackPanel.qualifyingTime, "1:20.000");
    }
}

TEST_F(LapRecordsTest, ResetRefusesATimeWithALineBreak) {
    const std::string season = readFile(doc.WorkingCopy);
    // The time carries a line break followed by a section header. ResetAllRecords throws Error
    // before changing the working copy.
    EXPECT_THROW(ResetAllRecords(ctx, doc, "3:00.000\r\n[Track 1]"), Error);
    EXPECT_EQ(readFile(doc.WorkingCopy), season);
}

// The operations themselves ask only through their decisions and show
// nothing: what the user is to be told comes back with the result.
TEST_F(LapRecordsTest, TheDropAsksThroughItsDecisionAndReturnsWhatToTell) {
    showSlot(3);
    std::vector<Question> asked;
    TimeDropDecisions decisions;
    // Receives the Question that would be shown; returning false declines the drop.
    decisions.putOnOtherTrack = [&](const Question& question) {
        asked.push_back(question);
        return false;
    };

    const TimeDropResult declined = dropTime(ctx, doc, "1", "t17", decisions);
    EXPECT_EQ(declined.result, DropResult::Declined);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text,
              "This lap time was set at Imola, but slot 7 holds Monaco. Put it on slot 7 all the same? Its record "
              "there is replaced.");
    EXPECT_EQ(asked[0].buttons, Buttons::YesNo);
    EXPECT_EQ(asked[0].icon, Icon::Question);
    EXPECT_TRUE(asked[0].defaultNo);
    // A declined drop leaves nothing to tell the user.
    EXPECT_TRUE(declined.outcome.empty());

    const TimeDropResult off = dropTime(ctx, doc, "1", "", decisions);
    EXPECT_EQ(off.result, DropResult::NoTarget);
    // The refusal comes back as a notice in the outcome instead of being shown.
    ASSERT_EQ(off.outcome.notices.size(), 1u);
    EXPECT_EQ(off.outcome.notices[0].text, "You can't drop this here");
    EXPECT_EQ(off.outcome.notices[0].icon, Icon::None);
    EXPECT_EQ(off.outcome.notices[0].title, "Lapforge");

    const TimeDropResult failed = dropTime(ctx, doc, "abc", "t17", decisions);
    EXPECT_EQ(failed.result, DropResult::Failed);
    ASSERT_TRUE(failed.error.has_value());
    // The failure carries the Error itself, number 13 for a position that is no number.
    EXPECT_EQ(failed.error->number(), 13);
    EXPECT_FALSE(fs::exists(ctx.logFile()));  // the presenter reports it

    // The question was asked only for the first drop; the target-less and failed drops never ask.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(prompter.messages.empty());
    // Slot 7's race record stays empty after all three drops.
    EXPECT_EQ(record(7, 'R'), "|||");
}

TEST_F(LapRecordsTest, ResetTakesTheTimeFromItsDecision) {
    ResetRecordsDecisions decisions;
    std::vector<std::string> asked;
    // askTime receives the prompt, title and default text and returns the time to set; nullopt
    // would cancel.
    decisions.askTime = [&](const std::string& prompt, const std::string& title, const std::string& defaultText) {
        asked = {prompt, title, defaultText};
        return std::optional<std::string>("2:22.222");
    };
    EXPECT_TRUE(resetRecords(ctx, doc, decisions));
    EXPECT_EQ(asked, (std::vector<std::string>{"Set all records to:", "Reset Records", "3:00.000"}));
    EXPECT_EQ(record(12, 'R'), "2:22.222|2026-12-14|Drevanholt|Microprose");
    // resetRecords asks only through askTime, so the prompter is never used.
    EXPECT_TRUE(prompter.questions.empty());
}

}  // namespace
}  // namespace lapforge
