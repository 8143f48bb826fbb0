// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/prompter.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lapforge {

// What an operation has to tell the user, one message each, in the order
// they are to be shown.  The core returns these and never shows them itself;
// the window and the command line present them, each in its own way
// (presentOutcome for the prompter of either).
struct Notice {
    enum class Kind { Done, Note, Warning, Error };
    Kind kind = Kind::Note;
    std::string text;               // Windows-1252
    Icon icon = Icon::Information;  // as a message box shows it
    std::string title = kMessageTitle;
    int number = 0;  // an error's number (Kind::Error)
};

// The outcome of an operation: its notices and whether it failed.  A failed
// operation has changed nothing that was not put back.
struct Outcome {
    std::vector<Notice> notices;
    bool failed = false;

    void done(std::string text, Icon icon = Icon::Information, std::string title = kMessageTitle) {
        notices.push_back({Notice::Kind::Done, std::move(text), icon, std::move(title), 0});
    }
    void note(std::string text, Icon icon = Icon::Information, std::string title = kMessageTitle) {
        notices.push_back({Notice::Kind::Note, std::move(text), icon, std::move(title), 0});
    }
    void warn(std::string text, Icon icon = Icon::Exclamation, std::string title = kMessageTitle) {
        notices.push_back({Notice::Kind::Warning, std::move(text), icon, std::move(title), 0});
    }
    void fail(int number, std::string text, Icon icon = Icon::Critical, std::string title = kMessageTitle) {
        notices.push_back({Notice::Kind::Error, std::move(text), icon, std::move(title), number});
        failed = true;
    }
    // Takes the notices of a part of the operation, in order.
    void add(Outcome other) {
        for (Notice& n : other.notices) notices.push_back(std::move(n));
        failed = failed || other.failed;
    }
    bool empty() const { return notices.empty(); }
};

// A question an operation asks while it works, answered by its caller
// through the operation's named decisions.
struct Question {
    std::string text;  // Windows-1252
    Buttons buttons = Buttons::YesNo;
    Icon icon = Icon::Question;
    std::string title = kMessageTitle;
    // Yes/No whose safe answer is No: No is the default button.
    bool defaultNo = false;
};

// Shows each notice as a message box with an OK button, in order.
void presentOutcome(Prompter& prompter, const Outcome& outcome);

// A function that shows an outcome through `prompter` (presentOutcome): what
// the program's context uses to tell what happened on the side of an
// operation, such as an earlier write put back before this one.
std::function<void(const Outcome&)> presentingTo(Prompter& prompter);

// Asks `question` through the prompter.
Answer askQuestion(Prompter& prompter, const Question& question);

}  // namespace lapforge
