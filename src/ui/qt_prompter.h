// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/prompter.h"

#include <QString>

class QWidget;

namespace lapforge::ui {

// "GP2 Lapforge Files (*.lfs)|*.lfs|All Files (*.*)|*.*" as Qt's file
// dialogs take it: "GP2 Lapforge Files (*.lfs);;All Files (*)".
QString qtFileFilter(const std::string& filter);

// The Prompter of the window: message boxes with the buttons and icon asked
// for (the first button is the default, Esc answers Cancel or No), input
// boxes and the desktop's file and folder dialogs, all modal over `parent`.
// A wait cursor is lifted while a dialog is shown.
class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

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

private:
    // The message box with the button at `defaultButton` (0-based) as its default.
    Answer ask(const std::string& text, Buttons buttons, Icon icon, const std::string& title,
               std::size_t defaultButton);

    QWidget* parent_;
};

}  // namespace lapforge::ui
