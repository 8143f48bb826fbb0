#include "ui/main_window.h"

#include "gp2/gp2_release.h"
#include "gp2/gp2lap_export.h"
#include "gp2/quick_settings.h"
#include "laptimes/lap_records.h"
#include "laptimes/lap_time_database.h"
#include "platform/error.h"
#include "season/about_box.h"
#include "tools/file_converter.h"
#include "season/error_report.h"
#include "season/settings_controls.h"
#include "season/string_table.h"
#include "tools/random_season.h"
#include "ui/about_dialog.h"
#include "ui/converter/converter_dialog.h"
#include "ui/laptimes/lap_times_tab.h"
#include "ui/accessible_tabs.h"
#include "ui/filemanager/file_manager_tab.h"
#include "ui/files/folder_tree.h"
#include "ui/season/season_tree_view.h"
#include "ui/advanced/advanced_settings_dialog.h"
#include "ui/jamcheck/jam_check_window.h"
#include "ui/qt_text.h"
#include "ui/settings_panel_widget.h"
#include "ui/track_panel_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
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

}  // namespace

MainWindow::MainWindow(AppContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmMain"));
    installTabAccessibility();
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
        {"mnuConvert", "File &Converter...", QKeySequence(), true},
        {"mnuImport", "&Import from GP2...", QKeySequence(Qt::CTRL | Qt::Key_I), false},
        {"mnuExport", "&Export to GP2...", QKeySequence(Qt::CTRL | Qt::Key_E), false},
        {"mnuExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q), true},
        {"mnuGP2Path", "Select GP2 Path...", QKeySequence(), true},
        {"mnuTrackPath", "Select Default Track Path...", QKeySequence(), true},
        {"mnuGP2Lap", "Start GP2 through GP2Lap", QKeySequence(), true},
        {"mnuToolbar", "&Toolbar", QKeySequence(), true},
        {"mnuStatusbar", "&Statusbar", QKeySequence(), true},
        {"mnuRand", "&Random Season", QKeySequence(Qt::CTRL | Qt::Key_R), true},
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
    connect(actions_["mnuConvert"], &QAction::triggered, this, &MainWindow::openConverter);
    connect(actions_["mnuRand"], &QAction::triggered, this, &MainWindow::randomSeason);
    connect(actions_["mnuTrackSettings"], &QAction::triggered, this, [this] { openAdvancedSettings(browserTrack_); });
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
    tree_ = new SeasonTreeView(ctx_, doc_);

    tabMain_ = new QTabWidget;
    tabMain_->setObjectName(QStringLiteral("tabMain"));

    fileManager_ = new FileManagerTab(ctx_);
    tree_->setFileManager(fileManager_);
    fileManager_->popupMenu()->addAction(actions_["mnuCCCarSetup"]);
    connect(actions_["mnuCCCarSetup"], &QAction::triggered, fileManager_, &FileManagerTab::requestAdvancedSettings);
    // The reader switches both Advanced Track Settings commands; the random
    // season draws from the folder the browser shows.
    connect(fileManager_, &FileManagerTab::trackExamined, this,
            [this](const QString& path, bool accepted) { setBrowserTrack(toNativePath(path), accepted); });
    connect(fileManager_, &FileManagerTab::advancedSettingsRequested, this,
            [this](const QString& path) { openAdvancedSettings(toNativePath(path)); });
    connect(fileManager_, &FileManagerTab::jamCheckRequested, this, [this](const QString& path) {
        showJamCheck(toNativePath(path), QFileInfo(path).fileName());
    });
    connect(fileManager_->folderTree(), &FolderTree::folderChanged, this,
            [this](const QString& folder) { setBrowserFolder(toNativePath(folder)); });

    trackPanel_ = new TrackPanelWidget;
    settingsPanel_ = new SettingsPanelWidget(ctx_.prompter);

    lapTimes_ = new LapTimesTab(ctx_);

    tabMain_->addTab(fileManager_, tr("File Manager"));
    tabMain_->addTab(trackPanel_, tr("Track Data"));
    tabMain_->addTab(trackPanel_->menuPicsPage(), tr("Menu Pics"));
    tabMain_->addTab(settingsPanel_, tr("Performance Edit"));
    tabMain_->addTab(lapTimes_, tr("Lap Times"));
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
    connect(trackPanel_, &TrackPanelWidget::jamCheckClicked, this,
            [this](const QString& path) { showJamCheck(toNativePath(path), path); });
    connect(settingsPanel_, &SettingsPanelWidget::quickExportClicked, this, &MainWindow::quickExport);
    connect(settingsPanel_, &SettingsPanelWidget::quickImportClicked, this, &MainWindow::quickImport);

    connect(tree_, &SeasonTreeView::nodeClicked, this, &MainWindow::nodeClicked);
    connect(tree_, &SeasonTreeView::deletePressed, this, &MainWindow::deleteSelectedNode);
    connect(tree_, &SeasonTreeView::aboutToDrop, this, &MainWindow::readPanels);
    connect(tree_, &SeasonTreeView::trackDropped, this, &MainWindow::trackDropped);
    connect(tree_, &SeasonTreeView::lapTimeDropped, this, [this] { trackPanel_->write(doc_.trackPanel); });

    tree_->fill(BuildEmptySeasonTree());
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
    // The browser starts in the default track path, else in the home folder.
    const QString trackPath = fromNativePath(result.settings.trackPath);
    fileManager_->setTrackPath(trackPath);
    fileManager_->setFolder(trackPath.isEmpty() || !QFileInfo(trackPath).isDir() ? QDir::homePath() : trackPath);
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

void MainWindow::rebuildTree() {
    tree_->fill(RebuildSeasonTree(ctx_, doc_));
    const auto problem = ReloadPanels(ctx_, doc_);
    showPanels();
    if (doc_.CurrentSlot > 0) {
        tree_->selectNode(slotKey(doc_.CurrentSlot));
    } else {
        tree_->selectQuietly(kRootKey);
    }
    reportLoadProblem(problem);
}

void MainWindow::nodeClicked(const std::string& key, bool slotIsEmpty) {
    if (doc_.WorkingCopy.empty()) return;
    readPanels();
    const NodeClickResult result = SeasonTreeNodeClick(ctx_, doc_, key, slotIsEmpty);
    trackPanel_->write(doc_.trackPanel);
    applyNodeClick(result);
}

void MainWindow::trackDropped(const TrackDropResult& result) {
    // The slot is selected without a node click: the tab shown stays, the
    // slot's enabling follows what it holds now.
    trackPanel_->write(doc_.trackPanel);
    tabMain_->setTabEnabled(1, result.slotTabsEnabled);
    tabMain_->setTabEnabled(2, result.slotTabsEnabled);
    trackPanel_->setSlotControlsEnabled(result.slotControlsEnabled);
}

void MainWindow::applyNodeClick(const NodeClickResult& result) {
    tabMain_->setTabEnabled(1, result.slotTabsEnabled);
    tabMain_->setTabEnabled(2, result.slotTabsEnabled);
    if (result.tab == MainTab::MenuPics) trackPanel_->pictureTabs()->setCurrentIndex(result.pictureTab);
    tabMain_->setCurrentIndex(static_cast<int>(result.tab));
    trackPanel_->setSlotControlsEnabled(result.slotControlsEnabled);
}

void MainWindow::deleteSelectedNode() {
    const std::string key = tree_->selectedKey();
    readPanels();
    auto cleared = ClearSlot(ctx_, doc_, key);
    if (!cleared) return;
    const int n = *cleared;
    tree_->clearSlotNode(n);
    tree_->selectQuietly(slotKey(n));
    trackPanel_->write(doc_.trackPanel);
    trackPanel_->setSlotControlsEnabled(false);
}

void MainWindow::nameEdited(const QString& name) {
    if (auto renamed = RenameSlotNode(tree_->selectedKey(), toCp1252(name)))
        tree_->renameNode(renamed->key, renamed->caption);
}

void MainWindow::tabChanged(int index) {
    tree_->setShownTab(static_cast<MainTab>(index));
    trackPanel_->setShown(index == static_cast<int>(MainTab::TrackData));
    actions_["mnuRand"]->setEnabled(index == static_cast<int>(MainTab::FileManager));
    if (doc_.WorkingCopy.empty()) return;
    doc_.settingsPanel = settingsPanel_->read();
    StoreGlobalSettings(ctx_, doc_);
    reportLoadProblem(LoadGlobalSettings(ctx_, doc_));
    settingsPanel_->write(doc_.settingsPanel);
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
    const auto folder = ctx_.prompter.chooseFolder("Select Track Directory", settings.trackPath);
    if (!folder) return;
    SaveTrackPath(ctx_.reg, folder->string());
    // The browser opens there.
    fileManager_->setTrackPath(fromPath(*folder));
    fileManager_->setFolder(fromPath(*folder));
    tabMain_->setCurrentIndex(static_cast<int>(MainTab::FileManager));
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

void MainWindow::showLapTimes() { lapTimes_->reload(); }

void MainWindow::openConverter() {
    auto* dialog = new ConverterDialog(ctx_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &ConverterDialog::timesAdded, this, &MainWindow::showLapTimes);
    connect(dialog, &ConverterDialog::seasonConverted, this, [this, dialog](const QString& file) {
        if (ctx_.prompter.message(kMsgOpenConvertedSeason, Buttons::YesNo, Icon::Question, kMessageTitle) !=
            Answer::Yes)
            return;
        dialog->close();
        openConvertedSeason(file);
    });
    dialog->open();
}

void MainWindow::openConvertedSeason(const QString& file) {
    if (!askToSave()) return;
    try {
        OpenSeasonFile(ctx_, doc_, toPath(file));
    } catch (const Error& e) {
        ReportError(ctx_, "OpenFile", e);
        return;
    }
    rebuildTree();
    showRecent();
    updateCaption();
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

// ---- track tools ------------------------------------------------------------

void MainWindow::setBrowserTrack(const std::filesystem::path& path, bool accepted) {
    browserTrack_ = path;
    actions_["mnuTrackSettings"]->setEnabled(accepted && !path.empty());
    actions_["mnuCCCarSetup"]->setEnabled(accepted && !path.empty());
}

AdvancedSettingsDialog* MainWindow::openAdvancedSettings(const std::filesystem::path& path) {
    if (path.empty()) return nullptr;
    return AdvancedSettingsDialog::openFor(ctx_, path, this);
}

JamCheckWindow* MainWindow::showJamCheck(const std::filesystem::path& path, const QString& shownName) {
    if (path.empty()) return nullptr;
    if (!jamCheck_) jamCheck_ = new JamCheckWindow(ctx_, this);
    jamCheck_->showFor(path, shownName);
    return jamCheck_;
}

void MainWindow::randomSeason() {
    if (doc_.WorkingCopy.empty()) return;
    readPanels();
    const std::filesystem::path folder =
        browserFolder_.empty() ? std::filesystem::path(ReadAppSettings(ctx_.reg).trackPath) : browserFolder_;
    RandomSeasonResult result;
    bool failed = false;
    {
        WaitCursor wait;
        try {
            result = RandomSeason(ctx_, doc_, folder);
        } catch (const Error& e) {
            failed = true;  // slots drawn before the error are in the working copy
            ReportError(ctx_, "mnuRand_Click", e);
        }
    }
    if (!result.drawn && !failed) return;  // fewer than 16 track files: nothing changed
    // As a click on the root: no slot is current, the slot tabs are disabled.
    applyNodeClick(NodeClickResult{});
    rebuildTree();
    updateCaption();
}

}  // namespace lapforge::ui
