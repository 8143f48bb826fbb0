#pragma once

#include "laptimes/lap_time_record.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace lapforge::ui {

// frmAddTime, "Add New Time": one lap-time record typed in by the user, the
// time and date fields with their entry masks.  Save accepts the dialog;
// read() then gives the record as the fields stand.
class AddTimeDialog : public QDialog {
    Q_OBJECT

public:
    explicit AddTimeDialog(QWidget* parent = nullptr);

    LapTimeRecord read() const;

private:
    QComboBox* cboType_ = nullptr;
    QLineEdit* txtTrack_ = nullptr;
    QLineEdit* txtTime_ = nullptr;
    QLineEdit* txtDriver_ = nullptr;
    QLineEdit* txtTeam_ = nullptr;
    QLineEdit* txtDate_ = nullptr;
};

}  // namespace lapforge::ui
