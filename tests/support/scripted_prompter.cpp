// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted_prompter.h"

namespace lapforge::test {
namespace {

Answer firstButton(Buttons b) {
    switch (b) {
        case Buttons::OK:
        case Buttons::OKCancel: return Answer::OK;
        case Buttons::YesNo:
        case Buttons::YesNoCancel: return Answer::Yes;
        case Buttons::RetryCancel: return Answer::Retry;
        case Buttons::AbortRetryIgnore: return Answer::Abort;
    }
    return Answer::OK;
}

template <typename T>
T pop(std::deque<T>& queue) {
    if (queue.empty()) return T{};
    T v = queue.front();
    queue.pop_front();
    return v;
}

}  // namespace

Answer ScriptedPrompter::message(const std::string& text, Buttons buttons, Icon icon, const std::string& title) {
    messages.push_back({text, buttons, icon, title});
    if (answers.empty()) return firstButton(buttons);
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

Answer ScriptedPrompter::askDefaultNo(const std::string& text, Icon icon, const std::string& title) {
    // Unscripted, the answer is the default button: No.
    if (answers.empty()) answers.push_back(Answer::No);
    const Answer a = message(text, Buttons::YesNo, icon, title);
    messages.back().defaultNo = true;
    return a;
}

std::optional<std::string> ScriptedPrompter::inputBox(const std::string& prompt, const std::string& title,
                                                      const std::string&) {
    questions.push_back({"input", title, prompt, {}});
    return pop(inputs);
}

std::optional<std::filesystem::path> ScriptedPrompter::chooseFolder(const std::string& title,
                                                                    const std::filesystem::path& start) {
    questions.push_back({"folder", title, start.string(), start});
    return pop(folders);
}

std::optional<std::filesystem::path> ScriptedPrompter::openFile(const std::string& title, const std::string& filter,
                                                                const std::filesystem::path& start) {
    questions.push_back({"open", title, filter, start});
    return pop(openFiles);
}

std::optional<std::filesystem::path> ScriptedPrompter::saveFile(const std::string& title, const std::string& filter,
                                                                const std::filesystem::path& start) {
    questions.push_back({"save", title, filter, start});
    return pop(saveFiles);
}

}  // namespace lapforge::test
