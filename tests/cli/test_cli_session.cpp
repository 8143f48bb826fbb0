// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/cli_session.h"

#include "platform/error.h"
#include "platform/ini_file.h"
#include "program/settings_store.h"
#include "season/recent_list.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;
using cli::TerminalPrompter;
using cli::Unanswered;

std::string unansweredText(const std::function<void()>& ask) {
    try {
        ask();
    } catch (const Unanswered& e) {
        // The exception text is returned so each case can compare the exact message. A call that
        // returns normally yields "(answered)", which matches no expected message, so a question
        // answered by mistake fails the comparison.
        return e.what();
    }
    return "(answered)";
}

// A message with only the OK button needs no rule. It is written to the error stream with the
// lapforge-cli prefix and answered OK. The byte 0xFC comes out as a two-byte UTF-8 sequence. A
// line break inside the message is kept, with no second prefix. The title argument does not appear
// in the output.
TEST(TerminalPrompter, OkMessagesArePrintedAsUtf8AndAnsweredOk) {
    std::ostringstream err;
    TerminalPrompter p(err);
    EXPECT_EQ(p.message("File not found!", Buttons::OK, Icon::Exclamation, "GP2 Lapforge"), Answer::OK);
    EXPECT_EQ(p.message("N\xFCrburgring\nline two", Buttons::OK, Icon::Critical, "Error"), Answer::OK);
    EXPECT_EQ(err.str(), "lapforge-cli: File not found!\nlapforge-cli: N\xC3\xBCrburgring\nline two\n");
}

// Rules are tried in the order they were added, and a rule matches when its text is contained in
// the question. "Keep the changes?" does not contain "Save changes?", so it skips the first rule
// and takes the second.
TEST(TerminalPrompter, RulesAnswerQuestionsAndTheFirstMatchWins) {
    std::ostringstream err;
    TerminalPrompter p(err);
    p.answer("Save changes?", Answer::No);
    p.answer("changes", Answer::Yes);
    p.answer("File not found", Answer::OK);
    // Both the first and second rule match this question; the first one added gives No.
    EXPECT_EQ(p.message("Save changes?", Buttons::YesNoCancel, Icon::None, "GP2 Lapforge"), Answer::No);
    EXPECT_EQ(p.message("Keep the changes?", Buttons::YesNo, Icon::None, "GP2 Lapforge"), Answer::Yes);
    EXPECT_EQ(p.message("File not found!", Buttons::OK, Icon::None, "GP2 Lapforge"), Answer::OK);
    EXPECT_EQ(err.str(), "");  // answered by a rule: nothing printed

    // File, folder and input rules match on the dialog title in the same way. The empty pattern is
    // contained in "Open", so it answers that title.
    p.answerFolder("Track", "/tracks");
    p.answerOpenFile("", "/s/a.lfs");
    p.answerSaveFile("Save", "/s/b.lfs");
    p.answerInput("Year", "2001");
    EXPECT_EQ(p.chooseFolder("Select Track Directory", {}), fs::path("/tracks"));
    EXPECT_EQ(p.openFile("Open", "*.lfs", {}), fs::path("/s/a.lfs"));
    EXPECT_EQ(p.saveFile("Save As", "*.lfs", {}), fs::path("/s/b.lfs"));
    // The rule's answer replaces the default value "1994" passed as the third argument.
    EXPECT_EQ(p.inputBox("Year for this Season", "Select Year", "1994"), "2001");
}

