// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "safety/restore_point.h"

namespace lapforge {

// offerRollBack with its question asked through ctx.prompter.
std::vector<std::string> OfferRollBack(AppContext& ctx);

}  // namespace lapforge
