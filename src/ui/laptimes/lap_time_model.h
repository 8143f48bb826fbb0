// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "laptimes/lap_time_table.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

namespace lapforge::ui {

// The rows of the lap-time database for the "Lap Times" list: a thin model
// over the core's LapTimeTable.  A cell's text is found in its line when the
// view asks for it; sorting orders an index array in the core.  A dragged row
// carries its "Pos." text as plain text.
class LapTimeModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit LapTimeModel(QObject* parent = nullptr);

    // New rows (after loading the database), in the current sort order.
    void setTable(LapTimeTable table);
    const LapTimeTable& table() const { return table_; }

    // The 0-based record number shown in view row `row`.
    std::size_t recordNumber(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    void applyOrder();

    LapTimeTable table_;
    std::vector<std::uint32_t> order_;  // record number per row; empty: file order
    int sortColumn_ = 0;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

}  // namespace lapforge::ui
