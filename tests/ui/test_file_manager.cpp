// SPDX-License-Identifier: GPL-3.0-or-later
// The File Manager tab and the season tree's drops, driven as a user does:
// mouse clicks on item rectangles, keys, and drop events with built data.
#include "demo/demo_installation.h"
#include "demo/sample_tracks.h"
#include "gp2/checksum.h"
#include "gp2/startup.h"
#include "platform/files.h"
#include "platform/text.h"
#include "safety/restore_point.h"
#include "season/string_table.h"
#include "support/run_process.h"
#include "support/window_harness.h"
#include "trackfile/gp2info_writer.h"
#include "trackfile/original_tracks.h"
#include "trackfile/track_info.h"
#include "ui/filemanager/file_item_mime.h"
#include "ui/filemanager/file_manager_tab.h"
#include "ui/files/folder_tree.h"
#include "ui/season/season_tree_view.h"
#include "ui/trackmap/track_map_widget.h"

#include <QAccessible>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QtTest>

using namespace lapforge;
using namespace lapforge::test;
namespace fs = std::filesystem;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// An empty season made by the command line tool.
fs::path newCliSeason(const WindowHarness& h, const std::string& name) {
    // The season file is placed in the harness folder and made by the command line tool's `season
    // new`, so a season saved from the window can later be compared with one built by the same
    // tool from the same start.
    const fs::path file = h.dir / name;
    runCliBeside(h, {"season", "new", file.string()});
    return file;
}

// The window with the demo's track folder in the File Manager.
struct Browser {
    // Members are initialised in declaration order, so `h` must stay above `demo`: the demo
    // installation is built inside `h.dir`, which exists only once the harness is constructed.
    WindowHarness h;
    DemoInstallation demo = buildDemoInstallation(h.dir / "demo");
    fs::path season;

    // An empty `timeDatabase` writes no Time.lda. A non-empty one is written before start so it is
    // already in place when the window opens. Then the season is made, TrackPath is pointed at the
    // demo's tracks folder, and the window starts with the season as its argument.
    explicit Browser(const std::string& timeDatabase = "") {
        if (!timeDatabase.empty()) writeFile(h.ctx.appFolder / "Time.lda", timeDatabase);
        season = newCliSeason(h, "drops.lfs");
        // Set before `start`, so the first test can check that the folder tree opens on this path.
        h.reg.setText(kSettingsKey, "TrackPath", demo.tracksFolder.string());
        // qFatal ends the whole test process, not only the current test, so a window that fails to
        // start stops every later test as well.
        if (!h.start({season.string()})) qFatal("no window");
    }
    // Looked up by object name on each call rather than kept, so after a restart through `h.start`
    // the helpers reach the new window's widgets.
    ui::FileManagerTab* tab() const { return h.find<ui::FileManagerTab*>("FileManagerTab"); }
    // The demo's folder of a track without a block and a file that is no track.
    void showOddFolder() const {
        tab()->setFolder(q(demo.oddFolder.string()));
        QApplication::processEvents();  // the refilled list lays out its rows
    }
    QTreeWidget* list() const { return h.find<QTreeWidget*>("lstFile"); }
    ui::SeasonTreeView* tree() const { return h.find<ui::SeasonTreeView*>("TreeView1"); }
    QTabWidget* tabs() const { return h.find<QTabWidget*>("tabMain"); }

    // Rows are matched on the file name alone with an exact match. If two rows carry the same
    // name, the first is returned. A missing row aborts the run.
    QTreeWidgetItem* row(const fs::path& file) const {
        const auto found = list()->findItems(q(file.filename().string()), Qt::MatchExactly);
        if (found.isEmpty()) qFatal("no row %s", file.c_str());
        return found.first();
    }
    void clickRow(const fs::path& file) const {
        QTreeWidgetItem* item = row(file);
        // Scrolling comes first because `visualItemRect` of a row outside the visible area lies
        // outside the viewport, and a click there would miss the row.
        list()->scrollToItem(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(item).center());
    }
    // Returns the centre of the node's row in viewport coordinates, scrolled into view at call
    // time. The point is only valid while the tree is not scrolled again before it is used.
    QPoint nodePoint(const std::string& key) const {
        QTreeWidgetItem* item = tree()->node(key);
        if (!item) qFatal("no node %s", key.c_str());
        tree()->scrollToItem(item);
        return tree()->visualItemRect(item).center();
    }
    QPoint offAnyNode() const {
        // A point 5 px in from the left and 3 px above the bottom of the viewport. The run aborts
        // if a node covers it, so this needs a tree that does not fill its viewport.
        const QPoint p(5, tree()->viewport()->height() - 3);
        if (tree()->itemAt(p)) qFatal("a node at the bottom of the tree");
        return p;
    }
    // A drag over the tree and its drop at `at`, as the system delivers them.
    // Returns the key of the node marked while dragging over it.
    std::string drop(QMimeData* data, const QPoint& at) const {
        QWidget* viewport = tree()->viewport();
        // Enter and move go to the viewport, not the tree, because that is the widget a real drag
        // reaches.
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        // Read between the move and the drop, since the mark left by dragging over a node is what
        // the move produced. An empty string means no node was marked, as with a drop off every
        // node.
        const std::string marked = tree()->dropTargetKey();
        QDropEvent dropped(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &dropped);
        delete data;
        return marked;
    }
    // Picks the file in the list with the mouse and drops what the list drags.
    std::string dragRowTo(const fs::path& file, const QPoint& at) const {
        // The click both selects and examines the file. `dragData` reflects that examination and
        // gives nullptr for a file the tab refused, which aborts the run here.
        clickRow(file);
        QMimeData* data = tab()->dragData();
        if (!data) qFatal("%s cannot be dragged", file.c_str());
        return drop(data, at);
    }
    void clickTab(int index) const {
        // Clicking the tab's own rectangle, rather than calling `setCurrentIndex`, lets a disabled
        // tab refuse the click as it would for a user.
        QTabBar* bar = tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    void clickNode(const std::string& key) const {
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, nodePoint(key));
    }
    std::string slotValue(int slot, const char* key) const {
        // Reads from the document's working copy, so it sees values a drop stored before any save.
        return h.ctx.misc.ReadINI(trackSection(slot), key, h.window->document().WorkingCopy);
    }
};

