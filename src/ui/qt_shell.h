// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/shell.h"

class QWidget;

namespace lapforge {
class SettingsStore;
}

namespace lapforge::ui {

// The Shell of the window: documents, web and mail addresses open with the
// desktop's handlers; batch files and gp2.exe start under DOSBox through the
// program's DOSBox launcher with the DOSBox settings of the settings store
// (LAPFORGE_DOSBOX, when set, before them), whose notices (DOSBox missing,
// what to run by hand) are shown in a message box.
class QtShell : public Shell {
public:
    explicit QtShell(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    // The store the DOSBox settings are read from at each start; none: only
    // LAPFORGE_DOSBOX, else DOSBox is looked for.
    void setStore(const SettingsStore* reg) { reg_ = reg; }

    bool openDocument(const std::string& target) override;
    bool runBatch(const std::filesystem::path& batchFile) override;
    bool startProgram(const std::filesystem::path& program, const std::filesystem::path& folder) override;

private:
    void showNotices(const std::string& notices);
    QWidget* parent_;
    const SettingsStore* reg_ = nullptr;
};

}  // namespace lapforge::ui
