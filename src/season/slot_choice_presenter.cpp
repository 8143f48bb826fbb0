// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/slot_choice_presenter.h"

namespace lapforge {

std::string AskSlotKey(Prompter& prompter, int suggested) {
    const SlotChoice choice =
        ChooseSlot([&prompter](const std::string& prompt, const std::string& title,
                               const std::string& suggestion) { return prompter.inputBox(prompt, title, suggestion); },
                   suggested);
    presentOutcome(prompter, choice.outcome);
    return choice.key;
}

}  // namespace lapforge
