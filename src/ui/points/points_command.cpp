// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/points/points_command.h"

#include "program/app_context.h"
#include "season/season_document.h"
#include "tools/point_editor.h"
#include "ui/misc_keys_watch.h"
#include "ui/points/point_editor_dialog.h"
#include "ui/reporting.h"

namespace lapforge::ui {

PointsCommand::PointsCommand(AppContext& ctx, SeasonDocument& doc, QWidget* window)
    : QObject(window), ctx_(ctx), doc_(doc), window_(window) {}

void PointsCommand::edit() {
    auto* dialog = new PointEditorDialog(LoadPoints(ctx_, doc_), window_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &PointEditorDialog::presetClicked, this, [this, dialog](PointPreset preset) {
        PointFields fields = dialog->read();
        ApplyPointPreset(preset, fields, doc_);
        dialog->write(fields);
    });
    connect(dialog, &PointEditorDialog::saveClicked, this, [this, dialog] {
        PointFields fields = dialog->read();
        if (const auto problem = CheckPoints(fields)) {
            ctx_.prompter.message(problem->message, Buttons::OK, Icon::Exclamation, kMessageTitle);
            dialog->showBox(problem->box);
            return;
        }
        if (const auto rising = RisingPointsQuestion(fields);
            rising && ctx_.prompter.askDefaultNo(*rising, Icon::Question, kMessageTitle) != Answer::Yes)
            return;
        const MiscKeysWatch points(ctx_, doc_, {kPointsKey});
        if (!reportErrors(ctx_, "SavePoints", [&] { StorePoints(ctx_, doc_, fields); })) return;
        points.markIfChanged();
        emit pointsStored();
        dialog->accept();
    });
    dialog->open();
}

}  // namespace lapforge::ui
