// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include "gp2/gp2_release_presenter.h"
#include "gp2/gp2lap_export.h"
#include "gp2/startup_presenter.h"
#include "laptimes/lap_records_presenter.h"
#include "platform/error.h"
#include "platform/open_address_presenter.h"
#include "program/about_box.h"
#include "season/app_lifecycle.h"
#include "season/app_lifecycle_presenter.h"
#include "season/recent_list_presenter.h"
#include "season/season_file_presenter.h"
#include "season/settings_controls.h"
#include "season/string_table.h"
#include "ui/about_dialog.h"
#include "ui/access_keys.h"
#include "ui/accessible_combo_box.h"
#include "ui/accessible_tabs.h"
#include "ui/advanced/advanced_settings_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/converter/converter_dialog.h"
#include "ui/export/export_command.h"
#include "ui/filemanager/file_manager_tab.h"
#include "ui/files/folder_tree.h"
#include "ui/gp2edit/gp2edit_command.h"
#include "ui/import/import_command.h"
#include "ui/jamcheck/jam_check_window.h"
#include "ui/laptimes/lap_times_tab.h"
#include "ui/packs/pack_drop_target.h"
#include "ui/points/points_command.h"
#include "ui/preferences/preferences_dialog.h"
#include "ui/qt_text.h"
#include "ui/reporting.h"
#include "ui/restore/restore_dialog.h"
#include "ui/season/random_season_command.h"
#include "ui/season/season_tree_view.h"
#include "ui/settings_panel_widget.h"
#include "ui/settings_write_report.h"
#include "ui/track_panel_widget.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

#include <utility>

