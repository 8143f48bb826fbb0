// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "trackfile/cc_setup.h"

#include <QDialog>

#include <array>
#include <filesystem>

class QComboBox;
class QLineEdit;

namespace lapforge::ui {

// frmCCSetup, "Advanced Track Settings": the computer cars' setup stored in
// a track file (wings, gears, tyre compound, track physics, fuel), changed
// and written back with the file's checksum repaired.  Save keeps the dialog
// open; Close leaves without writing.
class AdvancedSettingsDialog : public QDialog {
    Q_OBJECT

public:
    AdvancedSettingsDialog(AppContext& ctx, CCSetupDialog setup, QWidget* parent = nullptr);

    // Opens the dialog for a track file, window-modal over `parent`, and
    // returns it; nullptr when the file has no setup that can be shown (the
    // message has been given) or cannot be read (reported as the dialog's
    // load error).  The dialog deletes itself when closed.
    static AdvancedSettingsDialog* openFor(AppContext& ctx, const std::filesystem::path& path, QWidget* parent);

    // The boxes as they stand.
    CCSetupBoxes boxes() const;
    // Writes the setup (cmdSave); a box out of its range is refused with a
    // message naming it and its range, and receives the focus.
    void save();

signals:
    // After each save that wrote the file.
    void saved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showBoxes(const CCSetupBoxes& boxes);
    void leaveBox(QLineEdit* box);

    AppContext& ctx_;
    CCSetupDialog setup_;
    QLineEdit* txtFWing_;
    QLineEdit* txtRWing_;
    std::array<QLineEdit*, 6> txtGear_{};
    QLineEdit* txtAcce_;
    QLineEdit* txtGrip_;
    QLineEdit* txtAir_;
    QLineEdit* txtBrack_;
    QLineEdit* txtFuel_;
    QComboBox* cboTire_;
};

}  // namespace lapforge::ui
