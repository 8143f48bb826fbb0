// SPDX-License-Identifier: GPL-3.0-or-later
// The season commands as operations: their decisions answered in code, their
// outcomes read back, and nothing shown by the operations themselves.
#include "platform/error.h"
#include "platform/ini_file.h"
#include "program/error_report.h"
#include "season/app_lifecycle.h"
#include "season/recent_list.h"
#include "season/season_check.h"
#include "season/season_file.h"
#include "season/season_open_save.h"
#include "season/slot_choice.h"
#include "season_fixture.h"

#include <vector>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// Decisions that fail the test when asked, so each test opens only the ones it
// expects.
SeasonFileDecisions unexpectedDecisions() {
    SeasonFileDecisions d;
    // Each dialog callback records a failure naming the request's title and then returns no path,
    // as if the dialog were dismissed, so a stray dialog is reported by name while the test still
    // reaches its own checks.
    auto noDialog = [](const FileDialogRequest& r) -> std::optional<fs::path> {
        ADD_FAILURE() << "dialog " << r.title;
        return std::nullopt;
    };
    // Each unexpected question records a failure with its text and answers false.
    auto noQuestion = [](const Question& q) {
        ADD_FAILURE() << "question " << q.text;
        return false;
    };
    // The chained assignment gives all three dialog slots a copy of the same failing lambda, and
    // the next two lines do the same for the five questions.
    d.chooseSeasonToOpen = d.chooseSeasonName = d.chooseTrackFolder = noDialog;
    d.replaceExistingSeasonFile = d.replaceChangedSeasonFile = d.reloadChangedSeasonFile = noQuestion;
    d.copyImportedTracks = d.replaceTrackFile = noQuestion;
    return d;
}

// The log line is written as soon as RecordError runs, while the message box is only carried in
// the outcome as a notice; the empty prompter proves nothing was shown directly.
TEST_F(SeasonTest, RecordErrorLogsNowAndPutsTheBoxInTheOutcome) {
    Outcome outcome;
    // The error's source, "files", appears only in the notice text and not in the log line.
    RecordError(ctx, outcome, "SaveSeason", Error(70, "Permission denied", "files"));
    EXPECT_EQ(logText(),
              "12/14/2026 9:30:15 AM SaveSeason, Error Number: 70, Error Description: Permission denied\r\n");
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.notices[0].kind, Notice::Kind::Error);
    EXPECT_EQ(outcome.notices[0].text, "Error Nr: 70\nError Description: Permission denied\nError Source: files");
    EXPECT_EQ(outcome.notices[0].icon, Icon::Critical);
    EXPECT_EQ(outcome.notices[0].title, "Error");
    EXPECT_EQ(outcome.notices[0].number, 70);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(SeasonTest, OpenTellsWhatWentWrongInItsOutcome) {
    random.values = {0.1, 0.2, 0.3};
    ASSERT_TRUE(NewSeason(ctx, doc));
    // An empty file is not a season: opening it gives an unlogged warning, while a path that does
    // not exist gives logged error 53.
    const fs::path notSeason = seasonFile("empty.lfs", "");
    const struct {
        fs::path chosen;
        Notice::Kind kind;
        std::string textStart;
        Icon icon;
        std::string title;
        bool logged;
    } cases[] = {
        {notSeason, Notice::Kind::Warning, notASeason(notSeason), Icon::Exclamation, kMessageTitle, false},
        {dir / "missing.lfs", Notice::Kind::Error, "Error Nr: 53\nError Description: ", Icon::Critical, "Error", true},
    };
    // Each case replaces only the open dialog, so any other dialog or question the open asks fails
    // the test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.string());
        SeasonFileDecisions decide = unexpectedDecisions();
        std::vector<FileDialogRequest> asked;
        decide.chooseSeasonToOpen = [&](const FileDialogRequest& r) -> std::optional<fs::path> {
            asked.push_back(r);
            return c.chosen;
        };
        // The log size is compared before and after the open to tell whether this case appended a
        // log line.
        const std::size_t logBefore = logText().size();
        const SeasonFileResult result = OpenFile(ctx, doc, decide);
        EXPECT_FALSE(result.done);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].title, "Open");
        EXPECT_EQ(asked[0].filter, kOpenSeasonFilter);
        ASSERT_EQ(result.outcome.notices.size(), 1u);
        EXPECT_EQ(result.outcome.notices[0].kind, c.kind);
        // Only the start of the text is compared, so for the missing file just the number and the
        // label before the description are checked.
        EXPECT_EQ(result.outcome.notices[0].text.substr(0, c.textStart.size()), c.textStart);
        EXPECT_EQ(result.outcome.notices[0].icon, c.icon);
        EXPECT_EQ(result.outcome.notices[0].title, c.title);
        EXPECT_EQ(logText().size() > logBefore, c.logged);
        // A failed open leaves the document as the new unsaved season, with no path.
        EXPECT_EQ(doc.SeasonPath, "");
    }
    // The failures reach the user only through the outcome, never through the prompter.
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(prompter.questions.empty());
}

