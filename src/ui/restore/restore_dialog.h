// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "safety/restore_point.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace lapforge::ui {

// Tools > "Restore GP2 Files...": the restore points, newest first, with
// date and time, operation and files.  Restore emits restoreClicked with the
// chosen point's id; openFor puts it back with restoreChosenPoint.
class RestoreDialog : public QDialog {
    Q_OBJECT

public:
    explicit RestoreDialog(const std::vector<RestorePoint>& points, QWidget* parent = nullptr);

    // The dialog over the restore points of `ctx` (window-modal, deleted
    // when closed): Restore puts the chosen point back, says so in
    // pointRestored and closes the dialog.
    static RestoreDialog* openFor(AppContext& ctx, QWidget* parent);

    // The id of the chosen restore point, "" when none is chosen.
    std::string chosenId() const;

signals:
    void restoreClicked(const std::string& id);
    // What was put back, for the status bar.
    void pointRestored(const QString& putBack);

private:
    QTreeWidget* lstRestore_ = nullptr;
    QPushButton* cmdRestore_ = nullptr;
};

// Puts back restore point `id` with the checks of `lapforge-cli restore`:
// a file that something else changed since is named and is only put back
// when the user says so in a second question.  The outcome is shown through
// the prompter.  When the files were put back, what was put back (the
// sentence for the status bar); nullopt otherwise.
std::optional<std::string> restoreChosenPoint(AppContext& ctx, const std::string& id);

// The second question: it names the changed files.
inline constexpr const char* kRestoreChangedSince = "were changed since";

}  // namespace lapforge::ui
