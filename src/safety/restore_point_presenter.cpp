// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/restore_point_presenter.h"

namespace lapforge {

// Only a Yes through ctx.prompter lets offerRollBack take the writer lock and put unfinished
// points back.
std::vector<std::string> OfferRollBack(AppContext& ctx) {
    return offerRollBack(ctx, [&ctx](const Question& q) { return askQuestion(ctx.prompter, q) == Answer::Yes; });
}

}  // namespace lapforge
