// SPDX-License-Identifier: GPL-3.0-or-later
// The track tools of the window: the track map, the Jam Check window, the
// Advanced Track Settings dialog and the random season, driven as a user
// does (mouse on the tree and the buttons, keys on the boxes and the menus).
#include "demo/sample_tracks.h"
#include "gp2/checksum.h"
#include "platform/files.h"
#include "safety/restore_point.h"
#include "support/run_process.h"
#include "support/window_harness.h"
#include "tools/random_season.h"
#include "trackfile/cc_setup.h"
#include "ui/advanced/advanced_settings_dialog.h"
#include "ui/jamcheck/jam_check_window.h"
#include "ui/trackmap/track_map_widget.h"

#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

using namespace lapforge;
using namespace lapforge::test;
namespace fs = std::filesystem;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// Creates any missing parent folders, then writes the bytes that MakeSampleTrack builds from the
// description. It returns the same path so a call can sit inside another expression.
fs::path writeTrack(const fs::path& file, const SampleTrack& track) {
    fs::create_directories(file.parent_path());
    writeFileAtomic(file, MakeSampleTrack(track));
    return file;
}

// Builds a sample track whose info block carries the given name, with fixed country, laps, length
// and tyre values. The random season tests tell drawn tracks apart by that name.
SampleTrack namedTrack(const std::string& name) {
    SampleTrack track;
    TrackFileInfo info;
    info.Name = name;
    info.Country = "Italy";
    info.Laps = "53";
    info.LengthMeters = "5800";
    info.Tyre = "22000";
    track.info = info;
    return track;
}

// A season file made by the command line tool with slot 1 on `track`.
fs::path seasonWithTrack(const WindowHarness& h, const fs::path& track) {
    const fs::path file = h.dir / "tools.lfs";
    // The command line tool runs with its own app folder and registry under the harness directory,
    // so it shares no settings with the window under test. Mall.lda is copied into that folder
    // before any command runs.
    const std::map<std::string, std::string> env = {{"LAPFORGE_APP_FOLDER", (h.dir / "cliapp").string()},
                                                    {"LAPFORGE_REGISTRY", (h.dir / "cliregistry").string()}};
    fs::create_directories(h.dir / "cliapp");
    fs::copy_file(h.ctx.appFolder / "Mall.lda", h.dir / "cliapp/Mall.lda", fs::copy_options::overwrite_existing);
    // Three commands run in order: create the season, point slot "Track 1" at the track file, then
    // name it Monza. A nonzero exit stops the whole run through qFatal and prints the tool's error
    // output.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"season", "new", file.string()},
                                                 {"season", "set", file.string(), "Track 1", "TPath", track.string()},
                                                 {"season", "set", file.string(), "Track 1", "Name", "Monza"}}) {
        const ProcessResult r = runCli(args, env);
        if (r.status != 0) qFatal("lapforge-cli failed: %s", r.err.c_str());
    }
    return file;
}

// Waits until the window is both exposed and active, so the later synthetic clicks and keyboard
// shortcuts are delivered to it.
void showWindow(WindowHarness& h) {
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    h.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
}

// A mouse click on a node of the season tree.
void clickNode(WindowHarness& h, const std::string& key) {
    QTreeWidgetItem* item = h.node(key);
    QVERIFY(item);
    QTreeWidget* tree = h.tree();
    // Scrolling first keeps the item inside the viewport, so the centre of visualItemRect is a
    // point the click can actually land on.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    // Confirms that the click selected this item rather than landing on a neighbour or on empty
    // space.
    QCOMPARE(tree->currentItem(), item);
}

// Clicks the centre of the button with no modifier keys, the way a user would, instead of calling
// click() directly.
void clickButton(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

// Reads the first two text columns of each top-level row, in order. Child rows are not read.
std::vector<std::pair<QString, QString>> rowsOf(QTreeWidget* list) {
    std::vector<std::pair<QString, QString>> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows.emplace_back(list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1));
    return rows;
}

}  // namespace

