// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/filemanager/file_manager_tab.h"

#include "trackfile/track_presenter.h"
#include "ui/busy_cursor.h"

#include "archive/archive_reader.h"
#include "gp2/startup.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "season/slot_choice.h"
#include "season/string_table.h"
#include "trackfile/gp2info_writer.h"
#include "trackfile/track_map.h"
#include "trackfile/track_messages.h"
#include "trackfile/track_save.h"
#include "ui/field_filters.h"
#include "ui/filemanager/file_item_mime.h"
#include "ui/files/folder_tree.h"
#include "ui/qt_text.h"
#include "ui/reporting.h"
#include "ui/trackmap/track_map_widget.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lapforge::ui {

// The file list (lstFile): one column "File Name"; a drag carries the
// examined item when its drag permission allows it.
class FileListView : public QTreeWidget {
public:
    explicit FileListView(FileManagerTab* tab) : QTreeWidget(tab), tab_(tab) {
        setObjectName(QStringLiteral("lstFile"));
        setAccessibleName(QObject::tr("Files"));
        setHeaderLabels({QObject::tr("File Name")});
        setRootIsDecorated(false);
        setUniformRowHeights(true);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
        setContextMenuPolicy(Qt::CustomContextMenu);
    }

protected:
    void startDrag(Qt::DropActions) override {
        QMimeData* data = tab_->dragData();
        if (!data) return;
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }
    void mousePressEvent(QMouseEvent* event) override {
        tab_->pressedWasCurrent_ = itemAt(event->position().toPoint()) == currentItem() && currentItem();
        QTreeWidget::mousePressEvent(event);
    }

private:
    FileManagerTab* tab_;
};

namespace {

struct InfoBox {
    std::string TrackFileInfo::*member;
    bool digitsOnly;
    int typingLimit;  // 0: none
};

// In the order of kInfoFieldNames.
constexpr std::array<InfoBox, 12> kInfoBoxes = {{
    {&TrackFileInfo::Country, false, 0},
    {&TrackFileInfo::Name, false, 0},
    {&TrackFileInfo::Laps, true, 3},
    {&TrackFileInfo::LengthMeters, true, 4},
    {&TrackFileInfo::Tyre, true, 5},
    {&TrackFileInfo::LapRecordQualify, false, 8},
    {&TrackFileInfo::LapRecord, false, 8},
    {&TrackFileInfo::Year, false, 4},
    {&TrackFileInfo::Event, false, 0},
    {&TrackFileInfo::Slot, false, 2},
    {&TrackFileInfo::Author, false, 0},
    {&TrackFileInfo::Desc, false, 0},
}};

}  // namespace

