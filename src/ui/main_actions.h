// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "season/recent_list.h"

#include <array>

class QAction;
class QMainWindow;
class QMenu;
class QPalette;
class QToolBar;

namespace lapforge::ui {

// The main window's commands as actions: a member per menu entry and toolbar
// button (named after its object name), each with its caption, shortcut and
// icon, standing in the window's menus and toolbar.  The window connects
// each to its handler; a button that does a menu entry's command follows the
// entry's enabled state.
class MainActions {
public:
    // Builds the actions as children of `window`, its menu bar and its
    // toolbar (once, while the window is built).
    void build(QMainWindow* window);

    // Qt's own pictures of Run and Exit are black whatever the palette: the
    // theme's or pictures drawn in the palette's text colour instead.
    void drawIcons(const QPalette& palette);
    // The File menu's recent seasons, most recent first; an entry without a
    // name keeps what it showed (the list never shrinks while the program runs).
    void showRecent(const std::array<RecentEntry, 3>& entries);

    // File
    QAction* mnuNew = nullptr;
    QAction* mnuOpen = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuSaveas = nullptr;
    QAction* mnuConvert = nullptr;
    QAction* mnuImport = nullptr;
    QAction* mnuExport = nullptr;
    QAction* mnuExportPack = nullptr;
    QAction* mnuImportPack = nullptr;
    std::array<QAction*, 3> mnuOpenRecent{};  // mnuOpen1..3
    QAction* mnuSep3 = nullptr;               // below the recent seasons
    QAction* mnuExit = nullptr;
    // Edit
    QMenu* mnuEdit = nullptr;
    QAction* mnuGP2Path = nullptr;
    QAction* mnuTrackPath = nullptr;
    QAction* mnuGP2Lap = nullptr;
    QAction* mnuPreferences = nullptr;
    // View
    QAction* mnuToolbar = nullptr;
    QAction* mnuStatusbar = nullptr;
    // Tools
    QAction* mnuRand = nullptr;
    QAction* mnuPoint = nullptr;
    QAction* mnuReset = nullptr;
    QAction* mnuTrackSettings = nullptr;
    QAction* mnuRestore = nullptr;
    // Help
    QAction* mnuHelp = nullptr;
    QAction* mnuLFHome = nullptr;
    std::array<QAction*, 3> mnuCommunity{};  // mnuCommunity1..3, shown when they have an address
    QAction* mnuAbout = nullptr;
    // The file list's pop-up menu
    QAction* mnuCCCarSetup = nullptr;

    // The toolbar and its buttons
    QToolBar* toolbar = nullptr;
    QAction* tbNew = nullptr;
    QAction* tbOpen = nullptr;
    QAction* tbSave = nullptr;
    QAction* tbImport = nullptr;
    QAction* tbExport = nullptr;
    QAction* tbGP2Exe = nullptr;
    QAction* tbGP2 = nullptr;
    QAction* tbExit = nullptr;

private:
    void buildActions(QMainWindow* window);
    void buildMenus(QMainWindow* window);
    void buildToolbar(QMainWindow* window);
};

}  // namespace lapforge::ui
