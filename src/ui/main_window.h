#pragma once

#include "gp2/startup.h"
#include "season/app_context.h"
#include "season/recent_list.h"
#include "season/season_document.h"
#include "season/season_file.h"
#include "season/season_tree.h"
#include "trackfile/track_drop.h"

#include <QMainWindow>

#include <array>
#include <map>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;

namespace lapforge::ui {

class FileManagerTab;
class LapTimesTab;
class SeasonTreeView;
class SettingsPanelWidget;
class TrackPanelWidget;

// frmMain: the program's one main window.  It shows the season tree and the
// five tabs, and turns every command into calls of the core: the panels are
// read into the document before a call that stores them and written back
// after a call that loads them.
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
    void exitCommand();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolbar();
    void buildCentre();
    void buildStatusBar();

    // Panels <-> document.
    void readPanels();
    void showPanels();

    void rebuildTree();
    void nodeClicked(const std::string& key, bool slotIsEmpty);
    void trackDropped(const TrackDropResult& result);
    void applyNodeClick(const NodeClickResult& result);
    void deleteSelectedNode();
    void nameEdited(const QString& name);
    void tabChanged(int index);
    void showRecent();
    void updateCaption();
    void updateStatus();
    void setToolbarShown(bool shown);
    void setStatusbarShown(bool shown);
    void setGp2Folder();
    void setTrackFolder();
    void showHelp();
    void showAbout();
    void runGp2();
    void resetRecords();
    void storeRecord(bool qualifying);
    void showLapTimes();
    void openConverter();
    void openConvertedSeason(const QString& file);
    void quickExport();
    void quickImport();
    void reportLoadProblem(const std::optional<BadSetting>& problem);
    bool askToSave();

    AppContext& ctx_;
    SeasonDocument doc_;
    bool ended_ = false;
    bool ending_ = false;

    std::map<QString, QAction*> actions_;
    std::array<QAction*, 3> recentActions_{};
    QAction* recentSeparator_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    SeasonTreeView* tree_ = nullptr;
    FileManagerTab* fileManager_ = nullptr;
    QTabWidget* tabMain_ = nullptr;
    TrackPanelWidget* trackPanel_ = nullptr;
    SettingsPanelWidget* settingsPanel_ = nullptr;
    LapTimesTab* lapTimes_ = nullptr;
    QLabel* statusName_ = nullptr;
    QLabel* statusVersion_ = nullptr;
    QLabel* statusDirectory_ = nullptr;
};

}  // namespace lapforge::ui
