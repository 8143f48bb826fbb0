// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/laptimes/lap_times_tab.h"

#include "laptimes/lap_records.h"
#include "laptimes/lap_time_database.h"
#include "platform/prompter.h"
#include "program/app_context.h"
#include "ui/busy_cursor.h"
#include "ui/laptimes/add_time_dialog.h"
#include "ui/laptimes/lap_time_model.h"
#include "ui/reporting.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace lapforge::ui {

LapTimesTab::LapTimesTab(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("LapTimesTab"));
    model_ = new LapTimeModel(this);
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("lstTime"));
    list_->setAccessibleName(tr("Lap times"));
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setDragEnabled(true);
    list_->setDragDropMode(QAbstractItemView::DragOnly);
    list_->setDefaultDropAction(Qt::CopyAction);
    list_->setModel(model_);
    list_->setSortingEnabled(true);
    list_->sortByColumn(0, Qt::AscendingOrder);
    // Widths from the fields' sizes, not from the rows: a column fitted to its
    // contents would read every row.  Track and Driver share what is left of
    // a wide window (fitColumns).
    QHeaderView* header = list_->header();
    header->setStretchLastSection(false);
    const QFontMetrics metrics = list_->fontMetrics();
    // Pos., Track, Driver, Time, Type, Team, Date
    const int widths[] = {7, 20, 17, 9, 5, 12, 10};
    for (std::size_t c = 0; c < baseWidths_.size(); ++c) {
        baseWidths_[c] = metrics.horizontalAdvance(QString(widths[c], u'0')) + 12;
        header->resizeSection(static_cast<int>(c), baseWidths_[c]);
    }
    list_->viewport()->installEventFilter(this);

    putOnSlot_ = new QAction(tr("&Put on Slot..."), this);
    putOnSlot_->setObjectName(QStringLiteral("mnuPutTimeOnSlot"));
    putOnSlot_->setShortcut(QKeySequence(Qt::Key_Insert));
    putOnSlot_->setShortcutContext(Qt::WidgetShortcut);
    list_->addAction(putOnSlot_);
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("mnuTimePopup"));
    popup_->addAction(putOnSlot_);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(list_->viewport()->mapToGlobal(at)); });
    connect(putOnSlot_, &QAction::triggered, this, &LapTimesTab::requestPutOnSlot);

    cmdAdd_ = new QPushButton(tr("&Add New"), this);
    cmdAdd_->setObjectName(QStringLiteral("cmdAdd"));
    cmdDelete_ = new QPushButton(tr("&Delete"), this);
    cmdDelete_->setObjectName(QStringLiteral("cmdDelete"));
    connect(cmdAdd_, &QPushButton::clicked, this, &LapTimesTab::addNew);
    connect(cmdDelete_, &QPushButton::clicked, this, &LapTimesTab::deleteSelected);
    // Delete only while there is a record to delete.
    cmdDelete_->setEnabled(false);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { cmdDelete_->setEnabled(model_->rowCount() > 0); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd_);
    buttons->addWidget(cmdDelete_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
}

void LapTimesTab::fitColumns() {
    int total = 0;
    for (int w : baseWidths_) total += w;
    const int extra = std::max(0, list_->viewport()->width() - total);
    QHeaderView* header = list_->header();
    for (std::size_t c = 0; c < baseWidths_.size(); ++c) header->resizeSection(static_cast<int>(c), baseWidths_[c]);
    header->resizeSection(1, baseWidths_[1] + extra / 2);
    header->resizeSection(2, baseWidths_[2] + extra - extra / 2);
}

bool LapTimesTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::Resize) fitColumns();
    return QWidget::eventFilter(watched, event);
}

void LapTimesTab::reload() {
    reportErrors(
        ctx_, "LoadTimeData", [this] { model_->setTable(LoadTimeData(ctx_.appFolder)); },
        [this] { model_->setTable(LapTimeTable()); });
}

void LapTimesTab::storeRecord(const SlotData& slot, bool qualifying) {
    WaitCursor wait;
    reportErrors(ctx_, qualifying ? "SaveQualifyingRecord" : "SaveRaceRecord",
                 [&] { SaveSlotRecord(ctx_, slot, qualifying ? RecordKind::Qualifying : RecordKind::Race); });
    reload();
}

void LapTimesTab::addNew() {
    auto* dialog = new AddTimeDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        reportErrors(ctx_, "AddLapTime", [&] { AddNewTime(ctx_.appFolder, dialog->read()); });
        reload();
    });
    dialog->open();
}

void LapTimesTab::requestPutOnSlot() {
    const QModelIndexList selected = list_->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    // The text a drag of the row carries.
    const std::unique_ptr<QMimeData> data(model_->mimeData(selected));
    if (data && data->hasText()) emit putOnSlotRequested(data->text());
}

void LapTimesTab::deleteSelected() {
    const QModelIndexList selected = list_->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    const int p = selected.first().row() + 1;  // the row's place in the list, 1-based
    const std::size_t record = model_->recordNumber(p - 1);
    const std::string question = deleteTimeQuestion(model_->table(), static_cast<int>(record) + 1);
    if (ctx_.prompter.askDefaultNo(question, Icon::Question, kMessageTitle) != Answer::Yes) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!reportErrors(
            ctx_, "DeleteLapTime", [&] { model_->setTable(DeleteTime(ctx_.appFolder, static_cast<int>(record) + 1)); },
            [] { QApplication::restoreOverrideCursor(); })) {
        reload();
        return;
    }
    const int row = rowToSelectAfterDelete(p, model_->rowCount());
    if (row > 0) {
        const QModelIndex index = model_->index(row - 1, 0);
        list_->selectionModel()->setCurrentIndex(index,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list_->scrollTo(index);
    }
    QApplication::restoreOverrideCursor();
}

}  // namespace lapforge::ui
