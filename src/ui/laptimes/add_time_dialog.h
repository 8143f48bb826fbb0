// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "laptimes/lap_time_record.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace lapforge::ui {

// frmAddTime, "Add New Time": one lap-time record typed in by the user, the
// time and date fields with their entry masks.  Save accepts the dialog
// when the record may be added (lapTimeRecordProblem);
// otherwise the dialog stays open and says below the fields what is wrong.
// read() gives the record as the fields stand.
class AddTimeDialog : public QDialog {
    Q_OBJECT

public:
    explicit AddTimeDialog(QWidget* parent = nullptr);

    LapTimeRecord read() const;
    // The sentence Save showed, "" while none is shown.
    QString problem() const;

private:
    void save();

    QComboBox* cboType_ = nullptr;
    QLineEdit* txtTrack_ = nullptr;
    QLineEdit* txtTime_ = nullptr;
    QLineEdit* txtDriver_ = nullptr;
    QLineEdit* txtTeam_ = nullptr;
    QLineEdit* txtDate_ = nullptr;
    QLabel* lblProblem_ = nullptr;
};

}  // namespace lapforge::ui
