// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gp2/gp2_release.h"
#include "platform/prompter.h"

namespace lapforge {

// Message 107, information icon.
void showReleaseNotFound(Prompter& prompter);

// The folder dialog and message 105 of choosing the GP2 folder, through
// `prompter`.
Gp2FolderDecisions promptedGp2FolderDecisions(Prompter& prompter);

// chooseGp2Folder with its questions asked through ctx.prompter.
SetDirResult SetGP2Dir(AppContext& ctx, bool fromMenu);

}  // namespace lapforge
