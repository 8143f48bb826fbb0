#include "ui/main_window.h"

#include "gp2/gp2_release.h"
#include "gp2/gp2lap_export.h"
#include "gp2/quick_settings.h"
#include "laptimes/lap_records.h"
#include "laptimes/lap_time_database.h"
#include "platform/error.h"
#include "season/about_box.h"
#include "season/error_report.h"
#include "season/settings_controls.h"
#include "season/string_table.h"
#include "ui/about_dialog.h"
#include "ui/qt_text.h"
#include "ui/settings_panel_widget.h"
#include "ui/track_panel_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lapforge::ui {
namespace {

constexpr int kKeyRole = Qt::UserRole;

// A wait cursor while a command works.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

QIcon treeIcon(TreeImage image) {
    switch (image) {
        case TreeImage::TrackFile: return themeIcon("text-x-generic", QStyle::SP_FileIcon);
        case TreeImage::MenuPicture: return themeIcon("image-x-generic", QStyle::SP_FileDialogContentsView);
        default: return themeIcon("folder", QStyle::SP_DirIcon);
    }
}

}  // namespace

MainWindow::MainWindow(AppContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmMain"));
    buildActions();
    buildMenus();
    buildToolbar();
    buildCentre();
    buildStatusBar();
    updateCaption();
    resize(minimumSizeHint().expandedTo(QSize(820, 600)));
}

