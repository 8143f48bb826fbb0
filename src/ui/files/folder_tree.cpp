#include "ui/files/folder_tree.h"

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
// busy folder costs a core.  The tree lists folders only.
class PlainFolderIcons : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType) const override { return folderIcon(); }
    QIcon icon(const QFileInfo&) const override { return folderIcon(); }
    QString type(const QFileInfo&) const override { return QStringLiteral("Folder"); }

private:
    static QIcon folderIcon() {
        static const QIcon* folder = new QIcon(QApplication::style()->standardIcon(QStyle::SP_DirIcon));
        return *folder;
    }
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
    view_->setModel(model_);
    view_->setRootIndex(model_->index(QStringLiteral("/")));
    view_->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column) view_->hideColumn(column);
    view_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(places_);
    layout->addWidget(view_, 1);

    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) picked(model_->filePath(current));
            });
    connect(places_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setFolder(item->data(kPathRole).toString()); });
    connect(places_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { setFolder(item->data(kPathRole).toString()); });
    // The model reads folders in the background: the folder shown is scrolled
    // to once its parents are read.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        if (folder_.isEmpty() || !folder_.startsWith(loaded)) return;
        const QModelIndex index = model_->index(folder_);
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
    const QModelIndex index = model_->index(path);
    if (index.isValid()) {
        view_->setCurrentIndex(index);  // picked() follows
        view_->scrollTo(index);
    }
    picked(path);
}

void FolderTree::picked(const QString& folder) {
    const QString path = QDir::cleanPath(folder);
    if (path == folder_) return;
    folder_ = path;
    // Reads the picked folder's subfolders again (nothing is watched).
    model_->setRootPath(folder_);
    emit folderChanged(folder_);
}

}  // namespace lapforge::ui
