// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gp2/gp2_export.h"
#include "program/select_all.h"

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

namespace lapforge::ui {

// frmExport, "Export To GP2": the sixteen slot boxes and the boxes of the
// kinds of data.  The window keeps one for the whole run and hides it after
// use, so the ticks last; activate() sets what is enabled each time it is
// shown.  Export emits exportClicked(); the window runs the export with
// options() and hides the dialog.
class ExportDialog : public QDialog {
    Q_OBJECT

public:
    explicit ExportDialog(QWidget* parent = nullptr);

    // Each showing: the select-all state starts again, the boxes that need
    // f1gstate.sav or a GP2Edit file are enabled or not, lblNote follows.
    void activate(const ExportDialogState& state);

    // The track file of each slot: the dialog says which ticked slots are
    // empty (skipped) and which hold the same track, as the ticks change.
    void setSlotTracks(const std::array<std::string, 16>& trackPaths);

    // The ticks as the export takes them (disabled boxes keep their ticks;
    // the export itself leaves out what cannot be done).
    ExportOptions options() const;

signals:
    void exportClicked();

private:
    // One box of a kind of data: a row of kindBoxes() in the .cpp.
    struct KindBox {
        QCheckBox* box;
        bool ExportOptions::*member;
        bool ExportDialogState::*enabledBy;  // nullptr: always enabled
    };

    std::vector<QCheckBox*> allBoxes() const;
    // "Export To GP2", with " - GP2Lap track set" while that box is ticked.
    void updateTitle();
    void allClicked();
    void otherClicked();
    void updateSlotNote();

    std::array<QCheckBox*, 16> chkTrack_{};
    std::vector<KindBox> kinds_;
    QCheckBox* chkAll_ = nullptr;
    QCheckBox* chkGP2Lap_ = nullptr;
    QCheckBox* chkCatchTrackInfos_ = nullptr;
    QLabel* lblNote_ = nullptr;
    QLabel* lblSlots_ = nullptr;
    std::array<std::string, 16> trackPaths_{};
    QPushButton* cmdExport_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    SelectAll selectAll_;
};

}  // namespace lapforge::ui