namespace lapforge::ui {
namespace {
// Room kept for the title bar and borders a window manager adds.
const QSize kWindowFrameAllowance(16, 48);
}  // namespace

// Each build step leans on the ones before it: `actions_.build` creates the QAction members that
// `wireActions` connects and that `buildCentre` adds to the file list's pop-up menu, and
// `buildCentre` creates `tabMain_`, whose pages the access-key pass below walks.
MainWindow::MainWindow(AppContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx), packs_(ctx) {
    setObjectName(QStringLiteral("frmMain"));
    // Season packs dropped from a file manager.
    new PackDropTarget(this, [this](const std::filesystem::path& pack) { openPack(pack); });
    installTabAccessibility();
    installComboBoxAccessibility();
    // Must come before `wireActions` and `buildCentre`, which dereference the action members;
    // until then they are null.
    actions_.build(this);
    buildCommands();
    wireActions();
    buildCentre();
    buildStatusBar();
    // Created only after the panels exist, since `watch(this)` is handed the whole window.
    settingsReport_ = new SettingsWriteReport(ctx_.store, ctx_.prompter, this);
    settingsReport_->watch(this);
    // The menus' access keys win over those of the tabs' labels and buttons.
    QString menuKeys;
    // Collects the access-key letter of each top-level menu title; each tab page's own keys are
    // then moved off those letters.
    for (QAction* m : menuBar()->actions()) menuKeys += accessKeyOf(m->text());
    for (int i = 0; i < tabMain_->count(); ++i) resolveAccessKeyClashes(tabMain_->widget(i), menuKeys);
    updateCaption();
    // The first size fits the screen's free area (a large scale factor
    // leaves little of it), frame included; the pages scroll below it.
    QSize size = minimumSizeHint().expandedTo(QSize(820, 600));
    // For example, a 1000×650 hint on a screen with 900×700 free gives 884×650 after the 16×48
    // allowance. The size is only capped here, never grown, so a small screen can yield a window
    // below 820×600.
    if (const QScreen* shown = screen())
        size = size.boundedTo(shown->availableGeometry().size() - kWindowFrameAllowance);
    resize(size);
}

// Each command object works on the same `ctx_` and `doc_` as the window, which parents it. It
// reports back only through the signals connected here: a missing GP2 release ends the program
// through `exitCommand`, which `endProgram` can still refuse.
void MainWindow::buildCommands() {
    exports_ = new ExportCommand(ctx_, doc_, this);
    connect(exports_, &ExportCommand::releaseNotFound, this, &MainWindow::exitCommand);
    connect(exports_, &ExportCommand::statusMessage, this, &MainWindow::showStatus);
    connect(exports_, &ExportCommand::quickExportDone, this, &MainWindow::showSettingsPanel);
    imports_ = new ImportCommand(ctx_, doc_, this);
    connect(imports_, &ImportCommand::releaseNotFound, this, &MainWindow::exitCommand);
    // A whole imported season changes the slots, so the tree is rebuilt; `rebuildTree` also
    // reloads and shows both panels.
    connect(imports_, &ImportCommand::seasonImported, this, [this] {
        rebuildTree();
        updateCaption();
    });
    // Imported settings touch only the global settings, so only the settings panel is rewritten
    // from `doc_`.
    connect(imports_, &ImportCommand::settingsImported, this, [this] {
        showSettingsPanel();
        updateCaption();
    });
    points_ = new PointsCommand(ctx_, doc_, this);
    connect(points_, &PointsCommand::pointsStored, this, &MainWindow::updateCaption);
    gp2Edit_ = new Gp2EditCommand(ctx_, doc_, this);
    connect(gp2Edit_, &Gp2EditCommand::keysStored, this, &MainWindow::updateCaption);
    random_ = new RandomSeasonCommand(ctx_, doc_, this);
    connect(random_, &RandomSeasonCommand::statusMessage, this, &MainWindow::showStatus);
    connect(random_, &RandomSeasonCommand::seasonDrawn, this, [this] {
        // As a click on the root: no slot is current, the slot tabs are disabled.
        applyNodeClick(NodeClickResult{});
        rebuildTree();
        updateCaption();
    });
}

void MainWindow::wireActions() {
    // Each pair is a pointer to a MainActions member and a parameterless slot. `triggered`'s
    // checked argument is dropped by Qt when connecting to them. Actions that need an argument or
    // a lambda are connected one by one below.
    const std::pair<QAction * MainActions::*, void (MainWindow::*)()> commands[] = {
        {&MainActions::mnuNew, &MainWindow::newSeason},
        {&MainActions::mnuOpen, &MainWindow::openSeason},
        {&MainActions::mnuSave, &MainWindow::saveSeason},
        {&MainActions::mnuSaveas, &MainWindow::saveSeasonAs},
        {&MainActions::mnuConvert, &MainWindow::openConverter},
        {&MainActions::mnuImport, &MainWindow::importFromGp2},
        {&MainActions::mnuExport, &MainWindow::exportToGp2},
        {&MainActions::mnuExportPack, &MainWindow::exportSeasonPack},
        {&MainActions::mnuImportPack, &MainWindow::importSeasonPack},
        {&MainActions::mnuExit, &MainWindow::exitCommand},
        {&MainActions::mnuGP2Path, &MainWindow::setGp2Folder},
        {&MainActions::mnuTrackPath, &MainWindow::setTrackFolder},
        {&MainActions::mnuPreferences, &MainWindow::editPreferences},
        {&MainActions::mnuRand, &MainWindow::randomSeason},
        {&MainActions::mnuPoint, &MainWindow::editPoints},
        {&MainActions::mnuReset, &MainWindow::resetRecords},
        {&MainActions::mnuRestore, &MainWindow::restoreGp2Files},
        {&MainActions::mnuHelp, &MainWindow::showHelp},
        {&MainActions::mnuAbout, &MainWindow::showAbout},
        {&MainActions::tbGP2Exe, &MainWindow::addGp2Edit},
        {&MainActions::tbGP2, &MainWindow::runGp2},
    };
    for (const auto& [action, command] : commands) connect(actions_.*action, &QAction::triggered, this, command);
    // The recent entries are numbered 1 to 3 for `openRecent`, which indexes its list with `index
    // - 1`.
    for (std::size_t i = 0; i < actions_.mnuOpenRecent.size(); ++i)
        connect(actions_.mnuOpenRecent[i], &QAction::triggered, this,
                [this, i] { openRecent(static_cast<int>(i) + 1); });
    // `triggered` carries the entry's new checked state, passed straight on as shown or hidden.
    connect(actions_.mnuToolbar, &QAction::triggered, this, &MainWindow::setToolbarShown);
    connect(actions_.mnuStatusbar, &QAction::triggered, this, &MainWindow::setStatusbarShown);
    // The toolbar's own right-click menu shows and hides it as View > Toolbar does.
    connect(actions_.toolbar->toggleViewAction(), &QAction::triggered, this, &MainWindow::setToolbarShown);
    connect(actions_.mnuLFHome, &QAction::triggered, this,
            [this] { OpenOrShowAddress(ctx_.prompter, ctx_.shell, kHomePageAddress); });
    // The i-th Community action opens the i-th entry of `kCommunitySites`.
    for (std::size_t i = 0; i < actions_.mnuCommunity.size(); ++i) {
        connect(actions_.mnuCommunity[i], &QAction::triggered, this,
                [this, i] { OpenOrShowAddress(ctx_.prompter, ctx_.shell, kCommunitySites[i].address); });
    }
    // The check mark starts from the stored setting, and each toggle writes it back at once.
    actions_.mnuGP2Lap->setChecked(StartsThroughGp2Lap(ctx_.store));
    connect(actions_.mnuGP2Lap, &QAction::triggered, this, [this](bool on) { SaveStartThroughGp2Lap(ctx_.store, on); });
    // An export may have turned the setting on since.
    connect(actions_.mnuEdit, &QMenu::aboutToShow, this,
            [this] { actions_.mnuGP2Lap->setChecked(StartsThroughGp2Lap(ctx_.store)); });
    // `browserTrack_` is the track last examined in the file list; an empty path makes
    // `openAdvancedSettings` do nothing.
    connect(actions_.mnuTrackSettings, &QAction::triggered, this, [this] { openAdvancedSettings(browserTrack_); });
}

void MainWindow::buildCentre() {
    tree_ = new SeasonTreeView(ctx_, doc_);

    tabMain_ = new QTabWidget;
    tabMain_->setObjectName(QStringLiteral("tabMain"));

    fileManager_ = new FileManagerTab(ctx_);
    // The tree is handed the file manager it works with.
    tree_->setFileManager(fileManager_);
    fileManager_->popupMenu()->addAction(actions_.mnuCCCarSetup);
    connect(actions_.mnuCCCarSetup, &QAction::triggered, fileManager_, &FileManagerTab::requestAdvancedSettings);
    // The reader switches both Advanced Track Settings commands; the random
    // season draws from the folder the browser shows.
    connect(fileManager_, &FileManagerTab::trackExamined, this,
            [this](const QString& path, bool accepted) { setBrowserTrack(toNativePath(path), accepted); });
    connect(fileManager_, &FileManagerTab::advancedSettingsRequested, this,
            [this](const QString& path) { openAdvancedSettings(toNativePath(path)); });
    connect(fileManager_, &FileManagerTab::jamCheckRequested, this,
            [this](const QString& path) { showJamCheck(toNativePath(path), QFileInfo(path).fileName()); });
    // The random season draws from whichever folder the folder tree switches to.
    connect(fileManager_->folderTree(), &FolderTree::folderChanged, this,
            [this](const QString& folder) { setBrowserFolder(toNativePath(folder)); });

    trackPanel_ = new TrackPanelWidget;
    settingsPanel_ = new SettingsPanelWidget(ctx_.prompter);

    lapTimes_ = new LapTimesTab(ctx_);

    // The order of pages must match the values of `MainTab`: `applyNodeClick` and `tabChanged`
    // cast between the enum and tab indexes.
    tabMain_->addTab(fileManager_, tr("File Manager"));
    tabMain_->addTab(trackPanel_, tr("Track Data"));
    tabMain_->addTab(trackPanel_->menuPicsPage(), tr("Menu Pics"));
    tabMain_->addTab(settingsPanel_, tr("Performance Edit"));
    tabMain_->addTab(lapTimes_, tr("Lap Times"));
    // Track Data and Menu Pics are the slot pages; they stay disabled until a node click or track
    // drop enables them.
    tabMain_->setTabEnabled(1, false);
    tabMain_->setTabEnabled(2, false);
    tabMain_->setCurrentIndex(0);
    // Connected after the pages are added, so building the tabs never runs `tabChanged` and its
    // reads and stores.
    connect(tabMain_, &QTabWidget::currentChanged, this, &MainWindow::tabChanged);

    auto* splitter = new QSplitter;
    splitter->setObjectName(QStringLiteral("splitMain"));
    splitter->addWidget(tree_);
    splitter->addWidget(tabMain_);
    // Extra width goes to the tabs, and the tree keeps its width. Neither pane can be dragged
    // shut.
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    setCentralWidget(splitter);

    connect(trackPanel_, &TrackPanelWidget::nameEdited, this, &MainWindow::nameEdited);
    // The record is taken from what the panel shows now, edits included, not from `doc_`.
    connect(trackPanel_, &TrackPanelWidget::storeRecord, this,
            [this](bool qualifying) { lapTimes_->storeRecord(trackPanel_->read(), qualifying); });
    connect(trackPanel_, &TrackPanelWidget::jamCheckClicked, this,
            [this](const QString& path) { showJamCheck(toNativePath(path), path); });
    // The panels are read into `doc_` first, so a quick export or import works on what the user
    // sees.
    connect(settingsPanel_, &SettingsPanelWidget::quickExportClicked, this, [this] {
        readPanels();
        exports_->quickExport();
    });
    connect(settingsPanel_, &SettingsPanelWidget::quickImportClicked, this, [this] {
        readPanels();
        imports_->quickImport();
    });
    // `findChildren` sees only the controls that exist now, so this must follow the panels'
    // construction.
    watchPanelEdits(trackPanel_);
    watchPanelEdits(settingsPanel_);

    connect(tree_, &SeasonTreeView::nodeClicked, this, &MainWindow::nodeClicked);
    connect(tree_, &SeasonTreeView::deletePressed, this, &MainWindow::deleteSelectedNode);
    // Edits on the panels reach `doc_` before the drop changes the slot they belong to.
    connect(tree_, &SeasonTreeView::aboutToDrop, this, &MainWindow::readPanels);
    connect(tree_, &SeasonTreeView::trackDropped, this, &MainWindow::trackDropped);
    // Queued, so the save question and the unpacking run after the tree's drop handling has
    // returned.
    connect(tree_, &SeasonTreeView::packDropped, this, [this](const QString& pack) {
        QMetaObject::invokeMethod(
            this, [this, p = toPath(pack)] { openPack(p); }, Qt::QueuedConnection);
    });
    // `shownTrack_` is left as it was, so the next `readPanels` sees the dropped time as a change
    // and marks the season changed.
    connect(tree_, &SeasonTreeView::lapTimeDropped, this, [this] { trackPanel_->write(doc_.trackPanel); });
    // Put on Slot: the keyboard's drop from the file list and the lap times.
    connect(fileManager_, &FileManagerTab::putOnSlotRequested, tree_, &SeasonTreeView::putFileOnSlot);
    connect(lapTimes_, &LapTimesTab::putOnSlotRequested, tree_,
            [this](const QString& pos) { tree_->putLapTimeOnSlot(pos.toStdString()); });

    // Until a season is loaded, the tree shows an empty season.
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
    // The version label gets one share of the spare width and the directory label two; the bare
    // captions stay until `updateStatus` fills them.
    status->addWidget(statusVersion_, 1);
    status->addWidget(statusDirectory_, 2);
}

// Returns false, with `ended_` set, when `StartUp` says the program is to end; nothing else is set
// up then.
bool MainWindow::startUp(const StartupOptions& options) {
    WaitCursor wait;
    const StartupResult result = StartUp(ctx_, doc_, options);
    if (result.endProgram) {
        ended_ = true;
        return false;
    }
    if (result.settings.toolbarHidden) {
        // `setToolbarShown` also writes the hidden flag back to the store, unchanged.
        actions_.mnuToolbar->setChecked(false);
        setToolbarShown(false);
    }
    if (result.settings.statusbarHidden) {
        actions_.mnuStatusbar->setChecked(false);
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
    // `rebuildTree` reloads the panels into `doc_`, replacing `doc_.settingsPanel`, hence the copy
    // taken just before.
    rebuildTree();
    if (!result.seasonOpened) {
        // Only the aids come from the copy; the rest of the settings keep what the reload gave.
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
        // Queued, so the unpacking and its questions run after `startUp` has returned, from the
        // event loop.
        QMetaObject::invokeMethod(
            this, [this, pack] { openPack(pack); }, Qt::QueuedConnection);
    }
    return true;
}

// ---- panels and tree --------------------------------------------------------

void MainWindow::readPanels() {
    // `shownTrack_` and `shownSettings_` are snapshots read back from the widgets each time they
    // were written. A value differing from its snapshot can therefore only come from the user.
    doc_.trackPanel = trackPanel_->read();
    doc_.settingsPanel = settingsPanel_->read();
    // What differs from what the window last showed, the user changed.
    if (doc_.trackPanel != shownTrack_ || doc_.settingsPanel != shownSettings_) {
        doc_.markChanged();
        panelsEdited_ = true;
    }
    // The snapshots move on, so a later call reports only newer edits. `panelsEdited_` stays set
    // until a save, a rebuild or a stored save check clears it.
    shownTrack_ = doc_.trackPanel;
    shownSettings_ = doc_.settingsPanel;
}

void MainWindow::showPanels() {
    showTrackPanel();
    showSettingsPanel();
}

void MainWindow::showTrackPanel() {
    trackPanel_->write(doc_.trackPanel);
    // The snapshot is read back from the widget rather than copied from `doc_`, so `readPanels`
    // compares the panel with itself.
    shownTrack_ = trackPanel_->read();
}

void MainWindow::showSettingsPanel() {
    settingsPanel_->write(doc_.settingsPanel);
    shownSettings_ = settingsPanel_->read();
}

// Reads the panels, then writes the current slot and the global settings into the working copy.
// Exports and packs then see the panels' values.
void MainWindow::storePanels() {
    readPanels();
    StoreTrackSlot(ctx_, doc_, doc_.CurrentSlot);
    StoreGlobalSettings(ctx_, doc_);
}

void MainWindow::rebuildTree() {
    const SeasonTree built = RebuildSeasonTree(ctx_, doc_);
    tree_->fill(built);
    // A load problem is reported only at the end, once the tree and panels show the reloaded
    // season.
    const auto problem = ReloadPanels(ctx_, doc_);
    showPanels();
    // The panels now show exactly the reloaded state, so no edit is pending.
    panelsEdited_ = false;
    if (const int n = doc_.CurrentSlot; n > 0) {
        // The panel already shows slot n as the rebuilt working copy has it:
        // selecting its node again must not store it (a panel of another
        // season would land in this one).
        tree_->selectQuietly(slotKey(n));
        // With no current slot, the node click below has no slot to leave.
        doc_.CurrentSlot = 0;
        applyNodeClick(
            SeasonTreeNodeClick(ctx_, doc_, slotKey(n), built.nodes[static_cast<std::size_t>(n - 1)].entries.empty()));
        showTrackPanel();
    } else {
        // With no current slot, the root is selected, again without a node click.
        tree_->selectQuietly(kRootKey);
    }
    reportLoadProblem(ctx_.prompter, problem);
}

void MainWindow::nodeClicked(const std::string& key, bool slotIsEmpty) {
    // With no working copy there is no season to click in.
    if (doc_.WorkingCopy.empty()) return;
    // Edits to the slot being left are in `doc_` when `SeasonTreeNodeClick` runs.
    readPanels();
    const NodeClickResult result = SeasonTreeNodeClick(ctx_, doc_, key, slotIsEmpty);
    showTrackPanel();
    applyNodeClick(result);
}

void MainWindow::trackDropped(const TrackDropResult& result) {
    // The slot is selected without a node click: the tab shown stays, the
    // slot's enabling follows what it holds now.
    trackPanel_->write(doc_.trackPanel);
    // The same enabling as in `applyNodeClick`, but the current tab is left alone.
    tabMain_->setTabEnabled(1, result.slotTabsEnabled);
    tabMain_->setTabEnabled(2, result.slotTabsEnabled);
    trackPanel_->setSlotControlsEnabled(result.slotControlsEnabled);
    updateCaption();
}

void MainWindow::applyNodeClick(const NodeClickResult& result) {
    tabMain_->setTabEnabled(1, result.slotTabsEnabled);
    tabMain_->setTabEnabled(2, result.slotTabsEnabled);
    // The picture sub-tab is chosen before the main tab switches, so Menu Pics opens on it.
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
    // Gives the cleared slot's number, or nothing when the key is not a slot that can be cleared;
    // then nothing else changes.
    auto cleared = ClearSlot(ctx_, doc_, key);
    if (!cleared) return;
    const int n = *cleared;
    tree_->clearSlotNode(n);
    // Re-selected quietly so no node click fires; the emptied slot's controls are then disabled.
    tree_->selectQuietly(slotKey(n));
    doc_.markChanged();
    showTrackPanel();
    trackPanel_->setSlotControlsEnabled(false);
    updateCaption();
}

void MainWindow::nameEdited(const QString& name) {
    // The name goes to the tree in CP1252. Nothing is renamed when `RenameSlotNode` finds the
    // selection not renamable.
    if (auto renamed = RenameSlotNode(tree_->selectedKey(), toCp1252(name)))
        tree_->renameNode(renamed->key, renamed->caption);
}

void MainWindow::tabChanged(int index) {
    // The view follows the tab even with no season. Random Season is only available on the File
    // Manager tab.
    tree_->setShownTab(static_cast<MainTab>(index));
    trackPanel_->setShown(index == static_cast<int>(MainTab::TrackData));
    actions_.mnuRand->setEnabled(index == static_cast<int>(MainTab::FileManager));
    if (doc_.WorkingCopy.empty()) return;
    readPanels();
    // Settings are stored, loaded back and shown on every tab change. A load problem is reported
    // before the panel is rewritten.
    StoreGlobalSettings(ctx_, doc_);
    reportLoadProblem(ctx_.prompter, LoadGlobalSettings(ctx_, doc_));
    showSettingsPanel();
}

// ---- commands ---------------------------------------------------------------

bool MainWindow::askToSave() {
    // Saving can change the title and the recent list, so both are refreshed even when the user
    // cancels.
    const bool mayGo = SeasonMayGo(checkIfSave());
    updateCaption();
    showRecent();
    return mayGo;
}

void MainWindow::newSeason() {
    if (!askToSave()) return;
    readPanels();
    // As a click on the root, before the new season replaces the old: no slot is current and the
    // slot tabs are disabled.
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
    // When a season with imported tracks is saved and the flag clears, the save has rewritten
    // track paths, and the tree is rebuilt to show them.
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
    // The slot and settings are stored before the file is chosen and written.
    StoreTrackSlot(ctx_, doc_, doc_.CurrentSlot);
    StoreGlobalSettings(ctx_, doc_);
    if (SaveFileAs(ctx_, doc_)) panelsEdited_ = false;
    if (rewritesPaths && !doc_.ImportedTracks) rebuildTree();
    showRecent();
    updateCaption();
}

void MainWindow::openRecent(int index) {
    // The entry is taken before the save question, since a save can reorder the recent list; the
    // entry opened is the one clicked.
    const auto entries = LoadRecent(ctx_.store);
    const RecentEntry& entry = entries[static_cast<std::size_t>(index - 1)];
    if (!askToSave()) return;
    if (OpenRecent(ctx_, doc_, index, entry) != RecentOpenResult::Opened) return;
    rebuildTree();
    showRecent();
    updateCaption();
}

void MainWindow::exportToGp2() {
    storePanels();
    exports_->openDialog();
}

void MainWindow::importFromGp2() {
    // The panels are stored before the save question, so the question accounts for their edits.
    storePanels();
    if (!askToSave()) return;
    imports_->openDialog();
}

void MainWindow::addGp2Edit() { gp2Edit_->addFile(); }

void MainWindow::editPoints() { points_->edit(); }

void MainWindow::restoreGp2Files() {
    // The restore dialog's messages go to the status bar.
    connect(RestoreDialog::openFor(ctx_, this), &RestoreDialog::pointRestored, this, &MainWindow::showStatus);
}

SaveCheck MainWindow::checkIfSave() {
    readPanels();
    // Panels the user has not touched since the season was loaded are not
    // stored first: that would only add the empty keys a season file lacks,
    // and the question would follow though nothing was changed.
    if (!panelsEdited_) return CheckIfSave(ctx_, doc_);
    const SaveCheck answer = CheckIfSaveWithPanels(ctx_, doc_);
    // The panels are stored by the check, so no edit is pending any more.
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
    // `ending_` makes the `closeEvent` that `close()` sends accept at once, without asking again.
    ending_ = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (ending_) {
        event->accept();
        return;
    }
    // The title bar's close button takes this path, with the same questions as File > Exit.
    if (!endProgram()) {
        event->ignore();
        return;
    }
    ended_ = true;
    event->accept();
}

bool MainWindow::event(QEvent* event) {
    // `tbExit` is null until the actions are built; a palette change before then is skipped.
    if (event->type() == QEvent::PaletteChange && actions_.tbExit) actions_.drawIcons(palette());
    if (event->type() == QEvent::WindowActivate && !ending_)
        QMetaObject::invokeMethod(this, &MainWindow::checkOutsideChange, Qt::QueuedConnection);
    return QMainWindow::event(event);
}

void MainWindow::checkOutsideChange() {
    // The question's own box hands the activation back when it closes.
    if (checkingOutside_ || doc_.WorkingCopy.empty()) return;
    // The flag blocks re-entry while a question shown by the check is open.
    checkingOutside_ = true;
    readPanels();
    if (panelsEdited_) {
        // Panel edits go into the working copy before the comparison with the file, so they are
        // counted.
        StoreTrackSlot(ctx_, doc_, doc_.CurrentSlot);
        StoreGlobalSettings(ctx_, doc_);
        panelsEdited_ = false;
    }
    // The season changed outside and was reloaded, so the window shows the new one.
    if (CheckOutsideChange(ctx_, doc_) == OutsideChange::Reloaded) {
        rebuildTree();
        showRecent();
        updateCaption();
    }
    checkingOutside_ = false;
}

void MainWindow::showRecent() { actions_.showRecent(LoadRecent(ctx_.store)); }

// The season's title is its file name: the file system's bytes.
void MainWindow::updateCaption() {
    // "[*]" is Qt's place for the unsaved-changes mark: shown as "*" while
    // the window is modified, hidden otherwise.
    setWindowTitle(fromNativePath(SeasonCaption(doc_.SeasonTitle)) + QStringLiteral("[*]"));
    // Checks in turn, stopping at the first that holds: pending panel edits; panels differing from
    // their snapshots (the panels are null during construction); then the season's own unsaved
    // changes.
    bool modified = panelsEdited_;
    if (!modified && trackPanel_ && settingsPanel_)
        modified = trackPanel_->read() != shownTrack_ || settingsPanel_->read() != shownSettings_;
    if (!modified && !doc_.WorkingCopy.empty()) modified = SeasonHasUnsavedChanges(ctx_, doc_);
    setWindowModified(modified);
}

void MainWindow::watchPanelEdits(QWidget* panel) {
    // Only what the user does: the panels' own writes do not count.
    auto update = [this] { updateCaption(); };
    // `clicked`, `textEdited` and `activated` are Qt's user-only signals; `toggled`, `textChanged`
    // and `currentIndexChanged` would also fire on the panels' own writes.
    for (auto* b : panel->findChildren<QAbstractButton*>()) connect(b, &QAbstractButton::clicked, this, update);
    for (auto* e : panel->findChildren<QLineEdit*>()) connect(e, &QLineEdit::textEdited, this, update);
    for (auto* c : panel->findChildren<QComboBox*>()) connect(c, &QComboBox::activated, this, update);
    // A slider's action comes before its new value: read it afterwards.
    for (auto* s : panel->findChildren<QAbstractSlider*>())
        connect(s, &QAbstractSlider::actionTriggered, this, update, Qt::QueuedConnection);
}

void MainWindow::updateStatus() {
    // Without a detected release or folder, each label falls back to its bare caption.
    statusVersion_->setText(ctx_.gp2Release ? fromCp1252(releaseStatusText(ctx_.gp2Release))
                                            : QStringLiteral("GP2 Version:"));
    statusDirectory_->setText(ctx_.gp2Folder.empty() ? QStringLiteral("GP2 Directory:")
                                                     : QStringLiteral("GP2 Directory: ") + fromPath(ctx_.gp2Folder));
}

void MainWindow::setToolbarShown(bool shown) {
    // Toolbar, check mark and stored flag stay in step whichever caller (View menu, the toolbar's
    // own menu, start-up) asks.
    actions_.toolbar->setVisible(shown);
    actions_.mnuToolbar->setChecked(shown);
    SaveToolbarHidden(ctx_.store, !shown);
}

void MainWindow::setStatusbarShown(bool shown) {
    statusBar()->setVisible(shown);
    actions_.mnuStatusbar->setChecked(shown);
    SaveStatusbarHidden(ctx_.store, !shown);
}

void MainWindow::setGp2Folder() {
    SetGP2Dir(ctx_, true);
    // Without a recognised release, the status shows what is known and the program is asked to
    // end; `endProgram` may still keep it running.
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
    // Nothing changes when the folder choice is cancelled.
    if (!folder) return;
    SaveTrackPath(ctx_.store, folder->string());
    // The browser opens there.
    fileManager_->setTrackPath(fromPath(*folder));
    fileManager_->setFolder(fromPath(*folder));
    // The File Manager page is shown so the new folder is seen.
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
    // GP2 is started with its own folder as the working folder.
    ctx_.shell.startProgram(exe, ctx_.gp2Folder);
}

void MainWindow::resetRecords() {
    // Panel edits are kept in `doc_` before the reset, and the panel then shows the reset records.
    readPanels();
    ResetRecords(ctx_, doc_);
    showTrackPanel();
}

void MainWindow::showLapTimes() { lapTimes_->reload(); }

void MainWindow::openConverter() {
    auto* dialog = ConverterDialog::openFor(ctx_, this);
    // Times the converter adds appear in the Lap Times tab at once.
    connect(dialog, &ConverterDialog::timesAdded, this, &MainWindow::showLapTimes);
    connect(dialog, &ConverterDialog::openSeasonRequested, this, &MainWindow::openConvertedSeason);
}

void MainWindow::openConvertedSeason(const QString& file) {
    // The converted season replaces the current one only after the save question.
    if (!askToSave()) return;
    openSeasonAt(toPath(file));
}

void MainWindow::openSeasonAt(const std::filesystem::path& file) {
    // When the open fails, the error is reported and the window keeps showing the old season.
    if (!reportErrors(ctx_, "OpenFile", [&] { OpenSeasonFile(ctx_, doc_, file); })) return;
    rebuildTree();
    showRecent();
    updateCaption();
}

// ---- season packs -------------------------------------------------------------

void MainWindow::exportSeasonPack() {
    // The pack holds what the window shows: the panels go into the working copy first.
    storePanels();
    // With no season there is nothing to pack.
    if (doc_.WorkingCopy.empty()) return;
    if (packs_.exportPack(doc_.WorkingCopy, doc_.SeasonTitle, doc_.SeasonPath)) showStatus(tr("Season pack written."));
}

void MainWindow::importSeasonPack() {
    // As File > Open: the save question, then the file.
    if (!askToSave()) return;
    const auto pack = packs_.choosePack();
    // A cancelled choice or a failed unpack leaves the current season open.
    if (!pack) return;
    if (const auto season = packs_.unpack(*pack)) openSeasonAt(*season);
}

// Shared by the drop target, the tree's pack drops and a pack named on the command line; each asks
// about saving first.
void MainWindow::openPack(const std::filesystem::path& pack) {
    if (!askToSave()) return;
    if (const auto season = packs_.unpack(pack)) openSeasonAt(*season);
}

void MainWindow::showStatus(const QString& text) { statusBar()->showMessage(text); }

// ---- track tools ------------------------------------------------------------

void MainWindow::setBrowserTrack(const std::filesystem::path& path, bool accepted) {
    browserTrack_ = path;
    // Both Advanced Track Settings commands need an accepted, non-empty track.
    actions_.mnuTrackSettings->setEnabled(accepted && !path.empty());
    actions_.mnuCCCarSetup->setEnabled(accepted && !path.empty());
}

AdvancedSettingsDialog* MainWindow::openAdvancedSettings(const std::filesystem::path& path) {
    if (path.empty()) return nullptr;
    return AdvancedSettingsDialog::openFor(ctx_, path, this);
}

void MainWindow::editPreferences() { PreferencesDialog::openFor(ctx_, this); }

JamCheckWindow* MainWindow::showJamCheck(const std::filesystem::path& path, const QString& shownName) {
    if (path.empty()) return nullptr;
    // One jam check window is made on first use and reused for each later file.
    if (!jamCheck_) jamCheck_ = new JamCheckWindow(ctx_, this);
    jamCheck_->showFor(path, shownName);
    return jamCheck_;
}

void MainWindow::setBrowserFolder(const std::filesystem::path& folder) { random_->setFolder(folder); }

void MainWindow::randomSeason() {
    // A random season needs a loaded season; edits on the panels reach `doc_` before the draw.
    if (doc_.WorkingCopy.empty()) return;
    readPanels();
    random_->draw();
}

}  // namespace lapforge::ui
