// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/season/season_tree_view.h"

#include "laptimes/lap_records_presenter.h"
#include "trackfile/track_presenter.h"
#include "ui/busy_cursor.h"

#include "archive/archive_reader.h"
#include "laptimes/lap_records.h"
#include "platform/error.h"
#include "season/slot_choice.h"
#include "season/slot_choice_presenter.h"
#include "ui/filemanager/file_item_mime.h"
#include "ui/filemanager/file_manager_tab.h"
#include "ui/packs/pack_drop.h"
#include "ui/qt_text.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QUrl>

namespace lapforge::ui {
namespace {

constexpr int kKeyRole = Qt::UserRole;

QIcon treeIcon(TreeImage image) {
    switch (image) {
        case TreeImage::TrackFile: return themeIcon("text-x-generic", QStyle::SP_FileIcon);
        case TreeImage::MenuPicture: return themeIcon("image-x-generic", QStyle::SP_FileDialogContentsView);
        default: return themeIcon("folder", QStyle::SP_DirIcon);
    }
}

}  // namespace

SeasonTreeView::SeasonTreeView(AppContext& ctx, SeasonDocument& doc, QWidget* parent)
    : QTreeWidget(parent), ctx_(ctx), doc_(doc), tree_(BuildEmptySeasonTree()) {
    setObjectName(QStringLiteral("TreeView1"));
    setAccessibleName(tr("Season"));
    setHeaderHidden(true);
    setMinimumWidth(200);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (busy_ || !current) return;
        const std::string key = current->data(0, kKeyRole).toString().toStdString();
        const int n = SlotOfKey(key);
        emit nodeClicked(key, n > 0 && tree_.nodes[static_cast<std::size_t>(n - 1)].isEmpty());
    });
    // A click on the node that was selected already runs the node click again.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (!pressedWasCurrent_ || busy_) return;
        pressedWasCurrent_ = false;
        const std::string key = item->data(0, kKeyRole).toString().toStdString();
        const int n = SlotOfKey(key);
        emit nodeClicked(key, n > 0 && tree_.nodes[static_cast<std::size_t>(n - 1)].isEmpty());
    });
}

QTreeWidgetItem* SeasonTreeView::addItem(QTreeWidgetItem* parent, const QString& caption, const std::string& key,
                                         TreeImage image) {
    auto* item = parent ? new QTreeWidgetItem(parent, {caption}) : new QTreeWidgetItem(this, {caption});
    item->setData(0, kKeyRole, QString::fromStdString(key));
    item->setIcon(0, treeIcon(image));
    nodes_[key] = item;
    return item;
}

void SeasonTreeView::fill(const SeasonTree& tree) {
    busy_ = true;
    tree_ = tree;
    dropTarget_ = nullptr;
    clear();
    nodes_.clear();
    QTreeWidgetItem* root = addItem(nullptr, QString::fromLatin1(kRootCaption), kRootKey, TreeImage::Slot);
    for (const SlotNode& slot : tree_.nodes) addItem(root, fromCp1252(slot.caption), slot.key, TreeImage::Slot);
    for (int n = 1; n <= 16; ++n) showSlot(n);
    root->setExpanded(true);
    scrollToItem(root->child(0));
    busy_ = false;
}

void SeasonTreeView::showSlot(int n) {
    const SlotNode& slot = tree_.nodes[static_cast<std::size_t>(n - 1)];
    QTreeWidgetItem* item = nodes_.at(slot.key);
    const bool wasBusy = busy_;
    busy_ = true;
    for (QTreeWidgetItem* child : item->takeChildren()) {
        if (child == dropTarget_) dropTarget_ = nullptr;
        nodes_.erase(child->data(0, kKeyRole).toString().toStdString());
        delete child;
    }
    item->setText(0, fromCp1252(slot.caption));
    // Entry captions carry a path: native bytes.
    for (const TreeEntry& e : slot.entries) addItem(item, fromNativePath(e.caption), e.key, e.image);
    busy_ = wasBusy;
}

void SeasonTreeView::clearSlotNode(int n) {
    SlotNode& slot = tree_.nodes[static_cast<std::size_t>(n - 1)];
    slot.entries.clear();
    slot.caption = emptySlotCaption(n);
    showSlot(n);
}

void SeasonTreeView::renameNode(const std::string& key, const std::string& caption) {
    const int n = SlotOfKey(key);
    if (n == 0 || !isSlotNodeKey(key)) return;
    tree_.nodes[static_cast<std::size_t>(n - 1)].caption = caption;
    if (QTreeWidgetItem* item = node(key)) item->setText(0, fromCp1252(caption));
}

QTreeWidgetItem* SeasonTreeView::node(const std::string& key) const {
    const auto it = nodes_.find(key);
    return it == nodes_.end() ? nullptr : it->second;
}

void SeasonTreeView::selectQuietly(const std::string& key) {
    QTreeWidgetItem* item = node(key);
    if (!item) return;
    busy_ = true;
    setCurrentItem(item);
    busy_ = false;
}

void SeasonTreeView::selectNode(const std::string& key) {
    QTreeWidgetItem* item = node(key);
    if (!item) return;
    if (currentItem() == item) {
        const int n = SlotOfKey(key);
        emit nodeClicked(key, n > 0 && tree_.nodes[static_cast<std::size_t>(n - 1)].isEmpty());
    } else {
        setCurrentItem(item);
    }
}

