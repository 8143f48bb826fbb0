// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/cli/cli.h"
#include "platform/clock.h"
#include "platform/dosbox_shell.h"
#include "platform/prompter.h"
#include "platform/random_source.h"
#include "program/app_context.h"
#include "program/settings_store.h"
#include "season/season_document.h"
#include "season/season_file.h"
#include "season/season_file_presenter.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lapforge::cli {

// A question the command line cannot ask.  what() names the question and,
// when one is known, the option that answers it.
class Unanswered : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The Prompter of the command line tool: it never waits for the user.  A
// message with only an OK button is printed on standard error (UTF-8) and
// answered OK; every other question is answered by a rule the command added
// beforehand, or throws Unanswered.
class TerminalPrompter : public Prompter {
public:
    explicit TerminalPrompter(std::ostream& err);

    // A message whose text contains `textFragment` gets the answer `a` (the
    // first matching rule wins).  Also applies to OK-only messages, which are
    // then not printed.
    void answer(std::string textFragment, Answer a);
    // A question containing `textFragment` that no rule answers names
    // `option` (e.g. "--yes") in the Unanswered error.
    void needsOption(std::string textFragment, std::string option);
    // Answers for the dialogs, matched on a fragment of their title ("" matches all).
    void answerFolder(std::string titleFragment, std::filesystem::path folder);
    void answerOpenFile(std::string titleFragment, std::filesystem::path file);
    void answerSaveFile(std::string titleFragment, std::filesystem::path file);
    void answerInput(std::string promptFragment, std::string text);

    Answer message(const std::string& text, Buttons buttons, Icon icon, const std::string& title) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    std::optional<std::filesystem::path> chooseFolder(const std::string& title,
                                                      const std::filesystem::path& start) override;
    std::optional<std::filesystem::path> openFile(const std::string& title, const std::string& filter,
                                                  const std::filesystem::path& start) override;
    std::optional<std::filesystem::path> saveFile(const std::string& title, const std::string& filter,
                                                  const std::filesystem::path& start) override;

private:
    template <typename T>
    struct Rule {
        std::string fragment;
        T value;
    };
    [[noreturn]] void unanswered(const std::string& what, const std::string& text) const;

    std::ostream& err_;
    std::vector<Rule<Answer>> answers_;
    std::vector<Rule<std::string>> options_;
    std::vector<Rule<std::filesystem::path>> folders_, openFiles_, saveFiles_;
    std::vector<Rule<std::string>> inputs_;
};

// What every command that works on a season or the GP2 folder needs: the
// application folder (--app-folder, $LAPFORGE_APP_FOLDER, the program's
// folder or the user data folder, prepared with File/ and Bat/), the settings
// store, the terminal prompter, the DOSBox shell, the clock, the random source
// and the context built from them.  The GP2 folder is --gp2, else the stored
// "GP2Path".  The working copy of an opened season is deleted at the end.
class CliSession {
public:
    explicit CliSession(Invocation& inv);
    ~CliSession();
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    AppContext& ctx() { return ctx_; }
    TerminalPrompter& prompter() { return prompter_; }
    SeasonDocument& document() { return doc_; }

    // Opens a season file: a working copy is made from it and the panels
    // (global settings, and the current slot if any) are loaded.  Throws
    // Error when the file cannot be read.
    SeasonDocument& openSeason(const std::filesystem::path& file);
    // Begins an untitled season from the template.  Throws Error without it.
    SeasonDocument& newSeason();
    // "" when the GP2 folder is known and is a folder; otherwise what is wrong:
    // "no GP2 folder is known; name it with --gp2 DIR" or "GP2 folder not
    // found: DIR".
    std::string gp2FolderProblem() const;
    // The one rule for a missing lfcheck.exe: "" when `folder` or
    // AppFolder/GP2Utils holds it; otherwise the message that refuses to write
    // `file` without --yes (when `yes` is false) or the warning that its
    // checksum was not repaired (when `yes` is true).  "" too when the file's
    // checksum verifies: the program repairs it itself.
    std::string missingLfcheck(const std::filesystem::path& folder, const std::filesystem::path& file, bool yes);
    // The value loadGlobalSettings could not take when the season was opened.
    const std::optional<BadSetting>& loadProblem() const { return loadProblem_; }

    // Copies the working copy over the season file (or over `target`, which
    // then becomes the season file), whole, as Save does.  The panels are NOT
    // stored first: commands write into the working copy themselves.  A
    // season with imported tracks moves them first (SaveImportedTracks).
    // Throws Error when nothing was saved.
    void saveSeason(const std::filesystem::path& target = {});

private:
    Invocation& inv_;
    SettingsStore reg_;
    TerminalPrompter prompter_;
    DosBoxShell shell_;
    SystemClock clock_;
    SystemRandom random_;
    std::vector<std::string> dataNotes_;  // filled while ctx_ is made
    AppContext ctx_;
    SeasonDocument doc_;
    std::optional<BadSetting> loadProblem_;
};

}  // namespace lapforge::cli
