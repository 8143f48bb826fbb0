// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QFileSystemModel;
class QListWidget;
class QTreeView;

namespace lapforge::ui {

class ArchiveFolderModel;

// One folder tree from "/" with a short list of places above it (the home
// folder, the default track path, the mounted volumes), for picking the
// folder whose files a list shows.  Plain folder icons; no folder is
// watched for changes, so an idle window stays idle whatever folder is open.
// Where it is asked to, it also shows the archives of track authors (.zip,
// .7z, .rar) as folders, with the folders inside them.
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

    // Archives are shown as folders from now on; `innerFolders` gives the
    // folders inside one, read when the user first opens it.
    void showArchives(std::function<std::vector<std::string>(const QString& archive)> innerFolders);
    // The archive picked and the folder inside it ("" for its top); both
    // empty while a folder of the file system is picked.
    QString archive() const { return archive_; }
    QString innerFolder() const { return inner_; }
    // Picks a folder inside an archive shown in the tree, as a click on it does.
    void setArchiveFolder(const QString& archive, const QString& inner);

signals:
    void folderChanged(const QString& folder);
    // An archive, or a folder inside it, was picked.
    void archiveChanged(const QString& archive, const QString& inner);

private:
    void fillPlaces();
    void picked(const QString& folder);
    void pickedArchive(const QString& archive, const QString& inner);

    QFileSystemModel* model_;
    ArchiveFolderModel* folders_;
    QListWidget* places_;
    QTreeView* view_;
    QString folder_;
    QString trackPath_;
    QString archive_;
    QString inner_;
};

}  // namespace lapforge::ui
