// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gp2/gp2edit_patch.h"

namespace lapforge {

// The toolbar command with its dialog and questions through ctx.prompter:
// openGP2EditList, its message shown.  nullopt when there is no list to show.
std::optional<GP2EditDialog> AddExe(AppContext& ctx, SeasonDocument& doc);

}  // namespace lapforge
