// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIdentityProxyModel>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QFileSystemModel;

namespace lapforge::ui {

// The folder tree's model: the file system model's folders as they are and,
// once given a folder lister, the archives (.zip, .7z, .rar) that the file
// system model lists among them shown as folders whose inner folders are
// children of their own.  An archive is read only when it is first opened
// in the tree, never unpacked, and never read again while the tree lives.
class ArchiveFolderModel : public QIdentityProxyModel {
public:
    // The inner folders of an archive, '/'-separated paths ("Imola",
    // "Imola/pictures"); none for an archive that cannot be read.
    using FolderLister = std::function<std::vector<std::string>(const QString& archive)>;

    explicit ArchiveFolderModel(QFileSystemModel* files, QObject* parent = nullptr);

    void setFolderLister(FolderLister lister) { lister_ = std::move(lister); }
    bool showsArchives() const { return static_cast<bool>(lister_); }

    // What a row of the tree stands for: a folder of the file system
    // (`path`), or an archive (`archive`) and a folder inside it (`inner`,
    // "" for the archive's top).
    struct Place {
        QString path;
        QString archive;
        QString inner;
        bool inArchive() const { return !archive.isEmpty(); }
    };
    Place placeOf(const QModelIndex& index) const;
    // The row of a folder or archive of the file system.
    QModelIndex indexOfPath(const QString& path) const;
    // The row of a folder inside an archive ("" for the archive itself);
    // invalid when the archive has no such folder.
    QModelIndex indexOfInner(const QString& archive, const QString& inner) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;

private:
    // A folder inside an archive.  The archive's own node (parent nullptr)
    // is no row of the model: its row is the file system model's.
    struct Node {
        QString archive;
        QString inner;
        QString name;
        Node* parent = nullptr;
        int row = 0;
        std::vector<std::unique_ptr<Node>> children;
    };
    Node* nodeOf(const QModelIndex& index) const;
    bool isArchive(const QModelIndex& index) const;
    // The archive's node, its folders read on first use.
    Node* archiveNode(const QModelIndex& index) const;

    QFileSystemModel* files_;
    FolderLister lister_;
    mutable std::map<QString, std::unique_ptr<Node>> archives_;
    mutable std::set<const void*> nodes_;  // every inner folder's node
};

}  // namespace lapforge::ui
