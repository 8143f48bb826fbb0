// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's watch over the settings store: a settings write that failed is
// said once a run, after the command that made it.

#include <QObject>

class QWidget;

namespace lapforge {
class SettingsStore;
class Prompter;
}  // namespace lapforge

namespace lapforge::ui {

class SettingsWriteReport : public QObject {
public:
    SettingsWriteReport(SettingsStore& reg, Prompter& prompter, QObject* parent);

    // Checks after every command of `window` (menus, toolbar, the tabs' own
    // entries), connected after the command itself.
    void watch(QWidget* window);

    // Says the store's last failed write, the first time there is one.
    void check();

private:
    SettingsStore& reg_;
    Prompter& prompter_;
    bool shown_ = false;
};

}  // namespace lapforge::ui