void MainWindow::buildActions() {
    struct MenuEntry {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool enabled;
    };
    // Entries whose dialogs are not built yet are present and disabled.
    const MenuEntry entries[] = {
        {"mnuNew", "&New", QKeySequence(Qt::CTRL | Qt::Key_N), true},
        {"mnuOpen", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), true},
        {"mnuSave", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), true},
        {"mnuSaveas", "Save &as...", QKeySequence(), true},
        {"mnuConvert", "File &Converter...", QKeySequence(), false},
        {"mnuImport", "&Import from GP2...", QKeySequence(Qt::CTRL | Qt::Key_I), false},
        {"mnuExport", "&Export to GP2...", QKeySequence(Qt::CTRL | Qt::Key_E), false},
        {"mnuExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q), true},
        {"mnuGP2Path", "Select GP2 Path...", QKeySequence(), true},
        {"mnuTrackPath", "Select Default Track Path...", QKeySequence(), true},
        {"mnuGP2Lap", "Start GP2 through GP2Lap", QKeySequence(), true},
        {"mnuToolbar", "&Toolbar", QKeySequence(), true},
        {"mnuStatusbar", "&Statusbar", QKeySequence(), true},
        {"mnuRand", "&Random Season", QKeySequence(Qt::CTRL | Qt::Key_R), false},
        {"mnuPoint", "&Point Editor...", QKeySequence(Qt::CTRL | Qt::Key_P), false},
        {"mnuReset", "R&eset all records...", QKeySequence(), true},
        {"mnuTrackSettings", "&Advanced Track Settings...", QKeySequence(Qt::CTRL | Qt::Key_A), false},
        {"mnuHelp", "&Help...", QKeySequence(Qt::CTRL | Qt::Key_H), true},
        {"mnuLFHome", "Lapforge HomePage", QKeySequence(), true},
        {"mnuAbout", "A&bout...", QKeySequence(), true},
        {"mnuCCCarSetup", "&Advanced Track Settings", QKeySequence(), false},
    };
    for (const MenuEntry& s : entries) {
        auto* action = new QAction(tr(s.caption), this);
        action->setObjectName(QString::fromLatin1(s.name));
        if (!s.shortcut.isEmpty()) action->setShortcut(s.shortcut);
        action->setEnabled(s.enabled);
        actions_[action->objectName()] = action;
    }
    actions_["mnuNew"]->setIcon(themeIcon("document-new", QStyle::SP_FileIcon));
    actions_["mnuOpen"]->setIcon(themeIcon("document-open", QStyle::SP_DialogOpenButton));
    actions_["mnuSave"]->setIcon(themeIcon("document-save", QStyle::SP_DialogSaveButton));
    actions_["mnuSaveas"]->setIcon(themeIcon("document-save-as", QStyle::SP_DialogSaveButton));
    actions_["mnuExit"]->setIcon(themeIcon("application-exit", QStyle::SP_DialogCloseButton));
    actions_["mnuHelp"]->setIcon(themeIcon("help-contents", QStyle::SP_DialogHelpButton));
    actions_["mnuAbout"]->setIcon(themeIcon("help-about", QStyle::SP_MessageBoxInformation));
    for (const char* toggle : {"mnuToolbar", "mnuStatusbar"}) {
        actions_[toggle]->setCheckable(true);
        actions_[toggle]->setChecked(true);
    }
    for (int i = 0; i < 3; ++i) {
        auto* recent = new QAction(this);
        recent->setObjectName(QStringLiteral("mnuOpen%1").arg(i + 1));
        recent->setVisible(false);
        connect(recent, &QAction::triggered, this, [this, i] { openRecent(i + 1); });
        recentActions_[static_cast<std::size_t>(i)] = recent;
    }

    connect(actions_["mnuNew"], &QAction::triggered, this, &MainWindow::newSeason);
    connect(actions_["mnuOpen"], &QAction::triggered, this, &MainWindow::openSeason);
    connect(actions_["mnuSave"], &QAction::triggered, this, &MainWindow::saveSeason);
    connect(actions_["mnuSaveas"], &QAction::triggered, this, &MainWindow::saveSeasonAs);
    connect(actions_["mnuExit"], &QAction::triggered, this, &MainWindow::exitCommand);
    connect(actions_["mnuGP2Path"], &QAction::triggered, this, &MainWindow::setGp2Folder);
    connect(actions_["mnuTrackPath"], &QAction::triggered, this, &MainWindow::setTrackFolder);
    actions_["mnuGP2Lap"]->setCheckable(true);
    actions_["mnuGP2Lap"]->setChecked(StartsThroughGp2Lap(ctx_.reg));
    connect(actions_["mnuGP2Lap"], &QAction::triggered, this,
            [this](bool on) { SaveStartThroughGp2Lap(ctx_.reg, on); });
    connect(actions_["mnuToolbar"], &QAction::triggered, this, &MainWindow::setToolbarShown);
    connect(actions_["mnuStatusbar"], &QAction::triggered, this, &MainWindow::setStatusbarShown);
    connect(actions_["mnuReset"], &QAction::triggered, this, &MainWindow::resetRecords);
    connect(actions_["mnuHelp"], &QAction::triggered, this, &MainWindow::showHelp);
    connect(actions_["mnuAbout"], &QAction::triggered, this, &MainWindow::showAbout);
    connect(actions_["mnuLFHome"], &QAction::triggered, this, [this] { ctx_.shell.openDocument(kHomePageAddress); });
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuMain"));
    auto menu = [&](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    QMenu* file = menu("mnuFile", tr("&File"));
    file->addAction(actions_["mnuNew"]);
    file->addAction(actions_["mnuOpen"]);
    file->addSeparator();
    file->addAction(actions_["mnuSave"]);
    file->addAction(actions_["mnuSaveas"]);
    file->addSeparator();
    file->addAction(actions_["mnuConvert"]);
    file->addSeparator();
    file->addAction(actions_["mnuImport"]);
    file->addAction(actions_["mnuExport"]);
    file->addSeparator();
    for (QAction* recent : recentActions_) file->addAction(recent);
    recentSeparator_ = file->addSeparator();
    recentSeparator_->setObjectName(QStringLiteral("mnuSep3"));
    recentSeparator_->setVisible(false);
    file->addAction(actions_["mnuExit"]);

    QMenu* edit = menu("mnuEdit", tr("&Edit"));
    edit->addAction(actions_["mnuGP2Path"]);
    edit->addAction(actions_["mnuTrackPath"]);
    edit->addSeparator();
    edit->addAction(actions_["mnuGP2Lap"]);
    // An export may have turned the setting on since.
    connect(edit, &QMenu::aboutToShow, this,
            [this] { actions_["mnuGP2Lap"]->setChecked(StartsThroughGp2Lap(ctx_.reg)); });

    QMenu* view = menu("mnuView", tr("&View"));
    view->addAction(actions_["mnuToolbar"]);
    view->addAction(actions_["mnuStatusbar"]);

    QMenu* tools = menu("mnuTools", tr("&Tools"));
    tools->addAction(actions_["mnuRand"]);
    tools->addAction(actions_["mnuPoint"]);
    tools->addAction(actions_["mnuReset"]);
    tools->addAction(actions_["mnuTrackSettings"]);

    QMenu* help = menu("mnuHelpMenu", tr("&Help"));
    help->addAction(actions_["mnuHelp"]);
    help->addSeparator();
    QMenu* web = help->addMenu(tr("On the &Web"));
    web->setObjectName(QStringLiteral("mnuWeb"));
    web->addAction(actions_["mnuLFHome"]);
    web->addSeparator();
    for (int i = 0; i < 3; ++i) {
        const CommunitySite& site = kCommunitySites[i];
        auto* community = web->addAction(QString::fromLatin1(site.caption));
        community->setObjectName(QStringLiteral("mnuCommunity%1").arg(i + 1));
        community->setVisible(*site.address != '\0');
        connect(community, &QAction::triggered, this, [this, i] { ctx_.shell.openDocument(kCommunitySites[i].address); });
    }
    actions_["mnuLFHome"]->setVisible(*kHomePageAddress != '\0');
    web->menuAction()->setVisible(webEntriesShown());
    help->addSeparator();
    help->addAction(actions_["mnuAbout"]);

    // The pop-up menu of the file list (which arrives with the file browser).
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("mnuPopup"));
    popup->addAction(actions_["mnuCCCarSetup"]);
}

