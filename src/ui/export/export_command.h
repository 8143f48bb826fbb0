// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace lapforge {
struct AppContext;
struct SeasonDocument;
}  // namespace lapforge

namespace lapforge::ui {

class ExportDialog;

// The export commands of the window: File > Export to GP2... (the dialog,
// kept for the whole run so that its ticks last, and the export its Export
// button runs) and the Quick Export of the Performance Edit tab.  The window
// stores its panels into the working copy before each.
class ExportCommand : public QObject {
    Q_OBJECT

public:
    // `window` is the dialog's parent and this object's.
    ExportCommand(AppContext& ctx, SeasonDocument& doc, QWidget* window);

    // Opens the dialog for the working copy as it is now.
    void openDialog();
    // Writes the season's settings into GP2 at once; the panel shows them
    // again afterwards (quickExportDone) and what was left out is named.
    void quickExport();

signals:
    // GP2's release was not recognised: the program ends.
    void releaseNotFound();
    // A sentence for the status bar.
    void statusMessage(const QString& text);
    // The quick export wrote GP2's settings: the panel shows the season's again.
    void quickExportDone();

private:
    void runExport();

    AppContext& ctx_;
    SeasonDocument& doc_;
    QWidget* window_;
    ExportDialog* dialog_ = nullptr;
};

}  // namespace lapforge::ui
