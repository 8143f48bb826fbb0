// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_actions.h"

#include "program/about_box.h"
#include "ui/busy_cursor.h"
#include "ui/program_icon.h"
#include "ui/qt_text.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace lapforge::ui {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("lapforge::ui::MainWindow", text); }

// A place in a menu: an action, or a separator where `action` is nullptr.
using Entry = QAction* MainActions::*;

}  // namespace

void MainActions::build(QMainWindow* window) {
    buildActions(window);
    buildMenus(window);
    buildToolbar(window);
}

void MainActions::buildActions(QMainWindow* window) {
    struct MenuEntry {
        Entry action;
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool enabled;
    };
    // Entries whose dialogs are not built yet are present and disabled.
    const MenuEntry entries[] = {
        {&MainActions::mnuNew, "mnuNew", "&New", QKeySequence(Qt::CTRL | Qt::Key_N), true},
        {&MainActions::mnuOpen, "mnuOpen", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), true},
        {&MainActions::mnuSave, "mnuSave", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), true},
        {&MainActions::mnuSaveas, "mnuSaveas", "Save &as...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), true},
        {&MainActions::mnuConvert, "mnuConvert", "File &Converter...", QKeySequence(), true},
        {&MainActions::mnuImport, "mnuImport", "&Import from GP2...", QKeySequence(Qt::CTRL | Qt::Key_I), true},
        {&MainActions::mnuExport, "mnuExport", "&Export to GP2...", QKeySequence(Qt::CTRL | Qt::Key_E), true},
        {&MainActions::mnuExportPack, "mnuExportPack", "Export Season Pac&k...",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), true},
        {&MainActions::mnuImportPack, "mnuImportPack", "Import Season &Pack...",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), true},
        {&MainActions::mnuExit, "mnuExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q), true},
        {&MainActions::mnuGP2Path, "mnuGP2Path", "Select GP2 Path...", QKeySequence(), true},
        {&MainActions::mnuTrackPath, "mnuTrackPath", "Select Default Track Path...", QKeySequence(), true},
        {&MainActions::mnuGP2Lap, "mnuGP2Lap", "Start GP2 through GP2Lap", QKeySequence(), true},
        {&MainActions::mnuPreferences, "mnuPreferences", "&Preferences...", QKeySequence(), true},
        {&MainActions::mnuToolbar, "mnuToolbar", "&Toolbar", QKeySequence(), true},
        {&MainActions::mnuStatusbar, "mnuStatusbar", "&Statusbar", QKeySequence(), true},
        {&MainActions::mnuRand, "mnuRand", "&Random Season", QKeySequence(Qt::CTRL | Qt::Key_R), true},
        {&MainActions::mnuPoint, "mnuPoint", "&Point Editor...", QKeySequence(Qt::CTRL | Qt::Key_P), true},
        {&MainActions::mnuReset, "mnuReset", "R&eset all records...", QKeySequence(), true},
        {&MainActions::mnuTrackSettings, "mnuTrackSettings", "&Advanced Track Settings...",
         QKeySequence(Qt::CTRL | Qt::Key_A), false},
        {&MainActions::mnuRestore, "mnuRestore", "Restore GP2 &Files...", QKeySequence(), true},
        {&MainActions::mnuHelp, "mnuHelp", "&Help...", QKeySequence(Qt::CTRL | Qt::Key_H), true},
        {&MainActions::mnuLFHome, "mnuLFHome", "Lapforge HomePage", QKeySequence(), true},
        {&MainActions::mnuAbout, "mnuAbout", "A&bout...", QKeySequence(), true},
        {&MainActions::mnuCCCarSetup, "mnuCCCarSetup", "&Advanced Track Settings", QKeySequence(), false},
    };
    for (const MenuEntry& s : entries) {
        auto* action = new QAction(tr(s.caption), window);
        action->setObjectName(QString::fromLatin1(s.name));
        if (!s.shortcut.isEmpty()) action->setShortcut(s.shortcut);
        action->setEnabled(s.enabled);
        this->*s.action = action;
    }
    mnuNew->setIcon(themeIcon("document-new", QStyle::SP_FileIcon));
    mnuOpen->setIcon(themeIcon("document-open", QStyle::SP_DialogOpenButton));
    mnuSave->setIcon(themeIcon("document-save", QStyle::SP_DialogSaveButton));
    mnuSaveas->setIcon(themeIcon("document-save-as", QStyle::SP_DialogSaveButton));
    mnuExportPack->setIcon(themeIcon("package-x-generic", QStyle::SP_DriveFDIcon));
    mnuImportPack->setIcon(themeIcon("package-x-generic", QStyle::SP_DriveFDIcon));
    mnuHelp->setIcon(themeIcon("help-contents", QStyle::SP_DialogHelpButton));
    // F1 opens the help too, as on every desktop.
    mnuHelp->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_H), QKeySequence(Qt::Key_F1)});
    mnuAbout->setIcon(themeIcon("help-about", QStyle::SP_MessageBoxInformation));
    for (QAction* toggle : {mnuToolbar, mnuStatusbar, mnuGP2Lap}) toggle->setCheckable(true);
    mnuToolbar->setChecked(true);
    mnuStatusbar->setChecked(true);
    for (std::size_t i = 0; i < mnuOpenRecent.size(); ++i) {
        auto* recent = new QAction(window);
        recent->setObjectName(QStringLiteral("mnuOpen%1").arg(i + 1));
        recent->setVisible(false);
        mnuOpenRecent[i] = recent;
    }
}

