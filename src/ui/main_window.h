// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gp2/startup.h"
#include "program/app_context.h"
#include "season/recent_list.h"
#include "season/season_document.h"
#include "season/season_file.h"
#include "season/season_tree.h"
#include "trackfile/track_drop.h"
#include "ui/main_actions.h"
#include "ui/packs/season_packs.h"

#include <QMainWindow>

#include <array>
#include <filesystem>
#include <map>
#include <string>

class QLabel;
class QTabWidget;

namespace lapforge::ui {

class SettingsWriteReport;

class FileManagerTab;
class LapTimesTab;
class SeasonTreeView;
class AdvancedSettingsDialog;
class JamCheckWindow;
class ExportCommand;
class ImportCommand;
class PointsCommand;
class Gp2EditCommand;
class RandomSeasonCommand;
class SettingsPanelWidget;
class TrackPanelWidget;

// frmMain: the program's one main window.  It shows the season tree and the
// five tabs and wires each command to the feature that does it (the command
// classes beside their dialogs); the panels are read into the document before
// a command that stores them and written back after one that loads them.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(AppContext& ctx, QWidget* parent = nullptr);

    // Start-up: false when the program is to end without showing the window
    // (no GP2 folder chosen).
    bool startUp(const StartupOptions& options);

    SeasonDocument& document() { return doc_; }
    // True once Exit or the window's close ended the program.
    bool programEnded() const { return ended_; }

    // The commands, also reachable from the menus and the toolbar.
    void newSeason();
    void openSeason();
    void saveSeason();
    void saveSeasonAs();
    void openRecent(int index);
    void exportToGp2();
    void importFromGp2();
    // Season packs: File > Export Season Pack... and Import Season Pack...;
    // openPack unpacks a pack dropped onto the window or named on the
    // command line and opens its season (the save question first).
    void exportSeasonPack();
    void importSeasonPack();
    void openPack(const std::filesystem::path& pack);
    void addGp2Edit();
    void editPoints();
    void restoreGp2Files();
    void exitCommand();

    // Track tools.  The file browser tells which track file it examined
    // (`accepted`: the track reader took it, which enables Advanced Track
    // Settings) and which folder it shows (the random season draws from it;
    // until it says, the default track path).
    void setBrowserTrack(const std::filesystem::path& path, bool accepted);
    void setBrowserFolder(const std::filesystem::path& folder);
    // The Advanced Track Settings dialog for a track file (Tools menu, the
    // file list's pop-up menu); nullptr when it did not open.
    AdvancedSettingsDialog* openAdvancedSettings(const std::filesystem::path& path);
    // The Jam Check window, refilled for a track file; `shownName` follows "Jam Check - ".
    JamCheckWindow* showJamCheck(const std::filesystem::path& path, const QString& shownName);
    void randomSeason();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Coming back to the window looks for a change of the season file by another program.
    bool event(QEvent* event) override;

private:
    // The command objects of the features, and what the window does after them.
    void buildCommands();
    // Connects each menu entry and toolbar button to its command.
    void wireActions();
    void buildCentre();
    void buildStatusBar();

    // Panels <-> document.  What the panels showed when they were last
    // written is kept, so that reading them tells a user's edit: any edit
    // marks the season changed.
    void readPanels();
    void showPanels();
    void showTrackPanel();
    void showSettingsPanel();
    // The panels read and stored into the working copy, as a command that
    // works on the file wants them.
    void storePanels();

    void rebuildTree();
    void nodeClicked(const std::string& key, bool slotIsEmpty);
    void trackDropped(const TrackDropResult& result);
    void applyNodeClick(const NodeClickResult& result);
    void deleteSelectedNode();
    void nameEdited(const QString& name);
    void tabChanged(int index);
    void showRecent();
    void updateCaption();
    void watchPanelEdits(QWidget* panel);
    void updateStatus();
    void setToolbarShown(bool shown);
    void setStatusbarShown(bool shown);
    void setGp2Folder();
    // Edit > Preferences: the DOSBox command and configuration file.
    void editPreferences();
    void setTrackFolder();
    void showHelp();
    void showAbout();
    void runGp2();
    void resetRecords();
    void showLapTimes();
    void openConverter();
    void openConvertedSeason(const QString& file);
    // Opens a season file as File > Open does, once the save question is answered.
    void openSeasonAt(const std::filesystem::path& file);
    void showStatus(const QString& text);
    bool askToSave();
    // The save question (CheckIfSave), with the panels stored first when the
    // user edited them.
    SaveCheck checkIfSave();
    // A season file another program changed is offered for reloading.
    void checkOutsideChange();
    // Exit and the close box: the save question, then the working copy goes.
    bool endProgram();

    AppContext& ctx_;
    SeasonDocument doc_;
    bool ended_ = false;
    bool ending_ = false;
    bool checkingOutside_ = false;
    SettingsWriteReport* settingsReport_ = nullptr;
    SeasonPacks packs_;

    // The menu entries and toolbar buttons, a member each.
    MainActions actions_;
    ExportCommand* exports_ = nullptr;
    ImportCommand* imports_ = nullptr;
    PointsCommand* points_ = nullptr;
    Gp2EditCommand* gp2Edit_ = nullptr;
    RandomSeasonCommand* random_ = nullptr;
    SeasonTreeView* tree_ = nullptr;
    FileManagerTab* fileManager_ = nullptr;
    QTabWidget* tabMain_ = nullptr;
    TrackPanelWidget* trackPanel_ = nullptr;
    SettingsPanelWidget* settingsPanel_ = nullptr;
    LapTimesTab* lapTimes_ = nullptr;
    bool panelsEdited_ = false;  // the user edited a panel since the season was loaded
    SlotData shownTrack_;
    GlobalSettings shownSettings_;
    QLabel* statusName_ = nullptr;
    QLabel* statusVersion_ = nullptr;
    QLabel* statusDirectory_ = nullptr;
    std::filesystem::path browserTrack_;
    JamCheckWindow* jamCheck_ = nullptr;
};

}  // namespace lapforge::ui
