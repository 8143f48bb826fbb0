// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lapforge {

// Every text passed to and returned from a Prompter is Windows-1252.
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Information, Exclamation, Question, Critical };
enum class Answer { OK, Cancel, Yes, No, Retry, Abort, Ignore };

// The title every message box of the program carries unless it names its own.
inline constexpr const char* kMessageTitle = "GP2 Lapforge";

// How the core asks the user something.  The GUI shows real dialogs; tests and
// the command line tool answer from a script.
class Prompter {
public:
    virtual ~Prompter() = default;

    virtual Answer message(const std::string& text, Buttons buttons, Icon icon, const std::string& title) = 0;
    // A Yes/No question whose safe answer is No: No is the default button, so
    // Enter does not say Yes.  Where a prompter has no default button, the
    // plain question.
    virtual Answer askDefaultNo(const std::string& text, Icon icon, const std::string& title) {
        return message(text, Buttons::YesNo, icon, title);
    }
    // The text typed, or nullopt when the user cancelled.
    virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) = 0;
    // A folder, or nullopt when cancelled.
    virtual std::optional<std::filesystem::path> chooseFolder(const std::string& title,
                                                              const std::filesystem::path& start) = 0;
    // filter: "Season files (*.lfs)|*.lfs|All files (*.*)|*.*" style, pairs separated by '|'.
    virtual std::optional<std::filesystem::path> openFile(const std::string& title, const std::string& filter,
                                                          const std::filesystem::path& start) = 0;
    virtual std::optional<std::filesystem::path> saveFile(const std::string& title, const std::string& filter,
                                                          const std::filesystem::path& start) = 0;
};

}  // namespace lapforge
