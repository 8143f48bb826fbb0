#pragma once

#include <QWidget>

class QFileSystemModel;
class QTreeView;

namespace lapforge::ui {

// The folders of the file system as a tree from "/", one folder current.
class FolderTree : public QWidget {
    Q_OBJECT

public:
    explicit FolderTree(QWidget* parent = nullptr);

    // Makes `folder` the current folder, opening the tree down to it.
    void setFolder(const QString& folder);
    QString folder() const;

    QTreeView* view() const { return view_; }

signals:
    void folderChanged(const QString& folder);

private:
    QFileSystemModel* model_ = nullptr;
    QTreeView* view_ = nullptr;
};

}  // namespace lapforge::ui
