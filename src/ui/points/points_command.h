// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace lapforge {
struct AppContext;
struct SeasonDocument;
}  // namespace lapforge

namespace lapforge::ui {

// Tools > Point Editor...: the season's points table in its dialog.  The
// presets fill the boxes through the core; Save checks them, asks when the
// points rise towards the back, and stores them into the working copy.
class PointsCommand : public QObject {
    Q_OBJECT

public:
    // `window` is the dialog's parent and this object's.
    PointsCommand(AppContext& ctx, SeasonDocument& doc, QWidget* window);

    // Opens the dialog (window-modal, deleted when closed).
    void edit();

signals:
    // The points were stored (the season is marked changed when they differ).
    void pointsStored();

private:
    AppContext& ctx_;
    SeasonDocument& doc_;
    QWidget* window_;
};

}  // namespace lapforge::ui
