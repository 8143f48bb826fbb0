// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/restore/restore_dialog.h"

#include "season/string_table.h"
#include "ui/qt_text.h"
#include "ui/reporting.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lapforge::ui {

RestoreDialog::RestoreDialog(const std::vector<RestorePoint>& points, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmRestore"));
    setWindowTitle(tr("Restore GP2 Files"));
    setWindowModality(Qt::WindowModal);

    auto* label = new QLabel(tr("&Restore points (newest first):"));
    lstRestore_ = new QTreeWidget;
    lstRestore_->setObjectName(QStringLiteral("lstRestore"));
    lstRestore_->setAccessibleName(tr("Restore points"));
    lstRestore_->setHeaderLabels({tr("Date and Time"), tr("Operation"), tr("Files")});
    lstRestore_->setRootIsDecorated(false);
    lstRestore_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstRestore_->setAllColumnsShowFocus(true);
    label->setBuddy(lstRestore_);
    for (const RestorePoint& p : points) {
        QStringList files;
        for (const RestoreFile& f : p.files) files << fromNativePath(f.path.string());
        QString when = QString::fromStdString(p.created);
        if (!p.restored.empty()) when += tr(" (put back %1)").arg(QString::fromStdString(p.restored));
        auto* item = new QTreeWidgetItem(lstRestore_,
                                         {when, fromCp1252(p.operation), files.join(QStringLiteral(", "))});
        item->setData(0, Qt::UserRole, QString::fromStdString(p.id));
        item->setToolTip(2, files.join(u'\n'));
    }
    lstRestore_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (lstRestore_->topLevelItemCount() > 0) lstRestore_->setCurrentItem(lstRestore_->topLevelItem(0));

    cmdRestore_ = new QPushButton(tr("Put &Back"));
    cmdRestore_->setObjectName(QStringLiteral("cmdRestore"));
    cmdRestore_->setAccessibleName(tr("Put Back"));
    cmdRestore_->setDefault(true);
    cmdRestore_->setEnabled(!points.empty());
    auto* cmdClose = new QPushButton(tr("&Close"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAccessibleName(tr("Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdRestore_);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(lstRestore_, 1);
    layout->addLayout(buttons);
    resize(640, 320);

    connect(cmdRestore_, &QPushButton::clicked, this, [this] {
        const std::string id = chosenId();
        if (!id.empty()) emit restoreClicked(id);
    });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

std::string RestoreDialog::chosenId() const {
    QTreeWidgetItem* item = lstRestore_->currentItem();
    return item ? item->data(0, Qt::UserRole).toString().toStdString() : std::string();
}

std::optional<std::string> restoreChosenPoint(AppContext& ctx, const std::string& id) {
    return reportErrors(ctx, "RestoreGP2Files",
                        [&]() -> std::optional<std::string> {
                            RestoreOutcome outcome = RestoreFromPoint(ctx, id, false);
                            if (!outcome.restored && !outcome.changedSince.empty()) {
                                std::string text = "These files " + std::string(kRestoreChangedSince) + " " +
                                                   outcome.point.created + " by something else:";
                                for (const auto& p : outcome.changedSince) text += "\n" + p.string();
                                text += "\n\nPut them back all the same? What was changed since is then lost.";
                                // The second, explicit confirmation; No is the default.
                                if (ctx.prompter.askDefaultNo(text, Icon::Exclamation, kMessageTitle) != Answer::Yes)
                                    return std::nullopt;
                                outcome = RestoreFromPoint(ctx, id, true);
                            }
                            ctx.prompter.message(outcome.message, Buttons::OK,
                                                 outcome.restored ? Icon::Information : Icon::Exclamation,
                                                 kMessageTitle);
                            if (!outcome.restored) return std::nullopt;
                            return outcome.message;
                        })
        .value_or(std::nullopt);
}

RestoreDialog* RestoreDialog::openFor(AppContext& ctx, QWidget* parent) {
    auto* dialog = new RestoreDialog(ListRestorePoints(ctx), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &RestoreDialog::restoreClicked, dialog, [&ctx, dialog](const std::string& id) {
        if (const auto putBack = restoreChosenPoint(ctx, id)) {
            emit dialog->pointRestored(fromCp1252(*putBack));
            dialog->accept();
        }
    });
    dialog->open();
    return dialog;
}

}  // namespace lapforge::ui