FileManagerTab::FileManagerTab(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("FileManagerTab"));

    auto* frameNorm = new QGroupBox(tr("Select Track/Menu Picture"), this);
    frameNorm->setObjectName(QStringLiteral("frameNorm"));
    folders_ = new FolderTree(frameNorm);
    folders_->setObjectName(QStringLiteral("folderTree"));
    list_ = new FileListView(this);
    list_->setParent(frameNorm);
    cmdJam_ = new QPushButton(tr("&Jam Check"), frameNorm);
    cmdJam_->setObjectName(QStringLiteral("cmdJam"));
    cmdJam_->setToolTip(tr("Check if all jamfiles are installed"));
    cmdJam_->setEnabled(false);
    auto* normLayout = new QVBoxLayout(frameNorm);
    normLayout->addWidget(folders_, 3);
    normLayout->addWidget(list_, 2);
    normLayout->addWidget(cmdJam_, 0, Qt::AlignLeft);

    fraFileInfo_ = new QGroupBox(tr("Track File Info"), this);
    fraFileInfo_->setObjectName(QStringLiteral("fraFileInfo"));
    auto* infoForm = new QFormLayout;
    for (std::size_t i = 0; i < kInfoLabelStrings.size(); ++i) {
        auto* label = new QLabel(tr(kInfoLabelStrings[i]), fraFileInfo_);
        label->setObjectName(QStringLiteral("lblInfoText(%1)").arg(i));
        const QString name = QString::fromLatin1(kInfoFieldNames[i]);
        QWidget* field;
        if (name == QStringLiteral("lblAuthor")) {
            lblAuthor_ = new QLabel(fraFileInfo_);
            lblAuthor_->installEventFilter(this);
            field = lblAuthor_;
        } else if (name == QStringLiteral("lblMisc")) {
            lblMisc_ = new QPlainTextEdit(fraFileInfo_);
            lblMisc_->setFixedHeight(lblMisc_->fontMetrics().height() * 4 + 10);
            lblMisc_->setToolTip(tr("Click to edit"));
            // Tab moves on, as in every other box; Enter still breaks the line.
            lblMisc_->setTabChangesFocus(true);
            field = lblMisc_;
        } else {
            auto* edit = new QLineEdit(fraFileInfo_);
            edit->setFrame(false);
            edit->setToolTip(tr("Click to edit"));
            selectAllOnFocus(edit);
            const InfoBox& box = kInfoBoxes[i];
            if (box.digitsOnly) {
                makeDigitsOnly(edit, box.typingLimit);
            } else if (box.typingLimit > 0) {
                limitTyping(edit, box.typingLimit);
            }
            field = edit;
        }
        field->setObjectName(name);
        field->setAccessibleName(withoutAccessKey(label->text()));
        label->setBuddy(field);
        fields_[i] = field;
        infoForm->addRow(label, field);
    }
    cmdSaveGP2Info_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QString(), fraFileInfo_);
    cmdSaveGP2Info_->setObjectName(QStringLiteral("cmdSaveGP2Info"));
    cmdSaveGP2Info_->setToolTip(tr("Save GP2Info"));
    cmdSaveGP2Info_->setAccessibleName(tr("Save GP2Info"));
    mapPlace_ = new QWidget(fraFileInfo_);
    mapPlace_->setObjectName(QStringLiteral("trackMapPlace"));
    auto* mapLayout = new QVBoxLayout(mapPlace_);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    trackMap_ = new TrackMapWidget(mapPlace_);
    trackMap_->setObjectName(QStringLiteral("picBrowserMap"));
    mapLayout->addWidget(trackMap_);
    auto* infoLayout = new QVBoxLayout(fraFileInfo_);
    infoLayout->addLayout(infoForm);
    infoLayout->addWidget(cmdSaveGP2Info_, 0, Qt::AlignLeft);
    infoLayout->addWidget(mapPlace_, 1);
    setInfoEnabled(false);

    fraMenuPic_ = new QGroupBox(tr("Menu Picture"), this);
    fraMenuPic_->setObjectName(QStringLiteral("fraMenuPic"));
    imgPre_ = new QLabel(fraMenuPic_);
    imgPre_->setObjectName(QStringLiteral("imgPre"));
    imgPre_->setFixedSize(272, 204);
    imgPre_->setAlignment(Qt::AlignCenter);
    lblPicInfo_ = new QLabel(fraMenuPic_);
    lblPicInfo_->setObjectName(QStringLiteral("lblPicInfo"));
    auto* picLayout = new QVBoxLayout(fraMenuPic_);
    picLayout->addWidget(imgPre_);
    picLayout->addWidget(lblPicInfo_);
    picLayout->addStretch();
    fraMenuPic_->hide();

    // The file's frames scroll where the window is too small for them, so
    // no box is squeezed below the size its text needs.
    auto* rightContent = new QWidget(this);
    rightContent->setObjectName(QStringLiteral("fileInfoContent"));
    auto* right = new QVBoxLayout(rightContent);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(fraFileInfo_);
    right->addWidget(fraMenuPic_);
    right->addStretch();
    auto* rightScroll = new QScrollArea(this);
    rightScroll->setObjectName(QStringLiteral("scrFileInfo"));
    rightScroll->setWidgetResizable(true);
    rightScroll->setFrameShape(QFrame::NoFrame);
    rightScroll->setWidget(rightContent);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(frameNorm, 1);
    layout->addWidget(rightScroll, 1);

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("mnuPopup"));
    putOnSlot_ = new QAction(tr("&Put on Slot..."), this);
    putOnSlot_->setObjectName(QStringLiteral("mnuPutOnSlot"));
    putOnSlot_->setShortcut(QKeySequence(Qt::Key_Insert));
    putOnSlot_->setShortcutContext(Qt::WidgetShortcut);
    list_->addAction(putOnSlot_);
    popup_->addAction(putOnSlot_);
    connect(putOnSlot_, &QAction::triggered, this, &FileManagerTab::requestPutOnSlot);

    connect(folders_, &FolderTree::folderChanged, this, [this](const QString& folder) {
        itemKind_ = DropKind::None;
        fillFileList(FileListMode::All);
        SaveBrowserFolder(ctx_.store, toNativePath(folder));
    });
    // An archive is read (every track and picture checked) when it is first
    // opened or picked, on this thread: a large one shows the busy cursor.
    folders_->showArchives([this](const QString& archive) {
        WaitCursor wait;
        return archives_.innerFolders(toPath(archive));
    });
    connect(folders_, &FolderTree::archiveChanged, this, [this](const QString& archive, const QString& inner) {
        itemKind_ = DropKind::None;
        fillArchiveList(archive, inner);
    });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (filling_) return;
        // The list makes its first file current when it gets the focus by
        // a key, without selecting it: the current file is the selected one.
        if (current && !current->isSelected()) current->setSelected(true);
        examineCurrent();
    });
    connect(list_, &QTreeWidget::itemClicked, this, [this] {
        if (pressedWasCurrent_) examineCurrent();
        pressedWasCurrent_ = false;
    });
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(list_->viewport()->mapToGlobal(at)); });
    connect(cmdJam_, &QPushButton::clicked, this, [this] { emit jamCheckRequested(fromPath(examined_)); });
    connect(cmdSaveGP2Info_, &QPushButton::clicked, this, &FileManagerTab::saveGP2Info);
}

