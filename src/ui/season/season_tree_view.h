// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "season/season_document.h"
#include "season/season_tree.h"
#include "trackfile/track_drop.h"

#include <QTreeWidget>

#include <map>
#include <string>

namespace lapforge::ui {

class FileManagerTab;

// The season tree (TreeView1): the root and the sixteen slot nodes with their
// entries.  It owns what happens on it: the node clicks (a click on the
// selected node runs again), the Delete key, the drop-target mark while
// dragging and the drops (file list items and desktop files on the File
// Manager tab, lap-time rows on the Lap Times tab), which it hands to the
// core's DropTrack and DropTime.
class SeasonTreeView : public QTreeWidget {
    Q_OBJECT

public:
    SeasonTreeView(AppContext& ctx, SeasonDocument& doc, QWidget* parent = nullptr);

    // Where the track file info fields of a drop come from and where a file
    // dropped from the desktop is shown.
    void setFileManager(FileManagerTab* fileManager) { fileManager_ = fileManager; }
    // The main tab shown: it decides what a drop does.
    void setShownTab(MainTab tab) { shownTab_ = tab; }

    // Shows `tree` (without running any node click).
    void fill(const SeasonTree& tree);
    const SeasonTree& model() const { return tree_; }
    // Selects the node without running the node click.
    void selectQuietly(const std::string& key);
    // Selects the node and runs the node click, also when it is selected already.
    void selectNode(const std::string& key);
    std::string selectedKey() const;
    QTreeWidgetItem* node(const std::string& key) const;
    // Shows slot n's node as the model holds it.
    void showSlot(int n);
    // The slot's node loses its entries and is captioned "Track n".
    void clearSlotNode(int n);
    // The caption of a slot node whose name was edited.
    void renameNode(const std::string& key, const std::string& caption);
    // The key of the node marked as drop target ("" for none).
    std::string dropTargetKey() const;

    // Put on Slot, the keyboard's drop: asks for the slot (suggesting the
    // selected one), then stores as a drop on that slot's node does.
    void putFileOnSlot(const DroppedFile& file);
    // The same for a lap-time row; `pos` is the row's "Pos." text, as its drag carries it.
    void putLapTimeOnSlot(const std::string& pos);

signals:
    // A node was clicked (also the node that was selected already).
    void nodeClicked(const std::string& key, bool slotIsEmpty);
    // The Delete key on the selected node.
    void deletePressed(const std::string& key);
    // Before a drop calls the core: the panels go into the document.
    void aboutToDrop();
    // A track or picture was stored into a slot by a drop.
    void trackDropped(const TrackDropResult& result);
    // A season pack was dropped on the tree: the window unpacks and opens it.
    void packDropped(const QString& pack);
    // A lap-time row was stored into a slot: the panel shows the slot it showed before.
    void lapTimeDropped();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool wanted(const QMimeData* data) const;
    void markDropTarget(QTreeWidgetItem* item);
    void dropFile(const QMimeData* data, const std::string& key);
    void storeFile(const DroppedFile& dropped, const std::string& key);
    void storeLapTime(const std::string& pos, const std::string& key);
    QTreeWidgetItem* addItem(QTreeWidgetItem* parent, const QString& caption, const std::string& key, TreeImage image);

    AppContext& ctx_;
    SeasonDocument& doc_;
    FileManagerTab* fileManager_ = nullptr;
    MainTab shownTab_ = MainTab::FileManager;
    SeasonTree tree_;
    std::map<std::string, QTreeWidgetItem*> nodes_;
    QTreeWidgetItem* dropTarget_ = nullptr;
    bool busy_ = false;
    bool pressedWasCurrent_ = false;
};

}  // namespace lapforge::ui