TEST_F(SeasonTest, SaveOverAChangedFileAsksItsNamedDecision) {
    const fs::path file = seasonFile("S.lfs", kSmallTemplate);
    OpenSeasonFile(ctx, doc, file);
    ReloadPanels(ctx, doc);
    // The saved file is changed on disk behind the open document, so the next save sees it as
    // changed by another program.
    writeProfileString("Misc", "Year", "2010", file);
    // Declining runs first, so the file still holds 2010 when the replacing pass saves over it.
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        SeasonFileDecisions decide = unexpectedDecisions();
        std::vector<Question> asked;
        decide.replaceChangedSeasonFile = [&](const Question& q) {
            asked.push_back(q);
            return replace;
        };
        const SeasonFileResult result = SaveSeason(ctx, doc, decide);
        EXPECT_EQ(result.done, replace);
        // Declining to replace is not an error, so neither answer leaves a notice.
        EXPECT_TRUE(result.outcome.empty());
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, "The season file " + file.string() +
                                     " was changed by another program since it was opened or saved here. Replace "
                                     "it with the season shown here?");
        EXPECT_EQ(asked[0].buttons, Buttons::YesNo);
        EXPECT_EQ(asked[0].icon, Icon::Exclamation);
        EXPECT_TRUE(asked[0].defaultNo);
        // After declining, the file keeps the other program's 2010; after replacing, it gets the
        // working copy's 1994.
        EXPECT_EQ(readProfileString("Misc", "Year", file), replace ? "1994" : "2010");
    }
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(SeasonTest, TheSaveQuestionIsAnsweredWithAnEnum) {
    const fs::path file = seasonFile("q.lfs", kSmallTemplate);
    OpenSeasonFile(ctx, doc, file);
    ReloadPanels(ctx, doc);
    // Only the working copy changes, which makes the document ask whether to save.
    writeProfileString("Misc", "Year", "2003", doc.WorkingCopy);
    const struct {
        SaveAnswer answer;
        SaveCheck check;
    } cases[] = {{SaveAnswer::Cancel, SaveCheck::Cancelled}, {SaveAnswer::Discard, SaveCheck::Discarded}};
    for (const auto& c : cases) {
        SaveCheckDecisions decide;
        // Neither Cancel nor Discard may lead to a save, so every save decision is set to fail
        // when asked.
        decide.save = unexpectedDecisions();
        std::vector<Question> asked;
        decide.saveChanges = [&](const Question& q) {
            asked.push_back(q);
            return c.answer;
        };
        const SaveCheckResult result = CheckIfSave(ctx, doc, decide);
        EXPECT_EQ(result.check, c.check);
        EXPECT_TRUE(result.outcome.empty());
        ASSERT_EQ(asked.size(), 1u);
        // The question names the file by its name only, not its full path.
        EXPECT_EQ(asked[0].text, "Save changes to \"q.lfs\"?");
        EXPECT_EQ(asked[0].buttons, Buttons::YesNoCancel);
        EXPECT_EQ(asked[0].icon, Icon::None);
    }
    // Neither answer wrote the file, so it keeps the template's 1994.
    EXPECT_EQ(readProfileString("Misc", "Year", file), "1994");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(SeasonTest, ARecentEntryThatIsGoneIsAWarning) {
    // The entry is passed as its display name and its full path; the path does not exist.
    const RecentOpenOutcome opened = OpenRecentEntry(ctx, doc, 2, {"gone.lfs", (dir / "gone.lfs").string()});
    EXPECT_EQ(opened.result, RecentOpenResult::FileNotFound);
    ASSERT_EQ(opened.outcome.notices.size(), 1u);
    EXPECT_EQ(opened.outcome.notices[0].kind, Notice::Kind::Warning);
    EXPECT_EQ(opened.outcome.notices[0].text, "File not found!");
    EXPECT_EQ(opened.outcome.notices[0].icon, Icon::Exclamation);
    EXPECT_TRUE(prompter.messages.empty());
}

// The prompt callback receives the prompt, title and proposal, and its answer is turned into a
// slot key, an empty key or a warning.
TEST(ChooseSlot, TheTypedNumberBecomesTheKeyOrAWarning) {
    const struct {
        int suggested;
        std::optional<std::string> typed;
        std::string proposal;
        std::string key;
        std::string warning;
    } cases[] = {
        {3, "12", "3", "t22", ""},
        {0, std::nullopt, "", "", ""},
        {17, "20", "", "", "There is no slot \"20\": type a number from 1 to 16."},
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        const SlotChoice choice = ChooseSlot(
            [&](const std::string& prompt, const std::string& title, const std::string& proposal) {
                asked.push_back(prompt + "|" + title + "|" + proposal);
                return c.typed;
            },
            c.suggested);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], "Put it on which slot (1 to 16)?|Put on Slot|" + c.proposal);
        EXPECT_EQ(choice.key, c.key);
        if (c.warning.empty()) {
            EXPECT_TRUE(choice.outcome.empty());
        } else {
            ASSERT_EQ(choice.outcome.notices.size(), 1u);
            EXPECT_EQ(choice.outcome.notices[0].text, c.warning);
            EXPECT_EQ(choice.outcome.notices[0].title, "Put on Slot");
            EXPECT_EQ(choice.outcome.notices[0].icon, Icon::Exclamation);
        }
    }
}

}  // namespace
}  // namespace lapforge::test
