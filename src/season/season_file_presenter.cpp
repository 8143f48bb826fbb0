// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/season_file_presenter.h"

namespace lapforge {
namespace {

// The command's outcome shown, and what it did handed on.
bool present(AppContext& ctx, const SeasonFileResult& result) {
    presentOutcome(ctx.prompter, result.outcome);
    return result.done;
}

}  // namespace

// The lambdas capture `prompter` by reference, so the returned decisions must not be used after
// that prompter is gone.
SeasonFileDecisions seasonFileDecisions(Prompter& prompter) {
    SeasonFileDecisions d;
    // Only Yes counts as going on; No, or any other answer, declines. The four yes/no decisions
    // share this test.
    auto yes = [&prompter](const Question& q) { return askQuestion(prompter, q) == Answer::Yes; };
    d.chooseSeasonToOpen = [&prompter](const FileDialogRequest& r) {
        return prompter.openFile(r.title, r.filter, r.start);
    };
    d.chooseSeasonName = [&prompter](const FileDialogRequest& r) {
        return prompter.saveFile(r.title, r.filter, r.start);
    };
    d.chooseTrackFolder = [&prompter](const FileDialogRequest& r) { return prompter.chooseFolder(r.title, r.start); };
    d.replaceExistingSeasonFile = yes;
    d.replaceChangedSeasonFile = yes;
    d.reloadChangedSeasonFile = yes;
    d.replaceTrackFile = yes;
    // The note before copying an import's tracks is an OK/Cancel box, so OK goes on here; the
    // `yes` test would never accept it.
    d.copyImportedTracks = [&prompter](const Question& q) { return askQuestion(prompter, q) == Answer::OK; };
    return d;
}

bool OpenFile(AppContext& ctx, SeasonDocument& doc) {
    // Each command builds a fresh set of decisions bound to the context's prompter.
    return present(ctx, OpenFile(ctx, doc, seasonFileDecisions(ctx.prompter)));
}

bool SaveSeason(AppContext& ctx, SeasonDocument& doc) {
    return present(ctx, SaveSeason(ctx, doc, seasonFileDecisions(ctx.prompter)));
}

bool SaveFileAs(AppContext& ctx, SeasonDocument& doc) {
    return present(ctx, SaveFileAs(ctx, doc, seasonFileDecisions(ctx.prompter)));
}

bool SaveImportedTracks(AppContext& ctx, SeasonDocument& doc) {
    return present(ctx, SaveImportedTracks(ctx, doc, seasonFileDecisions(ctx.prompter)));
}

OutsideChange CheckOutsideChange(AppContext& ctx, SeasonDocument& doc) {
    // The outcome is shown here as in present, but the caller gets what happened to the window's
    // season instead of a done flag.
    const OutsideChangeResult result = CheckOutsideChange(ctx, doc, seasonFileDecisions(ctx.prompter));
    presentOutcome(ctx.prompter, result.outcome);
    return result.change;
}

bool OpenCommandFile(AppContext& ctx, SeasonDocument& doc, const std::string& commandLine) {
    // Opening from the command line asks nothing, so no decisions are built.
    return present(ctx, OpenSeasonFromCommandLine(ctx, doc, commandLine));
}

}  // namespace lapforge
