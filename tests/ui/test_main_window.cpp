// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven by its control names: start-up, the season tree,
// the panels, the commands and the end of the program.
#include "gp2/checksum.h"
#include "gp2/gp2lap_export.h"
#include "platform/open_address.h"
#include "support/run_process.h"
#include "support/window_harness.h"
#include "ui/about_dialog.h"
#include "ui/qt_prompter.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include "gp2/checksum.h"

#include <QWindow>
#include <QtTest>

#include <cmath>

using namespace lapforge;
using namespace lapforge::test;
namespace fs = std::filesystem;

namespace {

// Converts a std::string to QString as UTF-8, so that QCOMPARE on harness values and std::string
// results prints both sides as readable text when a check fails.
QString q(const std::string& text) { return QString::fromStdString(text); }

// A season file made by the command line tool, with slot 1 filled.
fs::path cliSeason(const WindowHarness& h, const std::string& name) {
    // The file lives in the harness's own folder, so each test gets a fresh season that is gone
    // with the harness.
    const fs::path file = h.dir / name;
    // Each call runs the command-line tool beside the harness and waits for it to finish, so the
    // five commands apply one after another in the order written.
    auto run = [&](const std::vector<std::string>& args) { runCliBeside(h, args); };
    // "season new" comes first: each "set" below writes a key into the file it creates. Only the
    // "Track 1" section gets values, so slot 1 is the one filled slot.
    run({"season", "new", file.string()});
    run({"season", "set", file.string(), "Track 1", "TPath", "/tracks/monza.dat"});
    run({"season", "set", file.string(), "Track 1", "Name", "Monza"});
    run({"season", "set", file.string(), "Track 1", "Laps", "53"});
    run({"season", "set", file.string(), "Track 1", "BPic", "/pics/monza_big.bmp"});
    return file;
}

// Sets one key of one section in a season file through the command line, the same path cliSeason
// uses; tests use it both to build expected files and to change a season behind the window's back.
void cliSet(const WindowHarness& h, const fs::path& file, const std::string& section, const std::string& key,
            const std::string& value) {
    runCliBeside(h, {"season", "set", file.string(), section, key, value});
}

// A folder that does not exist counts as empty, so a check after the program ended holds whether
// its working folder was emptied or removed.
bool folderIsEmpty(const fs::path& folder) { return !fs::exists(folder) || fs::is_empty(folder); }

// A palette of one brightness: window and buttons in `ground`, text in `ink`.
QPalette paletteOf(const QColor& ground, const QColor& ink) {
    // The QPalette constructor takes windowText, button, light, dark, mid, text, brightText, base
    // and window; light, dark and mid are shades of `ground` so frames stay within one brightness.
    // ButtonText and WindowText are then set to `ink` as well.
    QPalette p(ink, ground, ground.lighter(130), ground.darker(130), ground.darker(110), ink, ink, ground, ground);
    p.setColor(QPalette::ButtonText, ink);
    p.setColor(QPalette::WindowText, ink);
    return p;
}

// Weighted sum of the channels; the weights add up to 1, so a gray (v, v, v) gives exactly v and
// the result stays between 0 and 255.
double luminance(const QColor& c) { return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue(); }

// How far the mean luminance of an icon's opaque pixels lies from the ground's (0 to 255).
double contrastOn(const QIcon& icon, const QColor& ground) {
    // Rendered at 24x24 and converted to ARGB32 so pixelColor gives a usable alpha for every
    // pixel, whatever format the icon engine returned.
    const QImage image = icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pixels under half opacity are skipped so the transparent background does not pull
            // the mean toward the ground's own colour.
            if (c.alpha() < 128) continue;
            sum += luminance(c);
            ++count;
        }
    // An icon with no opaque pixel yields 0, which the caller treats as invisible. Example: on the
    // dark ground (luminance 32), icon pixels averaging 200 give |200 - 32| = 168.
    if (count == 0) return 0;
    return std::abs(sum / count - luminance(ground));
}

}  // namespace

