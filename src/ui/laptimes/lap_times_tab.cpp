#include "ui/laptimes/lap_times_tab.h"

#include "laptimes/lap_time_database.h"
#include "platform/error.h"
#include "platform/prompter.h"
#include "season/app_context.h"
#include "season/error_report.h"
#include "ui/laptimes/add_time_dialog.h"
#include "ui/laptimes/lap_time_model.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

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
    // Fixed widths: a column fitted to its contents would read every row.
    QHeaderView* header = list_->header();
    header->setStretchLastSection(false);
    const QFontMetrics metrics = list_->fontMetrics();
    const int widths[] = {7, 20, 17, 9, 5};
    for (int c = 0; c < 5; ++c) header->resizeSection(c, metrics.horizontalAdvance(QString(widths[c], u'0')) + 12);

    cmdAdd_ = new QPushButton(tr("&Add New"), this);
    cmdAdd_->setObjectName(QStringLiteral("cmdAdd"));
    cmdDelete_ = new QPushButton(tr("&Delete"), this);
    cmdDelete_->setObjectName(QStringLiteral("cmdDelete"));
    connect(cmdAdd_, &QPushButton::clicked, this, &LapTimesTab::addNew);
    connect(cmdDelete_, &QPushButton::clicked, this, &LapTimesTab::deleteSelected);
    // Delete only while there is a record to delete.
    cmdDelete_->setEnabled(false);
    connect(model_, &QAbstractItemModel::modelReset, this,
            [this] { cmdDelete_->setEnabled(model_->rowCount() > 0); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd_);
    buttons->addWidget(cmdDelete_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
}

void LapTimesTab::reload() {
    try {
        model_->setTable(LoadTimeData(ctx_.appFolder));
    } catch (const Error& e) {
        model_->setTable(LapTimeTable());
        ReportError(ctx_, "LoadTimeData", e);
    }
}

void LapTimesTab::addNew() {
    auto* dialog = new AddTimeDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        try {
            AddNewTime(ctx_.appFolder, dialog->read());
        } catch (const Error& e) {
            ReportError(ctx_, "cmdSave_Click", e);
        }
        reload();
    });
    dialog->open();
}

void LapTimesTab::deleteSelected() {
    const QModelIndexList selected = list_->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    const int p = selected.first().row() + 1;  // the row's place in the list, 1-based
    const std::size_t record = model_->recordNumber(p - 1);
    const std::string question = deleteTimeQuestion(model_->table(), static_cast<int>(record) + 1);
    if (ctx_.prompter.askDefaultNo(question, Icon::Question, kMessageTitle) != Answer::Yes) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        model_->setTable(DeleteTime(ctx_.appFolder, static_cast<int>(record) + 1));
    } catch (const Error& e) {
        QApplication::restoreOverrideCursor();
        ReportError(ctx_, "cmdDelete_Click", e);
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
