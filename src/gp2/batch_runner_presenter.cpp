// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/batch_runner_presenter.h"

#include "gp2/batch_runner.h"
#include "platform/outcome.h"

namespace lapforge {

bool GoOnWithoutUtility(AppContext& ctx, const std::string& name, const std::string& purpose) {
    return askQuestion(ctx.prompter, missingUtilityQuestion(ctx, name, purpose)) == Answer::Yes;
}

}  // namespace lapforge