void MainWindow::buildToolbar() {
    toolbar_ = addToolBar(tr("Toolbar"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Button {
        const char* key;
        const char* tip;
        const char* icon;
        QStyle::StandardPixmap fallback;
        const char* menuAction;  // the menu entry it does, "" for its own action
        bool separatorAfter;
    };
    const Button buttons[] = {
        {"New", "New", "document-new", QStyle::SP_FileIcon, "mnuNew", false},
        {"Open", "Open", "document-open", QStyle::SP_DialogOpenButton, "mnuOpen", false},
        {"Save", "Save", "document-save", QStyle::SP_DialogSaveButton, "mnuSave", true},
        {"Import", "Import data from GP2", "go-down", QStyle::SP_ArrowDown, "mnuImport", false},
        {"Export", "Export data to GP2", "go-up", QStyle::SP_ArrowUp, "mnuExport", true},
        {"GP2Exe", "Add a GP2Edit file", "list-add", QStyle::SP_FileDialogNewFolder, "", true},
        {"GP2", "Run GP2", "media-playback-start", QStyle::SP_MediaPlay, "", true},
        {"Exit", "Exit", "application-exit", QStyle::SP_DialogCloseButton, "mnuExit", false},
    };
    for (const Button& b : buttons) {
        auto* action = new QAction(themeIcon(b.icon, b.fallback), tr(b.key), this);
        action->setObjectName(QString::fromLatin1(b.key));
        action->setToolTip(tr(b.tip));
        if (*b.menuAction) {
            QAction* menuAction = actions_[QString::fromLatin1(b.menuAction)];
            action->setEnabled(menuAction->isEnabled());
            connect(action, &QAction::triggered, menuAction, &QAction::trigger);
        }
        toolbar_->addAction(action);
        if (b.separatorAfter) toolbar_->addSeparator();
        actions_[QStringLiteral("tb") + QString::fromLatin1(b.key)] = action;
    }
    actions_["tbGP2Exe"]->setEnabled(false);
    connect(actions_["tbGP2"], &QAction::triggered, this, &MainWindow::runGp2);
}

void MainWindow::buildCentre() {
    tree_ = new QTreeWidget;
    tree_->setObjectName(QStringLiteral("TreeView1"));
    tree_->setAccessibleName(tr("Season"));
    tree_->setHeaderHidden(true);
    tree_->setMinimumWidth(200);
    tree_->installEventFilter(this);
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) { nodeChanged(current); });

    tabMain_ = new QTabWidget;
    tabMain_->setObjectName(QStringLiteral("tabMain"));

    // File Manager: the file browser arrives later; the track file info
    // frame is shown with its captions, disabled until a file is read.
    auto* fileManager = new QWidget;
    fileManager->setObjectName(QStringLiteral("FileManagerTab"));
    auto* info = new QGroupBox(tr("Track File Info"), fileManager);
    info->setObjectName(QStringLiteral("fraFileInfo"));
    auto* infoForm = new QFormLayout(info);
    for (std::size_t i = 0; i < kInfoLabelStrings.size(); ++i) {
        auto* label = new QLabel(tr(kInfoLabelStrings[i]), info);
        label->setObjectName(QStringLiteral("lblInfoText(%1)").arg(i));
        QWidget* field;
        if (std::string(kInfoFieldNames[i]) == "lblAuthor") {
            field = new QLabel(info);
        } else {
            field = new QLineEdit(info);
        }
        field->setObjectName(QString::fromLatin1(kInfoFieldNames[i]));
        field->setAccessibleName(withoutAccessKey(label->text()));
        label->setBuddy(field);
        infoForm->addRow(label, field);
    }
    info->setEnabled(false);
    auto* fmLayout = new QVBoxLayout(fileManager);
    fmLayout->addWidget(info);
    fmLayout->addStretch();

    trackPanel_ = new TrackPanelWidget;
    settingsPanel_ = new SettingsPanelWidget(ctx_.prompter);

    auto* lapTimes = new QWidget;
    lapTimes->setObjectName(QStringLiteral("LapTimesTab"));
    auto* lstTime = new QTreeWidget(lapTimes);
    lstTime->setObjectName(QStringLiteral("lstTime"));
    lstTime->setAccessibleName(tr("Lap times"));
    lstTime->setRootIsDecorated(false);
    lstTime->setHeaderLabels({tr("Pos."), tr("Track"), tr("Driver"), tr("Time"), tr("Type")});
    auto* ltLayout = new QVBoxLayout(lapTimes);
    ltLayout->addWidget(lstTime);

    tabMain_->addTab(fileManager, tr("File Manager"));
    tabMain_->addTab(trackPanel_, tr("Track Data"));
    tabMain_->addTab(trackPanel_->menuPicsPage(), tr("Menu Pics"));
    tabMain_->addTab(settingsPanel_, tr("Performance Edit"));
    tabMain_->addTab(lapTimes, tr("Lap Times"));
    tabMain_->setTabEnabled(1, false);
    tabMain_->setTabEnabled(2, false);
    tabMain_->setCurrentIndex(0);
    connect(tabMain_, &QTabWidget::currentChanged, this, &MainWindow::tabChanged);

    auto* splitter = new QSplitter;
    splitter->setObjectName(QStringLiteral("splitMain"));
    splitter->addWidget(tree_);
    splitter->addWidget(tabMain_);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    setCentralWidget(splitter);

    connect(trackPanel_, &TrackPanelWidget::nameEdited, this, &MainWindow::nameEdited);
    connect(trackPanel_, &TrackPanelWidget::storeRecord, this, &MainWindow::storeRecord);
    connect(settingsPanel_, &SettingsPanelWidget::quickExportClicked, this, &MainWindow::quickExport);
    connect(settingsPanel_, &SettingsPanelWidget::quickImportClicked, this, &MainWindow::quickImport);

    fillTree(BuildEmptySeasonTree());
}

