// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/laptimes/lap_time_model.h"

#include "ui/qt_text.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>

#include <utility>

namespace lapforge::ui {

LapTimeModel::LapTimeModel(QObject* parent) : QAbstractTableModel(parent) {}

void LapTimeModel::setTable(LapTimeTable table) {
    beginResetModel();
    table_ = std::move(table);
    order_.clear();
    applyOrder();
    endResetModel();
}

void LapTimeModel::applyOrder() {
    const bool fileOrder = sortColumn_ == 0 && sortOrder_ == Qt::AscendingOrder;
    if (fileOrder) {
        order_.clear();
    } else {
        order_ = sortedRowOrder(table_, static_cast<LapTimeTable::Column>(sortColumn_),
                                sortOrder_ == Qt::DescendingOrder);
    }
}

std::size_t LapTimeModel::recordNumber(int row) const {
    const auto r = static_cast<std::size_t>(row);
    return order_.empty() ? r : order_[r];
}

int LapTimeModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.size());
}

int LapTimeModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : LapTimeTable::kColumnCount;
}

QVariant LapTimeModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const std::size_t record = recordNumber(index.row());
    const auto column = static_cast<LapTimeTable::Column>(index.column());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        if (column == LapTimeTable::Column::Pos) return QString::number(record + 1);
        if (table_.damaged(record)) {
            // Shown as it is in the file, never as fields that have shifted.
            if (column != LapTimeTable::Column::Track) return QString();
            return fromCp1252(damagedLineText(table_.line(record)));
        }
        return fromCp1252(std::string(table_.field(record, column)));
    }
    if (role == Qt::UserRole) return QString::fromStdString(LapTimeTable::key(record));  // the row's key "k" + record
    return {};
}

QVariant LapTimeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= LapTimeTable::kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    const std::string_view heading = LapTimeTable::heading(static_cast<LapTimeTable::Column>(section));
    return tr(std::string(heading).c_str());
}

Qt::ItemFlags LapTimeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

void LapTimeModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= LapTimeTable::kColumnCount) return;
    if (column == sortColumn_ && order == sortOrder_) return;
    // A list of some hundred thousand rows takes a moment.
    const bool large = table_.size() >= 100000;
    if (large) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes (the selection, the current row) follow their records.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> records;
    records.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& i : before) records.push_back(recordNumber(i.row()));
    sortColumn_ = column;
    sortOrder_ = order;
    applyOrder();
    if (!before.isEmpty()) {
        std::vector<int> rowOf(table_.size());
        for (std::size_t row = 0; row < table_.size(); ++row)
            rowOf[recordNumber(static_cast<int>(row))] = static_cast<int>(row);
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype i = 0; i < before.size(); ++i)
            after.push_back(index(rowOf[records[static_cast<std::size_t>(i)]], before[i].column()));
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (large) QGuiApplication::restoreOverrideCursor();
}

QStringList LapTimeModel::mimeTypes() const { return {QStringLiteral("text/plain")}; }

QMimeData* LapTimeModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty() || !indexes.first().isValid()) return nullptr;
    auto* data = new QMimeData;
    // The row's "Pos." text: its record number plus 1.
    data->setText(QString::number(recordNumber(indexes.first().row()) + 1));
    return data;
}

Qt::DropActions LapTimeModel::supportedDragActions() const { return Qt::CopyAction; }

}  // namespace lapforge::ui
