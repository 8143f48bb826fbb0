// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"

#include <string>

namespace lapforge {

// Asks through ctx.prompter whether to go on without the utility `name`
// (missingUtilityQuestion).  True for Yes.
bool GoOnWithoutUtility(AppContext& ctx, const std::string& name, const std::string& purpose);

}  // namespace lapforge
