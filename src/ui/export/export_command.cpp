// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/export_command.h"

#include "gp2/export_slot_note.h"
#include "gp2/gp2_export_presenter.h"
#include "gp2/quick_settings.h"
#include "platform/dos_path.h"
#include "program/app_context.h"
#include "season/season_document.h"
#include "trackfile/track_info.h"
#include "ui/busy_cursor.h"
#include "ui/export/export_dialog.h"
#include "ui/qt_text.h"
#include "ui/reporting.h"

namespace lapforge::ui {

ExportCommand::ExportCommand(AppContext& ctx, SeasonDocument& doc, QWidget* window)
    : QObject(window), ctx_(ctx), doc_(doc), window_(window) {}

void ExportCommand::openDialog() {
    if (!dialog_) {
        dialog_ = new ExportDialog(window_);
        connect(dialog_, &ExportDialog::exportClicked, this, &ExportCommand::runExport);
    }
    dialog_->activate(ActivateExportDialog(ctx_, doc_));
    dialog_->setSlotTracks(SlotTrackPaths(ctx_, doc_));
    dialog_->open();
}

void ExportCommand::runExport() {
    ExportOptions options = dialog_->options();
    options.isTrackFile = IsGP2TrackFile;
    ExportResult result;
    {
        // Questions come before the first write; the prompter lifts the cursor for them.
        WaitCursor wait;
        // The DOS forms the export works out read each folder once.
        const DosListingScope listings;
        result = ExportGP2(ctx_, doc_, options);
    }
    if (result.status == ExportStatus::ReleaseNotFound) {
        dialog_->hide();
        emit releaseNotFound();
        return;
    }
    // A failed check, a stop or a failed write leaves GP2 as it was and the
    // dialog open; their messages were shown by the export.
    if (result.status != ExportStatus::Exported) return;
    dialog_->hide();
    if (result.changedNothing) emit statusMessage(fromCp1252(result.message));
    if (!result.restorePoint.empty()) {
        emit statusMessage(tr("Exported. Restore point %1 made: Tools > Restore GP2 Files... puts GP2 back as it was.")
                               .arg(QString::fromStdString(result.restorePoint)));
    }
    for (const std::string& note : result.notes)
        ctx_.prompter.message(note, Buttons::OK, Icon::Information, kMessageTitle);
    if (!result.warnings.empty()) {
        std::string text = "The export is done, but:";
        for (const std::string& w : result.warnings) text += "\n" + w;
        ctx_.prompter.message(text, Buttons::OK, Icon::Exclamation, kMessageTitle);
    }
}

void ExportCommand::quickExport() {
    WaitCursor wait;
    reportErrors(ctx_, "ExportSettings", [this] {
        const QuickExportResult result = QuickExportSettings(ctx_, doc_);
        emit quickExportDone();
        for (const std::string& warning : result.warnings)
            ctx_.prompter.message(warning, Buttons::OK, Icon::Exclamation, kMessageTitle);
    });
}

}  // namespace lapforge::ui