void MainActions::buildMenus(QMainWindow* window) {
    QMenuBar* bar = window->menuBar();
    bar->setObjectName(QStringLiteral("mnuMain"));
    // The button that shows the menus a narrow window has no room for.
    for (QToolButton* more : bar->findChildren<QToolButton*>()) {
        more->setAccessibleName(tr("More menus"));
        more->setToolTip(more->accessibleName());
    }
    auto menu = [&](const char* name, const char* caption, std::initializer_list<Entry> entries) {
        QMenu* m = bar->addMenu(tr(caption));
        m->setObjectName(QString::fromLatin1(name));
        for (Entry e : entries) {
            if (e) {
                m->addAction(this->*e);
            } else {
                m->addSeparator();
            }
        }
        return m;
    };
    QMenu* file =
        menu("mnuFile", "&File",
             {&MainActions::mnuNew, &MainActions::mnuOpen, nullptr, &MainActions::mnuSave, &MainActions::mnuSaveas,
              nullptr, &MainActions::mnuConvert, nullptr, &MainActions::mnuImport, &MainActions::mnuExport, nullptr,
              &MainActions::mnuImportPack, &MainActions::mnuExportPack, nullptr});
    for (QAction* recent : mnuOpenRecent) file->addAction(recent);
    mnuSep3 = file->addSeparator();
    mnuSep3->setObjectName(QStringLiteral("mnuSep3"));
    mnuSep3->setVisible(false);
    file->addAction(mnuExit);

    mnuEdit = menu("mnuEdit", "&Edit",
                   {&MainActions::mnuGP2Path, &MainActions::mnuTrackPath, nullptr, &MainActions::mnuGP2Lap, nullptr,
                    &MainActions::mnuPreferences});
    menu("mnuView", "&View", {&MainActions::mnuToolbar, &MainActions::mnuStatusbar});
    menu("mnuTools", "&Tools",
         {&MainActions::mnuRand, &MainActions::mnuPoint, &MainActions::mnuReset, &MainActions::mnuTrackSettings,
          nullptr, &MainActions::mnuRestore});

    QMenu* help = menu("mnuHelpMenu", "&Help", {&MainActions::mnuHelp, nullptr});
    QMenu* web = help->addMenu(tr("On the &Web"));
    web->setObjectName(QStringLiteral("mnuWeb"));
    web->addAction(mnuLFHome);
    web->addSeparator();
    for (std::size_t i = 0; i < mnuCommunity.size(); ++i) {
        const CommunitySite& site = kCommunitySites[i];
        auto* community = web->addAction(QString::fromLatin1(site.caption));
        community->setObjectName(QStringLiteral("mnuCommunity%1").arg(i + 1));
        community->setVisible(*site.address != '\0');
        mnuCommunity[i] = community;
    }
    mnuLFHome->setVisible(*kHomePageAddress != '\0');
    web->menuAction()->setVisible(webEntriesShown());
    help->addSeparator();
    help->addAction(mnuAbout);
}