class TrackToolsTest : public QObject {
    Q_OBJECT

private slots:
    void trackDataShowsTheSlotsMapAndCachesIt() {
        WindowHarness h;
        const fs::path track = writeTrack(h.dir / "tracks/monza.dat", SampleTrack{});
        QVERIFY(h.start({seasonWithTrack(h, track).string()}));
        showWindow(h);
        auto* map = h.find<ui::TrackMapWidget*>("picTrackMap");
        // Before any slot is selected, the widget reports no map and gives that fact as its
        // accessible description.
        QVERIFY(!map->hasMap());
        QCOMPARE(map->accessibleDescription(), QString("No map for this file"));

        clickNode(h, "t11");
        QCOMPARE(h.find<QTabWidget*>("tabMain")->currentIndex(), 1);
        QVERIFY(map->hasMap());
        QCOMPARE(map->accessibleDescription(), QString("Closed outline, 2907 m"));
        // The first grab paints the widget and builds the picture. The count taken after it is the
        // baseline for the cache check.
        map->grab();
        const int builds = map->imageBuilds();
        map->grab();
        map->update();
        QCOMPARE(map->imageBuilds(), builds);  // the picture is cached

        // An empty slot has no track and no map.
        clickNode(h, "t12");
        QVERIFY(!map->hasMap());
        map->grab();
        // Selecting the empty slot drops the cached picture, so the next grab causes exactly one
        // more build.
        QCOMPARE(map->imageBuilds(), builds + 1);
    }

    void jamCheckWindowIsOneWindowRefilledForEachCheck() {
        WindowHarness h;
        // Only two of the sample track's jam names are created under the GP2 folder; their content
        // does not matter. Because kerb.jam is absent, the summary row below reads Failed!!.
        for (const char* jam : {"gamejams/grass.jam", "gamejams/tarmac.jam"}) {
            fs::create_directories((h.gp2Folder() / jam).parent_path());
            writeFileAtomic(h.gp2Folder() / jam, "texture");
        }
        const fs::path track = writeTrack(h.dir / "tracks/monza.dat", SampleTrack{});
        QVERIFY(h.start({seasonWithTrack(h, track).string()}));
        showWindow(h);
        auto* button = h.find<QPushButton*>("cmdJamCheck");
        // The button stays disabled until a slot that holds a track is selected.
        QVERIFY(!button->isEnabled());
        clickNode(h, "t11");
        QVERIFY(button->isEnabled());
        clickButton(button);

        auto* window = h.find<ui::JamCheckWindow*>("frmJamCheck");
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        QCOMPARE(window->windowTitle(), "Jam Check - " + q(track.string()));
        auto* list = h.find<QTreeWidget*>("lstJam");
        QCOMPARE(list->headerItem()->text(0), QString("Jam File"));
        QCOMPARE(list->headerItem()->text(1), QString("Found/Not Found"));
        // The first row is a summary and the second is a blank spacer. After them comes one row
        // per jam name as written in the track, backslashes included.
        const std::vector<std::pair<QString, QString>> expected = {
            {"Jam Check", "Failed!!"},         {"", ""},
            {"gamejams\\grass.jam", "Found"},  {"gamejams\\kerb.jam", "Not Found!!!"},
            {"gamejams\\tarmac.jam", "Found"},
        };
        QCOMPARE(rowsOf(list), expected);
        QCOMPARE(list->topLevelItem(3)->data(0, Qt::UserRole).toString(), QString("jam2"));
        // Only the summary row carries an icon; the spacer row has none.
        QVERIFY(!list->topLevelItem(0)->icon(0).isNull());
        QVERIFY(list->topLevelItem(1)->icon(0).isNull());
        // The main window stays usable while the check is shown.
        QVERIFY(h.window->isEnabled());

        // A second check refills the same window.
        SampleTrack other;
        // This upper-case name is still reported as Found against the lower-case grass.jam written
        // earlier.
        other.jamNames = {"GAMEJAMS\\GRASS.JAM"};
        const fs::path second = writeTrack(h.dir / "tracks/other.dat", other);
        // The display name passed here, not the full path, becomes the window title.
        h.window->showJamCheck(second, QStringLiteral("other.dat"));
        // There is still a single JamCheckWindow child, because the second check reuses the first
        // window.
        QCOMPARE(h.window->findChildren<ui::JamCheckWindow*>().size(), 1);
        QCOMPARE(window->windowTitle(), QString("Jam Check - other.dat"));
        const std::vector<std::pair<QString, QString>> refilled = {
            {"Jam Check", "All files found!"}, {"", ""}, {"GAMEJAMS\\GRASS.JAM", "Found"}};
        QCOMPARE(rowsOf(list), refilled);

        clickButton(h.find<QPushButton*>("cmdOk"));
        QVERIFY(!window->isVisible());
    }

