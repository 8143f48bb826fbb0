// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"
#include "laptimes/lap_records_presenter.h"
#include "tools/tools_presenter.h"
#include "ui/program_icon.h"

#include "ui/busy_cursor.h"

#include "gp2/export_slot_note.h"
#include "gp2/gp2_export_presenter.h"
#include "gp2/gp2_import_presenter.h"
#include "gp2/gp2_release_presenter.h"
#include "gp2/gp2edit_patch_presenter.h"
#include "gp2/gp2lap_export.h"
#include "gp2/quick_settings.h"
#include "gp2/startup_presenter.h"
#include "laptimes/lap_records.h"
#include "laptimes/lap_time_database.h"
#include "platform/dos_path.h"
#include "platform/error.h"
#include "platform/open_address_presenter.h"
#include "program/about_box.h"
#include "program/error_report.h"
#include "safety/restore_point.h"
#include "season/app_lifecycle.h"
#include "season/app_lifecycle_presenter.h"
#include "season/recent_list_presenter.h"
#include "season/season_file_presenter.h"
#include "season/settings_controls.h"
#include "season/string_table.h"
#include "tools/file_converter.h"
#include "tools/point_editor.h"
#include "tools/random_season.h"
#include "trackfile/track_info.h"
#include "ui/about_dialog.h"
#include "ui/access_keys.h"
#include "ui/accessible_combo_box.h"
#include "ui/accessible_tabs.h"
#include "ui/advanced/advanced_settings_dialog.h"
#include "ui/converter/converter_dialog.h"
#include "ui/export/export_dialog.h"
#include "ui/filemanager/file_manager_tab.h"
#include "ui/files/folder_tree.h"
#include "ui/gp2edit/gp2edit_dialog.h"
#include "ui/import/import_dialog.h"
#include "ui/jamcheck/jam_check_window.h"
#include "ui/laptimes/lap_times_tab.h"
#include "ui/packs/pack_drop.h"
#include "ui/points/point_editor_dialog.h"
#include "ui/preferences/preferences_dialog.h"
#include "ui/qt_text.h"
#include "ui/restore/restore_dialog.h"
#include "ui/season/season_tree_view.h"
#include "ui/settings_panel_widget.h"
#include "ui/settings_write_report.h"
#include "ui/track_panel_widget.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lapforge::ui {
namespace {
// Room kept for the title bar and borders a window manager adds.
const QSize kWindowFrameAllowance(16, 48);
}  // namespace

MainWindow::MainWindow(AppContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx), packs_(ctx) {
    setObjectName(QStringLiteral("frmMain"));
    // Season packs dropped from a file manager.
    setAcceptDrops(true);
    installTabAccessibility();
    installComboBoxAccessibility();
    buildActions();
    buildMenus();
    buildToolbar();
    buildCentre();
    buildStatusBar();
    settingsReport_ = new SettingsWriteReport(ctx_.store, ctx_.prompter, this);
    settingsReport_->watch(this);
    // The menus' access keys win over those of the tabs' labels and buttons.
    QString menuKeys;
    for (QAction* m : menuBar()->actions()) menuKeys += accessKeyOf(m->text());
    for (int i = 0; i < tabMain_->count(); ++i) resolveAccessKeyClashes(tabMain_->widget(i), menuKeys);
    updateCaption();
    // The first size fits the screen's free area (a large scale factor
    // leaves little of it), frame included; the pages scroll below it.
    QSize size = minimumSizeHint().expandedTo(QSize(820, 600));
    if (const QScreen* shown = screen())
        size = size.boundedTo(shown->availableGeometry().size() - kWindowFrameAllowance);
    resize(size);
}