void MainWindow::buildStatusBar() {
    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("stbMain"));
    statusName_ = new QLabel(tr("GP2 Lapforge"), status);
    statusName_->setObjectName(QStringLiteral("stbMain(1)"));
    statusVersion_ = new QLabel(QStringLiteral("GP2 Version:"), status);
    statusVersion_->setObjectName(QStringLiteral("stbMain(2)"));
    statusDirectory_ = new QLabel(QStringLiteral("GP2 Directory:"), status);
    statusDirectory_->setObjectName(QStringLiteral("stbMain(3)"));
    status->addWidget(statusName_);
    status->addWidget(statusVersion_, 1);
    status->addWidget(statusDirectory_, 2);
}

bool MainWindow::startUp(const StartupOptions& options) {
    WaitCursor wait;
    const StartupResult result = StartUp(ctx_, doc_, options);
    if (result.endProgram) {
        ended_ = true;
        return false;
    }
    if (result.settings.toolbarHidden) {
        actions_["mnuToolbar"]->setChecked(false);
        setToolbarShown(false);
    }
    if (result.settings.statusbarHidden) {
        actions_["mnuStatusbar"]->setChecked(false);
        setStatusbarShown(false);
    }
    updateStatus();
    // The untitled season keeps GP2's default aids on the panel; an opened
    // one shows its own settings.
    const SettingsPanel defaults = doc_.settingsPanel;
    rebuildTree();
    if (!result.seasonOpened) {
        doc_.settingsPanel.aids = defaults.aids;
        settingsPanel_->write(doc_.settingsPanel);
    }
    showRecent();
    showLapTimes();
    updateCaption();
    return true;
}

