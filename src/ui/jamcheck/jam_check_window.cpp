// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/jamcheck/jam_check_window.h"

#include "ui/qt_text.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lapforge::ui {
namespace {

constexpr int kKeyRole = Qt::UserRole;

// imlJam: 1 = present, 2 = missing.
QIcon jamIcon(int icon) {
    if (icon == 1)
        return QIcon::fromTheme(QStringLiteral("emblem-ok"),
                                QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton));
    if (icon == 2)
        return QIcon::fromTheme(QStringLiteral("dialog-error"),
                                QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical));
    return {};
}

}  // namespace

JamCheckWindow::JamCheckWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmJamCheck"));
    setModal(false);
    setWindowTitle(tr("Jam Check"));

    lstJam_ = new QTreeWidget(this);
    lstJam_->setObjectName(QStringLiteral("lstJam"));
    lstJam_->setAccessibleName(tr("Jam files"));
    lstJam_->setRootIsDecorated(false);
    lstJam_->setAllColumnsShowFocus(true);
    lstJam_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstJam_->setUniformRowHeights(true);
    lstJam_->setHeaderLabels({tr("Jam File"), tr("Found/Not Found")});
    lstJam_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstJam_->header()->setStretchLastSection(false);
    lstJam_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Grid lines as the list of the original shows them.
    lstJam_->setStyleSheet(
        QStringLiteral("QTreeView::item { border-bottom: 1px solid palette(midlight); "
                       "border-right: 1px solid palette(midlight); }"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstJam_);
    layout->addWidget(buttons);
    resize(460, 320);
}

void JamCheckWindow::showFor(const std::filesystem::path& path, const QString& shownName) {
    // The window shows with an empty list first; a file without a jam list leaves it empty.
    showResult(JamCheck(ctx_, path), shownName);
}

void JamCheckWindow::showResult(const JamCheckResult& result, const QString& shownName) {
    setWindowTitle(tr("Jam Check - ") + shownName);
    lstJam_->clear();
    for (const JamRow& row : result.rows) {
        auto* item = new QTreeWidgetItem(lstJam_, {fromCp1252(row.text), fromCp1252(row.status)});
        item->setData(0, kKeyRole, QString::fromStdString(row.key));
        if (row.icon) item->setIcon(0, jamIcon(row.icon));
    }
    show();
    raise();
    activateWindow();
}

}  // namespace lapforge::ui
