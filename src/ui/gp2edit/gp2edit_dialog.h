// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gp2/gp2edit_patch.h"

#include <QDialog>

class QLabel;
class QTreeWidget;

namespace lapforge::ui {

// frmGP2Edit, "GP2 Edit": the sections of the season's GP2Edit patch file,
// each with a tick.  Close accepts (the window stores read()); Remove ends
// the dialog with kRemoved (the window detaches the patch file).
class GP2EditListDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kRemoved = 2;

    explicit GP2EditListDialog(const lapforge::GP2EditDialog& sections, QWidget* parent = nullptr);

    // The sections with the ticks as they are now.
    lapforge::GP2EditDialog read() const;

private:
    lapforge::GP2EditDialog sections_;
    QTreeWidget* lstGP2Edit_ = nullptr;
    QLabel* label1_ = nullptr;
};

}  // namespace lapforge::ui