void FileManagerTab::setFolder(const QString& folder) {
    if (folders_->folder() == QFileInfo(folder).absoluteFilePath()) {
        fillFileList(FileListMode::All);
        return;
    }
    folders_->setFolder(folder);
}

QString FileManagerTab::folder() const { return folders_->folder(); }

void FileManagerTab::setTrackPath(const QString& path) { folders_->setTrackPath(path); }

void FileManagerTab::fillFileList(FileListMode mode) {
    if (!folders_->archive().isEmpty()) {
        fillArchiveList(folders_->archive(), folders_->innerFolder());
        return;
    }
    filling_ = true;
    list_->clear();
    items_ = folder().isEmpty() ? std::vector<FileListItem>{} : FillFileList(toPath(folder()), mode);
    for (const FileListItem& item : items_) new QTreeWidgetItem(list_, {fromNativePath(item.name)});
    // Nothing is current or selected until the user picks a file (a click,
    // or a key once the list has the focus): a file drawn as chosen is the
    // one the frame describes, and Down from nothing lands on the first.
    // (The cleared list has no current item; setting an empty one would keep
    // the list from making its first file current when it gets the focus.)
    filling_ = false;
}

void FileManagerTab::fillArchiveList(const QString& archive, const QString& inner) {
    filling_ = true;
    list_->clear();
    const std::filesystem::path file = toPath(archive);
    WaitCursor wait;
    const ArchiveListings::Listed& listed = archives_.of(file);
    items_ = archiveFileList(file, listed.listing, toNativePath(inner));
    for (const FileListItem& item : items_) new QTreeWidgetItem(list_, {fromNativePath(item.name)});
    filling_ = false;
    // A refused archive, or the entries that cannot be read, are named once.
    if (!listed.problem.empty()) {
        showStatus(fromNativePath(listed.problem));
    } else if (const std::string note = skippedEntriesNote(file, listed.listing.skipped); !note.empty()) {
        showStatus(fromNativePath(note));
    }
}

void FileManagerTab::showStatus(const QString& text) {
    if (auto* main = qobject_cast<QMainWindow*>(window())) main->statusBar()->showMessage(text);
}

void FileManagerTab::examineCurrent() {
    QTreeWidgetItem* current = list_->currentItem();
    if (!current || current->text(0).isEmpty()) return;
    const auto index = static_cast<std::size_t>(list_->indexOfTopLevelItem(current));
    if (index >= items_.size()) return;
    const FileListItem item = items_[index];
    if (!offerInfoSave()) {
        reselectExamined();
        return;
    }
    reportErrors(ctx_, "ExamineFile", [&] {
        if (const auto entry = splitArchiveOperand(item.path.string())) {
            if (item.kind == FileKind::TrackFile) {
                examineArchiveTrack(item, *entry);
            } else {
                examineArchivePicture(item, *entry);
            }
        } else if (item.kind == FileKind::TrackFile) {
            examineTrack(item);
        } else {
            examinePicture(item);
        }
    });
}

// A track about to be examined: its frame shown, cleared and disabled until
// it is read.
void FileManagerTab::startTrackExamine(const FileListItem& item) {
    fraMenuPic_->hide();
    fraFileInfo_->show();
    itemKind_ = DropKind::Track;
    showInfo(TrackFileInfo());  // ClearInfo
    examined_ = item.path;
    examinedAccepted_ = false;
    dragPermission_ = false;
    setInfoEnabled(false);
}

