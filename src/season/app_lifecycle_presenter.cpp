// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/app_lifecycle_presenter.h"

#include "season/season_file_presenter.h"

namespace lapforge {

SaveAnswer askSaveChanges(Prompter& prompter, const Question& question) {
    switch (askQuestion(prompter, question)) {
        case Answer::Yes: return SaveAnswer::Save;
        case Answer::Cancel: return SaveAnswer::Cancel;
        default: return SaveAnswer::Discard;
    }
}

SaveCheck CheckIfSave(AppContext& ctx, SeasonDocument& doc) {
    SaveCheckDecisions decide;
    decide.saveChanges = [&ctx](const Question& q) { return askSaveChanges(ctx.prompter, q); };
    decide.save = seasonFileDecisions(ctx.prompter);
    const SaveCheckResult result = CheckIfSave(ctx, doc, decide);
    presentOutcome(ctx.prompter, result.outcome);
    return result.check;
}

}  // namespace lapforge
