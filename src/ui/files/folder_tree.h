#pragma once

#include <QString>
#include <QWidget>

class QFileSystemModel;
class QListWidget;
class QTreeView;

namespace lapforge::ui {

// One folder tree from "/" with a short list of places above it (the home
// folder, the default track path, the mounted volumes), for picking the
// folder whose files a list shows.  Plain folder icons; no folder is
// watched for changes, so an idle window stays idle whatever folder is open.
class FolderTree : public QWidget {
    Q_OBJECT

public:
    explicit FolderTree(QWidget* parent = nullptr);

    // Shows `folder` (made absolute) and emits folderChanged when it differs
    // from the folder shown; a folder that does not exist is ignored.
    void setFolder(const QString& folder);
    QString folder() const { return folder_; }

    // The place "Default track path" (empty: no such place).
    void setTrackPath(const QString& path);

    QTreeView* view() const { return view_; }

signals:
    void folderChanged(const QString& folder);

private:
    void fillPlaces();
    void picked(const QString& folder);

    QFileSystemModel* model_;
    QListWidget* places_;
    QTreeView* view_;
    QString folder_;
    QString trackPath_;
};

}  // namespace lapforge::ui
