// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/gp2edit_patch_presenter.h"

#include "platform/outcome.h"

namespace lapforge {

// The choices this command makes are handed to openGP2EditList as callbacks, and both of them
// capture ctx by reference.
std::optional<GP2EditDialog> AddExe(AppContext& ctx, SeasonDocument& doc) {
    GP2EditDecisions decisions;
    decisions.choosePatchFile = [&ctx](const std::filesystem::path& start) {
        return ctx.prompter.openFile("Open", kGP2EditFilter, start);
    };
    decisions.removeMissingPatch = [&ctx](const Question& q) { return askQuestion(ctx.prompter, q) == Answer::Yes; };
    GP2EditListResult result = openGP2EditList(ctx, doc, decisions);
    // The outcome is shown before the dialog is returned, and it is shown even when no dialog
    // comes back.
    presentOutcome(ctx.prompter, result.outcome);
    return std::move(result.dialog);
}

}  // namespace lapforge