void FileManagerTab::examineTrack(const FileListItem& item) {
    setInfoReadOnly(false);
    startTrackExamine(item);
    TrackFileInfo info;
    // Read first; a track without a block is offered one, and only a Yes writes.
    const TrackReadResult read = ExamineTrackFile(ctx_, item.path, info);
    showInfo(info);
    examinedAccepted_ = read.accepted;
    dragPermission_ = read.accepted;
    setInfoEnabled(read.accepted);
    trackMap_->setTrackFile(read.accepted ? item.path : std::filesystem::path());
    emit trackExamined(fromPath(item.path), read.accepted);
}

void FileManagerTab::examineArchiveTrack(const FileListItem& item, const ArchiveOperand& entry) {
    startTrackExamine(item);
    TrackFileInfo info;
    trackMap_->setTrackFile({});
    const std::string bytes = readArchiveEntry(entry.archive, entry.entry);
    // The track reader reads files: the entry's bytes go into a file of the
    // program's own scratch folder, under the entry's name, for as long as it reads.
    const std::filesystem::path scratch = ctx_.fileFolder() / "archive" / std::filesystem::path(entry.entry).filename();
    TrackReadResult read;
    {
        std::error_code ec;
        std::filesystem::create_directories(scratch.parent_path(), ec);
        writeFileAtomic(scratch, bytes);
        struct Remove {
            std::filesystem::path file;
            ~Remove() {
                std::error_code ignored;
                std::filesystem::remove(file, ignored);
            }
        } remove{scratch};
        read = ReadTrackInfo(scratch, info);
    }
    if (!read.accepted) ctx_.prompter.message(kMsgNotATrackFile, Buttons::OK, Icon::Information, kMessageTitle);
    showInfo(info);
    dragPermission_ = read.accepted;
    // Shown, not edited: there is no file to save into, to check or to set up.
    fraFileInfo_->setEnabled(read.accepted);
    setInfoReadOnly(true);
    if (read.accepted) trackMap_->setOutline(TrackMapOf(bytes));
    emit trackExamined(fromPath(item.path), false);
}

