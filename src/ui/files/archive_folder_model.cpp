// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/files/archive_folder_model.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QStyle>

namespace lapforge::ui {

ArchiveFolderModel::ArchiveFolderModel(QFileSystemModel* files, QObject* parent)
    : QIdentityProxyModel(parent), files_(files) {
    setSourceModel(files);
}

ArchiveFolderModel::Node* ArchiveFolderModel::nodeOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return nullptr;
    const void* p = index.internalPointer();
    return nodes_.count(p) ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

bool ArchiveFolderModel::isArchive(const QModelIndex& index) const {
    if (!lister_ || !index.isValid() || nodeOf(index)) return false;
    const QModelIndex source = mapToSource(index);
    // Only archives pass the file system model's file filter.
    return source.isValid() && !files_->isDir(source);
}

ArchiveFolderModel::Node* ArchiveFolderModel::archiveNode(const QModelIndex& index) const {
    if (!isArchive(index)) return nullptr;
    const QString path = files_->filePath(mapToSource(index));
    auto& slot = archives_[path];
    if (slot) return slot.get();
    slot = std::make_unique<Node>();
    slot->archive = path;
    std::vector<std::string> folders = lister_(path);
    std::sort(folders.begin(), folders.end());
    // Each folder under its parent folder; a parent the lister left out is made.
    std::map<QString, Node*> byPath{{QString(), slot.get()}};
    std::function<Node*(const QString&)> folderNode = [&](const QString& inner) -> Node* {
        if (auto it = byPath.find(inner); it != byPath.end()) return it->second;
        const qsizetype cut = inner.lastIndexOf(u'/');
        Node* parent = folderNode(cut < 0 ? QString() : inner.left(cut));
        auto node = std::make_unique<Node>();
        node->archive = path;
        node->inner = inner;
        node->name = cut < 0 ? inner : inner.mid(cut + 1);
        node->parent = parent;
        node->row = static_cast<int>(parent->children.size());
        Node* made = node.get();
        nodes_.insert(made);
        parent->children.push_back(std::move(node));
        byPath[inner] = made;
        return made;
    };
    for (const std::string& folder : folders) {
        const QString inner = QString::fromStdString(folder);
        if (!inner.isEmpty()) folderNode(inner);
    }
    return slot.get();
}

ArchiveFolderModel::Place ArchiveFolderModel::placeOf(const QModelIndex& index) const {
    Place place;
    if (const Node* node = nodeOf(index)) {
        place.archive = node->archive;
        place.inner = node->inner;
        return place;
    }
    const QModelIndex source = mapToSource(index);
    if (!source.isValid()) return place;
    if (isArchive(index)) {
        place.archive = files_->filePath(source);
    } else {
        place.path = files_->filePath(source);
    }
    return place;
}

QModelIndex ArchiveFolderModel::indexOfPath(const QString& path) const { return mapFromSource(files_->index(path)); }

QModelIndex ArchiveFolderModel::indexOfInner(const QString& archive, const QString& inner) const {
    QModelIndex at = indexOfPath(archive);
    const Node* node = archiveNode(at);
    if (!node) return {};
    if (inner.isEmpty()) return at;
    for (const QString& part : inner.split(u'/', Qt::SkipEmptyParts)) {
        const Node* next = nullptr;
        for (const auto& child : node->children)
            if (child->name == part) next = child.get();
        if (!next) return {};
        node = next;
        at = createIndex(node->row, 0, const_cast<Node*>(node));
    }
    return at;
}

QModelIndex ArchiveFolderModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* node = nodeOf(parent);
    if (!node) node = archiveNode(parent);
    if (!node) return QIdentityProxyModel::index(row, column, parent);
    if (row < 0 || column < 0 || row >= static_cast<int>(node->children.size()) || column >= columnCount()) return {};
    return createIndex(row, column, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex ArchiveFolderModel::parent(const QModelIndex& child) const {
    const Node* node = nodeOf(child);
    if (!node) return QIdentityProxyModel::parent(child);
    const Node* up = node->parent;
    if (!up->parent) return indexOfPath(up->archive);  // the archive's own row
    return createIndex(up->row, 0, const_cast<Node*>(up));
}

QModelIndex ArchiveFolderModel::sibling(int row, int column, const QModelIndex& index) const {
    if (!nodeOf(index)) return QIdentityProxyModel::sibling(row, column, index);
    return this->index(row, column, parent(index));
}

int ArchiveFolderModel::rowCount(const QModelIndex& parent) const {
    if (const Node* node = nodeOf(parent)) return parent.column() == 0 ? static_cast<int>(node->children.size()) : 0;
    if (isArchive(parent)) {
        if (parent.column() != 0) return 0;
        return static_cast<int>(archiveNode(parent)->children.size());
    }
    return QIdentityProxyModel::rowCount(parent);
}

bool ArchiveFolderModel::hasChildren(const QModelIndex& parent) const {
    if (const Node* node = nodeOf(parent)) return !node->children.empty();
    if (isArchive(parent)) {
        // Not read before the user opens it: an idle tree reads no archive.
        const auto it = archives_.find(files_->filePath(mapToSource(parent)));
        return it == archives_.end() || !it->second->children.empty();
    }
    return QIdentityProxyModel::hasChildren(parent);
}

QVariant ArchiveFolderModel::data(const QModelIndex& index, int role) const {
    const Node* node = nodeOf(index);
    if (!node) return QIdentityProxyModel::data(index, role);
    if (index.column() != 0) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::AccessibleTextRole: return node->name;
        case Qt::ToolTipRole: return node->archive + QStringLiteral("//") + node->inner;
        case Qt::DecorationRole: {
            static const QIcon folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
            return folder;
        }
        default: return {};
    }
}

Qt::ItemFlags ArchiveFolderModel::flags(const QModelIndex& index) const {
    if (nodeOf(index)) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The file system model says a file never has children; an archive does.
    if (isArchive(index)) return QIdentityProxyModel::flags(index) & ~Qt::ItemNeverHasChildren;
    return QIdentityProxyModel::flags(index);
}

bool ArchiveFolderModel::canFetchMore(const QModelIndex& parent) const {
    if (nodeOf(parent) || isArchive(parent)) return false;
    return QIdentityProxyModel::canFetchMore(parent);
}

void ArchiveFolderModel::fetchMore(const QModelIndex& parent) {
    if (nodeOf(parent) || isArchive(parent)) return;
    QIdentityProxyModel::fetchMore(parent);
}

QModelIndex ArchiveFolderModel::mapToSource(const QModelIndex& proxyIndex) const {
    if (nodeOf(proxyIndex)) return {};
    return QIdentityProxyModel::mapToSource(proxyIndex);
}

}  // namespace lapforge::ui