// With no matching rule, every kind of question throws Unanswered and prints nothing. needsOption
// attaches an option name to questions containing its text, and the message then ends with ": use"
// and that option. Questions it does not match get the plain message.
TEST(TerminalPrompter, OtherQuestionsThrowAndNameTheOptionThatAnswersThem) {
    std::ostringstream err;
    TerminalPrompter p(err);
    p.needsOption("go on without", "--yes");
    struct Case {
        std::function<void()> ask;
        std::string what;
    } cases[] = {
        {[&] { p.message("Save changes?", Buttons::YesNoCancel, Icon::None, "GP2 Lapforge"); },
         "cannot answer the question \"Save changes?\" here"},
        {[&] { p.message("Do you want to go on without it?", Buttons::YesNo, Icon::Question, "GP2 Lapforge"); },
         "cannot answer the question \"Do you want to go on without it?\" here: use --yes"},
        {[&] { p.inputBox("Year for this Season", "Select Year", ""); },
         "cannot answer the input box \"Year for this Season\" here"},
        {[&] { p.chooseFolder("Select Track Directory", {}); },
         "cannot answer the folder choice \"Select Track Directory\" here"},
        {[&] { p.openFile("Open", "", {}); }, "cannot answer the file choice \"Open\" here"},
        {[&] { p.saveFile("Save As", "", {}); }, "cannot answer the file choice \"Save As\" here"},
    };
    for (const Case& c : cases) EXPECT_EQ(unansweredText(c.ask), c.what);
    // Unanswered questions are reported only through the exception, never on the error stream.
    EXPECT_EQ(err.str(), "");
}

// Points LAPFORGE_REGISTRY at a folder inside a fresh temporary directory. Settings a session
// writes, such as the recent list and the GP2 path, stay in the test and can be read back with
// SettingsStore.
class CliSessionTest : public ::testing::Test {
protected:
    TempDir dir;
    std::ostringstream out, err;
    std::string savedRegistry;

    void SetUp() override {
        // The outer value is kept so TearDown can put it back. A variable that was unset or empty
        // before the test is removed again.
        if (const char* r = std::getenv("LAPFORGE_REGISTRY")) savedRegistry = r;
        setenv("LAPFORGE_REGISTRY", (dir / "registry").c_str(), 1);
    }
    void TearDown() override {
        if (savedRegistry.empty()) unsetenv("LAPFORGE_REGISTRY");
        else setenv("LAPFORGE_REGISTRY", savedRegistry.c_str(), 1);
    }
    // The application folder is dir/app and no GP2 folder is given, so the session uses the stored
    // GP2 path. Output and errors go to the fixture's string streams.
    cli::Invocation invocation() { return cli::Invocation{dir / "app", std::nullopt, out, err}; }
};

// The season has Year but no Quick key, so loading reports a problem keyed "Quick". Edits go to
// the working copy and reach s.lfs only on saveSeason(). Saving under a new name retitles the
// document with that file name. Leaving the block destroys the session, and with it the working
// copy.
TEST_F(CliSessionTest, OpensChangesAndSavesASeasonThenDeletesTheWorkingCopy) {
    writeFile(dir / "s.lfs", "#LF14\r\n[Misc]\r\nYear=2001\r\n[Player]\r\nGrip=5000\r\n");
    cli::Invocation inv = invocation();
    fs::path workingCopy;
    {
        cli::CliSession session(inv);
        // Constructing a session creates the File and Bat folders under the application folder.
        EXPECT_TRUE(fs::is_directory(dir / "app" / "File"));
        EXPECT_TRUE(fs::is_directory(dir / "app" / "Bat"));
        SeasonDocument& doc = session.openSeason(dir / "s.lfs");
        // Kept outside the block so the path can still be checked after the session is gone.
        workingCopy = doc.WorkingCopy;
        EXPECT_EQ(doc.SeasonTitle, "s.lfs");
        EXPECT_EQ(doc.settingsPanel.year, 2001);
        ASSERT_TRUE(session.loadProblem().has_value());
        EXPECT_EQ(session.loadProblem()->key, "Quick");  // the first one missing
        // Writes straight into the working copy, standing for an edit made through the session.
        writeProfileString("Misc", "Year", "2002", doc.WorkingCopy);
        session.saveSeason();
        // The saved file equals the input byte for byte, CRLF line ends included, except for the
        // edited value.
        EXPECT_EQ(readFile(dir / "s.lfs"), "#LF14\r\n[Misc]\r\nYear=2002\r\n[Player]\r\nGrip=5000\r\n");
        session.saveSeason(dir / "copy.lfs");
        EXPECT_EQ(doc.SeasonTitle, "copy.lfs");
        EXPECT_EQ(readFile(dir / "copy.lfs"), readFile(dir / "s.lfs"));
    }
    EXPECT_FALSE(fs::exists(workingCopy));
}