void FileManagerTab::examineArchivePicture(const FileListItem& item, const ArchiveOperand& entry) {
    fraFileInfo_->hide();
    fraMenuPic_->show();
    const std::string bytes = readArchiveEntry(entry.archive, entry.entry);
    QImage picture;
    picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    const MenuPictureKind kind = item.kind == FileKind::Bitmap ? MenuPictureKindOf({picture.width(), picture.height()})
                                                               : MenuPictureKind::Unsupported;
    if (kind == MenuPictureKind::Unsupported) {
        if (item.kind == FileKind::Bitmap)
            ctx_.prompter.message(kMsgPictureNotSupported, Buttons::OK, Icon::Information, kMessageTitle);
        dragPermission_ = false;
        return;
    }
    imgPre_->setPixmap(
        QPixmap::fromImage(picture).scaled(imgPre_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    lblPicInfo_->setText(kind == MenuPictureKind::Big ? tr("Large Menu Picture") : tr("Small Menu Picture"));
    itemKind_ = dropKindOf(kind);
    dragPermission_ = true;
}

void FileManagerTab::setInfoReadOnly(bool readOnly) {
    for (QWidget* field : fields_) {
        if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->setReadOnly(readOnly);
    }
    lblMisc_->setReadOnly(readOnly);
}

void FileManagerTab::examinePicture(const FileListItem& item) {
    fraFileInfo_->hide();
    fraMenuPic_->show();
    const MenuPictureKind kind = ExamineMenuPicture(ctx_, item.path);
    if (kind == MenuPictureKind::Unsupported) {
        dragPermission_ = false;
        return;
    }
    const QPixmap picture(fromPath(item.path));
    imgPre_->setPixmap(picture.scaled(imgPre_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    lblPicInfo_->setText(kind == MenuPictureKind::Big ? tr("Large Menu Picture") : tr("Small Menu Picture"));
    itemKind_ = dropKindOf(kind);
    dragPermission_ = true;
}

bool FileManagerTab::dragAllowed() const { return dragPermission_ && itemKind_ != DropKind::None; }

QMimeData* FileManagerTab::dragData() const {
    QTreeWidgetItem* item = list_->currentItem();
    if (!item || !dragAllowed()) return nullptr;
    const auto index = static_cast<std::size_t>(list_->indexOfTopLevelItem(item));
    if (index >= items_.size()) return nullptr;
    return fileItemMimeData(itemKind_, items_[index].path);
}

void FileManagerTab::requestPutOnSlot() {
    QTreeWidgetItem* item = list_->currentItem();
    const auto index = item ? static_cast<std::size_t>(list_->indexOfTopLevelItem(item)) : items_.size();
    if (!dragAllowed() || index >= items_.size()) {
        ctx_.prompter.message(kMsgSelectFileFirst, Buttons::OK, Icon::Information, kPutOnSlotTitle);
        return;
    }
    DroppedFile file;
    file.path = items_[index].path;
    file.kind = itemKind_;
    emit putOnSlotRequested(file);
}

TrackFileInfo FileManagerTab::info() const {
    TrackFileInfo info;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        QString text;
        if (auto* edit = qobject_cast<QLineEdit*>(fields_[i])) text = edit->text();
        else if (fields_[i] == lblMisc_) text = lblMisc_->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
        else text = lblAuthor_->text();
        info.*kInfoBoxes[i].member = toCp1252(text);
    }
    return info;
}

void FileManagerTab::showInfo(const TrackFileInfo& info) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const QString text = fromCp1252(info.*kInfoBoxes[i].member);
        if (auto* edit = qobject_cast<QLineEdit*>(fields_[i])) {
            edit->setText(text);
            edit->setCursorPosition(0);
        } else if (fields_[i] == lblMisc_) {
            lblMisc_->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        } else {
            lblAuthor_->setText(text);
        }
    }
    shownInfo_ = this->info();
}

bool FileManagerTab::offerInfoSave() {
    if (examined_.empty() || !examinedAccepted_ || info() == shownInfo_) return true;
    const std::string question = "The Track File Info of " + examined_.filename().string() +
                                 " was changed. Save GP2Info? No drops the changes.";
    switch (ctx_.prompter.message(question, Buttons::YesNoCancel, Icon::Question, kMessageTitle)) {
        case Answer::Yes: return saveGP2Info();
        case Answer::No: showInfo(shownInfo_); return true;
        default: return false;
    }
}

void FileManagerTab::reselectExamined() {
    filling_ = true;
    QTreeWidgetItem* examined = nullptr;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].path == examined_) examined = list_->topLevelItem(static_cast<int>(i));
    }
    if (examined) {
        list_->setCurrentItem(examined);
    } else {
        list_->setCurrentItem(nullptr);
    }
    filling_ = false;
}

void FileManagerTab::showDroppedTrack(const std::filesystem::path& path, const TrackFileInfo& info, bool accepted) {
    setInfoReadOnly(false);
    fraMenuPic_->hide();
    fraFileInfo_->show();
    showInfo(info);
    examined_ = path;
    examinedAccepted_ = accepted;
    setInfoEnabled(accepted);
    trackMap_->setTrackFile(accepted ? path : std::filesystem::path());
    emit trackExamined(fromPath(path), accepted);
}

void FileManagerTab::setInfoEnabled(bool enabled) {
    fraFileInfo_->setEnabled(enabled);
    cmdSaveGP2Info_->setEnabled(enabled);
    cmdJam_->setEnabled(enabled);
}

bool FileManagerTab::saveGP2Info() {
    if (examined_.empty()) return false;
    GP2InfoSaveResult saved;
    {
        WaitCursor wait;
        saved = SaveGP2Info(ctx_, examined_, info());
    }
    if (!saved.written) return false;
    shownInfo_ = info();
    if (auto* main = qobject_cast<QMainWindow*>(window()))
        main->statusBar()->showMessage(QString::fromStdString(trackSaveStatus("GP2Info", examined_, saved)));
    if (!saved.warning.empty()) ctx_.prompter.message(saved.warning, Buttons::OK, Icon::Exclamation, kMessageTitle);
    return true;
}

void FileManagerTab::requestAdvancedSettings() {
    if (!examined_.empty() && examinedAccepted_) emit advancedSettingsRequested(fromPath(examined_));
}

bool FileManagerTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblAuthor_ && event->type() == QEvent::MouseButtonRelease && lblAuthor_->isEnabled()) {
        ctx_.prompter.message(kMsgAuthorLocked, Buttons::OK, Icon::Information, kMessageTitle);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace lapforge::ui
