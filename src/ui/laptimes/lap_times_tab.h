// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "season/season_model.h"

#include <QWidget>

#include <array>

class QAction;
class QMenu;
class QPushButton;
class QTreeView;

namespace lapforge {
struct AppContext;
}

namespace lapforge::ui {

class LapTimeModel;

// The "Lap Times" tab: the lap-time database Time.lda in the list lstTime
// (a view over LapTimeModel, sortable by a click on a column's heading, rows
// draggable onto the season tree), "Add New" with the dialog "Add New Time"
// and "Delete".
class LapTimesTab : public QWidget {
    Q_OBJECT

public:
    explicit LapTimesTab(AppContext& ctx, QWidget* parent = nullptr);

    // LoadTimeData: lists the database again (a missing Time.lda is created
    // empty), in the current sort order.
    void reload();
    // cmdAdd: opens "Add New Time"; a saved record is appended and the list
    // loaded again.
    void addNew();
    // cmdDelete: deletes the selected row's record and selects the row at the
    // same place, or the new last row.  Nothing happens while no row is
    // selected.
    void deleteSelected();
    // The track panel's Save Qualifying / Save Race record buttons: the
    // slot's record as the panel holds it is appended to the database, which
    // is listed again.
    void storeRecord(const SlotData& slot, bool qualifying);

    // "Put on Slot..." (the list's pop-up menu and the Insert key): emits
    // putOnSlotRequested with the selected row's "Pos." text, as its drag
    // carries it.  Nothing happens while no row is selected.
    void requestPutOnSlot();
    QAction* putOnSlotAction() const { return putOnSlot_; }
    QMenu* popupMenu() const { return popup_; }

    QTreeView* view() const { return list_; }
    LapTimeModel* model() const { return model_; }

signals:
    void putOnSlotRequested(const QString& pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The columns at their widths from the fields' sizes; what a wider list
    // has beyond them goes half to Track, half to Driver.
    void fitColumns();
    std::array<int, 7> baseWidths_{};

    AppContext& ctx_;
    LapTimeModel* model_ = nullptr;
    QTreeView* list_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    QAction* putOnSlot_ = nullptr;
    QMenu* popup_ = nullptr;
};

}  // namespace lapforge::ui
