// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/point_editor.h"

#include <QDialog>

#include <array>

class QLineEdit;

namespace lapforge::ui {

// frmPoint, "Point Editor": the points of finishing positions 1 to 26 in
// three columns.  The boxes show what is typed as it is typed; Save emits
// saveClicked and the window checks read() through the core, says what it
// refuses (showBox puts the focus there) and accepts once it is stored.  The
// presets emit presetClicked (the window fills the boxes through the core and
// marks the season changed).
class PointEditorDialog : public QDialog {
    Q_OBJECT

public:
    explicit PointEditorDialog(const PointFields& fields, QWidget* parent = nullptr);

    PointFields read() const;
    void write(const PointFields& fields);
    // The focus goes to box 0..25 with its text selected.
    void showBox(int box);

signals:
    void presetClicked(lapforge::PointPreset preset);
    void saveClicked();

private:
    std::array<QLineEdit*, 26> txtPoint_{};
};

}  // namespace lapforge::ui