    void advancedSettingsSaveWritesTheRecordAndStaysOpen() {
        WindowHarness h;
        const fs::path track = writeTrack(h.dir / "tracks/t.dat", SampleTrack{});
        // These bytes are kept so that each refused save can be shown to leave the file untouched,
        // and so the expected result can be built from them.
        const std::string before = readFileBytes(track);
        QVERIFY(h.start());
        showWindow(h);
        QAction* tools = h.action("mnuTrackSettings");
        QVERIFY(!tools->isEnabled());
        // The file browser examined a track file that the reader accepted.
        h.window->setBrowserTrack(track, true);
        QVERIFY(tools->isEnabled());
        QVERIFY(h.action("mnuCCCarSetup")->isEnabled());
        // Ctrl+A opens the dialog for the track the browser accepted.
        QTest::keyClick(h.window.get(), Qt::Key_A, Qt::ControlModifier);

        auto* dialog = h.window->findChild<ui::AdvancedSettingsDialog*>("frmCCSetup");
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // The dialog must be the active window, or the key clicks that follow would not reach its
        // boxes.
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTRY_VERIFY(dialog->isActiveWindow());
        QCOMPARE(dialog->windowTitle(), QString("Advanced Track Settings [t.dat]"));
        QStringList frames, labels;
        for (QGroupBox* box : dialog->findChildren<QGroupBox*>()) frames << box->title();
        for (QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
        QCOMPARE(frames, QStringList({"Wings", "Gears", "Physics", "Fuel Consumption", "Tyre Compound"}));
        for (const char* caption : {"1st Gear:", "2nd Gear:", "3rd Gear:", "4th Gear:", "5th Gear:", "6th Gear:",
                                    "&Brake balance:", "Track &Grip:"})
            QVERIFY2(labels.contains(caption), caption);
        auto box = [&](const char* name) { return dialog->findChild<QLineEdit*>(name); };
        // These are the values stored in the sample track's setup: front wing 12, brake balance 4,
        // fuel 6874 and tyre compound C.
        QCOMPARE(box("txtFWing")->text(), QString("12"));
        QCOMPARE(box("txtBrack")->text(), QString("4"));
        QCOMPARE(box("txtFuel")->text(), QString("6874"));
        QCOMPARE(dialog->findChild<QComboBox*>("cboTire")->currentText(), QString("C"));

        // Letters and a paste of text are refused; a number out of range stays
        // as typed on leaving its box and Save refuses it, naming the box.
        box("txtGrip")->setFocus();
        box("txtGrip")->selectAll();
        // From "x1y5z0" the letters are dropped and the digits give 150. That is above the grip
        // range of 0 to 100, yet it is accepted while typing.
        QTest::keyClicks(box("txtGrip"), "x1y5z0");
        QCOMPARE(box("txtGrip")->text(), QString("150"));
        QApplication::clipboard()->setText(QStringLiteral("xyz"));
        // A paste of letters only leaves the box unchanged.
        box("txtGrip")->paste();
        QCOMPARE(box("txtGrip")->text(), QString("150"));
        box("txtBrack")->setFocus();  // leaving the grip box
        // Leaving the box does not clamp the value; 150 stays as typed.
        QCOMPARE(box("txtGrip")->text(), QString("150"));
        box("txtBrack")->selectAll();
        // A value of -40 is below the brake balance range of -32 to 32.
        QTest::keyClicks(box("txtBrack"), "-40");
        box("txtFWing")->setFocus();
        QCOMPARE(box("txtBrack")->text(), QString("-40"));
        box("txtFWing")->selectAll();
        // A value of 99 is above the front wing range of 0 to 20, so three boxes are now out of
        // range.
        QTest::keyClicks(box("txtFWing"), "99");
        // Enter saves without leaving the box: each box out of range is named
        // in turn, receives the focus, and nothing is written.
        struct Refusal {
            const char* box;
            const char* message;
            const char* corrected;
        };
        const Refusal refusals[] = {{"txtFWing", "Front Wing must be a number from 0 to 20.", "15"},
                                    {"txtGrip", "Track Grip must be a number from 0 to 100.", "100"},
                                    {"txtBrack", "Brake balance must be a number from -32 to 32.", "-32"}};
        // Enter goes to whichever box has the focus. It starts in front wing and then follows the
        // box that each refusal focuses.
        QLineEdit* typing = box("txtFWing");
        for (const Refusal& r : refusals) {
            // Counting the messages before each Enter proves that every press adds exactly one
            // message.
            const std::size_t said = h.prompter.messages.size();
            QTest::keyClick(typing, Qt::Key_Return);
            QCOMPARE(h.prompter.messages.size(), said + 1);
            QCOMPARE(q(h.prompter.messages.back().text), QString(r.message));
            QCOMPARE(h.prompter.messages.back().icon, Icon::Exclamation);
            QVERIFY(dialog->isVisible());
            QCOMPARE(QApplication::focusWidget(), box(r.box));
            QCOMPARE(readFileBytes(track), before);
            typing = box(r.box);
            QTest::keyClicks(typing, r.corrected);  // the whole text is selected: typing replaces it
            QCOMPARE(typing->text(), QString(r.corrected));
        }
        // With all three boxes corrected, Enter saves: no new message appears and the dialog stays
        // open.
        const std::size_t said = h.prompter.messages.size();
        QTest::keyClick(typing, Qt::Key_Return);
        QCOMPARE(h.prompter.messages.size(), said);
        QVERIFY(dialog->isVisible());
        // The status bar says what was saved, and names the restore point made before.
        {
            QString status = "Computer car setup saved in t.dat.";
            // The restore point sentence is expected only when ListRestorePoints finds a point,
            // and the first point listed is the one named.
            const std::vector<RestorePoint> points = ListRestorePoints(h.ctx);
            if (!points.empty())
                status += " Restore point " + q(points.front().id) +
                          " made: Tools > Restore GP2 Files... puts the file back as it was.";
            QCOMPARE(h.window->statusBar()->currentMessage(), status);
        }

        const std::string after = readFileBytes(track);
        // The offsets count from just past the "pdh" marker: front wing at +1, brake balance at
        // +10 and grip at +12. Front wing 15 is stored as 151 + 15 = 166, and -32 as a signed byte
        // is 256 - 32 = 224, which is 0xE0.
        const std::size_t s = before.find("pdh") + 3;
        std::string expected = before;
        expected[s + 1] = static_cast<char>(151 + 15);  // front wing
        expected[s + 10] = static_cast<char>(0xE0);     // brake balance -32
        expected[s + 12] = 100;                         // grip
        // The final four bytes are left out of this comparison, so outside them only the three
        // edited bytes may differ from the original.
        QCOMPARE(after.substr(0, after.size() - 4), expected.substr(0, expected.size() - 4));
        QVERIFY(checksum::verify(after));  // the checksum was repaired in the same write

        // Escape closes without writing.
        box("txtFWing")->selectAll();
        QTest::keyClicks(box("txtFWing"), "3");
        // The QPointer becomes null if the dialog is deleted on close, so the wait holds whether
        // Escape hides the dialog or destroys it.
        QPointer<ui::AdvancedSettingsDialog> guard(dialog);
        QTest::keyClick(box("txtFWing"), Qt::Key_Escape);
        QTRY_VERIFY(!guard || !guard->isVisible());
        QCOMPARE(readFileBytes(track), after);
    }

    void advancedSettingsRefuseAFileWithoutASetup() {
        WindowHarness h;
        SampleTrack noSetup;
        noSetup.withSetup = false;
        const fs::path track = writeTrack(h.dir / "tracks/t.dat", noSetup);
        QVERIFY(h.start());
        // openAdvancedSettings returns false for a track without a setup. It shows one message and
        // creates no dialog.
        QVERIFY(!h.window->openAdvancedSettings(track));
        QCOMPARE(h.prompter.messages.size(), size_t(1));
        QCOMPARE(q(h.prompter.messages[0].text),
                 QString("Sorry Lapforge was not able to find the CC Setup for this track."));
        QVERIFY(!h.window->findChild<ui::AdvancedSettingsDialog*>("frmCCSetup"));
    }

    void randomSeasonFromTheMenuFillsTheSixteenSlots() {
        WindowHarness h;
        const fs::path folder = h.dir / "tracks";
        // Seventeen tracks, T01 to T17, give one more than the sixteen slots, so exactly one is
        // left out of the draw.
        for (int i = 1; i <= 17; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "T%02d", i);
            writeTrack(folder / (std::string(name) + ".dat"), namedTrack(name));
        }
        // Two files that are no tracks: left out of the draw and named once.
        writeFileAtomic(folder / "notes.dat", std::string(5000, 'x'));
        writeFileAtomic(folder / "zz.dat", "");
        // Random Season draws from the folder stored under TrackPath in the settings key.
        h.reg.setText(kSettingsKey, "TrackPath", folder.string());
        QVERIFY(h.start());
        showWindow(h);
        QAction* rand = h.action("mnuRand");
        auto* tabs = h.find<QTabWidget*>("tabMain");
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(rand->isEnabled());
        // The menu item is disabled while tab 3 is current and enabled again on tab 0.
        tabs->setCurrentIndex(3);
        QVERIFY(!rand->isEnabled());
        tabs->setCurrentIndex(0);
        QVERIFY(rand->isEnabled());

        // Ctrl+R runs Random Season. The slots start empty, so no question is asked; the empty
        // prompter list checked below confirms this.
        QTest::keyClick(h.window.get(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(h.window->document().isChanged());
        QStringList names;
        for (int n = 1; n <= 16; ++n) {
            // Each slot's name is read from the working copy of the season, and its tree node must
            // show "n. name".
            const std::string name = h.ctx.misc.ReadINI(trackSection(n), "Name", h.window->document().WorkingCopy);
            names << q(name);
            QCOMPARE(h.node(slotKey(n))->text(0), q(std::to_string(n) + ". " + name));
        }
        // Sixteen distinct names remain after duplicates are removed, so no track was drawn twice.
        names.removeDuplicates();
        QCOMPARE(names.size(), 16);
        // The 17th file listed is never the one dropped.
        QVERIFY(names.contains("T17"));
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(!tabs->isTabEnabled(1));
        // After the draw, tab 0 is current, the track tab is disabled and the root node "r" is
        // selected.
        QCOMPARE(h.tree()->currentItem(), h.node("r"));
        QVERIFY(h.prompter.messages.empty());
        QCOMPARE(h.window->statusBar()->currentMessage(), QString("Not GP2 track files, left out: notes.dat, zz.dat."));

        // Drawn again over the filled slots, it asks first; No keeps the season.
        h.click("t11");
        tabs->setCurrentIndex(0);
        const std::string drawn = readFileBytes(h.window->document().WorkingCopy);
        // The prompter replies with the queued answers. No keeps the working copy byte for byte
        // and leaves slot 1 current.
        h.prompter.answers = {Answer::No};
        QTest::keyClick(h.window.get(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(h.prompter.messages.size(), size_t(1));
        QCOMPARE(
            q(h.prompter.messages[0].text),
            "Random Season puts sixteen tracks drawn from " + q(folder.string()) +
                " on the slots. The tracks and records of the 16 filled slots are replaced. Draw a random season?");
        // The question is asked with No as its default answer.
        QVERIFY(h.prompter.messages[0].defaultNo);
        QVERIFY(readFileBytes(h.window->document().WorkingCopy) == drawn);
        QCOMPARE(h.window->document().CurrentSlot, 1);
        // Yes draws again, resets CurrentSlot to 0 and moves the selection back to the root node.
        h.prompter.answers = {Answer::Yes};
        QTest::keyClick(h.window.get(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(h.prompter.messages.size(), size_t(2));
        QCOMPARE(h.window->document().CurrentSlot, 0);
        QCOMPARE(h.tree()->currentItem(), h.node("r"));
    }

    void randomSeasonWithTooFewTracksSaysSoAndChangesNothing() {
        WindowHarness h;
        const fs::path folder = h.dir / "tracks";
        // Fifteen files are one short of the sixteen needed. They all carry the name X, since the
        // draw never happens.
        for (int i = 1; i <= 15; ++i) writeTrack(folder / ("T" + std::to_string(i) + ".dat"), namedTrack("X"));
        h.reg.setText(kSettingsKey, "TrackPath", folder.string());
        QVERIFY(h.start());
        const std::string before = readFileBytes(h.window->document().WorkingCopy);
        h.action("mnuRand")->trigger();
        QCOMPARE(h.prompter.messages.size(), size_t(1));
        QCOMPARE(q(h.prompter.messages[0].text),
                 QString("You need to have 16 track's or more in this directory to make a random season."));
        QCOMPARE(h.prompter.messages[0].title, std::string("GP2 Lapforge"));
        // The refusal leaves the document unchanged, both as a flag and in its working copy bytes.
        QVERIFY(!h.window->document().isChanged());
        QCOMPARE(readFileBytes(h.window->document().WorkingCopy), before);
        // No override cursor is left behind after the refusal.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }
};

QTEST_MAIN(TrackToolsTest)
#include "test_track_tools.moc"