void MainWindow::buildActions() {
    struct MenuEntry {
        QAction* MainWindow::*action;
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool enabled;
        void (MainWindow::*command)();  // nullptr: wired below
    };
    // Entries whose dialogs are not built yet are present and disabled.
    const MenuEntry entries[] = {
        {&MainWindow::mnuNew_, "mnuNew", "&New", QKeySequence(Qt::CTRL | Qt::Key_N), true, &MainWindow::newSeason},
        {&MainWindow::mnuOpen_, "mnuOpen", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), true,
         &MainWindow::openSeason},
        {&MainWindow::mnuSave_, "mnuSave", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), true, &MainWindow::saveSeason},
        {&MainWindow::mnuSaveas_, "mnuSaveas", "Save &as...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), true,
         &MainWindow::saveSeasonAs},
        {&MainWindow::mnuConvert_, "mnuConvert", "File &Converter...", QKeySequence(), true,
         &MainWindow::openConverter},
        {&MainWindow::mnuImport_, "mnuImport", "&Import from GP2...", QKeySequence(Qt::CTRL | Qt::Key_I), true,
         &MainWindow::importFromGp2},
        {&MainWindow::mnuExport_, "mnuExport", "&Export to GP2...", QKeySequence(Qt::CTRL | Qt::Key_E), true,
         &MainWindow::exportToGp2},
        {&MainWindow::mnuExportPack_, "mnuExportPack", "Export Season Pac&k...",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), true, &MainWindow::exportSeasonPack},
        {&MainWindow::mnuImportPack_, "mnuImportPack", "Import Season &Pack...",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), true, &MainWindow::importSeasonPack},
        {&MainWindow::mnuExit_, "mnuExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q), true, &MainWindow::exitCommand},
        {&MainWindow::mnuGP2Path_, "mnuGP2Path", "Select GP2 Path...", QKeySequence(), true, &MainWindow::setGp2Folder},
        {&MainWindow::mnuTrackPath_, "mnuTrackPath", "Select Default Track Path...", QKeySequence(), true,
         &MainWindow::setTrackFolder},
        {&MainWindow::mnuGP2Lap_, "mnuGP2Lap", "Start GP2 through GP2Lap", QKeySequence(), true, nullptr},
        {&MainWindow::mnuPreferences_, "mnuPreferences", "&Preferences...", QKeySequence(), true,
         &MainWindow::editPreferences},
        {&MainWindow::mnuToolbar_, "mnuToolbar", "&Toolbar", QKeySequence(), true, nullptr},
        {&MainWindow::mnuStatusbar_, "mnuStatusbar", "&Statusbar", QKeySequence(), true, nullptr},
        {&MainWindow::mnuRand_, "mnuRand", "&Random Season", QKeySequence(Qt::CTRL | Qt::Key_R), true,
         &MainWindow::randomSeason},
        {&MainWindow::mnuPoint_, "mnuPoint", "&Point Editor...", QKeySequence(Qt::CTRL | Qt::Key_P), true,
         &MainWindow::editPoints},
        {&MainWindow::mnuReset_, "mnuReset", "R&eset all records...", QKeySequence(), true, &MainWindow::resetRecords},
        {&MainWindow::mnuTrackSettings_, "mnuTrackSettings", "&Advanced Track Settings...",
         QKeySequence(Qt::CTRL | Qt::Key_A), false, nullptr},
        {&MainWindow::mnuRestore_, "mnuRestore", "Restore GP2 &Files...", QKeySequence(), true,
         &MainWindow::restoreGp2Files},
        {&MainWindow::mnuHelp_, "mnuHelp", "&Help...", QKeySequence(Qt::CTRL | Qt::Key_H), true, &MainWindow::showHelp},
        {&MainWindow::mnuLFHome_, "mnuLFHome", "Lapforge HomePage", QKeySequence(), true, nullptr},
        {&MainWindow::mnuAbout_, "mnuAbout", "A&bout...", QKeySequence(), true, &MainWindow::showAbout},
        {&MainWindow::mnuCCCarSetup_, "mnuCCCarSetup", "&Advanced Track Settings", QKeySequence(), false, nullptr},
    };
    for (const MenuEntry& s : entries) {
        auto* action = new QAction(tr(s.caption), this);
        action->setObjectName(QString::fromLatin1(s.name));
        if (!s.shortcut.isEmpty()) action->setShortcut(s.shortcut);
        action->setEnabled(s.enabled);
        if (s.command) connect(action, &QAction::triggered, this, s.command);
        this->*s.action = action;
    }
    mnuNew_->setIcon(themeIcon("document-new", QStyle::SP_FileIcon));
    mnuOpen_->setIcon(themeIcon("document-open", QStyle::SP_DialogOpenButton));
    mnuSave_->setIcon(themeIcon("document-save", QStyle::SP_DialogSaveButton));
    mnuSaveas_->setIcon(themeIcon("document-save-as", QStyle::SP_DialogSaveButton));
    mnuExportPack_->setIcon(themeIcon("package-x-generic", QStyle::SP_DriveFDIcon));
    mnuImportPack_->setIcon(themeIcon("package-x-generic", QStyle::SP_DriveFDIcon));
    mnuHelp_->setIcon(themeIcon("help-contents", QStyle::SP_DialogHelpButton));
    // F1 opens the help too, as on every desktop.
    mnuHelp_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_H), QKeySequence(Qt::Key_F1)});
    mnuAbout_->setIcon(themeIcon("help-about", QStyle::SP_MessageBoxInformation));
    for (QAction* toggle : {mnuToolbar_, mnuStatusbar_}) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
    }
    for (int i = 0; i < 3; ++i) {
        auto* recent = new QAction(this);
        recent->setObjectName(QStringLiteral("mnuOpen%1").arg(i + 1));
        recent->setVisible(false);
        connect(recent, &QAction::triggered, this, [this, i] { openRecent(i + 1); });
        recentActions_[static_cast<std::size_t>(i)] = recent;
    }
    connect(mnuToolbar_, &QAction::triggered, this, &MainWindow::setToolbarShown);
    connect(mnuStatusbar_, &QAction::triggered, this, &MainWindow::setStatusbarShown);
    connect(mnuLFHome_, &QAction::triggered, this,
            [this] { OpenOrShowAddress(ctx_.prompter, ctx_.shell, kHomePageAddress); });
    mnuGP2Lap_->setCheckable(true);
    mnuGP2Lap_->setChecked(StartsThroughGp2Lap(ctx_.store));
    connect(mnuGP2Lap_, &QAction::triggered, this, [this](bool on) { SaveStartThroughGp2Lap(ctx_.store, on); });
    connect(mnuTrackSettings_, &QAction::triggered, this, [this] { openAdvancedSettings(browserTrack_); });
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuMain"));
    // The button that shows the menus a narrow window has no room for.
    for (QToolButton* more : bar->findChildren<QToolButton*>()) {
        more->setAccessibleName(tr("More menus"));
        more->setToolTip(more->accessibleName());
    }
    auto menu = [&](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    QMenu* file = menu("mnuFile", tr("&File"));
    file->addAction(mnuNew_);
    file->addAction(mnuOpen_);
    file->addSeparator();
    file->addAction(mnuSave_);
    file->addAction(mnuSaveas_);
    file->addSeparator();
    file->addAction(mnuConvert_);
    file->addSeparator();
    file->addAction(mnuImport_);
    file->addAction(mnuExport_);
    file->addSeparator();
    file->addAction(mnuImportPack_);
    file->addAction(mnuExportPack_);
    file->addSeparator();
    for (QAction* recent : recentActions_) file->addAction(recent);
    recentSeparator_ = file->addSeparator();
    recentSeparator_->setObjectName(QStringLiteral("mnuSep3"));
    recentSeparator_->setVisible(false);
    file->addAction(mnuExit_);

    QMenu* edit = menu("mnuEdit", tr("&Edit"));
    edit->addAction(mnuGP2Path_);
    edit->addAction(mnuTrackPath_);
    edit->addSeparator();
    edit->addAction(mnuGP2Lap_);
    edit->addSeparator();
    edit->addAction(mnuPreferences_);
    // An export may have turned the setting on since.
    connect(edit, &QMenu::aboutToShow, this, [this] { mnuGP2Lap_->setChecked(StartsThroughGp2Lap(ctx_.store)); });

    QMenu* view = menu("mnuView", tr("&View"));
    view->addAction(mnuToolbar_);
    view->addAction(mnuStatusbar_);

    QMenu* tools = menu("mnuTools", tr("&Tools"));
    tools->addAction(mnuRand_);
    tools->addAction(mnuPoint_);
    tools->addAction(mnuReset_);
    tools->addAction(mnuTrackSettings_);
    tools->addSeparator();
    tools->addAction(mnuRestore_);

    QMenu* help = menu("mnuHelpMenu", tr("&Help"));
    help->addAction(mnuHelp_);
    help->addSeparator();
    QMenu* web = help->addMenu(tr("On the &Web"));
    web->setObjectName(QStringLiteral("mnuWeb"));
    web->addAction(mnuLFHome_);
    web->addSeparator();
    for (int i = 0; i < 3; ++i) {
        const CommunitySite& site = kCommunitySites[i];
        auto* community = web->addAction(QString::fromLatin1(site.caption));
        community->setObjectName(QStringLiteral("mnuCommunity%1").arg(i + 1));
        community->setVisible(*site.address != '\0');
        connect(community, &QAction::triggered, this,
                [this, i] { OpenOrShowAddress(ctx_.prompter, ctx_.shell, kCommunitySites[i].address); });
    }
    mnuLFHome_->setVisible(*kHomePageAddress != '\0');
    web->menuAction()->setVisible(webEntriesShown());
    help->addSeparator();
    help->addAction(mnuAbout_);
}

