// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "season/season_model.h"
#include "season/settings_controls.h"

#include <QWidget>

#include <array>
#include <map>

class QAbstractSlider;
class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace lapforge {
class Prompter;
}

namespace lapforge::ui {

// The "Performance Edit" tab: the player car and the global settings with
// their value labels, the two switches, the year and the aids grid.
// read() and write() convert it to and from the core's GlobalSettings.
class SettingsPanelWidget : public QWidget {
    Q_OBJECT

public:
    // `prompter` asks for the year when the year label is clicked.
    explicit SettingsPanelWidget(Prompter& prompter, QWidget* parent = nullptr);

    GlobalSettings read() const;
    void write(const GlobalSettings& panel);

signals:
    void quickExportClicked();
    void quickImportClicked();

private:
    void updateLabels();
    void updateEnabling();
    void askYear();

    Prompter& prompter_;
    std::map<SettingControl, QAbstractSlider*> sliders_;
    std::map<SettingControl, QLabel*> valueLabels_;
    std::map<SettingControl, QLabel*> captionLabels_;
    QPushButton* lblYear_ = nullptr;
    QCheckBox* chkUPower_ = nullptr;
    QCheckBox* chkNoLimit_ = nullptr;
    QCheckBox* chk0as1_ = nullptr;
    QCheckBox* chkSave_ = nullptr;
    std::array<QToolButton*, 35> aids_{};
};

}  // namespace lapforge::ui