// ---- panels and tree --------------------------------------------------------

void MainWindow::readPanels() {
    doc_.trackPanel = trackPanel_->read();
    doc_.settingsPanel = settingsPanel_->read();
}

void MainWindow::showPanels() {
    trackPanel_->write(doc_.trackPanel);
    settingsPanel_->write(doc_.settingsPanel);
}

void MainWindow::fillTree(const SeasonTree& tree) {
    busy_ = true;
    tree_->clear();
    nodes_.clear();
    auto* root = new QTreeWidgetItem(tree_, {QString::fromLatin1(kRootCaption)});
    root->setData(0, kKeyRole, QString::fromLatin1(kRootKey));
    root->setIcon(0, treeIcon(TreeImage::Slot));
    nodes_[kRootKey] = root;
    for (const SlotNode& slot : tree.nodes) {
        auto* node = new QTreeWidgetItem(root, {fromCp1252(slot.caption)});
        node->setData(0, kKeyRole, QString::fromStdString(slot.key));
        node->setIcon(0, treeIcon(TreeImage::Slot));
        nodes_[slot.key] = node;
        for (const TreeEntry& e : slot.entries) {
            // Entry captions carry a path: native bytes.
            auto* entry = new QTreeWidgetItem(node, {fromNativePath(e.caption)});
            entry->setData(0, kKeyRole, QString::fromStdString(e.key));
            entry->setIcon(0, treeIcon(e.image));
            nodes_[e.key] = entry;
        }
    }
    root->setExpanded(true);
    tree_->scrollToItem(root->child(0));
    busy_ = false;
}

void MainWindow::rebuildTree() {
    fillTree(RebuildSeasonTree(ctx_, doc_));
    const auto problem = ReloadPanels(ctx_, doc_);
    showPanels();
    if (doc_.CurrentSlot > 0) {
        selectNode(slotKey(doc_.CurrentSlot));
    } else {
        busy_ = true;
        tree_->setCurrentItem(nodes_[kRootKey]);
        busy_ = false;
    }
    reportLoadProblem(problem);
}

void MainWindow::selectNode(const std::string& key) {
    auto it = nodes_.find(key);
    if (it == nodes_.end()) return;
    if (tree_->currentItem() == it->second) {
        nodeChanged(it->second);
    } else {
        tree_->setCurrentItem(it->second);
    }
}

std::string MainWindow::selectedKey() const {
    QTreeWidgetItem* item = tree_->currentItem();
    return item ? item->data(0, kKeyRole).toString().toStdString() : std::string();
}

void MainWindow::nodeChanged(QTreeWidgetItem* current) {
    if (busy_ || !current || doc_.WorkingCopy.empty()) return;
    const std::string key = current->data(0, kKeyRole).toString().toStdString();
    const int n = SlotOfKey(key);
    const bool empty = n > 0 && nodes_[slotKey(n)]->childCount() == 0;
    readPanels();
    const NodeClickResult result = SeasonTreeNodeClick(ctx_, doc_, key, empty);
    trackPanel_->write(doc_.trackPanel);
    applyNodeClick(result);
}

void MainWindow::applyNodeClick(const NodeClickResult& result) {
    tabMain_->setTabEnabled(1, result.slotTabsEnabled);
    tabMain_->setTabEnabled(2, result.slotTabsEnabled);
    if (result.tab == MainTab::MenuPics) trackPanel_->pictureTabs()->setCurrentIndex(result.pictureTab);
    tabMain_->setCurrentIndex(static_cast<int>(result.tab));
    trackPanel_->setSlotControlsEnabled(result.slotControlsEnabled);
}

void MainWindow::deleteSelectedNode() {
    const std::string key = selectedKey();
    readPanels();
    auto cleared = ClearSlot(ctx_, doc_, key);
    if (!cleared) return;
    const int n = *cleared;
    QTreeWidgetItem* node = nodes_[slotKey(n)];
    busy_ = true;
    for (QTreeWidgetItem* child : node->takeChildren()) {
        nodes_.erase(child->data(0, kKeyRole).toString().toStdString());
        delete child;
    }
    node->setText(0, QString::fromStdString(emptySlotCaption(n)));
    tree_->setCurrentItem(node);
    busy_ = false;
    trackPanel_->write(doc_.trackPanel);
    trackPanel_->setSlotControlsEnabled(false);
}