void MainWindow::buildToolbar() {
    toolbar_ = addToolBar(tr("Toolbar"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Button {
        QAction* MainWindow::*action;
        const char* key;
        const char* tip;
        const char* icon;
        QStyle::StandardPixmap fallback;
        QAction* menuEntry;             // the menu entry it does, nullptr for its own command
        void (MainWindow::*command)();  // its own command
        bool separatorAfter;
    };
    const Button buttons[] = {
        {&MainWindow::tbNew_, "New", "New", "document-new", QStyle::SP_FileIcon, mnuNew_, nullptr, false},
        {&MainWindow::tbOpen_, "Open", "Open", "document-open", QStyle::SP_DialogOpenButton, mnuOpen_, nullptr, false},
        {&MainWindow::tbSave_, "Save", "Save", "document-save", QStyle::SP_DialogSaveButton, mnuSave_, nullptr, true},
        {&MainWindow::tbImport_, "Import", "Import data from GP2", "go-down", QStyle::SP_ArrowDown, mnuImport_, nullptr,
         false},
        {&MainWindow::tbExport_, "Export", "Export data to GP2", "go-up", QStyle::SP_ArrowUp, mnuExport_, nullptr,
         true},
        {&MainWindow::tbGP2Exe_, "GP2Exe", "Add a GP2Edit file", "list-add", QStyle::SP_FileDialogNewFolder, nullptr,
         &MainWindow::addGp2Edit, true},
        {&MainWindow::tbGP2_, "GP2", "Run GP2", "media-playback-start", QStyle::SP_MediaPlay, nullptr,
         &MainWindow::runGp2, true},
        {&MainWindow::tbExit_, "Exit", "Exit", "application-exit", QStyle::SP_DialogCloseButton, mnuExit_, nullptr,
         false},
    };
    for (const Button& b : buttons) {
        auto* action = new QAction(themeIcon(b.icon, b.fallback), tr(b.key), this);
        action->setObjectName(QString::fromLatin1(b.key));
        action->setToolTip(tr(b.tip));
        if (b.menuEntry) {
            // The button's caption and tip differ from the entry's, so it is
            // an action of its own that follows the entry at every moment.
            action->setEnabled(b.menuEntry->isEnabled());
            connect(b.menuEntry, &QAction::enabledChanged, action, &QAction::setEnabled);
            connect(action, &QAction::triggered, b.menuEntry, &QAction::trigger);
        } else {
            connect(action, &QAction::triggered, this, b.command);
        }
        toolbar_->addAction(action);
        if (b.separatorAfter) toolbar_->addSeparator();
        this->*b.action = action;
    }
    // The button that shows the buttons a narrow window has no room for is
    // a check box without a caption to assistive technology: it gets one.
    for (QToolButton* more : toolbar_->findChildren<QToolButton*>()) {
        if (more->defaultAction()) continue;
        more->setAccessibleName(tr("More toolbar buttons"));
        more->setToolTip(more->accessibleName());
    }
    drawIcons();
    // The toolbar's own right-click menu shows and hides it as View > Toolbar does.
    connect(toolbar_->toggleViewAction(), &QAction::triggered, this, &MainWindow::setToolbarShown);
}

void MainWindow::buildCentre() {
    tree_ = new SeasonTreeView(ctx_, doc_);

    tabMain_ = new QTabWidget;
    tabMain_->setObjectName(QStringLiteral("tabMain"));

    fileManager_ = new FileManagerTab(ctx_);
    tree_->setFileManager(fileManager_);
    fileManager_->popupMenu()->addAction(mnuCCCarSetup_);
    connect(mnuCCCarSetup_, &QAction::triggered, fileManager_, &FileManagerTab::requestAdvancedSettings);
    // The reader switches both Advanced Track Settings commands; the random
    // season draws from the folder the browser shows.
    connect(fileManager_, &FileManagerTab::trackExamined, this,
            [this](const QString& path, bool accepted) { setBrowserTrack(toNativePath(path), accepted); });
    connect(fileManager_, &FileManagerTab::advancedSettingsRequested, this,
            [this](const QString& path) { openAdvancedSettings(toNativePath(path)); });
    connect(fileManager_, &FileManagerTab::jamCheckRequested, this,
            [this](const QString& path) { showJamCheck(toNativePath(path), QFileInfo(path).fileName()); });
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
    watchPanelEdits(trackPanel_);
    watchPanelEdits(settingsPanel_);

    connect(tree_, &SeasonTreeView::nodeClicked, this, &MainWindow::nodeClicked);
    connect(tree_, &SeasonTreeView::deletePressed, this, &MainWindow::deleteSelectedNode);
    connect(tree_, &SeasonTreeView::aboutToDrop, this, &MainWindow::readPanels);
    connect(tree_, &SeasonTreeView::trackDropped, this, &MainWindow::trackDropped);
    connect(tree_, &SeasonTreeView::packDropped, this, [this](const QString& pack) {
        QMetaObject::invokeMethod(
            this, [this, p = toPath(pack)] { openPack(p); }, Qt::QueuedConnection);
    });
    connect(tree_, &SeasonTreeView::lapTimeDropped, this, [this] { trackPanel_->write(doc_.trackPanel); });
    // Put on Slot: the keyboard's drop from the file list and the lap times.
    connect(fileManager_, &FileManagerTab::putOnSlotRequested, tree_, &SeasonTreeView::putFileOnSlot);
    connect(lapTimes_, &LapTimesTab::putOnSlotRequested, tree_,
            [this](const QString& pos) { tree_->putLapTimeOnSlot(pos.toStdString()); });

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
        mnuToolbar_->setChecked(false);
        setToolbarShown(false);
    }
    if (result.settings.statusbarHidden) {
        mnuStatusbar_->setChecked(false);
        setStatusbarShown(false);
    }
    updateStatus();
    // The browser starts in the folder it showed last, else in the default
    // track path, else in the home folder.
    fileManager_->setTrackPath(fromNativePath(result.settings.trackPath));
    fileManager_->setFolder(fromNativePath(FirstBrowserFolder(result.settings, toNativePath(QDir::homePath()))));
    // The untitled season keeps GP2's default aids on the panel; an opened
    // one shows its own settings.
    const GlobalSettings defaults = doc_.settingsPanel;
    rebuildTree();
    if (!result.seasonOpened) {
        doc_.settingsPanel.aids = defaults.aids;
        showSettingsPanel();
    }
    showRecent();
    showLapTimes();
    updateCaption();
    settingsReport_->check();
    // A season pack named on the command line (also how the desktop opens
    // one) is unpacked once the window is up.
    if (!options.arguments.empty() && SeasonPacks::isPackName(fromNativePath(options.arguments.front()))) {
        const std::filesystem::path pack = options.arguments.front();
        QMetaObject::invokeMethod(
            this, [this, pack] { openPack(pack); }, Qt::QueuedConnection);
    }
    return true;
}

// ---- panels and tree --------------------------------------------------------

void MainWindow::readPanels() {
    doc_.trackPanel = trackPanel_->read();
    doc_.settingsPanel = settingsPanel_->read();
    // What differs from what the window last showed, the user changed.
    if (doc_.trackPanel != shownTrack_ || doc_.settingsPanel != shownSettings_) {
        doc_.markChanged();
        panelsEdited_ = true;
    }
    shownTrack_ = doc_.trackPanel;
    shownSettings_ = doc_.settingsPanel;
}

void MainWindow::showPanels() {
    showTrackPanel();
    showSettingsPanel();
}

void MainWindow::showTrackPanel() {
    trackPanel_->write(doc_.trackPanel);
    shownTrack_ = trackPanel_->read();
}

void MainWindow::showSettingsPanel() {
    settingsPanel_->write(doc_.settingsPanel);
    shownSettings_ = settingsPanel_->read();
}

void MainWindow::rebuildTree() {
    const SeasonTree built = RebuildSeasonTree(ctx_, doc_);
    tree_->fill(built);
    const auto problem = ReloadPanels(ctx_, doc_);
    showPanels();
    panelsEdited_ = false;
    if (const int n = doc_.CurrentSlot; n > 0) {
        // The panel already shows slot n as the rebuilt working copy has it:
        // selecting its node again must not store it (a panel of another
        // season would land in this one).
        tree_->selectQuietly(slotKey(n));
        doc_.CurrentSlot = 0;
        applyNodeClick(
            SeasonTreeNodeClick(ctx_, doc_, slotKey(n), built.nodes[static_cast<std::size_t>(n - 1)].entries.empty()));
        showTrackPanel();
    } else {
        tree_->selectQuietly(kRootKey);
    }
    reportLoadProblem(problem);
}

void MainWindow::nodeClicked(const std::string& key, bool slotIsEmpty) {
    if (doc_.WorkingCopy.empty()) return;
    readPanels();
    const NodeClickResult result = SeasonTreeNodeClick(ctx_, doc_, key, slotIsEmpty);
    showTrackPanel();
    applyNodeClick(result);
}

void MainWindow::trackDropped(const TrackDropResult& result) {
    // The slot is selected without a node click: the tab shown stays, the
    // slot's enabling follows what it holds now.
    trackPanel_->write(doc_.trackPanel);
    tabMain_->setTabEnabled(1, result.slotTabsEnabled);
    tabMain_->setTabEnabled(2, result.slotTabsEnabled);
    trackPanel_->setSlotControlsEnabled(result.slotControlsEnabled);
    updateCaption();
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
    // Asked first: the slot's track and records go at once.
    if (const std::string question = ClearSlotQuestion(tree_->model(), key); !question.empty()) {
        if (ctx_.prompter.message(question, Buttons::YesNo, Icon::Question, kMessageTitle) != Answer::Yes) return;
    }
    readPanels();
    auto cleared = ClearSlot(ctx_, doc_, key);
    if (!cleared) return;
    const int n = *cleared;
    tree_->clearSlotNode(n);
    tree_->selectQuietly(slotKey(n));
    doc_.markChanged();
    showTrackPanel();
    trackPanel_->setSlotControlsEnabled(false);
    updateCaption();
}

void MainWindow::nameEdited(const QString& name) {
    if (auto renamed = RenameSlotNode(tree_->selectedKey(), toCp1252(name)))
        tree_->renameNode(renamed->key, renamed->caption);
}

void MainWindow::tabChanged(int index) {
    tree_->setShownTab(static_cast<MainTab>(index));
    trackPanel_->setShown(index == static_cast<int>(MainTab::TrackData));
    mnuRand_->setEnabled(index == static_cast<int>(MainTab::FileManager));
    if (doc_.WorkingCopy.empty()) return;
    readPanels();
    StoreGlobalSettings(ctx_, doc_);
    reportLoadProblem(LoadGlobalSettings(ctx_, doc_));
    showSettingsPanel();
}

void MainWindow::reportLoadProblem(const std::optional<BadSetting>& problem) {
    if (!problem) return;
    ctx_.prompter.message(problem->message(), Buttons::OK, Icon::Exclamation, kMessageTitle);
}

// ---- commands ---------------------------------------------------------------

bool MainWindow::askToSave() {
    const bool mayGo = SeasonMayGo(checkIfSave());
    updateCaption();
    showRecent();
    return mayGo;
}

void MainWindow::newSeason() {
    if (!askToSave()) return;
    readPanels();
    applyNodeClick(SeasonTreeNodeClick(ctx_, doc_, kRootKey, false));
    if (!NewSeason(ctx_, doc_)) {
        ReportError(
            ctx_, "NewSeason",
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
        // The panels are in the saved file now.
        if (SaveSeason(ctx_, doc_)) panelsEdited_ = false;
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
    if (SaveFileAs(ctx_, doc_)) panelsEdited_ = false;
    if (rewritesPaths && !doc_.ImportedTracks) rebuildTree();
    showRecent();
    updateCaption();
}

void MainWindow::openRecent(int index) {
    const auto entries = LoadRecent(ctx_.store);
    const RecentEntry& entry = entries[static_cast<std::size_t>(index - 1)];
    if (!askToSave()) return;
    if (OpenRecent(ctx_, doc_, index, entry) != RecentOpenResult::Opened) return;
    rebuildTree();
    showRecent();
    updateCaption();
}

void MainWindow::exportToGp2() {
    readPanels();
    StoreTrackSlot(ctx_, doc_, doc_.CurrentSlot);
    StoreGlobalSettings(ctx_, doc_);
    if (!exportDialog_) {
        exportDialog_ = new ExportDialog(this);
        connect(exportDialog_, &ExportDialog::exportClicked, this, &MainWindow::runExport);
    }
    exportDialog_->activate(ActivateExportDialog(ctx_, doc_));
    exportDialog_->setSlotTracks(SlotTrackPaths(ctx_, doc_));
    exportDialog_->open();
}

void MainWindow::runExport() {
    ExportOptions options = exportDialog_->options();
    options.isTrackFile = IsGP2TrackFile;
    ExportResult result;
    {
        // Questions come before the first write; the prompter lifts the cursor for them.
        WaitCursor wait;
        // The DOS forms the export works out read each folder once.
        const DosListingScope listings;
        result = ExportGP2(ctx_, doc_, options);
    }
    if (result.status == ExportStatus::ReleaseNotFound) {
        exportDialog_->hide();
        exitCommand();
        return;
    }
    // A failed check, a stop or a failed write leaves GP2 as it was and the
    // dialog open; their messages were shown by the export.
    if (result.status != ExportStatus::Exported) return;
    exportDialog_->hide();
    if (result.changedNothing) statusBar()->showMessage(fromCp1252(result.message));
    if (!result.restorePoint.empty()) {
        statusBar()->showMessage(tr("Exported. Restore point %1 made: Tools > Restore GP2 Files... puts GP2 back as "
                                    "it was.")
                                     .arg(QString::fromStdString(result.restorePoint)));
    }
    for (const std::string& note : result.notes)
        ctx_.prompter.message(note, Buttons::OK, Icon::Information, kMessageTitle);
    if (!result.warnings.empty()) {
        std::string text = "The export is done, but:";
        for (const std::string& w : result.warnings) text += "\n" + w;
        ctx_.prompter.message(text, Buttons::OK, Icon::Exclamation, kMessageTitle);
    }
}

void MainWindow::importFromGp2() {
    readPanels();
    StoreTrackSlot(ctx_, doc_, doc_.CurrentSlot);
    StoreGlobalSettings(ctx_, doc_);
    if (!askToSave()) return;
    if (!importDialog_) {
        importDialog_ = new ImportDialog(this);
        connect(importDialog_, &ImportDialog::importClicked, this, &MainWindow::runImport);
    }
    importDialog_->activate(ActivateImportDialog(ctx_));
    importDialog_->open();
}

void MainWindow::runImport() {
    ImportResult result;
    {
        WaitCursor wait;
        ImportOptions options = importDialog_->options();
        options.isTrackFile = IsGP2TrackFile;
        result = ImportGP2(ctx_, doc_, options);
    }
    if (result.status == ImportStatus::ReleaseNotRecognised) {
        importDialog_->hide();
        showReleaseNotFound(ctx_.prompter);
        exitCommand();
        return;
    }
    // An error was reported; the dialog stays open.
    if (result.status == ImportStatus::Failed) return;
    importDialog_->hide();
    // The season is untitled now: without this mark an Exit would drop what was read.
    doc_.markChanged();
    rebuildTree();
    updateCaption();
    if (!result.warnings.empty()) {
        std::string text = "The import is done, but:";
        for (const std::string& w : result.warnings) text += "\n" + w;
        ctx_.prompter.message(text, Buttons::OK, Icon::Exclamation, kMessageTitle);
    }
}

std::string MainWindow::miscKey(const char* key) const {
    return ctx_.misc.ReadINI(kMiscSection, key, doc_.WorkingCopy);
}

void MainWindow::noteChangedKeys(const std::string& before, const std::string& after) {
    if (before != after) doc_.markChanged();
    updateCaption();
}

void MainWindow::addGp2Edit() {
    const std::string before = miscKey(kGP2EditPathKey) + '|' + miscKey(kGP2EditChoiceKey);
    const std::optional<GP2EditDialog> sections = AddExe(ctx_, doc_);
    noteChangedKeys(before, miscKey(kGP2EditPathKey) + '|' + miscKey(kGP2EditChoiceKey));
    if (!sections) return;
    auto* dialog = new GP2EditListDialog(*sections, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog, before](int code) {
        if (code == GP2EditListDialog::kRemoved) {
            RemoveGP2Edit(ctx_, doc_);
        } else if (code == QDialog::Accepted) {
            CloseGP2Edit(ctx_, doc_, dialog->read());
        }
        noteChangedKeys(before, miscKey(kGP2EditPathKey) + '|' + miscKey(kGP2EditChoiceKey));
    });
    dialog->open();
}

void MainWindow::editPoints() {
    auto* dialog = new PointEditorDialog(LoadPoints(ctx_, doc_), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &PointEditorDialog::presetClicked, this, [this, dialog](PointPreset preset) {
        PointFields fields = dialog->read();
        ApplyPointPreset(preset, fields, doc_);
        dialog->write(fields);
    });
    connect(dialog, &PointEditorDialog::saveClicked, this, [this, dialog] {
        PointFields fields = dialog->read();
        if (const auto problem = CheckPoints(fields)) {
            ctx_.prompter.message(problem->message, Buttons::OK, Icon::Exclamation, kMessageTitle);
            dialog->showBox(problem->box);
            return;
        }
        if (const auto rising = RisingPointsQuestion(fields);
            rising && ctx_.prompter.askDefaultNo(*rising, Icon::Question, kMessageTitle) != Answer::Yes)
            return;
        const std::string before = miscKey(kPointsKey);
        try {
            StorePoints(ctx_, doc_, fields);
        } catch (const Error& e) {
            ReportError(ctx_, "SavePoints", e);
            return;
        }
        noteChangedKeys(before, miscKey(kPointsKey));
        dialog->accept();
    });
    dialog->open();
}

void MainWindow::restoreGp2Files() {
    auto* dialog = new RestoreDialog(ListRestorePoints(ctx_), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &RestoreDialog::restoreClicked, this, [this, dialog](const std::string& id) {
        if (const auto putBack = restoreChosenPoint(ctx_, id)) {
            statusBar()->showMessage(fromCp1252(*putBack));
            dialog->accept();
        }
    });
    dialog->open();
}

SaveCheck MainWindow::checkIfSave() {
    readPanels();
    // Panels the user has not touched since the season was loaded are not
    // stored first: that would only add the empty keys a season file lacks,
    // and the question would follow though nothing was changed.
    if (!panelsEdited_) return CheckIfSave(ctx_, doc_);
    const SaveCheck answer = CheckIfSaveWithPanels(ctx_, doc_);
    panelsEdited_ = false;
    return answer;
}

bool MainWindow::endProgram() {
    // Edits of the examined track's info are not the season's: they are asked about first.
    if (!fileManager_->offerInfoSave()) return false;
    if (!SeasonMayGo(checkIfSave())) return false;
    CleanUpAtExit(ctx_, doc_, false);
    return true;
}

void MainWindow::exitCommand() {
    if (!endProgram()) return;
    ended_ = true;
    ending_ = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (ending_) {
        event->accept();
        return;
    }
    if (!endProgram()) {
        event->ignore();
        return;
    }
    ended_ = true;
    event->accept();
}

// Qt's own pictures for these are black whatever the palette: the theme's
// or pictures drawn in the palette's text colour instead.
void MainWindow::drawIcons() {
    const QIcon run = themeOrDrawnIcon("media-playback-start", DrawnIcon::Run, palette());
    const QIcon exit = themeOrDrawnIcon("application-exit", DrawnIcon::Exit, palette());
    tbGP2_->setIcon(run);
    tbExit_->setIcon(exit);
    mnuExit_->setIcon(exit);
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::PaletteChange && tbExit_) drawIcons();
    if (event->type() == QEvent::WindowActivate && !ending_)
        QMetaObject::invokeMethod(this, &MainWindow::checkOutsideChange, Qt::QueuedConnection);
    return QMainWindow::event(event);
}

void MainWindow::checkOutsideChange() {
    // The question's own box hands the activation back when it closes.
    if (checkingOutside_ || doc_.WorkingCopy.empty()) return;
    checkingOutside_ = true;
    readPanels();
    if (panelsEdited_) {
        StoreTrackSlot(ctx_, doc_, doc_.CurrentSlot);
        StoreGlobalSettings(ctx_, doc_);
        panelsEdited_ = false;
    }
    if (CheckOutsideChange(ctx_, doc_) == OutsideChange::Reloaded) {
        rebuildTree();
        showRecent();
        updateCaption();
    }
    checkingOutside_ = false;
}

void MainWindow::showRecent() {
    const auto entries = LoadRecent(ctx_.store);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name.empty()) continue;  // the list never shrinks while the program runs
        QAction* action = recentActions_[i];
        // The name is a file name: the file system's bytes, as the path.
        action->setText(fromNativePath(entries[i].name).replace(u'&', QStringLiteral("&&")));
        action->setToolTip(fromNativePath(entries[i].path));
        action->setData(fromNativePath(entries[i].path));
        action->setVisible(true);
        if (i == 0) recentSeparator_->setVisible(true);
    }
}

