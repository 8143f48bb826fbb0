#include "ui/files/folder_tree.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

namespace lapforge::ui {

FolderTree::FolderTree(QWidget* parent) : QWidget(parent) {
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QStringLiteral("/"));
    view_ = new QTreeView(this);
    view_->setObjectName(QStringLiteral("Dir1"));
    view_->setAccessibleName(tr("Folders"));
    view_->setModel(model_);
    view_->setHeaderHidden(true);
    for (int c = 1; c < model_->columnCount(); ++c) view_->hideColumn(c);
    view_->setRootIndex(model_->index(QStringLiteral("/")));
    view_->setUniformRowHeights(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) emit folderChanged(model_->filePath(current));
            });
}

void FolderTree::setFolder(const QString& folder) {
    const QModelIndex index = model_->index(QDir::cleanPath(folder));
    if (!index.isValid()) return;
    view_->expand(index.parent());
    view_->setCurrentIndex(index);
    view_->scrollTo(index);
}

QString FolderTree::folder() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? model_->filePath(current) : QString();
}

}  // namespace lapforge::ui
