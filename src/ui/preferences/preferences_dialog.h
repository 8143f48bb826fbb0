// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/dosbox_shell.h"
#include "program/app_context.h"

#include <QDialog>

class QLineEdit;

namespace lapforge::ui {

// Edit > "Preferences...": how DOS programs are run, the DOSBox command (a
// program and its arguments; empty finds DOSBox, "off" starts none) and an
// optional DOSBox configuration file passed with -conf.  OK checks both and
// stores them in the settings store; Cancel leaves them as they were.
class PreferencesDialog : public QDialog {
    Q_OBJECT

public:
    // `found` is what an empty command would start (shown in the empty box).
    PreferencesDialog(AppContext& ctx, const DosBoxSettings& settings, const std::string& found,
                      QWidget* parent = nullptr);

    // Opens the dialog with the stored settings, window-modal over `parent`;
    // it deletes itself when closed.
    static PreferencesDialog* openFor(AppContext& ctx, QWidget* parent);

    // The boxes as they stand.
    DosBoxSettings read() const;

    void accept() override;

private:
    void browseCommand();
    void browseConf();

    AppContext& ctx_;
    QLineEdit* txtDosBoxCommand_;
    QLineEdit* txtDosBoxConf_;
};

// A path as one word of a command line: quoted when it holds blanks, quotes
// or backslashes.
std::string commandWord(const std::string& path);

}  // namespace lapforge::ui
