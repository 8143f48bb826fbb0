// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "trackfile/jam_check.h"

#include <QDialog>

#include <filesystem>

class QTreeWidget;

namespace lapforge::ui {

// frmJamCheck: which of the texture (jam) files a track file names are
// installed in the GP2 folder.  Not modal; one window is refilled by each
// new check.
class JamCheckWindow : public QDialog {
    Q_OBJECT

public:
    explicit JamCheckWindow(AppContext& ctx, QWidget* parent = nullptr);

    // Checks the track file and shows the window with the caption
    // "Jam Check - " + `shownName` (the browser's file name, or the slot's
    // full track path) and the rows of the check.
    void showFor(const std::filesystem::path& path, const QString& shownName);
    // Shows rows that were read already.
    void showResult(const JamCheckResult& result, const QString& shownName);

    QTreeWidget* list() const { return lstJam_; }

private:
    AppContext& ctx_;
    QTreeWidget* lstJam_;
};

}  // namespace lapforge::ui
