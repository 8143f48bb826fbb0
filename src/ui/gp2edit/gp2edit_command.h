// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace lapforge {
struct AppContext;
struct SeasonDocument;
}  // namespace lapforge

namespace lapforge::ui {

// The toolbar's "Add a GP2Edit file": chooses the season's GP2Edit patch file
// and shows its sections, whose ticks are stored when the dialog closes;
// Remove detaches the file from the season.
class Gp2EditCommand : public QObject {
    Q_OBJECT

public:
    // `window` is the dialog's parent and this object's.
    Gp2EditCommand(AppContext& ctx, SeasonDocument& doc, QWidget* window);

    void addFile();

signals:
    // The season's GP2Edit keys may have changed (the season is marked
    // changed when they did).
    void keysStored();

private:
    AppContext& ctx_;
    SeasonDocument& doc_;
    QWidget* window_;
};

}  // namespace lapforge::ui