// A season named relative to the command line's folder goes into the recent
// list as its absolute path, once, however it was spelt, so that the window
// opens it from anywhere.
TEST_F(CliSessionTest, ARelativeSeasonNameIsRememberedAbsoluteAndOnce) {
    fs::create_directories(dir / "seasons");
    writeFile(dir / "seasons" / "rel.lfs", "#LF14\r\n[Misc]\r\nYear=2001\r\n");
    const fs::path before = fs::current_path();
    // Relative names resolve against the current directory, so the test moves there and back. here
    // is read from current_path after the move, not taken from dir, because the expected absolute
    // path is built from what the process reports.
    fs::current_path(dir.path());
    const fs::path here = fs::current_path();
    cli::Invocation inv = invocation();
    // Three spellings of one file, each opened by a new session; all must give the same normalised
    // absolute path.
    for (const char* name : {"seasons/rel.lfs", "./seasons/rel.lfs", "seasons/../seasons/rel.lfs"}) {
        cli::CliSession session(inv);
        EXPECT_EQ(session.openSeason(name).SeasonPath, (here / "seasons" / "rel.lfs").string()) << name;
    }
    // The folder is put back before the store is read, so later tests run in the original folder.
    fs::current_path(before);
    const auto recent = LoadRecent(SettingsStore(dir / "registry"));
    EXPECT_EQ(recent[0].path, (here / "seasons" / "rel.lfs").string());
    EXPECT_EQ(recent[0].name, "rel.lfs");
    // An empty second entry shows the three openings made one recent entry, not three.
    EXPECT_EQ(recent[1].name, "");
}

// With no option and nothing stored, the GP2 folder is empty. A GP2Path stored by one session is
// picked up by the next, and an explicit gp2Folder in the invocation wins over the stored one.
TEST_F(CliSessionTest, TheGp2FolderIsTheOptionOrTheStoredPath) {
    cli::Invocation inv = invocation();
    {
        cli::CliSession session(inv);
        EXPECT_EQ(session.ctx().gp2Folder, fs::path());
        // Stored under the application's settings key; it takes effect only for sessions made
        // later.
        session.ctx().store.setText(kSettingsKey, "GP2Path", "/games/gp2");
    }
    cli::CliSession stored(inv);
    EXPECT_EQ(stored.ctx().gp2Folder, fs::path("/games/gp2"));
    inv.gp2Folder = dir / "GP2";
    cli::CliSession option(inv);
    EXPECT_EQ(option.ctx().gp2Folder, dir / "GP2");
}

// openSeason throws Error for a missing file. saveSeason() without a path throws both before any
// season is open and for a new, untitled season. A new season saved under a name is byte for byte
// the Mall.lda of the application folder.
TEST_F(CliSessionTest, MissingSeasonsAndUntitledSavesThrow) {
    cli::Invocation inv = invocation();
    cli::CliSession session(inv);
    EXPECT_THROW(session.openSeason(dir / "none.lfs"), Error);
    EXPECT_THROW(session.saveSeason(), Error);
    session.newSeason();
    EXPECT_THROW(session.saveSeason(), Error);
    session.saveSeason(dir / "new.lfs");
    EXPECT_EQ(readFile(dir / "new.lfs"), readFile(dir / "app" / "Mall.lda"));
}

}  // namespace
}  // namespace lapforge::test
