// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gp2/gp2_import.h"
#include "program/select_all.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QPushButton;

namespace lapforge::ui {

// frmImport, "Import From GP2": the seven kinds of data GP2 is read for.
// Kept for the whole run and hidden after use, so the ticks last; activate()
// enables "Lap Times" only with an f1gstate.sav.  Import is enabled while a
// box that can be used is ticked; it emits importClicked() and the window
// runs the import with options().
class ImportDialog : public QDialog {
    Q_OBJECT

public:
    explicit ImportDialog(QWidget* parent = nullptr);

    void activate(const ImportDialogState& state);
    ImportOptions options() const;

signals:
    void importClicked();

private:
    struct KindBox {
        QCheckBox* box;
        bool ImportOptions::*member;
    };
    std::vector<QCheckBox*> allBoxes() const;
    void allClicked();
    void otherClicked();
    void updateImportEnabled();

    std::vector<KindBox> kinds_;
    QCheckBox* chkTime_ = nullptr;
    QCheckBox* chkAll_ = nullptr;
    QPushButton* cmdImport_ = nullptr;
    SelectAll selectAll_;
};

}  // namespace lapforge::ui
