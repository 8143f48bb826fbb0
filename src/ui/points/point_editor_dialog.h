#pragma once

#include "tools/point_editor.h"

#include <QDialog>

#include <array>

class QLineEdit;

namespace lapforge::ui {

// frmPoint, "Point Editor": the points of finishing positions 1 to 26 in
// three columns, digits only (0-99).  The presets emit presetClicked (the
// window fills the boxes through the core and marks the season changed);
// Save accepts and the window stores read().
class PointEditorDialog : public QDialog {
    Q_OBJECT

public:
    explicit PointEditorDialog(const PointFields& fields, QWidget* parent = nullptr);

    PointFields read() const;
    void write(const PointFields& fields);

signals:
    void presetClicked(lapforge::PointPreset preset);

private:
    std::array<QLineEdit*, 26> txtPoint_{};
};

}  // namespace lapforge::ui
