// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/prompter.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lapforge::test {

// A Prompter that answers from queues and records every question, so a test
// can assert the exact text, title, buttons and icon of each message.
class ScriptedPrompter : public Prompter {
public:
    struct Message {
        std::string text;
        Buttons buttons;
        Icon icon;
        std::string title;
        bool defaultNo = false;  // asked through askDefaultNo
    };
    struct Question {
        std::string kind;  // "input", "folder", "open", "save"
        std::string title;
        std::string detail;           // the prompt, filter or start folder
        std::filesystem::path start;  // where an open or save dialog opens
    };

    std::deque<Answer> answers;  // for message(); an empty queue answers the first button
    std::deque<std::optional<std::string>> inputs;
    std::deque<std::optional<std::filesystem::path>> folders;
    std::deque<std::optional<std::filesystem::path>> openFiles;
    std::deque<std::optional<std::filesystem::path>> saveFiles;

    std::vector<Message> messages;
    std::vector<Question> questions;

    Answer message(const std::string& text, Buttons buttons, Icon icon, const std::string& title) override;
    Answer askDefaultNo(const std::string& text, Icon icon, const std::string& title) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    std::optional<std::filesystem::path> chooseFolder(const std::string& title,
                                                      const std::filesystem::path& start) override;
    std::optional<std::filesystem::path> openFile(const std::string& title, const std::string& filter,
                                                  const std::filesystem::path& start) override;
    std::optional<std::filesystem::path> saveFile(const std::string& title, const std::string& filter,
                                                  const std::filesystem::path& start) override;
};

}  // namespace lapforge::test
