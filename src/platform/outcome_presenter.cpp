// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/outcome.h"

namespace lapforge {

void presentOutcome(Prompter& prompter, const Outcome& outcome) {
    for (const Notice& n : outcome.notices) prompter.message(n.text, Buttons::OK, n.icon, n.title);
}

std::function<void(const Outcome&)> presentingTo(Prompter& prompter) {
    return [&prompter](const Outcome& outcome) { presentOutcome(prompter, outcome); };
}

Answer askQuestion(Prompter& prompter, const Question& question) {
    if (question.defaultNo && question.buttons == Buttons::YesNo)
        return prompter.askDefaultNo(question.text, question.icon, question.title);
    return prompter.message(question.text, question.buttons, question.icon, question.title);
}

}  // namespace lapforge
