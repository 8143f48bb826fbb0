// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/gp2_release_presenter.h"

#include "platform/outcome.h"

namespace lapforge {

void showReleaseNotFound(Prompter& prompter) { presentOutcome(prompter, releaseNotFoundOutcome()); }

Gp2FolderDecisions promptedGp2FolderDecisions(Prompter& prompter) {
    Gp2FolderDecisions d;
    d.chooseFolder = [&prompter](const std::string& title, const std::filesystem::path& start) {
        return prompter.chooseFolder(title, start);
    };
    d.retryAfterNoGp2Exe = [&prompter](const Question& q) { return askQuestion(prompter, q) == Answer::Retry; };
    return d;
}

SetDirResult SetGP2Dir(AppContext& ctx, bool fromMenu) {
    return chooseGp2Folder(ctx, fromMenu, promptedGp2FolderDecisions(ctx.prompter));
}

}  // namespace lapforge