// Builds mime data holding only file URLs, the form a desktop file manager drags. The caller owns
// the result, and `drop` deletes it.
QMimeData* desktopFiles(const std::vector<fs::path>& files) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const fs::path& f : files) urls << QUrl::fromLocalFile(q(f.string()));
    data->setUrls(urls);
    return data;
}

// The values the tests expect on screen are read from the file itself, through the same reader,
// rather than written into the test.
TrackFileInfo infoOf(const fs::path& file) {
    TrackFileInfo info;
    ReadTrackInfo(file, info);
    return info;
}

}  // namespace

// Each private slot is one test that QtTest runs in turn, and each builds its own Browser, so
// every test starts from a fresh window, demo installation and season.
class FileManagerTest : public QObject {
    Q_OBJECT

private slots:
    void theListShowsTheFolderInNameOrderAndSelectsNothing() {
        Browser b;
        // Tab 0 is the File Manager. The tree opens on the TrackPath set in the constructor
        // because no browser folder has been stored yet.
        QCOMPARE(b.tabs()->currentIndex(), 0);
        QCOMPARE(b.h.find<ui::FolderTree*>("folderTree")->folder(), q(b.demo.tracksFolder.string()));
        QCOMPARE(b.list()->headerItem()->text(0), QString("File Name"));
        QCOMPARE(b.list()->columnCount(), 1);
        // The expected rows come from `FillFileList` in `All` mode, so the test checks that the
        // list shows exactly those entries in that order, without naming them here.
        const std::vector<FileListItem> expected = FillFileList(b.demo.tracksFolder, FileListMode::All);
        QCOMPARE(b.list()->topLevelItemCount(), int(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i)
            QCOMPARE(b.list()->topLevelItem(int(i))->text(0), q(expected[i].name));
        // Nothing is drawn as chosen that the frame does not describe.
        QVERIFY(b.list()->currentItem() == nullptr);
        QVERIFY(b.list()->selectedItems().isEmpty());
        QVERIFY(b.h.prompter.messages.empty());
        // With no file examined, the info frame and the Track Settings action stay disabled.
        QVERIFY(!b.h.find<QGroupBox*>("fraFileInfo")->isEnabled());
        QVERIFY(!b.h.action("mnuTrackSettings")->isEnabled());
    }

    void examiningOnClickAndWithTheArrowKeys() {
        Browser b;
        // `trackFiles[0]` is the demo track whose fields are checked below: Aurora, USA, 69 laps.
        const fs::path aurora = b.demo.trackFiles[0];
        b.clickRow(aurora);
        QCOMPARE(b.h.edit("lblTrackName")->text(), QString("Aurora"));
        QCOMPARE(b.h.edit("lblCountry")->text(), QString("USA"));
        QCOMPARE(b.h.edit("lblLaps")->text(), QString("69"));
        QVERIFY(b.h.find<QGroupBox*>("fraFileInfo")->isEnabled());
        QVERIFY(b.h.find<QPushButton*>("cmdSaveGP2Info")->isEnabled());
        QVERIFY(b.h.find<QPushButton*>("cmdJam")->isEnabled());
        QVERIFY(b.h.action("mnuTrackSettings")->isEnabled());
        QVERIFY(b.h.action("mnuCCCarSetup")->isEnabled());
        // Drag data exists only once a track has been accepted. A refused file gives nullptr, as
        // the next test shows.
        QVERIFY(b.tab()->dragData() != nullptr);
        QVERIFY(b.h.prompter.messages.empty());

        // Down to the next track file, examined as it is reached.
        QTest::keyClick(b.list(), Qt::Key_Down);
        QCOMPARE(b.h.edit("lblTrackName")->text(), q(infoOf(b.demo.trackFiles[1]).Name));

        // A picture: the preview frame with its kind.
        b.clickRow(b.demo.bigPictures[0]);
        // `isVisibleTo` is used because the window is never shown in this test, so `isVisible`
        // would be false for every widget. It checks the widget would show with its parent.
        QVERIFY(b.h.find<QGroupBox*>("fraMenuPic")->isVisibleTo(b.h.window.get()));
        QVERIFY(!b.h.find<QGroupBox*>("fraFileInfo")->isVisibleTo(b.h.window.get()));
        QCOMPARE(b.h.find<QLabel*>("lblPicInfo")->text(), QString("Large Menu Picture"));
        QVERIFY(!b.h.find<QLabel*>("imgPre")->pixmap().isNull());
        b.clickRow(b.demo.smallPictures[0]);
        QCOMPARE(b.h.find<QLabel*>("lblPicInfo")->text(), QString("Small Menu Picture"));
    }

    // A file that is no track: message 108, nothing to drag.
    void aFileThatIsNoTrackIsReportedAndCannotBeDragged() {
        Browser b;
        b.showOddFolder();
        b.clickRow(b.demo.notATrack);
        // Exactly one message: the refusal is reported once, with no further question.
        QCOMPARE(b.h.prompter.messages.size(), std::size_t(1));
        QCOMPARE(q(b.h.prompter.messages[0].text), QString("This is not a GP2 Track File."));
        QVERIFY(!b.h.find<QGroupBox*>("fraFileInfo")->isEnabled());
        QVERIFY(!b.h.action("mnuTrackSettings")->isEnabled());
        QVERIFY(b.tab()->dragData() == nullptr);
    }

    void downFromAFreshListExaminesTheFirstFileThenTheSecond() {
        Browser b;
        const std::vector<FileListItem> files = FillFileList(b.demo.tracksFolder, FileListMode::All);
        // Preconditions for the key steps: at least three entries, with the first two being track
        // files, so each Down examines a track.
        QVERIFY(files.size() >= 3);
        QVERIFY(files[0].kind == FileKind::TrackFile && files[1].kind == FileKind::TrackFile);
        // With no current row, the first Down makes row 0 current rather than skipping to row 1.
        QTest::keyClick(b.list(), Qt::Key_Down);
        QCOMPARE(b.list()->currentItem(), b.list()->topLevelItem(0));
        QCOMPARE(b.list()->selectedItems(), QList<QTreeWidgetItem*>{b.list()->topLevelItem(0)});
        QCOMPARE(b.h.edit("lblTrackName")->text(), q(infoOf(files[0].path).Name));
        QTest::keyClick(b.list(), Qt::Key_Down);
        QCOMPARE(b.list()->currentItem(), b.list()->topLevelItem(1));
        QCOMPARE(b.h.edit("lblTrackName")->text(), q(infoOf(files[1].path).Name));

        // Tab into a freshly filled list: its first file becomes current,
        // selected and examined together, and Down goes on to the second.
        b.tab()->setFolder(q(b.demo.gp2Folder.string()));
        b.tab()->setFolder(q(b.demo.tracksFolder.string()));
        QVERIFY(b.list()->currentItem() == nullptr);
        // Focus is only given inside an active window, so the window is shown and waited on before
        // the list takes focus.
        b.h.window->show();
        QVERIFY(QTest::qWaitForWindowActive(b.h.window.get()));
        // A focus gained by Tab into a list with no current row must make row 0 current, selected
        // and examined in one step.
        b.list()->setFocus(Qt::TabFocusReason);
        QCOMPARE(b.list()->currentItem(), b.list()->topLevelItem(0));
        QVERIFY(b.list()->topLevelItem(0)->isSelected());
        QCOMPARE(b.h.edit("lblTrackName")->text(), q(infoOf(files[0].path).Name));
        QTest::keyClick(b.list(), Qt::Key_Down);
        QCOMPARE(b.h.edit("lblTrackName")->text(), q(infoOf(files[1].path).Name));
        QVERIFY(b.h.prompter.messages.empty());
    }

    void aDropThatEmptiesTheFrameClearsItsMapToo() {
        Browser b;
        // The browser's map widget, checked after each step to see whether the frame still holds a
        // drawn outline.
        auto* map = b.h.find<ui::TrackMapWidget*>("picBrowserMap");
        b.clickRow(b.demo.trackFiles[0]);
        QVERIFY(map->hasMap());
        // A file from the desktop that is no track: the frame is emptied.
        const fs::path fake = b.h.dir / "Fake.dat";
        // Any content that is not a track file.
        writeFile(fake, std::string(5000, 'x'));
        // A desktop drop on slot t12 is read on the way, and the refused file empties the frame.
        // Only the frame and map are checked here.
        b.drop(desktopFiles({fake}), b.nodePoint("t12"));
        QCOMPARE(b.h.edit("lblTrackName")->text(), QString());
        QVERIFY(!map->hasMap());
        // A track from the desktop whose outline does not close: its fields, no map.
        b.clickRow(b.demo.trackFiles[1]);
        QVERIFY(map->hasMap());
        // A track built with `trackFiles[2]`'s info fields and its own sector list, so the frame
        // should fill from the info while no map is drawn.
        SampleTrack open;
        open.info = infoOf(b.demo.trackFiles[2]);
        open.sectors = {{40, 0}, {8, 2048}, {20, 0}};
        const fs::path openFile = b.h.dir / "Open.dat";
        writeFile(openFile, MakeSampleTrack(open));
        b.drop(desktopFiles({openFile}), b.nodePoint("t12"));
        QCOMPARE(b.h.edit("lblTrackName")->text(), q(open.info->Name));
        QVERIFY(!map->hasMap());
    }

    void theBrowserOpensOnTheFolderItShowedLast() {
        Browser b;
        auto* tree = b.h.find<ui::FolderTree*>("folderTree");
        QCOMPARE(tree->folder(), q(b.demo.tracksFolder.string()));
        // Places > Computer: the root folder.
        auto* places = b.h.find<QListWidget*>("lstPlaces");
        // The Places list must hold exactly one Computer entry. Clicking it moves the tree to the
        // root folder and stores "/" as the browser folder in the settings.
        const auto computer = places->findItems("Computer", Qt::MatchExactly);
        QCOMPARE(computer.size(), 1);
        QTest::mouseClick(places->viewport(), Qt::LeftButton, {}, places->visualItemRect(computer[0]).center());
        QCOMPARE(tree->folder(), QString("/"));
        QCOMPARE(q(ReadAppSettings(b.h.reg).browserFolder), QString("/"));

        // The next start opens there, not in the default track path.
        QVERIFY(b.h.start({b.season.string()}));
        QCOMPARE(b.h.find<ui::FolderTree*>("folderTree")->folder(), QString("/"));

        // A last folder that is gone: the default track path.
        b.h.reg.setText(kSettingsKey, "BrowserFolder", (b.h.dir / "gone").string());
        QVERIFY(b.h.start({b.season.string()}));
        QCOMPARE(b.h.find<ui::FolderTree*>("folderTree")->folder(), q(b.demo.tracksFolder.string()));
    }

    void aTrackWithoutABlockIsAskedAboutBeforeAnythingRuns() {
        Browser b;
        const std::string before = readFile(b.demo.trackWithoutBlock);
        // The answer is queued before the click because the question is asked during the click
        // itself.
        b.h.prompter.answers = {Answer::No};
        b.showOddFolder();
        b.clickRow(b.demo.trackWithoutBlock);
        QCOMPARE(b.h.prompter.messages.size(), std::size_t(1));
        QVERIFY(b.h.prompter.messages[0].buttons == Buttons::YesNo);
        // The file is byte for byte unchanged and no process was started, so answering No runs
        // nothing on the file.
        QCOMPARE(readFile(b.demo.trackWithoutBlock), before);
        QVERIFY(b.h.shell.started.empty());
        // Answering No still accepts the file: it can be dragged.
        QVERIFY(b.h.find<QGroupBox*>("fraFileInfo")->isEnabled());
        QVERIFY(b.tab()->dragData() != nullptr);
    }

    void saveGP2InfoWritesTheEditedFieldsIntoTheExaminedFile() {
        Browser b;
        const fs::path file = b.demo.trackFiles[2];
        const std::string before = readFile(file);
        b.clickRow(file);
        // Typing into the frame edits only the fields on screen. Nothing is written until Save
        // GP2Info.
        b.h.type("lblTrackName", "Cedar Park");
        b.h.type("lblLaps", "70");
        // Another folder does not change the file the frame belongs to.
        b.tab()->setFolder(q(b.demo.gp2Folder.string()));
        QTest::mouseClick(b.h.find<QPushButton*>("cmdSaveGP2Info"), Qt::LeftButton);

        // Read back after the save, so `GP2InfoBlock(expected)` is a block built from what was
        // stored. Name and Laps are checked against the typed values first.
        const TrackFileInfo expected = infoOf(file);
        QCOMPARE(q(expected.Name), QString("Cedar Park"));
        QCOMPARE(q(expected.Laps), QString("70"));
        const std::string after = readFile(file);
        // Same size and same bytes from the end of the info block up to, but not including, the
        // last four. For a 1000-byte file with a 100-byte block, bytes 100 to 995 are compared.
        // The final four bytes are left out because the checksum is renewed.
        QCOMPARE(after.size(), before.size());
        QVERIFY(after.substr(0, kGP2InfoSize) == GP2InfoBlock(expected));
        QVERIFY(after.substr(kGP2InfoSize, after.size() - kGP2InfoSize - 4) ==
                before.substr(kGP2InfoSize, before.size() - kGP2InfoSize - 4));
        // A valid checksum is renewed in the same write: nothing runs under DOS.
        QVERIFY(checksum::verify(after));
        QVERIFY(b.h.shell.started.empty());
        QVERIFY(b.h.prompter.messages.empty());
        // The status bar says what was saved, and names the restore point made before.
        QString status = "GP2Info saved in " + q(file.filename().string()) + ".";
        // The restore point's part of the message is expected only when one is listed, and then
        // the first listed point's id is used.
        const std::vector<RestorePoint> points = ListRestorePoints(b.h.ctx);
        if (!points.empty())
            status += " Restore point " + q(points.front().id) +
                      " made: Tools > Restore GP2 Files... puts the file back as it was.";
        QCOMPARE(b.h.window->statusBar()->currentMessage(), status);
    }

    void editedTrackInfoIsAskedAboutBeforeAnotherFileOrTheEnd() {
        // One row per answer to the save question: whether the selection moves on to the next
        // file, and whether the edited file is written.
        const struct {
            Answer answer;
            bool movesOn;
            bool saved;
        } cases[] = {{Answer::Cancel, false, false}, {Answer::No, true, false}, {Answer::Yes, true, true}};
        for (const auto& c : cases) {
            // A fresh Browser for each case, so a saved change from the Yes case cannot leak into
            // another case's file.
            Browser b;
            const fs::path file = b.demo.trackFiles[0];
            const fs::path next = b.demo.trackFiles[1];
            const std::string before = readFile(file);
            b.clickRow(file);
            b.h.type("lblCountry", "Italy");
            // The answer is queued before clicking the next file, because the question comes while
            // leaving the edited one.
            b.h.prompter.answers = {c.answer};
            b.clickRow(next);
            QCOMPARE(b.h.prompter.messages.size(), std::size_t(1));
            QCOMPARE(q(b.h.prompter.messages[0].text), "The Track File Info of " + q(file.filename().string()) +
                                                           " was changed. Save GP2Info? No drops the changes.");
            QVERIFY(b.h.prompter.messages[0].buttons == Buttons::YesNoCancel);
            if (c.movesOn) {
                QCOMPARE(b.h.edit("lblTrackName")->text(), q(infoOf(next).Name));
                QCOMPARE(b.list()->currentItem(), b.row(next));
            } else {
                QCOMPARE(b.h.edit("lblCountry")->text(), QString("Italy"));
                QCOMPARE(b.list()->currentItem(), b.row(file));
            }
            QCOMPARE(q(infoOf(file).Country), c.saved ? QString("Italy") : QString("USA"));
            // The file is unchanged byte for byte exactly when the answer did not save.
            QCOMPARE(readFile(file) == before, !c.saved);
        }
        {
            Browser b;
            b.clickRow(b.demo.trackFiles[0]);
            b.h.type("lblCountry", "Italy");
            b.h.prompter.answers = {Answer::Cancel};
            // Exit with an unsaved edit asks the same question. Cancel keeps the program running
            // with the edit in place.
            b.h.action("mnuExit")->trigger();
            QVERIFY(!b.h.window->programEnded());
            QCOMPARE(b.h.edit("lblCountry")->text(), QString("Italy"));
            b.h.prompter.answers = {Answer::No};
            // Closing the window asks again, which makes two messages in all. No ends the program
            // without saving.
            b.h.window->close();
            QCOMPARE(b.h.prompter.messages.size(), std::size_t(2));
            QVERIFY(b.h.window->programEnded());
        }
    }

    void theInfoBoxesKeepOutWhatTheyDoNotTakeTypedPastedOrDropped() {
        Browser b;
        b.clickRow(b.demo.trackFiles[0]);
        QLineEdit* laps = b.h.edit("lblLaps");
        // Only digits are kept from typed text, so "5x7" becomes "57". The box then holds at most
        // three characters, so "12345" becomes "123".
        b.h.type("lblLaps", "5x7");
        QCOMPARE(laps->text(), QString("57"));
        b.h.type("lblLaps", "12345");
        QCOMPARE(laps->text(), QString("123"));  // three characters
        // A paste that contains a refused character is rejected whole, so the selected "123"
        // survives rather than being replaced.
        QApplication::clipboard()->setText("xyz");
        laps->selectAll();
        laps->paste();
        QCOMPARE(laps->text(), QString("123"));
        QApplication::clipboard()->setText("9");
        laps->selectAll();
        laps->paste();
        QCOMPARE(laps->text(), QString("9"));
        // Stack mime data is fine here because the drop event only borrows it. A text drop of
        // "abc" must leave "9".
        QMimeData text;
        text.setText("abc");
        QDropEvent dropped(QPointF(laps->rect().center()), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(laps, &dropped);
        QCOMPARE(laps->text(), QString("9"));
        // The slot box takes any two characters; the author cannot be changed.
        b.h.type("lblSlot", "A1B");
        QCOMPARE(b.h.edit("lblSlot")->text(), QString("A1"));
        QTest::mouseClick(b.h.find<QLabel*>("lblAuthor"), Qt::LeftButton);
        // Clicking the author label only reports, through the prompter, that the author cannot be
        // changed.
        QCOMPARE(q(b.h.prompter.messages.back().text), QString("You are not able to change the name of the  Author."));
    }

    void aSeasonBuiltByDropsSavesAsTheCommandLineMakesIt() {
        Browser b;
        const std::vector<fs::path>& tracks = b.demo.trackFiles;
        const fs::path big = b.demo.bigPictures[0];
        const fs::path small = b.demo.smallPictures[0];

        // Each drag returns the node marked while over it, which must be the node aimed at. The
        // slot's label becomes the position plus the track's name.
        QCOMPARE(b.dragRowTo(tracks[0], b.nodePoint("t11")), std::string("t11"));
        QCOMPARE(b.tree()->node("t11")->text(0), "1. " + q(infoOf(tracks[0]).Name));
        // The drop stores into the slot without acting as a click on the node, so the page stays
        // on File Manager while the slot's tab becomes enabled.
        QCOMPARE(b.tabs()->currentIndex(), 0);  // the drop does not run the node click
        QVERIFY(b.tabs()->isTabEnabled(1));
        QCOMPARE(b.tree()->selectedKey(), std::string("t11"));
        QCOMPARE(b.dragRowTo(big, b.nodePoint("t11-Track")), std::string("t11-Track"));
        QCOMPARE(b.dragRowTo(tracks[1], b.nodePoint("t12")), std::string("t12"));
        QCOMPARE(b.dragRowTo(small, b.nodePoint("t12-Track")), std::string("t12-Track"));
        // A second track replaces the first.
        b.dragRowTo(tracks[4], b.nodePoint("t13"));
        b.dragRowTo(tracks[3], b.nodePoint("t13"));
        QCOMPARE(b.tree()->node("t13")->childCount(), 1);
        // From the desktop: of several files the first, read on the way.
        b.drop(desktopFiles({tracks[5], tracks[6]}), b.nodePoint("t14"));
        QCOMPARE(b.h.edit("lblTrackName")->text(), q(infoOf(tracks[5]).Name));
        QVERIFY(b.h.prompter.messages.empty());

        // Drops that store nothing.
        b.clickRow(tracks[7]);
        // Drag data is taken again for each drop because `drop` deletes what it receives.
        QCOMPARE(b.drop(b.tab()->dragData(), b.offAnyNode()), std::string());
        b.clickRow(tracks[7]);
        QCOMPARE(b.drop(b.tab()->dragData(), b.nodePoint("r")), std::string("r"));
        b.drop(desktopFiles({big}), b.nodePoint("t15"));
        // The three refused drops each leave one message, in order: off every node, on the root,
        // and a desktop picture.
        QCOMPARE(b.h.prompter.messages.size(), std::size_t(3));
        QCOMPARE(q(b.h.prompter.messages[0].text), QString("You must drop the track/picture on a node."));
        QCOMPARE(q(b.h.prompter.messages[1].text),
                 QString("You must drop the track/picture on one of the track slots."));
        QCOMPARE(q(b.h.prompter.messages[2].text),
                 QString("You can only add track files this way, if you want to add a menu pic you \n"
                         "have to use the included file manager."));
        // The root keeps 16 children after the refused drop on it, and t15 stays empty.
        QCOMPARE(b.tree()->node("r")->childCount(), 16);
        QCOMPARE(b.tree()->node("t15")->childCount(), 0);
        // A drop on another tab than File Manager and Lap Times is ignored.
        b.clickNode("t11");
        QCOMPARE(b.tabs()->currentIndex(), 1);
        b.clickRow(tracks[7]);
        b.drop(b.tab()->dragData(), b.nodePoint("t16"));
        QCOMPARE(b.tree()->node("t16")->childCount(), 0);

        QVERIFY(b.h.window->document().isChanged());
        b.h.action("mnuSave")->trigger();

        const fs::path expected = b.h.dir / "expected.lfs";
        // The CLI season is made at the same path `setTrack` writes to, checked by comparing the
        // two paths.
        const fs::path plain = newCliSeason(b.h, "expected.lfs");
        QCOMPARE(plain, expected);
        // Each key is written with its own `season set` call. The Adjective is derived from the
        // trimmed country, so the window must derive it the same way for the files to match.
        auto setTrack = [&](int slot, const fs::path& file) {
            const TrackFileInfo info = infoOf(file);
            const std::string section = "Track " + std::to_string(slot);
            const std::pair<const char*, std::string> values[] = {
                {"TPath", file.string()},  {"Name", info.Name},
                {"Country", info.Country}, {"Adjective", CountryAdjective(trimBlanks(info.Country))},
                {"Laps", info.Laps},       {"Length", info.LengthMeters},
                {"Ware", info.Tyre},       {"QTime", info.LapRecordQualify},
                {"RTime", info.LapRecord},
            };
            for (const auto& [key, value] : values)
                runCliBeside(b.h, {"season", "set", expected.string(), section, key, value});
        };
        // Slot 3 gets `tracks[3]`, the replacement, and slot 4 gets `tracks[5]`, the first of the
        // two desktop files. The refused drops add nothing.
        setTrack(1, tracks[0]);
        runCliBeside(b.h, {"season", "set", expected.string(), "Track 1", "BPic", big.string()});
        setTrack(2, tracks[1]);
        runCliBeside(b.h, {"season", "set", expected.string(), "Track 2", "SPic", small.string()});
        setTrack(3, tracks[3]);
        setTrack(4, tracks[5]);
        // Compared as QString first so a failure prints readable text. Then compared as bytes,
        // because converting from UTF-8 can turn different invalid bytes into the same replacement
        // characters.
        QCOMPARE(q(readFile(b.season)), q(readFile(expected)));
        QVERIFY(readFile(b.season) == readFile(expected));
    }

    void aLapTimeRowDroppedOnTheLapTimesTabGoesIntoTheSlot() {
        // A lap time database with one record, written before the window starts.
        Browser b("1:24.145;1999-06-19;Qual;Hill;Williams;Monza\r\n");
        b.clickTab(4);
        QCOMPARE(b.tabs()->currentIndex(), 4);
        auto* row = new QMimeData;
        row->setText("1");  // the row's "Pos."
        // Slot t13 is track slot 3, which `slotValue(3, …)` reads from the working copy.
        QCOMPARE(b.drop(row, b.nodePoint("t13")), std::string("t13"));
        QVERIFY(b.h.prompter.messages.empty());
        QCOMPARE(q(b.slotValue(3, "QTime")), QString("1:24.145"));
        QCOMPARE(q(b.slotValue(3, "QDriver")), QString("Hill"));
        // The drop stores the time and driver without leaving the Lap Times tab.
        QCOMPARE(b.tabs()->currentIndex(), 4);
    }

    void selectDefaultTrackPathOpensTheBrowserThereAndTheToolsGetThePath() {
        Browser b;
        const fs::path other = b.h.dir / "more tracks";
        fs::create_directories(other);
        fs::copy_file(b.demo.trackFiles[9], other / "Jutland.dat");
        b.clickNode("t11");
        // The folder answer is queued before the action, because the action asks for it at once.
        b.h.prompter.folders.push_back(other);
        b.h.action("mnuTrackPath")->trigger();
        QCOMPARE(b.h.prompter.questions.back().kind, std::string("folder"));
        QCOMPARE(q(b.h.prompter.questions.back().title), QString("Select Track Directory"));
        // Choosing a track path brings the page back to File Manager, even though the slot click
        // had switched away.
        QCOMPARE(b.tabs()->currentIndex(), 0);
        QCOMPARE(b.h.find<ui::FolderTree*>("folderTree")->folder(), q(other.string()));
        // The list now shows only the one copied file.
        QCOMPARE(b.list()->topLevelItemCount(), 1);
        QCOMPARE(q(ReadAppSettings(b.h.reg).trackPath), q(other.string()));

        // The jam check button and the pop-up's Advanced Track Settings name the examined track.
        QSignalSpy jam(b.tab(), &ui::FileManagerTab::jamCheckRequested);
        QSignalSpy advanced(b.tab(), &ui::FileManagerTab::advancedSettingsRequested);
        b.clickRow(other / "Jutland.dat");
        QTest::mouseClick(b.h.find<QPushButton*>("cmdJam"), Qt::LeftButton);
        b.h.action("mnuCCCarSetup")->trigger();
        QCOMPARE(jam.size(), 1);
        QCOMPARE(jam.at(0).at(0).toString(), q((other / "Jutland.dat").string()));
        QCOMPARE(advanced.size(), 1);
        QCOMPARE(advanced.at(0).at(0).toString(), q((other / "Jutland.dat").string()));
        // The pop-up menu shares the same action object that the main window exposes.
        QVERIFY(b.tab()->popupMenu()->actions().contains(b.h.action("mnuCCCarSetup")));
    }

    void clickingTheSelectedSlotRunsTheNodeClickAgain() {
        Browser b;
        b.dragRowTo(b.demo.trackFiles[0], b.nodePoint("t11"));
        b.clickNode("t12");
        // The click goes to another slot and back first, so t11 is freshly selected and its click
        // switches to tab 1.
        b.clickNode("t11");
        QCOMPARE(b.tabs()->currentIndex(), 1);
        b.clickTab(4);
        QCOMPARE(b.tabs()->currentIndex(), 4);
        // Clicking the already selected slot while another tab shows runs the node click again and
        // returns to tab 1.
        b.clickNode("t11");
        QCOMPARE(b.tabs()->currentIndex(), 1);
        // The Delete key empties the slot (asked first, answered Yes).
        QTest::keyClick(b.tree(), Qt::Key_Delete);
        // The slot goes back to its empty label and loses its track child.
        QCOMPARE(b.tree()->node("t11")->text(0), QString("Track 1"));
        QCOMPARE(b.tree()->node("t11")->childCount(), 0);
    }

    void disabledTabsCannotBeReachedAndSayTheyAreDisabled() {
        Browser b;
        QTabBar* bar = b.tabs()->tabBar();
        b.clickTab(1);
        // A click on the disabled tab 1 leaves the page on tab 0.
        QCOMPARE(b.tabs()->currentIndex(), 0);
        // Right arrow on the tab bar must pass over disabled tab 1.
        QTest::keyClick(bar, Qt::Key_Right);
        QVERIFY(b.tabs()->currentIndex() != 1);
        QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(tabs);
        // Tab 1 is reported as disabled to accessibility, and tab 3 as enabled.
        QVERIFY(tabs->child(1)->state().disabled);
        QVERIFY(!tabs->child(3)->state().disabled);
        // Assistive technology switches pages with a tab's Press action; a
        // disabled tab offers none and stays out of reach.
        QAccessibleActionInterface* performance = tabs->child(3)->actionInterface();
        QVERIFY(performance);
        QCOMPARE(performance->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        // Pressing tab 3 through its accessible action switches the page to it.
        performance->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(b.tabs()->currentIndex(), 3);
        QAccessibleActionInterface* trackData = tabs->child(1)->actionInterface();
        QVERIFY(trackData);
        // A disabled tab lists no actions, and pressing it anyway leaves the page on tab 3.
        QVERIFY(trackData->actionNames().isEmpty());
        trackData->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(b.tabs()->currentIndex(), 3);
    }

    void atTheSmallestSizeNothingOnTrackDataOrPerformanceEditIsClipped() {
        Browser b;
        // A slot is filled and clicked first so the Track Data page shows real content while it is
        // measured.
        b.dragRowTo(b.demo.trackFiles[0], b.nodePoint("t11"));
        b.clickNode("t11");
        QMainWindow* window = b.h.window.get();
        // The first size fits the screen (the offscreen screen is 800 x 600).
        const QSize available = window->screen()->availableGeometry().size();
        QVERIFY2(window->width() <= available.width() && window->height() <= available.height(),
                 qPrintable(QString("%1 x %2").arg(window->width()).arg(window->height())));
        // Small enough for a 1280 x 1024 screen at QT_SCALE_FACTOR=2 (640 x 512).
        QVERIFY2(
            window->minimumSizeHint().width() <= 640 && window->minimumSizeHint().height() <= 512,
            qPrintable(
                QString("%1 x %2").arg(window->minimumSizeHint().width()).arg(window->minimumSizeHint().height())));
        // The window is resized and shown at the screen's full size. The size check confirms its
        // minimum did not push it larger.
        window->resize(800, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->size(), QSize(800, 600));
        // Collects each visible label, line edit, button or scroll bar on the current page that is
        // smaller than it needs, and warns with the whole list. Example: a label 80x20 that needs
        // 120x20 is logged as "QLabel name 80x20 < 120x20".
        auto unclipped = [&](const char* page) {
            QStringList clipped;
            for (QWidget* w : b.tabs()->currentWidget()->findChildren<QWidget*>()) {
                // The scroll area's own bars are sized by the area.
                if (!w->isVisible() || w->parentWidget()->objectName().startsWith("qt_scrollarea")) continue;
                const bool text = qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) ||
                                  qobject_cast<QAbstractButton*>(w) || qobject_cast<QScrollBar*>(w);
                if (!text) continue;
                // A label that does not wrap also needs its size hint, because its minimum size
                // hint can be smaller than its text.
                QSize need = qobject_cast<QLabel*>(w) && !qobject_cast<QLabel*>(w)->wordWrap()
                                 ? w->minimumSizeHint().expandedTo(w->sizeHint())
                                 : w->minimumSizeHint();
                // A size fixed on purpose (the Laps arrows match the box) is no clipping.
                need = need.boundedTo(w->maximumSize());
                if (w->width() < need.width() || w->height() < need.height())
                    clipped << QString("%1 %2 %3x%4 < %5x%6")
                                   .arg(w->metaObject()->className(), w->objectName())
                                   .arg(w->width())
                                   .arg(w->height())
                                   .arg(need.width())
                                   .arg(need.height());
            }
            if (!clipped.isEmpty()) qWarning("%s: %s", page, qPrintable(clipped.join("; ")));
            return clipped.isEmpty();
        };
        QCOMPARE(b.tabs()->currentIndex(), 1);
        QVERIFY(unclipped("Track Data"));
        b.clickTab(3);
        QCOMPARE(b.tabs()->currentIndex(), 3);
        QVERIFY(unclipped("Performance Edit"));
    }

    void theLapsSpinnersUpArrowRaisesTheLaps() {
        Browser b;
        b.dragRowTo(b.demo.trackFiles[0], b.nodePoint("t11"));
        b.clickNode("t11");
        auto* spinner = b.h.find<QScrollBar*>("vscLaps");
        // The laps are typed back unchanged so that the spinner takes its value from the box
        // before it is clicked.
        const int laps = b.h.edit("txtLaps")->text().toInt();
        b.h.type("txtLaps", QString::number(laps));
        QCOMPARE(spinner->value(), laps);
        // Two pixels below the top edge is the bar's top arrow, which must raise the laps by one.
        // Three above the bottom is the other arrow, which lowers them back.
        QTest::mouseClick(spinner, Qt::LeftButton, {}, QPoint(spinner->width() / 2, 2));
        QCOMPARE(b.h.edit("txtLaps")->text(), QString::number(laps + 1));
        QTest::mouseClick(spinner, Qt::LeftButton, {}, QPoint(spinner->width() / 2, spinner->height() - 3));
        QCOMPARE(b.h.edit("txtLaps")->text(), QString::number(laps));
    }

    void performanceEditRightAndUpRaiseABar() {
        Browser b;
        b.clickTab(3);
        auto* bar = b.h.find<QScrollBar*>("hscWeight");
        // Focus is set first so the key clicks reach the bar.
        bar->setFocus();
        const int value = bar->value();
        // Right and Up each raise the value by one, and Left and Down each undo one step.
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->value(), value + 1);
        QTest::keyClick(bar, Qt::Key_Up);
        QCOMPARE(bar->value(), value + 2);
        QTest::keyClick(bar, Qt::Key_Left);
        QTest::keyClick(bar, Qt::Key_Down);
        QCOMPARE(bar->value(), value);
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include supplies the
// meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(FileManagerTest)
#include "test_file_manager.moc"
