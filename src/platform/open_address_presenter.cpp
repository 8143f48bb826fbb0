// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/open_address_presenter.h"

namespace lapforge {

bool OpenOrShowAddress(Prompter& prompter, Shell& shell, const std::string& target) {
    const Outcome outcome = openAddress(shell, target);
    presentOutcome(prompter, outcome);
    return outcome.empty();
}

}  // namespace lapforge