// The season's title is its file name: the file system's bytes.
void MainWindow::updateCaption() {
    // "[*]" is Qt's place for the unsaved-changes mark: shown as "*" while
    // the window is modified, hidden otherwise.
    setWindowTitle(fromNativePath(SeasonCaption(doc_.SeasonTitle)) + QStringLiteral("[*]"));
    bool modified = panelsEdited_;
    if (!modified && trackPanel_ && settingsPanel_)
        modified = trackPanel_->read() != shownTrack_ || settingsPanel_->read() != shownSettings_;
    if (!modified && !doc_.WorkingCopy.empty()) modified = SeasonHasUnsavedChanges(ctx_, doc_);
    setWindowModified(modified);
}

void MainWindow::watchPanelEdits(QWidget* panel) {
    // Only what the user does: the panels' own writes do not count.
    auto update = [this] { updateCaption(); };
    for (auto* b : panel->findChildren<QAbstractButton*>()) connect(b, &QAbstractButton::clicked, this, update);
    for (auto* e : panel->findChildren<QLineEdit*>()) connect(e, &QLineEdit::textEdited, this, update);
    for (auto* c : panel->findChildren<QComboBox*>()) connect(c, &QComboBox::activated, this, update);
    // A slider's action comes before its new value: read it afterwards.
    for (auto* s : panel->findChildren<QAbstractSlider*>())
        connect(s, &QAbstractSlider::actionTriggered, this, update, Qt::QueuedConnection);
}

