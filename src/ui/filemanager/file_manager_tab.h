// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "trackfile/file_list.h"
#include "trackfile/track_drop.h"
#include "trackfile/track_info.h"
#include "ui/filemanager/archive_listings.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <vector>

class QGroupBox;
class QLabel;
class QMimeData;
class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace lapforge::ui {

class FolderTree;
class TrackMapWidget;
class FileListView;

// The "File Manager" tab: a folder tree, the folder's track files and menu
// pictures, the "Track File Info" frame of the examined track file (editable,
// saved back as a #GP2INFO block) and the "Menu Picture" preview.  Items of
// the list are dragged onto the season tree.  An archive (.zip, .7z, .rar)
// in the folder tree is a folder too: its tracks and pictures are listed,
// examined and previewed from the archive, and a drop unpacks only the file
// dropped.
class FileManagerTab : public QWidget {
    Q_OBJECT

public:
    explicit FileManagerTab(AppContext& ctx, QWidget* parent = nullptr);

    FolderTree* folderTree() const { return folders_; }
    // Shows `folder` and lists its files (the first item is selected, not examined).
    void setFolder(const QString& folder);
    QString folder() const;
    // Refills the list from the folder shown.
    void fillFileList(FileListMode mode = FileListMode::All);
    const std::vector<FileListItem>& items() const { return items_; }

    // The track file info fields as the frame holds them.
    TrackFileInfo info() const;
    // The track file whose fields the frame shows ("" before any).
    const std::filesystem::path& examinedTrack() const { return examined_; }
    // A track file dropped from the desktop was read into the fields: it is
    // the examined track file now.
    void showDroppedTrack(const std::filesystem::path& path, const TrackFileInfo& info, bool accepted);
    // After a drop the item has to be selected again before it can be dropped again.
    void clearItemKind() { itemKind_ = DropKind::None; }
    DropKind itemKind() const { return itemKind_; }

    // What a drag out of the list carries now: the selected item's kind and
    // path, or nothing (nullptr) while its drag permission is off.
    QMimeData* dragData() const;

    // The pop-up menu of the file list (mnuPopup).
    QMenu* popupMenu() const { return popup_; }
    // "Put on Slot..." (pop-up menu and the Insert key in the list): emits
    // putOnSlotRequested with the item a drag would carry now; without one it
    // says to select a file first.
    QAction* putOnSlotAction() const { return putOnSlot_; }
    void requestPutOnSlot();
    // Where the track map of the examined track goes, inside "Track File Info".
    QWidget* trackMapPlace() const { return mapPlace_; }
    // The default track path among the folder tree's places.
    void setTrackPath(const QString& path);

    // Before the examined track's fields make way (another file examined, the
    // end of the program): when the user edited them, asks whether to save
    // them as GP2Info (Yes), drop them (No) or keep them (Cancel).  False
    // when cancelled or the save failed: the fields stay as they are.
    bool offerInfoSave();

    // The pop-up's "Advanced Track Settings": emits advancedSettingsRequested
    // for the examined track file.
    void requestAdvancedSettings();

signals:
    // After every examination of a track file: the Advanced Track Settings
    // commands follow `accepted`.
    void trackExamined(const QString& path, bool accepted);
    void jamCheckRequested(const QString& path);
    void advancedSettingsRequested(const QString& path);
    void putOnSlotRequested(const lapforge::DroppedFile& file);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void examineCurrent();
    void startTrackExamine(const FileListItem& item);
    void examineTrack(const FileListItem& item);
    void examinePicture(const FileListItem& item);
    // An item inside an archive: read from the archive, nothing unpacked.
    void examineArchiveTrack(const FileListItem& item, const ArchiveOperand& entry);
    void examineArchivePicture(const FileListItem& item, const ArchiveOperand& entry);
    void fillArchiveList(const QString& archive, const QString& inner);
    void showStatus(const QString& text);
    // The fields of a file inside an archive are shown, not edited: the
    // file cannot be written.
    void setInfoReadOnly(bool readOnly);
    void showInfo(const TrackFileInfo& info);
    void setInfoEnabled(bool enabled);
    // True when written.
    bool saveGP2Info();
    // The list's current item goes back to the examined file, without examining it.
    void reselectExamined();
    // The item kind and the drag permission, as a drag reads them.
    bool dragAllowed() const;

    AppContext& ctx_;
    FolderTree* folders_;
    FileListView* list_;
    QPushButton* cmdJam_;
    QGroupBox* fraFileInfo_;
    QGroupBox* fraMenuPic_;
    std::array<QWidget*, 12> fields_{};
    QPlainTextEdit* lblMisc_ = nullptr;
    QLabel* lblAuthor_ = nullptr;
    QPushButton* cmdSaveGP2Info_;
    QWidget* mapPlace_;
    TrackMapWidget* trackMap_ = nullptr;
    QLabel* imgPre_;
    QLabel* lblPicInfo_;
    QMenu* popup_;
    QAction* putOnSlot_;

    std::vector<FileListItem> items_;
    ArchiveListings archives_;
    std::filesystem::path examined_;
    TrackFileInfo shownInfo_;  // the fields as last shown, to tell the user's edits
    bool examinedAccepted_ = false;
    DropKind itemKind_ = DropKind::None;
    bool dragPermission_ = false;
    bool filling_ = false;
    bool pressedWasCurrent_ = false;

    friend class FileListView;
};

}  // namespace lapforge::ui
