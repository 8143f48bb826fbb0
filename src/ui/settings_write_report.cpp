// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings_write_report.h"

#include "platform/prompter.h"
#include "program/settings_store.h"
#include "season/string_table.h"

#include <QAction>
#include <QWidget>

#include <cctype>
#include <string>

namespace lapforge::ui {

SettingsWriteReport::SettingsWriteReport(SettingsStore& reg, Prompter& prompter, QObject* parent)
    : QObject(parent), reg_(reg), prompter_(prompter) {}

void SettingsWriteReport::watch(QWidget* window) {
    for (QAction* action : window->findChildren<QAction*>())
        connect(action, &QAction::triggered, this, [this] { check(); });
}

void SettingsWriteReport::check() {
    if (shown_) return;
    std::string why = reg_.writeError();
    if (why.empty()) return;
    shown_ = true;
    why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    prompter_.message(why, Buttons::OK, Icon::Exclamation, kMessageTitle);
}

}  // namespace lapforge::ui