void MainWindow::updateStatus() {
    statusVersion_->setText(ctx_.gp2Release ? fromCp1252(releaseStatusText(ctx_.gp2Release))
                                            : QStringLiteral("GP2 Version:"));
    statusDirectory_->setText(ctx_.gp2Folder.empty() ? QStringLiteral("GP2 Directory:")
                                                     : QStringLiteral("GP2 Directory: ") + fromPath(ctx_.gp2Folder));
}

void MainWindow::setToolbarShown(bool shown) {
    toolbar_->setVisible(shown);
    mnuToolbar_->setChecked(shown);
    SaveToolbarHidden(ctx_.store, !shown);
}

void MainWindow::setStatusbarShown(bool shown) {
    statusBar()->setVisible(shown);
    mnuStatusbar_->setChecked(shown);
    SaveStatusbarHidden(ctx_.store, !shown);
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
    const AppSettings settings = ReadAppSettings(ctx_.store);
    const auto folder = ctx_.prompter.chooseFolder("Select Track Directory", settings.trackPath);
    if (!folder) return;
    SaveTrackPath(ctx_.store, folder->string());
    // The browser opens there.
    fileManager_->setTrackPath(fromPath(*folder));
    fileManager_->setFolder(fromPath(*folder));
    tabMain_->setCurrentIndex(static_cast<int>(MainTab::FileManager));
}

