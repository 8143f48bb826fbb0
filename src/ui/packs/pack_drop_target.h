// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <filesystem>
#include <functional>

namespace lapforge::ui {

// Makes a whole window a drop target for season packs: a drag of one
// ".lfpack" file from a file manager is taken as a copy anywhere on it, and
// its drop hands the pack on once the drop has ended (the questions and
// messages of opening it come after).  Other drags go their way.
class PackDropTarget : public QObject {
    Q_OBJECT

public:
    using OpenPack = std::function<void(const std::filesystem::path& pack)>;

    // Watches `window` (which then accepts drops); `openPack` gets a dropped pack.
    PackDropTarget(QWidget* window, OpenPack openPack);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    OpenPack openPack_;
};

}  // namespace lapforge::ui