// Each slot builds its own WindowHarness, so every test starts from a fresh settings store, GP2
// folder and prompter queue; the prompter records messages and questions and answers from queues
// the test fills before the command runs.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // A normal start with a GP2 path already stored must show the title, the three status panes,
    // the 16-slot tree and the first tab, and must say nothing to the user.
    void startsWithAStoredGp2Path() {
        WindowHarness h;
        QVERIFY(h.start());
        QCOMPARE(h.window->objectName(), QString("frmMain"));
        // The "[*]" is Qt's placeholder for the modified mark; it never appears in the title as
        // shown on screen.
        QCOMPARE(h.window->windowTitle(), QString("GP2 Lapforge v1.4[*]"));
        QCOMPARE(h.find<QLabel*>("stbMain(1)")->text(), QString("GP2 Lapforge"));
        QCOMPARE(h.find<QLabel*>("stbMain(2)")->text(), QString("GP2 Version: American Version 1.0b"));
        QCOMPARE(h.find<QLabel*>("stbMain(3)")->text(), "GP2 Directory: " + q(h.gp2Folder().string()));
        // "r" is the tree's root node; CurrentSlot 0 below is the state when no slot is chosen,
        // which is why the Track and picture tabs (1 and 2) start disabled.
        QTreeWidgetItem* root = h.node("r");
        QVERIFY(root);
        QCOMPARE(root->text(0), QString("GP2 Tracks"));
        QCOMPARE(root->childCount(), 16);
        QCOMPARE(root->child(0)->text(0), QString("Track 1"));
        QCOMPARE(root->child(15)->text(0), QString("Track 16"));
        auto* tabs = h.find<QTabWidget*>("tabMain");
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(!tabs->isTabEnabled(1));
        QVERIFY(!tabs->isTabEnabled(2));
        QCOMPARE(tabs->tabText(3), QString("Performance Edit"));
        QCOMPARE(h.window->document().CurrentSlot, 0);
        QCOMPARE(q(reg().GetValue(h, "Nr")), QString("1"));
        // With nothing opened yet, the recent-file entry and its separator stay hidden.
        QVERIFY(!h.action("mnuOpen1")->isVisible());
        QVERIFY(!h.action("mnuSep3")->isVisible());
        // The untitled season shows GP2's default aids.
        QVERIFY(h.find<QToolButton*>("R(0)")->isChecked());
        QVERIFY(!h.find<QToolButton*>("A(0)")->isChecked());
        // The harness records each message box; an empty list proves start-up asked and warned
        // about nothing.
        QVERIFY(h.prompter.messages.empty());
    }

    // Two runs with no stored GP2 path: the first cancels the folder dialog, the second picks a
    // folder.
    void withoutAGp2PathTheFolderIsAskedFor() {
        {
            WindowHarness h(false);
            // A queued nullopt answers the folder dialog as cancelled; start then fails and the
            // program must end instead of running without a GP2 folder.
            h.prompter.folders.push_back(std::nullopt);
            QVERIFY(!h.start());
            QVERIFY(h.window->programEnded());
        }
        {
            WindowHarness h(false);
            h.prompter.folders.push_back(h.gp2Folder());
            QVERIFY(h.start());
            // The chosen folder is written under "GP2Path" and shown in the third status pane at
            // once.
            QCOMPARE(q(reg().GetValue(h, "GP2Path")), q(h.gp2Folder().string()));
            QCOMPARE(h.find<QLabel*>("stbMain(3)")->text(), "GP2 Directory: " + q(h.gp2Folder().string()));
        }
    }

    // The toolbar and menu icons must keep a luminance gap above 90 (of 255) against the window
    // colour on both kinds of palette.
    void toolbarIconsShowOnADarkAndOnALightPalette() {
        WindowHarness h;
        QVERIFY(h.start());
        const QPalette before = QApplication::palette();
        const struct {
            const char* name;
            QColor ground;
            QColor ink;
        } palettes[] = {
            {"dark", QColor(0x20, 0x20, 0x20), QColor(0xf0, 0xf0, 0xf0)},
            {"light", QColor(0xf4, 0xf4, 0xf4), QColor(0x10, 0x10, 0x10)},
            {"dark again", QColor(0x10, 0x18, 0x28), QColor(0xe0, 0xe0, 0xe0)},
        };
        for (const auto& p : palettes) {
            QApplication::setPalette(paletteOf(p.ground, p.ink));
            // Palette change events are delivered through the event loop; without this the icons
            // could still be rendered for the previous palette when measured.
            QCoreApplication::processEvents();
            for (const char* action : {"GP2", "Exit", "mnuExit"}) {
                const double contrast = contrastOn(h.action(QString::fromLatin1(action))->icon(), p.ground);
                if (contrast <= 90)
                    QFAIL(qPrintable(QStringLiteral("%1 on the %2 palette: contrast %3")
                                         .arg(QString::fromLatin1(action), QString::fromLatin1(p.name))
                                         .arg(contrast)));
            }
        }
        // Restores the application palette so later tests in the same process are not measured
        // against the last palette here.
        QApplication::setPalette(before);
    }

    // When the settings store cannot be written, the first failed save in a run is reported once
    // with an exclamation icon; later failures in the same run stay silent.
    void aSettingThatCannotBeSavedIsSaidOnceARun() {
        const struct {
            const char* store;
            const char* first;
            const char* second;
        } cases[] = {
            {"folder", "mnuGP2Lap", "mnuToolbar"},
            {"read-only", "mnuToolbar", "mnuStatusbar"},
            {"folder", "mnuStatusbar", "mnuGP2Lap"},
        };
        // A fresh harness per case, so the once-per-run state starts over each time and each
        // case's first setting gets its own message.
        for (const auto& c : cases) {
            WindowHarness h;
            QVERIFY(h.start());
            QVERIFY(h.prompter.messages.empty());
            const fs::path store = h.reg.storeFile();
            std::string why;
            if (std::string(c.store) == "folder") {
                // The store file is replaced by a folder of the same name, so writing to that path
                // fails although the path exists.
                fs::remove(store);
                fs::create_directory(store);
                why = "Permission denied: " + store.string() + " is a folder";
            } else {
                // Only read bits remain, so the owner cannot write the file either.
                fs::permissions(store, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                why = "it is read-only";
            }
            h.action(QString::fromLatin1(c.first))->trigger();
            QCOMPARE(h.prompter.messages.size(), std::size_t(1));
            QCOMPARE(q(h.prompter.messages[0].text),
                     q("The settings could not be saved in " + store.string() + ": " + why));
            QCOMPARE(h.prompter.messages[0].icon, Icon::Exclamation);
            // A different setting and then the first one again: both fail to save, yet the message
            // count stays at one.
            h.action(QString::fromLatin1(c.second))->trigger();
            h.action(QString::fromLatin1(c.first))->trigger();
            QCOMPARE(h.prompter.messages.size(), std::size_t(1));
        }
    }

    // Captions, shortcuts and enabled states of the menu entries as one table; the two
    // track-settings entries start disabled because no slot is chosen at start-up.
    void menusAndToolbarAsTheTablesSay() {
        WindowHarness h;
        QVERIFY(h.start());
        const struct {
            const char* name;
            const char* caption;
            const char* shortcut;
            bool enabled;
        } entries[] = {
            {"mnuNew", "&New", "Ctrl+N", true},
            {"mnuOpen", "&Open...", "Ctrl+O", true},
            {"mnuSave", "&Save", "Ctrl+S", true},
            {"mnuSaveas", "Save &as...", "Ctrl+Shift+S", true},
            {"mnuConvert", "File &Converter...", "", true},
            {"mnuImport", "&Import from GP2...", "Ctrl+I", true},
            {"mnuExport", "&Export to GP2...", "Ctrl+E", true},
            {"mnuExit", "E&xit", "Ctrl+Q", true},
            {"mnuGP2Path", "Select GP2 Path...", "", true},
            {"mnuTrackPath", "Select Default Track Path...", "", true},
            {"mnuGP2Lap", "Start GP2 through GP2Lap", "", true},
            {"mnuToolbar", "&Toolbar", "", true},
            {"mnuStatusbar", "&Statusbar", "", true},
            {"mnuRand", "&Random Season", "Ctrl+R", true},
            {"mnuPoint", "&Point Editor...", "Ctrl+P", true},
            {"mnuReset", "R&eset all records...", "", true},
            {"mnuTrackSettings", "&Advanced Track Settings...", "Ctrl+A", false},
            {"mnuRestore", "Restore GP2 &Files...", "", true},
            {"mnuHelp", "&Help...", "Ctrl+H", true},
            {"mnuAbout", "A&bout...", "", true},
            {"mnuCCCarSetup", "&Advanced Track Settings", "", false},
        };
        // A shortcut of "" means the entry has no key; QKeySequence::toString gives an empty
        // string then.
        for (const auto& e : entries) {
            QAction* a = h.action(e.name);
            QCOMPARE(a->text(), QString(e.caption));
            QCOMPARE(a->shortcut().toString(), QString(e.shortcut));
            QCOMPARE(a->isEnabled(), e.enabled);
        }
        QVERIFY(h.action("mnuToolbar")->isChecked());
        QVERIFY(h.find<QMenu*>("mnuPopup"));
        auto* toolbar = h.find<QToolBar*>("Toolbar1");
        QStringList keys, tips;
        // Separators are written as "|" in the key list and left out of the tool tips, so both
        // orders can be compared as single joined strings.
        for (QAction* a : toolbar->actions()) {
            if (a->isSeparator()) {
                keys << "|";
                continue;
            }
            keys << a->objectName();
            tips << a->toolTip();
        }
        QCOMPARE(keys.join(' '), QString("New Open Save | Import Export | GP2Exe | GP2 | Exit"));
        QCOMPARE(tips.join(';'), QString("New;Open;Save;Import data from GP2;Export data to GP2;Add a GP2Edit file;Run "
                                         "GP2;Exit"));
    }

    // Opens a season made by the command line, edits it through the controls, saves it, and
    // compares the saved bytes with what the command line writes for the same values.
    void aSeasonsLifeEndsInTheBytesTheCommandLineWrites() {
        WindowHarness h;
        const fs::path season = cliSeason(h, "life.lfs");
        QVERIFY(h.start());
        // The queued path answers the Open dialog that mnuOpen shows.
        h.prompter.openFiles.push_back(season);
        h.action("mnuOpen")->trigger();
        QCOMPARE(h.window->windowTitle(), QString("GP2 Lapforge v1.4 [life.lfs][*]"));
        QCOMPARE(h.node("t11")->text(0), QString("1. Monza"));
        // The slot node has two children, one per filled path key (track file and big picture);
        // Name and Laps show only in the slot's own caption.
        QCOMPARE(h.node("t11")->childCount(), 2);
        QCOMPARE(h.node("t11-Track")->text(0), QString("/tracks/monza.dat"));
        QCOMPARE(h.node("t11-BPic")->text(0), QString("Big Pic: /pics/monza_big.bmp"));
        QVERIFY(h.action("mnuOpen1")->isVisible());
        QCOMPARE(h.action("mnuOpen1")->text(), QString("life.lfs"));

        auto* tabs = h.find<QTabWidget*>("tabMain");
        // A picture child node switches to tab 2 and a slot node to tab 1; this order also checks
        // that the tab follows the latest click, not the first.
        h.click("t11-BPic");
        QCOMPARE(tabs->currentIndex(), 2);
        QCOMPARE(h.edit("txtBPic")->text(), QString("/pics/monza_big.bmp"));
        h.click("t11");
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(tabs->isTabEnabled(1));
        QCOMPARE(h.edit("txtName")->text(), QString("Monza"));
        QCOMPARE(h.edit("txtLaps")->text(), QString("53"));
        QVERIFY(h.edit("txtName")->isEnabled());

        h.type("txtName", "Imola");
        QCOMPARE(h.node("t11")->text(0), QString("1. Imola"));
        // 200 is over the range, so the spinner is clamped to 126 while typing; the box text
        // itself is only rewritten when focus leaves it.
        h.type("txtLaps", "200");
        QCOMPARE(h.find<QScrollBar*>("vscLaps")->value(), 126);
        h.leave("txtLaps");
        QCOMPARE(h.edit("txtLaps")->text(), QString("126"));
        h.type("txtQDriver", "Hill");

        // An empty slot disables its controls.
        h.click("t13");
        QVERIFY(!h.edit("txtName")->isEnabled());
        QVERIFY(!h.find<QPushButton*>("cmdSaveQual")->isEnabled());

        tabs->setCurrentIndex(3);
        // The weight label shows pounds and kilograms together, here 2000 lb as 908 kg.
        h.find<QScrollBar*>("hscWeight")->setValue(2000);
        QCOMPARE(h.find<QLabel*>("lblWeight2")->text(), QString("2000lb (908kg)"));
        // R(0) starts checked (see startsWithAStoredGp2Path); this click clears it, which changes
        // the Aids value written under "Misc".
        h.find<QToolButton*>("R(0)")->click();
        h.action("mnuSave")->trigger();

        // The copy is taken after the save, so the command-line sets below only restate the values
        // already saved; equality then proves the window writes the same keys, order and layout
        // the command line produces for those values.
        const fs::path expected = h.dir / "expected.lfs";
        fs::copy_file(season, expected);
        cliSet(h, expected, "Track 1", "Name", "Imola");
        cliSet(h, expected, "Track 1", "Laps", "126");
        cliSet(h, expected, "Track 1", "QDriver", "Hill");
        cliSet(h, expected, "Player", "Weight", "2000");
        cliSet(h, expected, "Misc", "Aids", "01111110111111011111101001110100001");
        // The QString comparison prints a readable diff on failure; the second check compares the
        // raw bytes, which the UTF-8 conversion could blur.
        QCOMPARE(q(readFile(season)), q(readFile(expected)));
        QVERIFY(readFile(season) == readFile(expected));

        // Reopened, the season shows what was saved.
        h.prompter.openFiles.push_back(season);
        h.action("mnuOpen")->trigger();
        QVERIFY(h.prompter.messages.empty());
        h.click("t11");
        QCOMPARE(h.edit("txtName")->text(), QString("Imola"));
        QCOMPARE(h.find<QScrollBar*>("hscWeight")->value(), 2000);
        QVERIFY(!h.find<QToolButton*>("R(0)")->isChecked());
    }

    // Six cases: Exit menu or window close, each answered Yes, No or Cancel; Cancel keeps the
    // program running, and only Yes writes the change to disk.
    void theSaveQuestionOnExitAndOnClose() {
        const struct {
            bool viaExit;
            Answer answer;
            bool ends;
            bool saved;
        } cases[] = {
            {true, Answer::Yes, true, true},  {true, Answer::No, true, false},  {true, Answer::Cancel, false, false},
            {false, Answer::Yes, true, true}, {false, Answer::No, true, false}, {false, Answer::Cancel, false, false},
        };
        for (const auto& c : cases) {
            WindowHarness h;
            const fs::path season = cliSeason(h, "q.lfs");
            QVERIFY(h.start({season.string()}));
            QCOMPARE(h.window->windowTitle(), QString("GP2 Lapforge v1.4 [q.lfs][*]"));
            h.click("t11");
            // The typed country is not yet written to the season file when the question comes, so
            // only a Yes answer puts it there.
            h.type("txtCountry", "Italy");  // never stored before the question
            h.prompter.answers = {c.answer};
            if (c.viaExit) {
                h.action("mnuExit")->trigger();
            } else {
                h.window->close();
            }
            QCOMPARE(h.prompter.messages.size(), std::size_t(1));
            QCOMPARE(q(h.prompter.messages[0].text), QString("Save changes to \"q.lfs\"?"));
            QVERIFY(h.prompter.messages[0].buttons == Buttons::YesNoCancel);
            QCOMPARE(h.window->programEnded(), c.ends);
            // The working folder empties exactly when the program ends; after Cancel its working
            // copy must still be there.
            QCOMPARE(folderIsEmpty(h.ctx.fileFolder()), c.ends);
            QCOMPARE(readFile(season).find("Country=Italy") != std::string::npos, c.saved);
        }
    }

    // Moving between slots without editing leaves the season unchanged, so Exit ends the program
    // at once without a save question.
    void exitWithAnUnchangedSeasonAsksNothing() {
        WindowHarness h;
        const fs::path season = cliSeason(h, "same.lfs");
        QVERIFY(h.start({season.string()}));
        h.click("t11");
        h.click("t12");
        h.action("mnuExit")->trigger();
        QVERIFY(h.prompter.messages.empty());
        QVERIFY(h.window->programEnded());
    }

    // Laps accepts 3 to 126: typing sets the spinner as you go, and leaving the box raises too
    // small a value to 3.
    void lapsBoxAndSpinner() {
        WindowHarness h;
        QVERIFY(h.start({cliSeason(h, "laps.lfs").string()}));
        h.click("t11");
        auto* spinner = h.find<QScrollBar*>("vscLaps");
        // While typing, "1" goes through to the spinner unclamped; the minimum applies only on
        // leaving the box.
        h.type("txtLaps", "1");
        QCOMPARE(spinner->value(), 1);
        h.leave("txtLaps");
        QCOMPARE(h.edit("txtLaps")->text(), QString("3"));
        QCOMPARE(spinner->value(), 3);
        // Going below 3 is undone: the spinner snaps back to 3 and the box keeps "3".
        spinner->setValue(2);  // the down arrow at 3
        QCOMPARE(spinner->value(), 3);
        QCOMPARE(h.edit("txtLaps")->text(), QString("3"));
        spinner->setValue(4);
        QCOMPARE(h.edit("txtLaps")->text(), QString("4"));
        // Letters do not get into a digits-only box.
        h.type("txtLaps", "5x7");
        QCOMPARE(h.edit("txtLaps")->text(), QString("57"));
        // The masks put in the separators of a time and a date.
        h.type("txtQTime", "124145");
        QCOMPARE(h.edit("txtQTime")->text(), QString("1:24.145"));
        h.type("txtRDate", "19990619");
        QCOMPARE(h.edit("txtRDate")->text(), QString("1999-06-19"));
        // An empty slot's box leaves the spinner alone.
        h.click("t12");
        QCOMPARE(h.edit("txtLaps")->text(), QString(""));
        spinner->setValue(10);
        QCOMPARE(h.edit("txtLaps")->text(), QString(""));
    }

    // Slider labels show converted units, the switches disable their slider and caption, the year
    // button asks for a year, and Default Settings resets all of it.
    void performanceEditLabelsSwitchesYearAndDefaults() {
        WindowHarness h;
        QVERIFY(h.start());
        auto bar = [&](const char* name) { return h.find<QAbstractSlider*>(name); };
        bar("hscPitSpeed")->setValue(150);
        QCOMPARE(h.find<QLabel*>("lblPitSpeed")->text(), QString("150mph (239km/h)"));
        bar("hscCWeight")->setValue(401);
        QCOMPARE(h.find<QLabel*>("lblCWeight")->text(), QString("401lb (182kg)"));
        bar("hscQRace")->setValue(100);
        QCOMPARE(h.find<QLabel*>("lblQuick")->text(), QString("100%"));
        // The pit-lane power slider uses a page step of 20 and a maximum of 1579.
        QCOMPARE(bar("hscPRPower")->pageStep(), 20);
        QCOMPARE(bar("hscPRPower")->maximum(), 1579);

        h.find<QCheckBox*>("chkNoLimit")->click();
        QVERIFY(!bar("hscPitSpeed")->isEnabled());
        QVERIFY(!h.find<QLabel*>("lblPitSpeed")->isEnabled());
        h.find<QCheckBox*>("chkUPower")->click();
        QVERIFY(!bar("hscPQPower")->isEnabled());
        QVERIFY(!h.find<QLabel*>("Label10")->isEnabled());

        // Three queued answers for three clicks: "2001" is taken, and neither "3000" nor the
        // cancelled third prompt moves the year away from 2001.
        h.prompter.inputs = {std::string("2001"), std::string("3000"), std::nullopt};
        auto* year = h.find<QPushButton*>("lblYear");
        year->click();
        QCOMPARE(bar("Slider1")->value(), 2001);
        QCOMPARE(year->text(), QString("2001"));
        year->click();
        year->click();
        QCOMPARE(bar("Slider1")->value(), 2001);
        QCOMPARE(q(h.prompter.questions[0].title), QString("Select Year"));
        QCOMPARE(q(h.prompter.questions[0].detail), QString("Year for this Season"));

        // AC(2) is toggled on so that Default Settings can be seen turning it back off.
        h.find<QToolButton*>("AC(2)")->click();
        h.find<QPushButton*>("cmdDefaultSettings")->click();
        QCOMPARE(bar("Slider1")->value(), 1994);
        // Defaults restore year 1994 and pit speed 50 and re-enable the pit-speed slider that
        // chkNoLimit had disabled.
        QCOMPARE(bar("hscPitSpeed")->value(), 50);
        QVERIFY(bar("hscPitSpeed")->isEnabled());
        QVERIFY(h.find<QCheckBox*>("chk0as1")->isChecked());
        QVERIFY(!h.find<QToolButton*>("AC(2)")->isChecked());
    }

    // Delete on any node of a filled slot asks before clearing that slot; the question names the
    // slot number and its caption.
    void deleteKeyClearsTheSlotOfAnEntry() {
        WindowHarness h;
        const fs::path season = cliSeason(h, "del.lfs");
        QVERIFY(h.start({season.string()}));
        // The key is pressed on a child node, yet the whole slot is the subject of the question.
        h.click("t11-BPic");
        // Asked first; No keeps the slot.
        h.prompter.answers = {Answer::No};
        QTest::keyClick(h.tree(), Qt::Key_Delete);
        QCOMPARE(h.prompter.messages.size(), std::size_t(1));
        QCOMPARE(q(h.prompter.messages[0].text),
                 QString("Clear slot 1 (1. Monza)? Its track, its settings and its lap records leave the season."));
        QVERIFY(h.prompter.messages[0].buttons == Buttons::YesNo);
        QCOMPARE(h.node("t11")->text(0), QString("1. Monza"));
        // After No, the working copy still holds the track path, so neither the tree nor the file
        // changed.
        QCOMPARE(h.ctx.misc.ReadINI("Track 1", "TPath", h.window->document().WorkingCopy),
                 std::string("/tracks/monza.dat"));
        // The queue holds no more answers; the message count still grows to two below, and the
        // slot is cleared.
        QTest::keyClick(h.tree(), Qt::Key_Delete);  // Yes
        QCOMPARE(h.prompter.messages.size(), std::size_t(2));
        QCOMPARE(h.node("t11")->text(0), QString("Track 1"));
        // The cleared slot falls back to its plain caption, loses its children and stays selected
        // with its fields empty and disabled.
        QCOMPARE(h.node("t11")->childCount(), 0);
        QCOMPARE(h.tree()->currentItem(), h.node("t11"));
        QCOMPARE(h.edit("txtName")->text(), QString(""));
        QVERIFY(!h.edit("txtName")->isEnabled());
        QCOMPARE(h.ctx.misc.ReadINI("Track 1", "TPath", h.window->document().WorkingCopy), std::string());
        // Clearing removes the track path but leaves the big picture key in the working copy.
        QCOMPARE(h.ctx.misc.ReadINI("Track 1", "BPic", h.window->document().WorkingCopy),
                 std::string("/pics/monza_big.bmp"));
        // On the root, and on a slot that is empty already, the key does nothing and asks nothing.
        h.click("r");
        QTest::keyClick(h.tree(), Qt::Key_Delete);
        QCOMPARE(h.node("r")->childCount(), 16);
        h.click("t12");
        QTest::keyClick(h.tree(), Qt::Key_Delete);
        QCOMPARE(h.prompter.messages.size(), std::size_t(2));
    }

    // Hiding the toolbar and status bar is stored, and the next start of the same harness restores
    // the hidden state.
    void viewTogglesAreRemembered() {
        WindowHarness h;
        QVERIFY(h.start());
        // The window is shown first; isHidden() on the toolbar is only meaningful once its parent
        // has been shown.
        h.window->show();
        h.action("mnuToolbar")->trigger();
        h.action("mnuStatusbar")->trigger();
        QVERIFY(h.find<QToolBar*>("Toolbar1")->isHidden());
        QVERIFY(h.window->statusBar()->isHidden());
        // The stored "Toolbar" value is 1 while the toolbar is hidden and 0 once it is shown
        // again.
        QCOMPARE(h.reg.value(kSettingsKey, "Toolbar").asNumber(), 1);

        // Starting the same harness again reads the settings the first start wrote.
        QVERIFY(h.start());
        QVERIFY(!h.action("mnuToolbar")->isChecked());
        QVERIFY(!h.action("mnuStatusbar")->isChecked());
        QVERIFY(h.find<QToolBar*>("Toolbar1")->isHidden());
        h.action("mnuToolbar")->trigger();
        QVERIFY(!h.find<QToolBar*>("Toolbar1")->isHidden());
        QCOMPARE(h.reg.value(kSettingsKey, "Toolbar").asNumber(), 0);
    }

    // New after an edit asks whether to save; No discards the change, leaves the file untouched,
    // and returns to an untitled season with no slot chosen.
    void newSeasonAsksAndStartsUntitled() {
        WindowHarness h;
        const fs::path season = cliSeason(h, "n.lfs");
        QVERIFY(h.start({season.string()}));
        h.click("t11");
        h.type("txtName", "Changed");
        h.prompter.answers = {Answer::No};
        h.action("mnuNew")->trigger();
        QCOMPARE(h.prompter.messages.size(), std::size_t(1));
        QCOMPARE(h.window->windowTitle(), QString("GP2 Lapforge v1.4[*]"));
        QCOMPARE(h.node("t11")->text(0), QString("Track 1"));
        QCOMPARE(h.window->document().CurrentSlot, 0);
        QVERIFY(!h.find<QTabWidget*>("tabMain")->isTabEnabled(1));
        QVERIFY(readFile(season).find("Name=Changed") == std::string::npos);
    }

    // The recent list puts the latest file first, moves a reopened entry to the top, and reports a
    // file that has gone without leaving the open season.
    void recentEntriesOpenAndAGoneFileIsSaid() {
        WindowHarness h;
        const fs::path a = cliSeason(h, "a.lfs");
        const fs::path b = cliSeason(h, "b.lfs");
        QVERIFY(h.start());
        h.prompter.openFiles = {a, b};
        h.action("mnuOpen")->trigger();
        h.action("mnuOpen")->trigger();
        QCOMPARE(h.action("mnuOpen1")->text(), QString("b.lfs"));
        QCOMPARE(h.action("mnuOpen2")->text(), QString("a.lfs"));
        QVERIFY(h.action("mnuSep3")->isVisible());
        // "a.lfs" is second here; opening it moves it to the top, which pushes "b.lfs" to second
        // place.
        h.action("mnuOpen2")->trigger();
        QCOMPARE(h.window->windowTitle(), QString("GP2 Lapforge v1.4 [a.lfs][*]"));
        QCOMPARE(h.action("mnuOpen1")->text(), QString("a.lfs"));
        fs::remove(b);
        // mnuOpen2 now points at the removed b.lfs: the message is shown and the title still names
        // a.lfs.
        h.action("mnuOpen2")->trigger();
        QCOMPARE(h.prompter.messages.size(), std::size_t(1));
        QCOMPARE(q(h.prompter.messages[0].text), QString("File not found!"));
        QCOMPARE(h.window->windowTitle(), QString("GP2 Lapforge v1.4 [a.lfs][*]"));
    }

    // A file that is not a season (random bytes) is refused by File > Open:
    // the open season stays, the recent list is not touched, and nothing is
    // later offered for saving.
    void aFileThatIsNoSeasonSaysSoAndStaysClosed() {
        // The bytes come from a fixed-seed linear congruential generator using the top byte of
        // each step, so the file is the same on every run.
        WindowHarness h;
        const fs::path season = cliSeason(h, "a.lfs");
        std::string junk(64 * 1024, '\0');
        unsigned state = 12345;
        for (char& c : junk) {
            state = state * 1103515245u + 12345u;
            c = static_cast<char>(state >> 24);
        }
        // A zero byte is forced in, so the file always holds a byte that is not text, whatever the
        // generator produced there.
        junk[100] = '\0';
        const fs::path bad = h.dir / "random.lfs";
        writeFile(bad, junk);
        QVERIFY(h.start({season.string()}));
        h.prompter.openFiles = {bad};
        h.action("mnuOpen")->trigger();
        QCOMPARE(h.prompter.messages.size(), std::size_t(1));
        QCOMPARE(q(h.prompter.messages[0].text),
                 q(bad.string() + " is not a season file: it holds bytes that are no text."));
        QCOMPARE(h.window->windowTitle(), QString("GP2 Lapforge v1.4 [a.lfs][*]"));
        QCOMPARE(h.action("mnuOpen1")->text(), QString("a.lfs"));
        QVERIFY(!h.action("mnuOpen2")->isVisible());
        QCOMPARE(h.node("t11")->text(0), QString("1. Monza"));
        // The refused file left no edit behind: New adds no save question, and the file itself is
        // never written.
        h.action("mnuNew")->trigger();
        QCOMPARE(h.prompter.messages.size(), std::size_t(1));  // no "Save changes?"
        QVERIFY(readFile(bad) == junk);
    }

    // When the save that a Yes answer starts fails, the command behind the question (New, Open, a
    // recent entry, Exit, or closing the window) must not go on, and the edit must stay.
    void aFailedSaveBehindTheQuestionKeepsTheSeason() {
        enum class Command { New, Open, Recent, Exit, Close };
        for (Command command : {Command::New, Command::Open, Command::Recent, Command::Exit, Command::Close}) {
            WindowHarness h;
            fs::create_directories(h.dir / "seasons");
            // Opening other.lfs then kept.lfs makes kept.lfs the open season and leaves other.lfs
            // as the second recent entry used by the Recent case.
            const fs::path other = cliSeason(h, "other.lfs");
            const fs::path season = cliSeason(h, "seasons/kept.lfs");
            QVERIFY(h.start());
            h.prompter.openFiles = {other, season};
            h.action("mnuOpen")->trigger();
            h.action("mnuOpen")->trigger();
            QCOMPARE(h.action("mnuOpen2")->text(), QString("other.lfs"));
            h.find<QTabWidget*>("tabMain")->setCurrentIndex(3);
            auto* box = h.find<QCheckBox*>("chkNoLimit");
            QVERIFY(!box->isChecked());
            // A click at x = 8 and half the height lands on the check box indicator, so the box
            // toggles as it would for a user.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            QVERIFY(box->isChecked());
            // Not even root can write the season now: its folder has become a file.
            fs::remove_all(h.dir / "seasons");
            // With a plain file where the folder was, creating or writing any file inside it fails
            // even with full rights.
            writeFile(h.dir / "seasons", "not a folder");

            // Yes answers the save question and OK closes the error message that follows.
            h.prompter.answers = {Answer::Yes, Answer::OK};
            // A file is queued for a possible Open dialog; the unchanged question count below
            // shows no dialog was shown.
            h.prompter.openFiles = {other};
            const std::size_t questions = h.prompter.questions.size();
            switch (command) {
                case Command::New: h.action("mnuNew")->trigger(); break;
                case Command::Open: h.action("mnuOpen")->trigger(); break;
                case Command::Recent: h.action("mnuOpen2")->trigger(); break;
                case Command::Exit: h.action("mnuExit")->trigger(); break;
                case Command::Close: h.window->close(); break;
            }
            QCOMPARE(h.prompter.messages.size(), std::size_t(2));
            QCOMPARE(q(h.prompter.messages[0].text), QString("Save changes to \"kept.lfs\"?"));
            QCOMPARE(q(h.prompter.messages[1].title), QString("Error"));
            QCOMPARE(h.prompter.questions.size(), questions);  // no file was asked for
            QVERIFY(!h.window->programEnded());
            QCOMPARE(h.window->windowTitle(), QString("GP2 Lapforge v1.4 [kept.lfs][*]"));
            // The working copy still exists, so the unsaved edit can be saved later.
            QVERIFY(fs::exists(h.window->document().WorkingCopy));
            QVERIFY(h.find<QCheckBox*>("chkNoLimit")->isChecked());

            // With its folder back, the change is saved.
            fs::remove(h.dir / "seasons");
            fs::create_directories(h.dir / "seasons");
            // No new message after Save, and the file now carries "NoSpeed=1", the key under which
            // the chkNoLimit change is written.
            h.action("mnuSave")->trigger();
            QCOMPARE(h.prompter.messages.size(), std::size_t(2));
            QVERIFY(readFile(season).find("NoSpeed=1") != std::string::npos);
        }
    }

    // A name typed without ".lfs" is completed with it, and if that file exists the replace
    // question is asked about the completed name, with No as the default answer.
    void saveAsAsksAboutTheNameWrittenWhenTypedWithoutItsExtension() {
        WindowHarness h;
        const fs::path season = cliSeason(h, "mine.lfs");
        const fs::path other = cliSeason(h, "Other.lfs");
        cliSet(h, other, "Track 1", "Name", "Kept");
        const std::string before = readFile(other);
        QVERIFY(h.start({season.string()}));
        // "Other" without extension turns into the existing "Other.lfs", which holds its own slot
        // name so any overwrite would show.
        h.prompter.saveFiles = {h.dir / "Other"};
        h.prompter.answers = {Answer::No};
        h.action("mnuSaveas")->trigger();
        QCOMPARE(h.prompter.messages.size(), std::size_t(1));
        QCOMPARE(q(h.prompter.messages[0].text),
                 "The file " + q(other.string()) + " already exists. Do you want to replace it?");
        QVERIFY(h.prompter.messages[0].defaultNo);
        QVERIFY(readFile(other) == before);
        QCOMPARE(h.window->windowTitle(), QString("GP2 Lapforge v1.4 [mine.lfs][*]"));
    }

    // A season changed by another program while open is offered for reloading when the window is
    // activated, and a declined change is never asked about again or offered for saving.
    void aSeasonChangedByTheCommandLineIsNotOfferedForSavingButForReloading() {
        WindowHarness h;
        const fs::path season = cliSeason(h, "outside.lfs");
        QVERIFY(h.start({season.string()}));
        h.click("t11");
        cliSet(h, season, "Track 1", "Name", "Spa");
        const std::string changed = readFile(season);

        // Coming back to the window: the change is offered for reloading.
        h.prompter.answers = {Answer::No};
        // Activation is sent directly; QTRY_COMPARE polls the event loop because the check may be
        // carried out later than the event itself.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(h.window.get(), &activate);
        QTRY_COMPARE(h.prompter.messages.size(), std::size_t(1));
        QCOMPARE(q(h.prompter.messages[0].text), "The season file " + q(season.string()) +
                                                     " was changed by another program since it was opened or saved "
                                                     "here. Reload it?");
        QCOMPARE(h.node("t11")->text(0), QString("1. Monza"));
        // Declined, the same change is not asked about again, and never offered for saving.
        QApplication::sendEvent(h.window.get(), &activate);
        QCoreApplication::processEvents();
        // New asks no save question: the outside change is not counted as an unsaved edit here.
        h.action("mnuNew")->trigger();
        QCOMPARE(h.prompter.messages.size(), std::size_t(1));
        QVERIFY(readFile(season) == changed);
        QCOMPARE(h.window->windowTitle(), QString("GP2 Lapforge v1.4[*]"));

        // Reloaded, the window shows it.
        h.prompter.openFiles = {season};
        h.action("mnuOpen")->trigger();
        // The season is reopened and changed again, so this newer change is a new one to be
        // offered.
        cliSet(h, season, "Track 1", "Name", "Suzuka");
        h.prompter.answers = {Answer::Yes};
        QApplication::sendEvent(h.window.get(), &activate);
        QTRY_COMPARE(h.prompter.messages.size(), std::size_t(2));
        QCOMPARE(h.node("t11")->text(0), QString("1. Suzuka"));
        // After the reload nothing is unsaved, so Exit asks nothing and ends the program.
        h.action("mnuExit")->trigger();
        QCOMPARE(h.prompter.messages.size(), std::size_t(2));
        QVERIFY(h.window->programEnded());
    }

    // A name with letters outside ASCII shows in the title and the recent
    // menu as the file system spells it, and opens again from the menu.
    void aNonAsciiSeasonNameShowsAsTyped() {
        WindowHarness h;
        QVERIFY(h.start());
        // The name is built from UTF-8 bytes, so the path takes that spelling on file systems that
        // store names as UTF-8.
        const fs::path file = h.dir / "Saison \xC3\x96sterreich \xC3\x9F.lfs";
        h.prompter.saveFiles = {file};
        h.action("mnuSaveas")->trigger();
        QVERIFY(fs::exists(file));
        const QString name = QString::fromUtf8("Saison \xC3\x96sterreich \xC3\x9F.lfs");
        QCOMPARE(h.window->windowTitle(), QString("GP2 Lapforge v1.4 [") + name + "][*]");
        QCOMPARE(h.action("mnuOpen1")->text(), name);
        // The tool tip of a recent entry holds the full path, its caption only the file name.
        QCOMPARE(h.action("mnuOpen1")->toolTip(), QString::fromUtf8(file.string()));
        h.action("mnuNew")->trigger();
        h.action("mnuOpen1")->trigger();
        // Opening from the recent entry after New must find the file by that spelling and show no
        // message.
        QVERIFY(h.prompter.messages.empty());
        QCOMPARE(h.window->windowTitle(), QString("GP2 Lapforge v1.4 [") + name + "][*]");
    }

    // On a 1920x1080 screen the boxes are as wide as what they hold, each
    // value stays by its label, and the lap-time columns fill the list.
    void boxesFitTheirContentsAtFullHd() {
        // Width checks at 1920x1080, in units of the font's average character width, so they hold
        // for any font size.
        WindowHarness h;
        const fs::path season = cliSeason(h, "wide.lfs");
        QVERIFY(h.start({season.string()}));
        h.window->resize(1920, 1080);
        h.window->show();
        // Sizes are only final after the window is exposed; widths read before could be the
        // defaults.
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
        QCOMPARE(h.window->width(), 1920);
        h.click("t11");
        QApplication::processEvents();
        auto* tabs = h.find<QTabWidget*>("tabMain");
        QCOMPARE(tabs->currentIndex(), 1);
        const int ch = h.edit("txtName")->fontMetrics().averageCharWidth();
        // What each box holds at most, in characters (names without a limit: 34).
        const struct {
            const char* name;
            int chars;
        } boxes[] = {{"txtName", 34},    {"txtCountry", 34}, {"txtAdjectiv", 34}, {"txtQTime", 12}, {"txtQDate", 14},
                     {"txtQDriver", 27}, {"txtQTeam", 16},   {"txtRDriver", 27},  {"txtRTeam", 16}};
        for (const auto& b : boxes) {
            const int width = h.edit(b.name)->width();
            // Each box may be at most its character limit plus 12 px of frame and margin, and at
            // least 8 characters wide.
            QVERIFY2(width <= ch * b.chars + 12, qPrintable(QString("%1: %2 px").arg(b.name).arg(width)));
            QVERIFY2(width >= ch * 8, qPrintable(QString("%1: %2 px").arg(b.name).arg(width)));
        }
        // The path keeps the whole width.
        QVERIFY(h.edit("txtPath")->width() > 900);
        // A record's second column (Date, Team) follows its first (Time, Driver) closely.
        auto right = [&](const char* name) {
            QWidget* w = h.edit(name);
            // The right edge in window coordinates, so boxes in different layouts can be compared.
            return w->mapTo(h.window.get(), QPoint(w->width(), 0)).x();
        };
        auto left = [&](const char* name) { return h.edit(name)->mapTo(h.window.get(), QPoint(0, 0)).x(); };
        // The gap between the first column's right edge and the second column's left edge must
        // stay under 40 px.
        QVERIFY(left("txtQDate") - right("txtQDriver") < 40);
        QVERIFY(left("txtQTeam") - right("txtQDriver") < 40);

        // Performance Edit: a value is at most a frame's width from its caption.
        tabs->setCurrentIndex(3);
        QApplication::processEvents();
        for (const auto& [caption, value] :
             {std::pair{"lblWeight", "lblWeight2"}, std::pair{"Label14(0)", "lblCWeight"},
              std::pair{"lblPit", "lblPitSpeed"}}) {
            auto* c = h.find<QLabel*>(caption);
            auto* v = h.find<QLabel*>(value);
            // The gap runs from the caption's left edge to the value's right edge, so it covers
            // both labels and the space between them.
            const int gap = v->mapTo(h.window.get(), QPoint(v->width(), 0)).x() -
                            c->mapTo(h.window.get(), QPoint()).x();
            QVERIFY2(gap > 0 && gap <= ch * 70, qPrintable(QString("%1: %2 px").arg(value).arg(gap)));
        }

        // Lap Times: seven columns, Team and Date among them, filling the list.
        tabs->setCurrentIndex(4);
        QApplication::processEvents();
        auto* view = h.find<QTreeView*>("lstTime");
        QHeaderView* header = view->header();
        QCOMPARE(header->count(), 7);
        QCOMPARE(view->model()->headerData(5, Qt::Horizontal).toString(), QString("Team"));
        QCOMPARE(view->model()->headerData(6, Qt::Horizontal).toString(), QString("Date"));
        int total = 0;
        // Summed section widths must come within 2 px of the viewport, so the columns neither
        // leave a blank strip nor need a horizontal scroll bar.
        for (int c = 0; c < header->count(); ++c) total += header->sectionSize(c);
        QVERIFY2(total >= view->viewport()->width() - 2 && total <= view->viewport()->width() + 2,
                 qPrintable(QString("%1 of %2 px").arg(total).arg(view->viewport()->width())));
        // Column 1 is wider than the Team column (5).
        QVERIFY(header->sectionSize(1) > header->sectionSize(5));
    }

    // Help opens a document, GP2 starts its program from the GP2 folder, each community site opens
    // in the browser, and the About dialog runs through its credits.
    void helpGp2AndAbout() {
        WindowHarness h;
        QVERIFY(h.start());
        h.action("mnuHelp")->trigger();
        h.action("GP2")->trigger();
        // The harness shell records each launch as kind, target and start folder instead of
        // starting anything.
        QCOMPARE(h.shell.started.size(), std::size_t(2));
        QCOMPARE(q(h.shell.started[0].kind), QString("document"));
        QCOMPARE(q(h.shell.started[0].target), q((h.ctx.appFolder / "Help" / "Index.htm").string()));
        QCOMPARE(q(h.shell.started[1].kind), QString("program"));
        QCOMPARE(q(h.shell.started[1].target), q((h.gp2Folder() / "gp2.exe").string()));
        QCOMPARE(q(h.shell.started[1].folder), q(h.gp2Folder().string()));
        // On the Web: the community sites, each opened by the desktop's browser.
        QVERIFY(h.find<QMenu*>("mnuWeb")->menuAction()->isVisible());
        const struct {
            const char* name;
            const char* caption;
            const char* address;
        } sites[] = {
            {"mnuCommunity1", "Grand Prix 2 Knowledge Base", "https://grandprix2.de/"},
            {"mnuCommunity2", "Track Editing Information Center", "http://waa63.ch/racesim/TEIC/start.html"},
            {"mnuCommunity3", "GP2 Track Editor", "https://github.com/paulhoad/gp2trackeditor"},
        };
        for (const auto& site : sites) {
            QAction* entry = h.action(site.name);
            QVERIFY(entry->isVisible());
            QCOMPARE(entry->text(), QString(site.caption));
            entry->trigger();
            QCOMPARE(q(h.shell.started.back().kind), QString("document"));
            QCOMPARE(q(h.shell.started.back().target), QString(site.address));
        }
        // The home-page entry is visible only when kHomePageAddress is non-empty.
        QCOMPARE(h.action("mnuLFHome")->isVisible(), *kHomePageAddress != '\0');

        // The first argument is the use count printed in the third About label.
        ui::AboutDialog about(5, h.shell);
        QCOMPARE(about.findChild<QLabel*>("lblAbout(3)")->text(), QString("You have used this program 5 times."));
        QCOMPARE(about.findChild<QLabel*>("lblAbout(4)")->text(), QString("Special Thanks to"));
        // One tick moves the credits to entry 2 and replaces the "Special Thanks to" text.
        about.tick();
        QCOMPARE(about.creditsEntry(), 2);
        QVERIFY(about.findChild<QLabel*>("lblAbout(4)")->text() != QString("Special Thanks to"));
    }

    // A change the user makes shows as "*" after the caption until it is saved.
    void theTitleMarksUnsavedChangesUntilCtrlSSaves() {
        // The title's "[*]" turns into "*" after a user edit and goes away once Ctrl+S has saved
        // it.
        WindowHarness h;
        const fs::path season = cliSeason(h, "kept.lfs");
        QVERIFY(h.start());
        h.prompter.openFiles = {season};
        h.action("mnuOpen")->trigger();
        h.window->show();
        h.window->activateWindow();
        // Key clicks only reach the window's shortcuts once it is the active window.
        QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
        QWindow* shown = h.window->windowHandle();
        QCOMPARE(h.window->windowTitle(), QString("GP2 Lapforge v1.4 [kept.lfs][*]"));
        QVERIFY(!h.window->isWindowModified());
        // The QWindow title is the text the window system shows, with the placeholder already
        // removed or replaced.
        QCOMPARE(shown->title(), QString("GP2 Lapforge v1.4 [kept.lfs]"));

        auto* tabs = h.find<QTabWidget*>("tabMain");
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(3).center());
        auto* box = h.find<QCheckBox*>("chkNoLimit");
        QVERIFY(!box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QVERIFY(box->isChecked());
        QVERIFY(h.window->isWindowModified());
        QCOMPARE(shown->title(), QString("GP2 Lapforge v1.4 [kept.lfs]*"));

        QTest::keyClick(h.window.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(h.prompter.messages.empty());
        QVERIFY(!h.window->isWindowModified());
        QCOMPARE(shown->title(), QString("GP2 Lapforge v1.4 [kept.lfs]"));
        // After the save, the file on disk and the working copy hold the same bytes.
        QVERIFY(readFile(season) == readFile(h.window->document().WorkingCopy));
    }

    // The desktop's keys: F1 opens the help, Ctrl+Shift+S is Save As.
    void f1OpensTheHelpAndCtrlShiftSSavesAs() {
        // The desktop keys are handled as shortcuts on the active window, the same route as a user
        // pressing them.
        WindowHarness h;
        QVERIFY(h.start());
        h.window->show();
        h.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
        QTest::keyClick(h.window.get(), Qt::Key_F1);
        QCOMPARE(h.shell.started.size(), std::size_t(1));
        QCOMPARE(q(h.shell.started.back().target), q((h.ctx.appFolder / "Help" / "Index.htm").string()));
        // A nullopt answer cancels the Save As dialog; the test only needs it to have been asked
        // for.
        h.prompter.saveFiles = {std::nullopt};
        const std::size_t asked = h.prompter.questions.size();
        QTest::keyClick(h.window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(h.prompter.questions.size(), asked + 1);
        // The dialog is recorded as a "save" question, which tells Save As apart from Open.
        QCOMPARE(q(h.prompter.questions.back().kind), QString("save"));
    }

    // Without a browser, Help and On the Web say so and show what to copy.
    void helpAndTheWebWithoutABrowserShowWhatToCopy() {
        // With shell.result false every launch fails, and each failure is told with the target
        // written out to copy.
        WindowHarness h;
        QVERIFY(h.start());
        h.shell.result = false;
        h.action("mnuHelp")->trigger();
        h.action("mnuCommunity1")->trigger();
        QCOMPARE(h.prompter.messages.size(), std::size_t(2));
        // The text is separated from the target by a blank line in CRLF form.
        QCOMPARE(q(h.prompter.messages[0].text),
                 "No program was found to show this file. Open it in a web browser:\r\n\r\n" +
                     q((h.ctx.appFolder / "Help" / "Index.htm").string()));
        QCOMPARE(q(h.prompter.messages[1].text),
                 QString("No web browser was found. Copy this address into one:\r\n\r\nhttps://grandprix2.de/"));
        QCOMPARE(h.prompter.messages[1].icon, Icon::Information);
        QCOMPARE(h.prompter.messages[1].buttons, Buttons::OK);
        QCOMPARE(q(h.prompter.messages[1].title), QString("GP2 Lapforge"));
        // With a browser nothing is said.
        h.shell.result = true;
        // A launch that succeeds adds no message.
        h.action("mnuCommunity2")->trigger();
        QCOMPARE(h.prompter.messages.size(), std::size_t(2));
        // For a mail address the message names a mail program and shows the address without its
        // scheme.
        QCOMPARE(q(noHandlerMessage("mailto:someone@example.org")),
                 QString("No mail program was found. Write to this address:\r\n\r\nsomeone@example.org"));
    }

    // The GP2 button starts gp2.exe, or gp2lap.exe once the Edit menu's checkable entry is on, and
    // the menu shows a setting changed elsewhere when it opens.
    void gp2ButtonStartsGp2LapWhenTheEditMenuSaysSo() {
        WindowHarness h;
        // A gp2lap.exe file in the GP2 folder lets the option take effect.
        writeFile(h.gp2Folder() / "gp2lap.exe", "MZ gp2lap stand-in");
        QVERIFY(h.start());
        QAction* setting = h.action("mnuGP2Lap");
        QVERIFY(setting->isCheckable());
        QVERIFY(!setting->isChecked());
        QVERIFY(h.find<QMenu*>("mnuEdit")->actions().contains(setting));
        // With the entry still unchecked, this first launch goes to gp2.exe.
        h.action("GP2")->trigger();
        setting->trigger();
        // Turning the entry on stores "StartGP2Lap" as 1 straight away.
        QCOMPARE(h.reg.value(kSettingsKey, "StartGP2Lap").asNumber(), 1);
        h.action("GP2")->trigger();
        QCOMPARE(h.shell.started.size(), std::size_t(2));
        QCOMPARE(q(h.shell.started[0].target), q((h.gp2Folder() / "gp2.exe").string()));
        QCOMPARE(q(h.shell.started[1].target), q((h.gp2Folder() / "gp2lap.exe").string()));
        QCOMPARE(q(h.shell.started[1].folder), q(h.gp2Folder().string()));

        // Turned off elsewhere (by the command line, say): the menu shows it when it opens.
        SaveStartThroughGp2Lap(h.reg, false);
        auto* edit = h.find<QMenu*>("mnuEdit");
        edit->popup(QPoint(0, 0));
        QVERIFY(!setting->isChecked());
        edit->hide();
        h.action("GP2")->trigger();
        QCOMPARE(q(h.shell.started[2].target), q((h.gp2Folder() / "gp2.exe").string()));
    }

    // Controls carry accessible names that a screen reader can announce; a label keeps "&" for its
    // keyboard mnemonic.
    void screenReadersFindTheControlsByName() {
        WindowHarness h;
        QVERIFY(h.start());
        QCOMPARE(h.tree()->accessibleName(), QString("Season"));
        QCOMPARE(h.find<QToolButton*>("R(0)")->accessibleName(), QString("Rookie: Auto Brakes"));
        QCOMPARE(h.find<QToolButton*>("AC(6)")->accessibleName(), QString("Ace: Traction Control"));
        QCOMPARE(h.edit("txtName")->accessibleName(), QString("Track Name:"));
        QCOMPARE(h.edit("txtLaps")->accessibleName(), QString("Laps (3-126)"));
        QCOMPARE(h.find<QAbstractSlider*>("hscWeight")->accessibleName(), QString("Car Weight"));
        QCOMPARE(h.find<QLabel*>("imgBPic")->accessibleName(), QString("Big menu picture"));
        QVERIFY(!h.find<QPushButton*>("cmdSaveQual")->accessibleName().isEmpty());
        QCOMPARE(h.find<QLabel*>("lblInfoText(4)")->text(), QString("Tyre &Wear:"));
    }

    // Import reads the year from the GP2 files into the working copy; Export changes gp2.exe and
    // leaves f1gstate.sav with a checksum that passes verify.
    void quickImportAndExportOfTheSettings() {
        WindowHarness h;
        QVERIFY(h.start());
        auto* year = h.find<QAbstractSlider*>("Slider1");
        // 2050 is a value that import must replace, so an unchanged slider would show the import
        // did nothing.
        year->setValue(2050);
        h.find<QPushButton*>("cmdImportSettings")->click();
        QVERIFY(h.prompter.messages.empty());
        QVERIFY(year->value() != 2050);
        QCOMPARE(h.ctx.misc.ReadINI("Misc", "Year", h.window->document().WorkingCopy), std::to_string(year->value()));

        const std::string before = readAllBytes(h.gp2Folder() / "gp2.exe");
        h.find<QAbstractSlider*>("hscPitSpeed")->setValue(120);
        h.find<QPushButton*>("cmdExportSettings")->click();
        // The exported settings change the bytes of gp2.exe, and the working copy stores the pit
        // speed as "120".
        QVERIFY(readAllBytes(h.gp2Folder() / "gp2.exe") != before);
        QCOMPARE(h.ctx.misc.ReadINI("Player", "Speed", h.window->document().WorkingCopy), std::string("120"));
        // f1gstate.sav carried a valid checksum: the program repaired it itself, quietly.
        QVERIFY(h.prompter.messages.empty());
        QVERIFY(checksum::verify(readAllBytes(h.gp2Folder() / "f1gstate.sav")));
    }

    // A gp2.exe that matches no known version is reported, and the folder dialog then gives a
    // working folder.
    void anUnknownGp2ExeAsksForAnotherFolder() {
        WindowHarness h;
        fs::create_directories(h.dir / "bad");
        writeFile(h.dir / "bad/gp2.exe", std::string(64, 'x'));
        h.reg.setText(kSettingsKey, "GP2Path", (h.dir / "bad").string());
        h.prompter.folders.push_back(h.gp2Folder());
        QVERIFY(h.start());
        QCOMPARE(h.prompter.messages.size(), std::size_t(1));
        // rfind with a start of 0 checks that the text begins with this sentence.
        QVERIFY(h.prompter.messages[0].text.rfind("Sorry but Lapforge was not able to find your GP2 Version", 0) == 0);
        QCOMPARE(h.find<QLabel*>("stbMain(3)")->text(), "GP2 Directory: " + q(h.gp2Folder().string()));
    }

    // Storing a qualifying record appends one line to Time.lda: time, date, "Qual", driver, team
    // and track name, split by ";" and ended by CRLF.
    void storingARecordAddsItToTheLapTimes() {
        WindowHarness h;
        QVERIFY(h.start({cliSeason(h, "rec.lfs").string()}));
        h.click("t11");
        h.type("txtQTime", "124145");
        h.type("txtQDate", "19990619");
        h.type("txtQDriver", "Hill");
        h.type("txtQTeam", "Williams");
        h.find<QPushButton*>("cmdSaveQual")->click();
        QCOMPARE(q(readFile(h.ctx.appFolder / "Time.lda")),
                 QString("1:24.145;1999-06-19;Qual;Hill;Williams;Monza\r\n"));
        auto* list = h.find<QTreeView*>("lstTime");
        QCOMPARE(list->model()->rowCount(), 1);
        // Column 2 of the lap-time list holds the driver.
        QCOMPARE(list->model()->index(0, 2).data().toString(), QString("Hill"));
    }

    // Converts "caption|patterns|..." pairs into Qt's ";;" filter form: "*.*" becomes "*", and
    // patterns split by ";" are joined by spaces in parentheses after the caption.
    void fileFiltersForQtDialogs() {
        QCOMPARE(ui::qtFileFilter("GP2 Lapforge Files (*.lfs)|*.lfs|All Files (*.*)|*.*"),
                 QString("GP2 Lapforge Files (*.lfs);;All Files (*)"));
        QCOMPARE(ui::qtFileFilter("Pictures|*.bmp;*.pcx"), QString("Pictures (*.bmp *.pcx)"));
    }

private:
    // Reads a value under kSettingsKey as text; reg() gives a fresh instance for each call.
    struct Reg {
        std::string GetValue(const WindowHarness& h, const char* name) const {
            return h.reg.value(kSettingsKey, name).asText();
        }
    };
    static Reg reg() { return {}; }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