void MainWindow::showHelp() {
    OpenOrShowAddress(ctx_.prompter, ctx_.shell, (ctx_.appFolder / "Help" / "Index.htm").string());
}

void MainWindow::showAbout() {
    AboutDialog about(ReadStartCount(ctx_.store), ctx_.shell, this);
    about.exec();
}

void MainWindow::runGp2() {
    // gp2lap.exe when "Start GP2 through GP2Lap" is on.
    const auto exe = GameProgram(ctx_.gp2Folder, ctx_.store);
    if (exe.empty()) {
        ctx_.prompter.message(kMsgGp2ExeNotFound, Buttons::OK, Icon::Exclamation, kMessageTitle);
        return;
    }
    ctx_.shell.startProgram(exe, ctx_.gp2Folder);
}

void MainWindow::resetRecords() {
    readPanels();
    ResetRecords(ctx_, doc_);
    showTrackPanel();
}

void MainWindow::storeRecord(bool qualifying) {
    WaitCursor wait;
    try {
        SaveSlotRecord(ctx_, trackPanel_->read(), qualifying ? RecordKind::Qualifying : RecordKind::Race);
    } catch (const Error& e) {
        ReportError(ctx_, qualifying ? "SaveQualifyingRecord" : "SaveRaceRecord", e);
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
    openSeasonAt(toPath(file));
}

void MainWindow::openSeasonAt(const std::filesystem::path& file) {
    try {
        OpenSeasonFile(ctx_, doc_, file);
    } catch (const Error& e) {
        ReportError(ctx_, "OpenFile", e);
        return;
    }
    rebuildTree();
    showRecent();
    updateCaption();
}

// ---- season packs -------------------------------------------------------------

void MainWindow::exportSeasonPack() {
    // The pack holds what the window shows: the panels go into the working copy first.
    readPanels();
    StoreTrackSlot(ctx_, doc_, doc_.CurrentSlot);
    StoreGlobalSettings(ctx_, doc_);
    if (doc_.WorkingCopy.empty()) return;
    if (packs_.exportPack(doc_.WorkingCopy, doc_.SeasonTitle, doc_.SeasonPath))
        statusBar()->showMessage(tr("Season pack written."));
}

void MainWindow::importSeasonPack() {
    // As File > Open: the save question, then the file.
    if (!askToSave()) return;
    const auto pack = packs_.choosePack();
    if (!pack) return;
    if (const auto season = packs_.unpack(*pack)) openSeasonAt(*season);
}

void MainWindow::openPack(const std::filesystem::path& pack) {
    if (!askToSave()) return;
    if (const auto season = packs_.unpack(pack)) openSeasonAt(*season);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (draggedPack(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    QMainWindow::dragEnterEvent(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (draggedPack(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    QMainWindow::dragMoveEvent(event);
}

void MainWindow::dropEvent(QDropEvent* event) {
    const auto pack = draggedPack(event->mimeData());
    if (!pack) {
        QMainWindow::dropEvent(event);
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The drop ends first: the questions and messages come after it.
    QMetaObject::invokeMethod(
        this, [this, p = *pack] { openPack(p); }, Qt::QueuedConnection);
}

void MainWindow::quickExport() {
    readPanels();
    WaitCursor wait;
    try {
        const QuickExportResult result = QuickExportSettings(ctx_, doc_);
        showSettingsPanel();
        for (const std::string& warning : result.warnings)
            ctx_.prompter.message(warning, Buttons::OK, Icon::Exclamation, kMessageTitle);
    } catch (const Error& e) {
        ReportError(ctx_, "ExportSettings", e);
    }
}

void MainWindow::quickImport() {
    readPanels();
    WaitCursor wait;
    try {
        auto problem = QuickImportSettings(ctx_, doc_);
        doc_.markChanged();
        showSettingsPanel();
        updateCaption();
        reportLoadProblem(problem);
    } catch (const Error& e) {
        ReportError(ctx_, "ImportSettings", e);
    }
}

// ---- track tools ------------------------------------------------------------

void MainWindow::setBrowserTrack(const std::filesystem::path& path, bool accepted) {
    browserTrack_ = path;
    mnuTrackSettings_->setEnabled(accepted && !path.empty());
    mnuCCCarSetup_->setEnabled(accepted && !path.empty());
}

AdvancedSettingsDialog* MainWindow::openAdvancedSettings(const std::filesystem::path& path) {
    if (path.empty()) return nullptr;
    return AdvancedSettingsDialog::openFor(ctx_, path, this);
}

void MainWindow::editPreferences() { PreferencesDialog::openFor(ctx_, this); }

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
        browserFolder_.empty() ? std::filesystem::path(ReadAppSettings(ctx_.store).trackPath) : browserFolder_;
    if (!ConfirmRandomSeason(ctx_, doc_, folder)) return;
    RandomSeasonResult result;
    bool failed = false;
    {
        WaitCursor wait;
        try {
            result = RandomSeason(ctx_, doc_, folder);
        } catch (const Error& e) {
            failed = true;  // slots drawn before the error are in the working copy
            ReportError(ctx_, "RandomSeason", e);
        }
    }
    // Files that are no tracks were left out of the draw: named once.
    if (!result.skipped.empty()) statusBar()->showMessage(QString::fromStdString(skippedFilesNote(result.skipped)));
    if (!result.drawn && !failed) return;  // fewer than 16 track files: nothing changed
    // As a click on the root: no slot is current, the slot tabs are disabled.
    applyNodeClick(NodeClickResult{});
    rebuildTree();
    updateCaption();
}

}  // namespace lapforge::ui
