// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gp2edit/gp2edit_command.h"

#include "gp2/gp2edit_patch.h"
#include "gp2/gp2edit_patch_presenter.h"
#include "program/app_context.h"
#include "season/season_document.h"
#include "ui/gp2edit/gp2edit_dialog.h"
#include "ui/misc_keys_watch.h"

namespace lapforge::ui {

Gp2EditCommand::Gp2EditCommand(AppContext& ctx, SeasonDocument& doc, QWidget* window)
    : QObject(window), ctx_(ctx), doc_(doc), window_(window) {}

void Gp2EditCommand::addFile() {
    const MiscKeysWatch keys(ctx_, doc_, {kGP2EditPathKey, kGP2EditChoiceKey});
    const std::optional<GP2EditDialog> sections = AddExe(ctx_, doc_);
    keys.markIfChanged();
    emit keysStored();
    if (!sections) return;
    auto* dialog = new GP2EditListDialog(*sections, window_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog, keys](int code) {
        if (code == GP2EditListDialog::kRemoved) {
            RemoveGP2Edit(ctx_, doc_);
        } else if (code == QDialog::Accepted) {
            CloseGP2Edit(ctx_, doc_, dialog->read());
        }
        keys.markIfChanged();
        emit keysStored();
    });
    dialog->open();
}

}  // namespace lapforge::ui
