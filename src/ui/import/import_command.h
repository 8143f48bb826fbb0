// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace lapforge {
struct AppContext;
struct SeasonDocument;
}  // namespace lapforge

namespace lapforge::ui {

class ImportDialog;

// The import commands of the window: File > Import from GP2... (the dialog,
// kept for the whole run so that its ticks last, and the import its Import
// button runs) and the Quick Import of the Performance Edit tab.  The window
// stores its panels and asks the save question before the dialog opens.
class ImportCommand : public QObject {
    Q_OBJECT

public:
    // `window` is the dialog's parent and this object's.
    ImportCommand(AppContext& ctx, SeasonDocument& doc, QWidget* window);

    // Opens the dialog for the GP2 installation as it is now.
    void openDialog();
    // Reads GP2's settings into the season at once and marks it changed; a
    // value the panel cannot take is named.
    void quickImport();

signals:
    // GP2's release was not recognised (already said): the program ends.
    void releaseNotFound();
    // The import replaced the season: the window shows it again.
    void seasonImported();
    // The quick import replaced the season's settings.
    void settingsImported();

private:
    void runImport();

    AppContext& ctx_;
    SeasonDocument& doc_;
    QWidget* window_;
    ImportDialog* dialog_ = nullptr;
};

}  // namespace lapforge::ui