void MainWindow::nameEdited(const QString& name) {
    if (auto renamed = RenameSlotNode(selectedKey(), toCp1252(name))) {
        if (auto it = nodes_.find(renamed->key); it != nodes_.end()) it->second->setText(0, fromCp1252(renamed->caption));
    }
}

void MainWindow::tabChanged(int index) {
    trackPanel_->setShown(index == static_cast<int>(MainTab::TrackData));
    if (doc_.WorkingCopy.empty()) return;
    doc_.settingsPanel = settingsPanel_->read();
    StoreGlobalSettings(ctx_, doc_);
    reportLoadProblem(LoadGlobalSettings(ctx_, doc_));
    settingsPanel_->write(doc_.settingsPanel);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteSelectedNode();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::reportLoadProblem(const std::optional<BadSetting>& problem) {
    if (!problem) return;
    ctx_.prompter.message(problem->message(), Buttons::OK, Icon::Exclamation, kMessageTitle);
}

// ---- commands ---------------------------------------------------------------

bool MainWindow::askToSave() {
    readPanels();
    const bool cancelled = CheckIfSaveWithPanels(ctx_, doc_) == "Cancel";
    updateCaption();
    showRecent();
    return !cancelled;
}

void MainWindow::newSeason() {
    if (!askToSave()) return;
    readPanels();
    applyNodeClick(SeasonTreeNodeClick(ctx_, doc_, kRootKey, false));
    if (!NewSeason(ctx_, doc_)) {
        ReportError(ctx_, "NewSeason",
                    Error(kErrFileNotFound, "The season template Mall.lda was not found in " + ctx_.appFolder.string()));
        return;
    }
    rebuildTree();
    updateCaption();
}

void MainWindow::openSeason() {
    // A season with unsaved changes is offered for saving before another replaces it.
    if (!askToSave()) return;
    if (!OpenFile(ctx_, doc_)) return;
    rebuildTree();
    showRecent();
    updateCaption();
}

void MainWindow::saveSeason() {
    readPanels();
    const bool rewritesPaths = doc_.ImportedTracks;
    {
        WaitCursor wait;
        SaveSeason(ctx_, doc_);
    }
    if (rewritesPaths && !doc_.ImportedTracks) rebuildTree();
    showRecent();
    updateCaption();
}

void MainWindow::saveSeasonAs() {
    readPanels();
    const bool rewritesPaths = doc_.ImportedTracks;
    StoreTrackSlot(ctx_, doc_, doc_.CurrentSlot);
    StoreGlobalSettings(ctx_, doc_);
    SaveFileAs(ctx_, doc_);
    if (rewritesPaths && !doc_.ImportedTracks) rebuildTree();
    showRecent();
    updateCaption();
}

void MainWindow::openRecent(int index) {
    const auto entries = LoadRecent(ctx_.reg);
    const RecentEntry& entry = entries[static_cast<std::size_t>(index - 1)];
    if (!askToSave()) return;
    if (OpenRecent(ctx_, doc_, index, entry) != RecentOpenResult::Opened) return;
    rebuildTree();
    showRecent();
    updateCaption();
}

void MainWindow::exitCommand() {
    readPanels();
    if (!ExitProgram(ctx_, doc_)) return;
    ended_ = true;
    ending_ = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (ending_) {
        event->accept();
        return;
    }
    readPanels();
    if (!ExitProgram(ctx_, doc_)) {
        event->ignore();
        return;
    }
    ended_ = true;
    event->accept();
}

void MainWindow::showRecent() {
    const auto entries = LoadRecent(ctx_.reg);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name.empty()) continue;  // the list never shrinks while the program runs
        QAction* action = recentActions_[i];
        action->setText(fromCp1252(entries[i].name).replace(u'&', QStringLiteral("&&")));
        action->setToolTip(fromNativePath(entries[i].path));
        action->setData(fromNativePath(entries[i].path));
        action->setVisible(true);
        if (i == 0) recentSeparator_->setVisible(true);
    }
}

void MainWindow::updateCaption() { setWindowTitle(fromCp1252(SeasonCaption(doc_.SeasonTitle))); }

