// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/prompter.h"
#include "program/app_context.h"
#include "season/app_lifecycle.h"
#include "season/season_document.h"

namespace lapforge {

// The save question answered by a message box with Yes, No and Cancel: Yes
// saves, Cancel cancels, any other answer discards.
SaveAnswer askSaveChanges(Prompter& prompter, const Question& question);

// The save prompt before the season is replaced or the program ends, asked
// and told through the context's prompter: asks saveChangesQuestion when
// SeasonHasUnsavedChanges.  Yes saves as File > Save does.
SaveCheck CheckIfSave(AppContext& ctx, SeasonDocument& doc);

}  // namespace lapforge
