#pragma once

#include <QWidget>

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

    QTreeView* view() const { return list_; }
    LapTimeModel* model() const { return model_; }

private:
    AppContext& ctx_;
    LapTimeModel* model_ = nullptr;
    QTreeView* list_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
};

}  // namespace lapforge::ui