std::string SeasonTreeView::selectedKey() const {
    QTreeWidgetItem* item = currentItem();
    return item ? item->data(0, kKeyRole).toString().toStdString() : std::string();
}

std::string SeasonTreeView::dropTargetKey() const {
    return dropTarget_ ? dropTarget_->data(0, kKeyRole).toString().toStdString() : std::string();
}

void SeasonTreeView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        emit deletePressed(selectedKey());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void SeasonTreeView::mousePressEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    pressedWasCurrent_ = item && item == currentItem();
    QTreeWidget::mousePressEvent(event);
}

// ---- dragging and dropping ----------------------------------------------------

bool SeasonTreeView::wanted(const QMimeData* data) const {
    if (!data) return false;
    if (shownTab_ == MainTab::FileManager) return data->hasFormat(kFileItemMimeType) || data->hasUrls();
    if (shownTab_ == MainTab::LapTimes) return data->hasText();
    return false;  // on any other tab a drop is ignored
}

void SeasonTreeView::markDropTarget(QTreeWidgetItem* item) {
    if (dropTarget_ == item) return;
    if (dropTarget_) dropTarget_->setData(0, Qt::BackgroundRole, QVariant());
    dropTarget_ = item;
    if (dropTarget_) dropTarget_->setData(0, Qt::BackgroundRole, palette().color(QPalette::Highlight).lighter(160));
}

// Entering the tree is a first move over it.
void SeasonTreeView::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void SeasonTreeView::dragMoveEvent(QDragMoveEvent* event) {
    // A season pack is the window's, on any tab: no node is marked for it.
    if (draggedPack(event->mimeData())) {
        markDropTarget(nullptr);
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    if (!wanted(event->mimeData())) {
        event->ignore();
        return;
    }
    // Over empty space no node is marked; the drop is still taken (message 104).
    markDropTarget(itemAt(event->position().toPoint()));
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void SeasonTreeView::dragLeaveEvent(QDragLeaveEvent* event) {
    markDropTarget(nullptr);
    event->accept();
}

void SeasonTreeView::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    const std::string key = target ? target->data(0, kKeyRole).toString().toStdString() : std::string();
    markDropTarget(nullptr);
    if (const auto pack = draggedPack(data)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        emit packDropped(fromPath(*pack));
        return;
    }
    if (!wanted(data)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (shownTab_ == MainTab::LapTimes) {
        storeLapTime(data->text().toStdString(), key);
    } else {
        dropFile(data, key);
    }
}

void SeasonTreeView::dropFile(const QMimeData* data, const std::string& key) {
    DroppedFile file;
    if (const auto item = fileItemFrom(data)) {
        file.path = item->path;
        file.kind = item->kind;
    } else {
        const QList<QUrl> urls = data->urls();
        if (urls.isEmpty() || !urls.first().isLocalFile()) return;
        file.path = toPath(urls.first().toLocalFile());  // of several files only the first
        file.fromDesktop = true;
    }
    storeFile(file, key);
}

void SeasonTreeView::storeFile(const DroppedFile& dropped, const std::string& key) {
    DroppedFile file = dropped;
    // A file inside an archive is unpacked once it lands on a slot, and only
    // that file: into the archive's folder of the track library, where a
    // second drop of it finds it.
    if (const auto entry = splitArchiveOperand(file.path.string());
        entry && !file.fromDesktop && SlotOfKey(key) > 0 && file.kind != DropKind::None) {
        try {
            WaitCursor wait;
            file.path = extractArchiveEntry(entry->archive, entry->entry, archiveUnpackFolder(ctx_, entry->archive));
        } catch (const Error& e) {
            ctx_.prompter.message(entry->entry + " was not unpacked from " + entry->archive.filename().string() +
                                      ":\n" + e.description(),
                                  Buttons::OK, Icon::Exclamation, kMessageTitle);
            return;
        }
    }
    TrackFileInfo info = fileManager_ ? fileManager_->info() : TrackFileInfo{};
    emit aboutToDrop();
    const TrackDropResult result = DropTrack(ctx_, doc_, tree_, key, file, info);
    if (file.fromDesktop && fileManager_ && result.outcome != TrackDropOutcome::NotDatFile &&
        result.outcome != TrackDropOutcome::Failed)
        fileManager_->showDroppedTrack(file.path, info, result.outcome != TrackDropOutcome::Rejected);
    if (!result.stored()) return;
    showSlot(result.slot);
    selectQuietly(slotKey(result.slot));
    if (!file.fromDesktop && fileManager_) fileManager_->clearItemKind();
    emit trackDropped(result);
}

void SeasonTreeView::storeLapTime(const std::string& pos, const std::string& key) {
    emit aboutToDrop();
    if (DropTime(ctx_, doc_, pos, key) == DropResult::Stored) emit lapTimeDropped();
}

// ---- Put on Slot ----------------------------------------------------------------

void SeasonTreeView::putFileOnSlot(const DroppedFile& file) {
    const std::string key = AskSlotKey(ctx_.prompter, SlotOfKey(selectedKey()));
    if (!key.empty()) storeFile(file, key);
}

void SeasonTreeView::putLapTimeOnSlot(const std::string& pos) {
    const std::string key = AskSlotKey(ctx_.prompter, SlotOfKey(selectedKey()));
    if (!key.empty()) storeLapTime(pos, key);
}

}  // namespace lapforge::ui