void MainActions::buildToolbar(QMainWindow* window) {
    toolbar = window->addToolBar(tr("Toolbar"));
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Button {
        Entry action;
        const char* key;
        const char* tip;
        const char* icon;
        QStyle::StandardPixmap fallback;
        QAction* menuEntry;  // the menu entry it does, nullptr for its own command
        bool separatorAfter;
    };
    const Button buttons[] = {
        {&MainActions::tbNew, "New", "New", "document-new", QStyle::SP_FileIcon, mnuNew, false},
        {&MainActions::tbOpen, "Open", "Open", "document-open", QStyle::SP_DialogOpenButton, mnuOpen, false},
        {&MainActions::tbSave, "Save", "Save", "document-save", QStyle::SP_DialogSaveButton, mnuSave, true},
        {&MainActions::tbImport, "Import", "Import data from GP2", "go-down", QStyle::SP_ArrowDown, mnuImport, false},
        {&MainActions::tbExport, "Export", "Export data to GP2", "go-up", QStyle::SP_ArrowUp, mnuExport, true},
        {&MainActions::tbGP2Exe, "GP2Exe", "Add a GP2Edit file", "list-add", QStyle::SP_FileDialogNewFolder, nullptr,
         true},
        {&MainActions::tbGP2, "GP2", "Run GP2", "media-playback-start", QStyle::SP_MediaPlay, nullptr, true},
        {&MainActions::tbExit, "Exit", "Exit", "application-exit", QStyle::SP_DialogCloseButton, mnuExit, false},
    };
    for (const Button& b : buttons) {
        auto* action = new QAction(themeIcon(b.icon, b.fallback), tr(b.key), window);
        action->setObjectName(QString::fromLatin1(b.key));
        action->setToolTip(tr(b.tip));
        if (b.menuEntry) {
            // The button's caption and tip differ from the entry's, so it is
            // an action of its own that follows the entry at every moment.
            action->setEnabled(b.menuEntry->isEnabled());
            QObject::connect(b.menuEntry, &QAction::enabledChanged, action, &QAction::setEnabled);
            QObject::connect(action, &QAction::triggered, b.menuEntry, &QAction::trigger);
        }
        toolbar->addAction(action);
        if (b.separatorAfter) toolbar->addSeparator();
        this->*b.action = action;
    }
    // The button that shows the buttons a narrow window has no room for is
    // a check box without a caption to assistive technology: it gets one.
    for (QToolButton* more : toolbar->findChildren<QToolButton*>()) {
        if (more->defaultAction()) continue;
        more->setAccessibleName(tr("More toolbar buttons"));
        more->setToolTip(more->accessibleName());
    }
    drawIcons(window->palette());
}

void MainActions::drawIcons(const QPalette& palette) {
    const QIcon run = themeOrDrawnIcon("media-playback-start", DrawnIcon::Run, palette);
    const QIcon exit = themeOrDrawnIcon("application-exit", DrawnIcon::Exit, palette);
    tbGP2->setIcon(run);
    tbExit->setIcon(exit);
    mnuExit->setIcon(exit);
}

void MainActions::showRecent(const std::array<RecentEntry, 3>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name.empty()) continue;
        QAction* action = mnuOpenRecent[i];
        // The name is a file name: the file system's bytes, as the path.
        action->setText(fromNativePath(entries[i].name).replace(u'&', QStringLiteral("&&")));
        action->setToolTip(fromNativePath(entries[i].path));
        action->setData(fromNativePath(entries[i].path));
        action->setVisible(true);
        if (i == 0) mnuSep3->setVisible(true);
    }
}

}  // namespace lapforge::ui