void MainWindow::updateStatus() {
    statusVersion_->setText(ctx_.gp2Release ? fromCp1252(releaseStatusText(ctx_.gp2Release)) : QStringLiteral("GP2 Version:"));
    statusDirectory_->setText(ctx_.gp2Folder.empty() ? QStringLiteral("GP2 Directory:")
                                                     : QStringLiteral("GP2 Directory: ") + fromPath(ctx_.gp2Folder));
}

void MainWindow::setToolbarShown(bool shown) {
    toolbar_->setVisible(shown);
    actions_["mnuToolbar"]->setChecked(shown);
    SaveToolbarHidden(ctx_.reg, !shown);
}

void MainWindow::setStatusbarShown(bool shown) {
    statusBar()->setVisible(shown);
    actions_["mnuStatusbar"]->setChecked(shown);
    SaveStatusbarHidden(ctx_.reg, !shown);
}

void MainWindow::setGp2Folder() {
    SetGP2Dir(ctx_, true);
    if (!DetectGP2Release(ctx_)) {
        updateStatus();
        showReleaseNotFound(ctx_.prompter);
        exitCommand();
        return;
    }
    updateStatus();
}

void MainWindow::setTrackFolder() {
    const AppSettings settings = ReadAppSettings(ctx_.reg);
    if (auto folder = ctx_.prompter.chooseFolder("Select Default Track Path", settings.trackPath))
        SaveTrackPath(ctx_.reg, folder->string());
}

void MainWindow::showHelp() { ctx_.shell.openDocument((ctx_.appFolder / "Help" / "Index.htm").string()); }

void MainWindow::showAbout() {
    AboutDialog about(ReadStartCount(ctx_.reg), ctx_.shell, this);
    about.exec();
}

void MainWindow::runGp2() {
    // gp2lap.exe when "Start GP2 through GP2Lap" is on.
    const auto exe = GameProgram(ctx_.gp2Folder, ctx_.reg);
    if (exe.empty()) {
        ctx_.prompter.message(kMsgGp2ExeNotFound, Buttons::OK, Icon::Exclamation, kMessageTitle);
        return;
    }
    ctx_.shell.startProgram(exe, ctx_.gp2Folder);
}

void MainWindow::resetRecords() {
    readPanels();
    ResetRecords(ctx_, doc_);
    trackPanel_->write(doc_.trackPanel);
}

void MainWindow::storeRecord(bool qualifying) {
    WaitCursor wait;
    try {
        SaveSlotRecord(ctx_, trackPanel_->read(), qualifying ? RecordKind::Qual : RecordKind::Race);
    } catch (const Error& e) {
        ReportError(ctx_, qualifying ? "cmdSaveQual_Click" : "cmdSaveRace_Click", e);
    }
    showLapTimes();
}

void MainWindow::showLapTimes() {
    auto* list = tabMain_->widget(4)->findChild<QTreeWidget*>(QStringLiteral("lstTime"));
    if (!list) return;
    list->clear();
    const LapTimeTable table = LoadTimeData(ctx_.appFolder);
    for (std::size_t r = 0; r < table.size(); ++r) {
        const LapTimeRow row = table.row(r);
        new QTreeWidgetItem(list, {QString::fromStdString(row.pos()), fromCp1252(row.track), fromCp1252(row.driver),
                                   fromCp1252(row.time), fromCp1252(row.type)});
    }
}

void MainWindow::quickExport() {
    readPanels();
    WaitCursor wait;
    try {
        const QuickExportResult result = QuickExportSettings(ctx_, doc_);
        settingsPanel_->write(doc_.settingsPanel);
        for (const std::string& warning : result.warnings)
            ctx_.prompter.message(warning, Buttons::OK, Icon::Exclamation, kMessageTitle);
    } catch (const Error& e) {
        ReportError(ctx_, "cmdExportSettings_Click", e);
    }
}

void MainWindow::quickImport() {
    readPanels();
    WaitCursor wait;
    try {
        auto problem = QuickImportSettings(ctx_, doc_);
        settingsPanel_->write(doc_.settingsPanel);
        reportLoadProblem(problem);
    } catch (const Error& e) {
        ReportError(ctx_, "cmdImportSettings_Click", e);
    }
}

}  // namespace lapforge::ui
