// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/files/folder_tree.h"

#include "ui/busy_cursor.h"
#include "ui/files/archive_folder_model.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListWidget>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace lapforge::ui {

namespace {
constexpr int kPathRole = Qt::UserRole;

// One plain folder icon for every node: the model's default provider looks
// each entry's MIME type and theme icon up on the GUI thread, which in a
// busy folder costs a core.  The tree lists folders, and where asked
// archives, which get one archive icon by their name alone.
class PlainFolderIcons : public QAbstractFileIconProvider {
public:
    // Made on the GUI thread; the model's gatherer thread only copies them.
    PlainFolderIcons()
        : folder_(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
          archive_(themeIcon("package-x-generic", QStyle::SP_DriveFDIcon)) {}
    QIcon icon(IconType) const override { return folder_; }
    QIcon icon(const QFileInfo& info) const override { return isArchive(info) ? archive_ : folder_; }
    QString type(const QFileInfo& info) const override {
        return isArchive(info) ? QStringLiteral("Archive") : QStringLiteral("Folder");
    }

private:
    // Only archives pass the file filter: anything that is no folder is one.
    static bool isArchive(const QFileInfo& info) { return !info.isDir(); }

    QIcon folder_;
    QIcon archive_;
};

// The model's gatherer thread may still ask for icons while a tree is torn
// down: one provider lives as long as the program.
QAbstractFileIconProvider* plainFolderIcons() {
    static auto* provider = new PlainFolderIcons;
    return provider;
}
}  // namespace

FolderTree::FolderTree(QWidget* parent) : QWidget(parent) {
    places_ = new QListWidget(this);
    places_->setObjectName(QStringLiteral("lstPlaces"));
    places_->setAccessibleName(tr("Places"));
    places_->setMaximumHeight(places_->fontMetrics().height() * 5 + 8);

    model_ = new QFileSystemModel(this);
    // Nothing is watched: a watched folder whose files change all the time
    // (the temporary folder, Downloads) would keep the idle window busy.  A
    // folder is read when it is first opened and again when it is picked.
    model_->setOptions(QFileSystemModel::DontWatchForChanges | QFileSystemModel::DontUseCustomDirectoryIcons);
    model_->setIconProvider(plainFolderIcons());
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setRootPath(QStringLiteral("/"));
    view_ = new QTreeView(this);
    view_->setObjectName(QStringLiteral("Dir1"));
    view_->setAccessibleName(tr("Folders"));
    folders_ = new ArchiveFolderModel(model_, this);
    view_->setModel(folders_);
    view_->setRootIndex(folders_->indexOfPath(QStringLiteral("/")));
    view_->setHeaderHidden(true);
    for (int column = 1; column < folders_->columnCount(); ++column) view_->hideColumn(column);
    view_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The header is hidden: the column widens for what an opened row shows.
    connect(view_, &QTreeView::expanded, view_, [this] { view_->resizeColumnToContents(0); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(places_);
    layout->addWidget(view_, 1);

    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!current.isValid()) return;
        const ArchiveFolderModel::Place place = folders_->placeOf(current);
        if (place.inArchive()) {
            pickedArchive(place.archive, place.inner);
        } else if (!place.path.isEmpty()) {
            picked(place.path);
        }
    });
    connect(places_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setFolder(item->data(kPathRole).toString()); });
    connect(places_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { setFolder(item->data(kPathRole).toString()); });
    // The model reads folders in the background: the folder shown is scrolled
    // to once its parents are read.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        if (folder_.isEmpty() || !folder_.startsWith(loaded) || !archive_.isEmpty()) return;
        const QModelIndex index = folders_->indexOfPath(folder_);
        if (!index.isValid()) return;
        view_->setCurrentIndex(index);
        view_->scrollTo(index);
    });
    fillPlaces();
}

void FolderTree::fillPlaces() {
    places_->clear();
    auto add = [&](const QString& caption, const QString& path) {
        auto* item = new QListWidgetItem(caption, places_);
        item->setData(kPathRole, path);
        item->setToolTip(path);
    };
    add(tr("Home"), QDir::homePath());
    if (!trackPath_.isEmpty()) add(tr("Default track path"), trackPath_);
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || volume.rootPath() == QStringLiteral("/")) continue;
        // Only the volumes the desktop mounts for a user (discs, sticks): no system mounts.
        const QString root = volume.rootPath();
        if (!root.startsWith(QStringLiteral("/media/")) && !root.startsWith(QStringLiteral("/run/media/"))) continue;
        add(volume.displayName(), root);
    }
    add(tr("Computer"), QStringLiteral("/"));
}

void FolderTree::setTrackPath(const QString& path) {
    trackPath_ = path;
    fillPlaces();
}

void FolderTree::setFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir()) return;
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    const QModelIndex index = folders_->indexOfPath(path);
    if (index.isValid()) {
        view_->setCurrentIndex(index);  // picked() follows
        view_->scrollTo(index);
    }
    picked(path);
}

void FolderTree::picked(const QString& folder) {
    const QString path = QDir::cleanPath(folder);
    const bool leftArchive = !archive_.isEmpty();
    archive_.clear();
    inner_.clear();
    if (path == folder_ && !leftArchive) return;
    folder_ = path;
    // Reads the picked folder's subfolders again (nothing is watched).
    model_->setRootPath(folder_);
    emit folderChanged(folder_);
}

void FolderTree::showArchives(std::function<std::vector<std::string>(const QString& archive)> innerFolders) {
    folders_->setFolderLister(std::move(innerFolders));
    model_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    model_->setNameFilters({QStringLiteral("*.zip"), QStringLiteral("*.7z"), QStringLiteral("*.rar")});
    model_->setNameFilterDisables(false);
}

void FolderTree::setArchiveFolder(const QString& archive, const QString& inner) {
    const QModelIndex index = folders_->indexOfInner(archive, inner);
    if (index.isValid()) {
        view_->setCurrentIndex(index);  // pickedArchive() follows
        view_->scrollTo(index);
    }
}

void FolderTree::pickedArchive(const QString& archive, const QString& inner) {
    if (archive == archive_ && inner == inner_) return;
    archive_ = archive;
    inner_ = inner;
    // The archive's folder stays the folder shown: the places and the next
    // start come back to it.
    const QString folder = QFileInfo(archive).absolutePath();
    if (folder != folder_) {
        folder_ = folder;
        model_->setRootPath(folder_);
    }
    emit archiveChanged(archive_, inner_);
}

}  // namespace lapforge::ui
