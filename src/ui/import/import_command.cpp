// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/import/import_command.h"

#include "gp2/gp2_import_presenter.h"
#include "gp2/gp2_release_presenter.h"
#include "gp2/quick_settings.h"
#include "program/app_context.h"
#include "season/season_document.h"
#include "trackfile/track_info.h"
#include "ui/busy_cursor.h"
#include "ui/import/import_dialog.h"
#include "ui/reporting.h"

namespace lapforge::ui {

ImportCommand::ImportCommand(AppContext& ctx, SeasonDocument& doc, QWidget* window)
    : QObject(window), ctx_(ctx), doc_(doc), window_(window) {}

void ImportCommand::openDialog() {
    if (!dialog_) {
        dialog_ = new ImportDialog(window_);
        connect(dialog_, &ImportDialog::importClicked, this, &ImportCommand::runImport);
    }
    dialog_->activate(ActivateImportDialog(ctx_));
    dialog_->open();
}

void ImportCommand::runImport() {
    ImportResult result;
    {
        WaitCursor wait;
        ImportOptions options = dialog_->options();
        options.isTrackFile = IsGP2TrackFile;
        result = ImportGP2(ctx_, doc_, options);
    }
    if (result.status == ImportStatus::ReleaseNotRecognised) {
        dialog_->hide();
        showReleaseNotFound(ctx_.prompter);
        emit releaseNotFound();
        return;
    }
    // An error was reported; the dialog stays open.
    if (result.status == ImportStatus::Failed) return;
    dialog_->hide();
    // The season is untitled now: without this mark an Exit would drop what was read.
    doc_.markChanged();
    emit seasonImported();
    if (!result.warnings.empty()) {
        std::string text = "The import is done, but:";
        for (const std::string& w : result.warnings) text += "\n" + w;
        ctx_.prompter.message(text, Buttons::OK, Icon::Exclamation, kMessageTitle);
    }
}

void ImportCommand::quickImport() {
    WaitCursor wait;
    reportErrors(ctx_, "ImportSettings", [this] {
        auto problem = QuickImportSettings(ctx_, doc_);
        doc_.markChanged();
        emit settingsImported();
        reportLoadProblem(ctx_.prompter, problem);
    });
}

}  // namespace lapforge::ui
