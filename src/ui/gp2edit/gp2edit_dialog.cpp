// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gp2edit/gp2edit_dialog.h"

#include "ui/qt_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lapforge::ui {
namespace {

constexpr int kTwipsPerPixel = 15;

}  // namespace

GP2EditListDialog::GP2EditListDialog(const lapforge::GP2EditDialog& sections, QWidget* parent)
    : QDialog(parent), sections_(sections) {
    setObjectName(QStringLiteral("frmGP2Edit"));
    // The patch program attached to the season, by name in the title and
    // with its whole path above the list.
    const QString patchName = fromPath(sections_.patch.filename());
    setWindowTitle(patchName.isEmpty() ? tr("GP2 Edit") : tr("GP2 Edit - %1").arg(patchName));
    auto* lblPatch = new QLabel(tr("Patch: %1").arg(fromPath(sections_.patch)));
    lblPatch->setObjectName(QStringLiteral("lblPatch"));
    lblPatch->setWordWrap(true);
    lblPatch->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblPatch->setVisible(!sections_.patch.empty());
    setWindowModality(Qt::WindowModal);

    lstGP2Edit_ = new QTreeWidget;
    lstGP2Edit_->setObjectName(QStringLiteral("lstGP2Edit"));
    lstGP2Edit_->setAccessibleName(tr("GP2Edit sections"));
    lstGP2Edit_->setHeaderLabels({tr("Data")});
    lstGP2Edit_->setRootIsDecorated(false);
    lstGP2Edit_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstGP2Edit_->setAlternatingRowColors(true);
    for (const GP2EditSection& s : sections_.items) {
        auto* item = new QTreeWidgetItem(lstGP2Edit_, {fromCp1252(s.text)});
        item->setData(0, Qt::UserRole, QString::fromStdString(s.key));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, s.ticked ? Qt::Checked : Qt::Unchecked);
    }

    label1_ = new QLabel(fromCp1252(kMenuHelmetsNote));
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setWordWrap(true);
    label1_->setVisible(sections_.showMenuHelmetsNote);

    auto* cmdDelete = new QPushButton(tr("&Remove"));
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    auto* cmdClose = new QPushButton(tr("&Close"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    for (QPushButton* b : {cmdDelete, cmdClose}) b->setAccessibleName(b->text().remove(u'&'));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPatch);
    layout->addWidget(lstGP2Edit_, 1);
    layout->addWidget(label1_);
    layout->addLayout(buttons);
    resize(320, sections_.heightTwips / kTwipsPerPixel);

    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdDelete, &QPushButton::clicked, this, [this] { done(kRemoved); });
}

lapforge::GP2EditDialog GP2EditListDialog::read() const {
    lapforge::GP2EditDialog result = sections_;
    for (int i = 0; i < lstGP2Edit_->topLevelItemCount(); ++i)
        result.items[static_cast<std::size_t>(i)].ticked = lstGP2Edit_->topLevelItem(i)->checkState(0) == Qt::Checked;
    return result;
}

}  // namespace lapforge::ui
