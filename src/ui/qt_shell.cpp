// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_shell.h"

#include "platform/dosbox_shell.h"
#include "platform/prompter.h"
#include "program/dosbox_settings.h"
#include "ui/qt_text.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include <sstream>

namespace lapforge::ui {

bool QtShell::openDocument(const std::string& target) {
    const QString text = fromNativePath(target);
    const bool address = text.contains(QLatin1String("://")) || text.startsWith(QLatin1String("mailto:"));
    return QDesktopServices::openUrl(address ? QUrl(text) : QUrl::fromLocalFile(text));
}

bool QtShell::runBatch(const std::filesystem::path& batchFile) {
    std::ostringstream notices;
    DosBoxShell shell(notices, chooseDosBoxSettings(reg_ ? storedDosBoxSettings(*reg_) : DosBoxSettings{}, std::nullopt,
                                                    std::nullopt));
    const bool started = shell.runBatch(batchFile);
    showNotices(notices.str());
    return started;
}

bool QtShell::startProgram(const std::filesystem::path& program, const std::filesystem::path& folder) {
    std::ostringstream notices;
    DosBoxShell shell(notices, chooseDosBoxSettings(reg_ ? storedDosBoxSettings(*reg_) : DosBoxSettings{}, std::nullopt,
                                                    std::nullopt));
    const bool started = shell.startProgram(program, folder);
    showNotices(notices.str());
    return started;
}

void QtShell::showNotices(const std::string& notices) {
    if (notices.empty()) return;
    QMessageBox::information(parent_, QString::fromUtf8(kMessageTitle), QString::fromStdString(notices).trimmed());
}

}  // namespace lapforge::ui
