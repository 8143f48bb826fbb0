// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs around GP2 driven from the window as a user drives them: the
// export and import dialogs (their results byte for byte against the command
// line tool), GP2Edit, the point editor and the restore points; and the
// window's own state: toolbar and menus, the season-changed mark, access keys.
#include "platform/ini_file.h"
#include "safety/restore_point.h"
#include "support/run_process.h"
#include "support/window_harness.h"
#include "ui/access_keys.h"
#include "ui/gui_arguments.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

using namespace lapforge;
using namespace lapforge::test;
namespace fs = std::filesystem;

namespace {

// Converts the standard strings that the INI readers and the command-line runs return, so that
// QCOMPARE can print both sides when a comparison fails.
QString q(const std::string& text) { return QString::fromStdString(text); }

// A small file the track reader takes for a GP2 track: it ends with a jam
// list ("...jam", a separator and the four checksum bytes).
std::string trackBytes(int n) {
    // The five trailing bytes are a NUL separator and the bytes 1 to 4. They are built with an
    // explicit length because the char-pointer constructor alone would stop at the embedded NUL
    // and drop the whole tail. For example, n = 3 gives "track 3 gamejams\t.jam" followed by those
    // five bytes, so each slot's file differs only in its number.
    return "track " + std::to_string(n) + " gamejams\\t.jam" + std::string("\0\x01\x02\x03\x04", 5);
}

// A season with all sixteen slots filled, written straight into its file.
fs::path fullSeason(const WindowHarness& h) {
    // The season file starts as a copy of Mall.lda from the application folder, so every section
    // and key the window expects exists before the slot values are overwritten.
    const fs::path season = h.dir / "full.lfs";
    fs::copy_file(h.ctx.appFolder / "Mall.lda", season);
    // Slots run from 1 to 16, and each one gets its own track file under tracks/ plus numbers
    // derived from n. For example, slot 5 gets Laps 35, Length 4005 and Ware 15005, so a value
    // read back from the wrong slot shows up at once.
    for (int n = 1; n <= 16; ++n) {
        const std::string section = trackSection(n);
        const fs::path track = h.dir / "tracks" / ("t" + std::to_string(n) + ".dat");
        writeFile(track, trackBytes(n));
        writeProfileString(section, "TPath", track.string(), season);
        writeProfileString(section, "Name", "Race " + std::to_string(n), season);
        writeProfileString(section, "Country", "Land " + std::to_string(n), season);
        writeProfileString(section, "Adjective", "Landish", season);
        writeProfileString(section, "Laps", std::to_string(30 + n), season);
        writeProfileString(section, "Length", std::to_string(4000 + n), season);
        writeProfileString(section, "Ware", std::to_string(15000 + n), season);
    }
    // Points are stored as two digits per place: this string gives 20, 16, 14, 12, 10, 8, 6, 5, 4,
    // 3, 2 and 1 to the first twelve places and 00 to every place after them.
    writeProfileString("Misc", "Point", "2016141210080605040302010000000000000000000000000000", season);
    return season;
}

std::map<std::string, std::string> cliEnv(const WindowHarness& h) {
    // The command-line runs get their own registry location under the test folder, so they neither
    // read nor change the settings that the window under test uses.
    return {{"LAPFORGE_REGISTRY", (h.dir / "cliregistry").string()}};
}

// The args vector is taken by value so that the application-folder and GP2 options can be put in
// front of the caller's command without touching the caller's list.
ProcessResult cli(const WindowHarness& h, const fs::path& gp2, std::vector<std::string> args) {
    // The options are inserted at the front, so the command name and its flags follow them. An
    // export call therefore runs as "--app-folder <dir>/cliapp --gp2 <folder> export ...".
    args.insert(args.begin(), {"--app-folder", (h.dir / "cliapp").string(), "--gp2", gp2.string()});
    fs::create_directories(h.dir / "cliapp");
    // The command line gets its own application folder, and Mall.lda is copied into it only on the
    // first call. A second call within the same test therefore does not fail on copy_file, which
    // refuses to overwrite an existing target by default.
    if (!fs::exists(h.dir / "cliapp/Mall.lda")) fs::copy_file(h.ctx.appFolder / "Mall.lda", h.dir / "cliapp/Mall.lda");
    return runCli(args, cliEnv(h));
}

// Every file of GP2 that an export may change.
std::vector<fs::path> gp2Files(const fs::path& folder) {
    // gp2.exe and the game-state file come first, and the sixteen circuit files follow in slot
    // order. Both installations therefore produce lists whose entries match index by index.
    std::vector<fs::path> files = {"gp2.exe", "f1gstate.sav"};
    for (int n = 1; n <= 16; ++n)
        files.push_back(fs::path("Circuits") / ((n < 10 ? "f1ct0" : "f1ct") + std::to_string(n) + ".dat"));
    for (fs::path& f : files) f = folder / f;
    return files;
}

// The events pending (a dialog closed with WA_DeleteOnClose goes away).
void settle() {
    // Deferred deletions are sent explicitly first, because processEvents by itself does not run
    // them. Without this step, a dialog closed earlier could still be found by findChildren.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A click with the mouse: on a check box's indicator, else in the middle.
void click(QAbstractButton* button) {
    QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
    // The middle of a check box can fall on its caption. An x of 6 at half the height lands on the
    // indicator at the left edge, the way a user ticks the box. Every other button is clicked in
    // the middle of its rectangle.
    const QPoint at = qobject_cast<QCheckBox*>(button) ? QPoint(6, button->height() / 2) : button->rect().center();
    // A failing visibility check records the failure and returns from this helper before the click
    // is sent, so a hidden button is never clicked.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

// Looks up a named child of the given type anywhere below the parent.
template <typename T>
T child(QWidget* parent, const QString& name) {
    T widget = parent->findChild<T>(name);
    // A missing control ends the whole test run through qFatal. QVERIFY cannot be used here
    // because it returns without a value, and this function must return the widget.
    if (!widget) qFatal("no control named %s", qPrintable(name));
    return widget;
}

// Settles pending events first, so that a dialog closed by the previous step is already gone or
// hidden. Of all dialogs with the given object name, only a visible one counts.
QDialog* openDialog(const WindowHarness& h, const char* name) {
    settle();
    for (QDialog* d : h.window->findChildren<QDialog*>(QString::fromLatin1(name)))
        if (d->isVisible()) return d;
    // qFatal does not return, so the function needs no return statement after the loop.
    qFatal("no open dialog %s", name);
}

// Every control of a dialog has a name a screen reader can say.
void verifyAccessibleNames(QDialog* dialog) {
    // The check covers buttons, line edits and item views. A header view is an item view too, but
    // it is skipped because it is part of a tree or table and not a control of its own.
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             (qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QHeaderView*>(w));
        if (!control) continue;
        // On failure the message names both the dialog and the control, for example "frmExport:
        // chkWare".
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(dialog->objectName() + ": " + w->objectName()));
    }
}

// A GP2Edit patch program: the marker and the given presence bytes.
fs::path patchFile(const WindowHarness& h, const std::vector<std::pair<std::size_t, char>>& sections) {
    // The patch file is 49300 zero bytes with a fixed marker written at offset 45444. The marker
    // replaces exactly 12 bytes, the length of the marker text.
    std::string bytes(49300, '\0');
    bytes.replace(45444, 12, "Quorbelindra");
    // Each pair sets one byte at its offset. Offsets that are not listed stay zero, so the test
    // chooses exactly which sections the patch contains.
    for (const auto& [offset, value] : sections) bytes[offset] = value;
    // Every call writes the same path, so a second patch file replaces the first one.
    const fs::path file = h.dir / "patch.exe";
    writeFile(file, bytes);
    return file;
}

}  // namespace

// Each slot builds its own WindowHarness, so no test depends on files, settings or dialogs left
// behind by another test.
class Gp2DialogsTest : public QObject {
    Q_OBJECT

private slots:
    // The track set for GP2Lap, ticked in the dialog, writes what
    // `export --gp2lap` writes: gp2lap.cfg and the copies in LFTRACKS, with
    // GP2's circuit files untouched.
    void gp2LapTrackSetFromTheWindowWritesWhatTheCommandLineWrites() {
        // Two installations are compared: the harness's own GP2 folder, driven through the window,
        // and gp2cli, driven by the command line.
        WindowHarness h;
        const fs::path season = fullSeason(h);
        makeGp2Fixture(h.dir / "gp2cli");
        // Both installations get the same gp2lap.exe, so they are identical before either export
        // runs.
        for (const fs::path& gp2 : {h.gp2Folder(), h.dir / "gp2cli"}) writeFile(gp2 / "gp2lap.exe", "GP2Lap");
        const std::string circuitBefore = readFile(h.gp2Folder() / "Circuits/f1ct01.dat");
        QVERIFY(h.start({season.string()}));
        h.action("mnuExport")->trigger();
        QDialog* dialog = openDialog(h, "frmExport");
        verifyAccessibleNames(dialog);
        auto* catchInfos = child<QCheckBox*>(dialog, "chkCatchTrackInfos");
        // The GP2Lap box starts unticked, and the box that catches track infos stays disabled
        // until GP2Lap is ticked.
        QVERIFY(!child<QCheckBox*>(dialog, "chkGP2Lap")->isChecked());
        QVERIFY(!catchInfos->isEnabled());
        QCOMPARE(dialog->windowTitle(), QString("Export To GP2"));
        click(child<QCheckBox*>(dialog, "chkGP2Lap"));
        QVERIFY(catchInfos->isEnabled());
        // The tick lasts to the next export: the title shows it.
        QCOMPARE(dialog->windowTitle(), QString("Export To GP2 - GP2Lap track set"));
        // Ticking GP2Lap also ticks the track-info box.
        QVERIFY(catchInfos->isChecked());
        // Select/Deselect All leaves the way the tracks are written alone.
        click(child<QCheckBox*>(dialog, "chkAll"));
        click(child<QCheckBox*>(dialog, "chkAll"));
        // Clicking Select/Deselect All twice must not clear GP2Lap.
        QVERIFY(child<QCheckBox*>(dialog, "chkGP2Lap")->isChecked());
        // Each of these four boxes is clicked once after the double All click, and each slot box
        // is clicked once as well. The export command below asks for the track, names, laps and
        // length without --slots, and all of its output must match this export byte for byte.
        for (const char* kind : {"chkTheTrack", "chkTrackName", "chkLap", "chkTrackLength"})
            click(child<QCheckBox*>(dialog, kind));
        for (int i = 0; i < 16; ++i) click(child<QCheckBox*>(dialog, QStringLiteral("chkTrack(%1)").arg(i)));
        click(child<QPushButton*>(dialog, "cmdExport"));
        QVERIFY(!dialog->isVisible());
        // There was no gp2lap.cfg: the note says a new one was written.
        QCOMPARE(h.prompter.messages.size(), std::size_t(1));
        QVERIFY(q(h.prompter.messages[0].text).contains("a new one was written"));

        ProcessResult r =
            cli(h, h.dir / "gp2cli",
                {"export", season.string(), "--gp2lap", "--track", "--names", "--laps", "--length", "--no-run"});
        QVERIFY2(r.status == 0, r.err.c_str());
        // With GP2Lap, the tracks go to LFTRACKS and gp2lap.cfg, so GP2's own circuit file for
        // slot 1 must keep its original content.
        QCOMPARE(readFile(h.gp2Folder() / "Circuits/f1ct01.dat"), circuitBefore);
        QCOMPARE(q(readFile(h.gp2Folder() / "gp2lap.cfg")), q(readFile(h.dir / "gp2cli" / "gp2lap.cfg")));
        const auto gui = gp2Files(h.gp2Folder()), byCli = gp2Files(h.dir / "gp2cli");
        // Every file an export may change is compared byte for byte between the two installations,
        // and a failure names the file.
        for (std::size_t i = 0; i < gui.size(); ++i)
            QVERIFY2(readAllBytes(gui[i]) == readAllBytes(byCli[i]), qPrintable(q(gui[i].string())));
        std::vector<std::string> copies, cliCopies;
        // Each copy is recorded as "name=content", so one comparison checks both the file names
        // and their content.
        for (const auto& e : fs::directory_iterator(h.gp2Folder() / "LFTRACKS"))
            copies.push_back(e.path().filename().string() + "=" + readFile(e.path()));
        for (const auto& e : fs::directory_iterator(h.dir / "gp2cli" / "LFTRACKS"))
            cliCopies.push_back(e.path().filename().string() + "=" + readFile(e.path()));
        // Both lists are sorted because directory_iterator gives no particular order.
        std::sort(copies.begin(), copies.end());
        std::sort(cliCopies.begin(), cliCopies.end());
        // A non-empty list makes sure the equality below is not met by two empty folders.
        QVERIFY(!copies.empty());
        QVERIFY(copies == cliCopies);
    }

    void exportFromTheWindowWritesWhatTheCommandLineWrites() {
        WindowHarness h;
        const fs::path season = fullSeason(h);
        // Starting with the season path opens that season instead of an untitled one.
        QVERIFY(h.start({season.string()}));
        h.action("mnuExport")->trigger();
        QDialog* dialog = openDialog(h, "frmExport");
        QCOMPARE(dialog->windowTitle(), QString("Export To GP2"));
        verifyAccessibleNames(dialog);
        // The initial ticks, and the two boxes in red bold.
        const struct {
            const char* name;
            const char* caption;
            bool ticked;
        } boxes[] = {{"chkTheTrack", "Track", true},
                     {"chkTrackName", "Track Name/Country", true},
                     {"chkLap", "Lap Data", true},
                     {"chkTrackLength", "Track Length", true},
                     {"chkWare", "Tyre Wear", false},
                     {"chkTimes", "Lap Times", false},
                     {"chkPicture", "Menu Pictures", false},
                     {"chkPoint", "Points", false},
                     {"chkSettings", "GP2 Settings", false},
                     {"chkDosPath", "GP2Edit File", false},
                     {"chkAll", "Select/Deselect All", false}};
        // The loop checks each box's caption and whether it is ticked when the dialog opens. Only
        // the four track-data kinds start ticked.
        for (const auto& b : boxes) {
            auto* box = child<QCheckBox*>(dialog, b.name);
            QCOMPARE(box->text(), QString(b.caption));
            QCOMPARE(box->isChecked(), b.ticked);
        }
        // Only the two kinds that replace GP2's own files are bold red. Lap Data is checked below
        // as a plain box in contrast.
        for (const char* red : {"chkTheTrack", "chkTrackName"}) {
            auto* box = child<QCheckBox*>(dialog, red);
            QVERIFY(box->font().bold());
            QCOMPARE(box->palette().color(QPalette::WindowText), QColor(Qt::red));
        }
        QVERIFY(!child<QCheckBox*>(dialog, "chkLap")->font().bold());
        // Every kind of data sits in the frame "Track Data", top to bottom in
        // this order, and a line under them says what red means.
        auto* frame = child<QGroupBox*>(dialog, "fraTrackData");
        QCOMPARE(frame->title(), QString("Track Data"));
        // Starting at -1 lets the first box pass the check at any y of 0 or more. Each later box
        // must sit strictly lower than the one before it, which pins the top-to-bottom order.
        int lastY = -1;
        for (const char* name : {"chkTheTrack", "chkTrackName", "chkLap", "chkTrackLength", "chkWare", "chkTimes",
                                 "chkPicture", "chkPoint", "chkSettings", "chkDosPath"}) {
            auto* box = child<QCheckBox*>(dialog, name);
            QVERIFY2(frame->isAncestorOf(box), name);
            // Each box's geometry must lie inside the frame's rectangle, so no box spills outside
            // the frame.
            QVERIFY2(frame->rect().contains(box->geometry()), name);
            QVERIFY2(box->y() > lastY, name);
            lastY = box->y();
        }
        const QString redNote(
            "Red: replaces GP2's own circuit files and track names (Restore GP2 Files puts them back).");
        QCOMPARE(child<QLabel*>(dialog, "lblRedNote")->text(), redNote);
        QVERIFY(frame->isAncestorOf(child<QLabel*>(dialog, "lblRedNote")));
        // The Track box's tooltip repeats the red note word for word.
        QCOMPARE(child<QCheckBox*>(dialog, "chkTheTrack")->toolTip(), redNote);
        for (int i = 0; i < 16; ++i) {
            auto* slot = child<QCheckBox*>(dialog, QStringLiteral("chkTrack(%1)").arg(i));
            // Slot boxes are numbered from 0 but captioned from 1: chkTrack(0) reads "Track 1".
            QCOMPARE(slot->text(), QStringLiteral("Track %1").arg(i + 1));
            QVERIFY(slot->isChecked());
        }
        // The game-state note is hidden because the harness's installation has f1gstate.sav.
        // GP2Edit File stays disabled because no patch file is attached.
        QVERIFY(!child<QLabel*>(dialog, "lblNote")->isVisible());
        QVERIFY(!child<QCheckBox*>(dialog, "chkDosPath")->isEnabled());

        click(child<QCheckBox*>(dialog, "chkWare"));
        click(child<QCheckBox*>(dialog, "chkPoint"));
        // chkTrack(1) is slot 2, so slot 2 is the only slot left out. That is why the command
        // line's --slots list below skips 2.
        click(child<QCheckBox*>(dialog, "chkTrack(1)"));
        click(child<QPushButton*>(dialog, "cmdExport"));
        QVERIFY(!dialog->isVisible());
        // An export that needs no message finishes with nothing shown to the user.
        QVERIFY(h.prompter.messages.empty());
        // Nothing needed DOS: no batch file was started.
        QCOMPARE(h.shell.started.size(), std::size_t(0));

        // The export made exactly one restore point, and the status bar names its id.
        const std::vector<RestorePoint> points = ListRestorePoints(h.ctx);
        QCOMPARE(points.size(), std::size_t(1));
        QVERIFY2(h.window->statusBar()->currentMessage().contains(q("Restore point " + points[0].id + " made")),
                 qPrintable(h.window->statusBar()->currentMessage()));

        // The same export by the command line into a second, identical installation.
        makeGp2Fixture(h.dir / "gp2cli");
        // These flags mirror the window's ticks: the four default kinds, plus tyre wear and
        // points, for every slot except 2.
        ProcessResult r = cli(h, h.dir / "gp2cli",
                              {"export", season.string(), "--track", "--names", "--laps", "--length", "--ware",
                               "--points", "--slots", "1,3,4,5,6,7,8,9,10,11,12,13,14,15,16", "--no-run"});
        QVERIFY2(r.status == 0, r.err.c_str());
        const auto gui = gp2Files(h.gp2Folder()), byCli = gp2Files(h.dir / "gp2cli");
        for (std::size_t i = 0; i < gui.size(); ++i) {
            QVERIFY2(readAllBytes(gui[i]) == readAllBytes(byCli[i]), qPrintable(q(gui[i].string())));
        }
        // Slot 1 was written, so GP2's first circuit file now holds the season's track bytes. Slot
        // 2 was unticked, so its circuit file does not.
        QCOMPARE(q(readFile(h.gp2Folder() / "Circuits/f1ct01.dat")), q(trackBytes(1)));
        QVERIFY(readFile(h.gp2Folder() / "Circuits/f1ct02.dat") != trackBytes(2));

        // Shown again, the dialog keeps the ticks of the run.
        h.action("Export")->trigger();
        dialog = openDialog(h, "frmExport");
        QVERIFY(child<QCheckBox*>(dialog, "chkWare")->isChecked());
        QVERIFY(!child<QCheckBox*>(dialog, "chkTrack(1)")->isChecked());
        click(child<QPushButton*>(dialog, "cmdCancel"));
        QVERIFY(!dialog->isVisible());
    }

    void importReadsBackWhatTheCommandLineReads() {
        WindowHarness h;
        const fs::path season = fullSeason(h);
        QVERIFY(h.start({season.string()}));
        // The slot is selected before the import, so the check below can show that it stays
        // current after the import.
        h.click("t13");
        h.action("mnuImport")->trigger();
        // An unchanged season goes straight to the dialog without asking whether to save.
        QVERIFY(h.prompter.messages.empty());  // the season was not changed: no save question
        QDialog* dialog = openDialog(h, "frmImport");
        QCOMPARE(dialog->windowTitle(), QString("Import From GP2"));
        verifyAccessibleNames(dialog);
        const struct {
            const char* name;
            const char* caption;
            bool ticked;
        } boxes[] = {{"chkTrackName", "Track Name", true},     {"chkLap", "Lap Data", true},
                     {"chkTrackLength", "Track Length", true}, {"chkWare", "Tyre Wear", true},
                     {"chkPoint", "Point Data", true},         {"chkTime", "Lap Times", false},
                     {"chkSettings", "GP2 Settings", false},   {"chkAll", "Select/Deselect All", false}};
        // In the import dialog, Lap Times and GP2 Settings start unticked, and every other kind
        // starts ticked.
        for (const auto& b : boxes) {
            QCOMPARE(child<QCheckBox*>(dialog, b.name)->text(), QString(b.caption));
            QCOMPARE(child<QCheckBox*>(dialog, b.name)->isChecked(), b.ticked);
        }
        QVERIFY(child<QCheckBox*>(dialog, "chkTime")->isEnabled());
        click(child<QPushButton*>(dialog, "cmdImport"));
        QVERIFY(!dialog->isVisible());
        // The caption keeps the "[*]" placeholder for the modified mark, so the season is still
        // shown without a file name.
        QCOMPARE(h.window->windowTitle(), QString("GP2 Lapforge v1.4[*]"));
        // The selected node's text is the slot number, a dot and the name now in the working
        // copy's Track 3 section.
        QCOMPARE(h.node("t13")->text(0),
                 q("3. " + h.ctx.misc.ReadINI("Track 3", "Name", h.window->document().WorkingCopy)));
        QVERIFY(h.window->document().isChanged());

        const fs::path out = h.dir / "cli-import.lfs";
        // The command line imports the same GP2 folder into a separate file. Every slot key and
        // the points are then compared with what the window wrote to its working copy.
        ProcessResult r = cli(h, h.gp2Folder(), {"import", out.string()});
        QVERIFY2(r.status == 0, r.err.c_str());
        const fs::path wc = h.window->document().WorkingCopy;
        for (int n = 1; n <= 16; ++n) {
            for (const char* key : {"Name", "TPath", "Country", "Adjective", "Laps", "Length", "Ware"}) {
                QCOMPARE(q(h.ctx.misc.ReadINI(trackSection(n), key, wc)),
                         q(h.ctx.misc.ReadINI(trackSection(n), key, out)));
            }
        }
        QCOMPARE(q(h.ctx.misc.ReadINI("Misc", "Point", wc)), q(h.ctx.misc.ReadINI("Misc", "Point", out)));
        // Slot 3 stayed current and shows what was read.
        QCOMPARE(h.edit("txtName")->text(), q(h.ctx.misc.ReadINI("Track 3", "Name", out)));
    }

    void importNeedsATickAndItsSaveAsksForTheNameBeforeCopying() {
        WindowHarness h;
        QVERIFY(h.start());
        h.action("mnuImport")->trigger();
        QDialog* dialog = openDialog(h, "frmImport");
        auto* import = child<QPushButton*>(dialog, "cmdImport");
        auto* all = child<QCheckBox*>(dialog, "chkAll");
        // The Import button follows the ticks. It is enabled while at least one box is ticked:
        // after All ticks everything, after one box alone, and at the start.
        QVERIFY(import->isEnabled());
        click(all);  // every box
        QVERIFY(import->isEnabled());
        click(all);  // none
        // Clicking All a second time clears every box, which disables Import.
        QVERIFY(!import->isEnabled());
        click(child<QCheckBox*>(dialog, "chkPoint"));
        QVERIFY(import->isEnabled());
        click(child<QCheckBox*>(dialog, "chkPoint"));
        QVERIFY(!import->isEnabled());
        click(all);
        click(import);
        QVERIFY(!dialog->isVisible());
        // After an import the document is flagged as holding imported tracks. That flag makes Save
        // ask for a track folder as well.
        QVERIFY(h.window->document().ImportedTracks);

        // The name comes first: cancelled there, nothing is copied.
        const fs::path tracks = h.dir / "my tracks";
        fs::create_directories(tracks);
        h.prompter.questions.clear();
        // The answers are queued in order for the prompter: OK to the first question, no file name
        // (the save dialog is cancelled), and then the tracks folder.
        h.prompter.answers = {Answer::OK};
        h.prompter.saveFiles = {std::nullopt};
        h.prompter.folders = {tracks};
        h.action("mnuSave")->trigger();
        // Only the save question was asked. Cancelling the name ends Save before the folder
        // question, so no file is copied and the imported flag stays set.
        QCOMPARE(h.prompter.questions.size(), std::size_t(1));
        QCOMPARE(q(h.prompter.questions[0].kind), QString("save"));
        QVERIFY(fs::is_empty(tracks));
        QVERIFY(h.window->document().ImportedTracks);
        QCOMPARE(h.window->windowTitle(), QString("GP2 Lapforge v1.4[*]"));

        h.prompter.questions.clear();
        h.prompter.answers = {Answer::OK};
        // The name is given without an extension, and the season is saved as Imported.lfs.
        h.prompter.saveFiles = {h.dir / "Imported"};
        h.prompter.folders = {tracks};
        h.action("mnuSave")->trigger();
        // This time the name comes first and the folder second, the tracks are copied, and the
        // imported flag is cleared.
        QCOMPARE(h.prompter.questions.size(), std::size_t(2));
        QCOMPARE(q(h.prompter.questions[0].kind), QString("save"));
        QCOMPARE(q(h.prompter.questions[1].kind), QString("folder"));
        QVERIFY(!fs::is_empty(tracks));
        QVERIFY(fs::exists(h.dir / "Imported.lfs"));
        QVERIFY(!h.window->document().ImportedTracks);
        // The caption now names the saved file in brackets before the modified placeholder.
        QCOMPARE(h.window->windowTitle(), QString("GP2 Lapforge v1.4 [Imported.lfs][*]"));
    }

    // A file gp2lap.cfg names that the import does not take is named in a
    // message once the import is done; the slot names GP2's own circuit.
    void importSaysWhichFilesOfGp2LapCfgItDidNotTake() {
        WindowHarness h;
        const fs::path season = fullSeason(h);
        // A valid track file is placed outside the GP2 folder, and LFTRACKS gets a file that is no
        // track. gp2lap.cfg then names both, with relative paths and CRLF line ends.
        writeFile(h.dir / "outside" / "secret.dat", trackBytes(1));
        writeFile(h.gp2Folder() / "LFTRACKS" / "README.DAT", "no track at all");
        writeFile(h.gp2Folder() / "gp2lap.cfg",
                  "[Track Files]\r\nf1ct01 = \"..\\outside\\secret.dat\"\r\n"
                  "f1ct02 = \"LFTRACKS\\README.DAT\"\r\n");
        QVERIFY(h.start({season.string()}));
        h.action("mnuImport")->trigger();
        QDialog* dialog = openDialog(h, "frmImport");
        click(child<QPushButton*>(dialog, "cmdImport"));
        QVERIFY(!dialog->isVisible());

        // Both refusals arrive in a single message, one line per slot, shown after the import has
        // finished.
        QCOMPARE(h.prompter.messages.size(), std::size_t{1});
        QCOMPARE(q(h.prompter.messages[0].text),
                 q("The import is done, but:\nTrack 1: gp2lap.cfg names ..\\outside\\secret.dat, which lies outside "
                   "the GP2 folder: it was not taken; the slot names GP2's own circuit file.\nTrack 2: gp2lap.cfg "
                   "names LFTRACKS\\README.DAT, which is not a GP2 track file: it was not taken; the slot names "
                   "GP2's own circuit file."));
        const fs::path wc = h.window->document().WorkingCopy;
        // The refused slot 1 points to GP2's own circuit file instead of the file that gp2lap.cfg
        // names.
        QCOMPARE(q(h.ctx.misc.ReadINI("Track 1", "TPath", wc)),
                 q((h.gp2Folder() / "Circuits" / "f1ct01.dat").string()));
    }

    void selectAllAndTheNoteWithoutGameState() {
        WindowHarness h;
        // Without the game-state file, the note about it appears and the boxes that need it are
        // disabled.
        fs::remove(h.gp2Folder() / "f1gstate.sav");
        QVERIFY(h.start());
        h.action("mnuExport")->trigger();
        QDialog* dialog = openDialog(h, "frmExport");
        auto* note = child<QLabel*>(dialog, "lblNote");
        QVERIFY(note->isVisible());
        QVERIFY(note->text().contains("f1gstate.sav"));
        auto* times = child<QCheckBox*>(dialog, "chkTimes");
        auto* settings = child<QCheckBox*>(dialog, "chkSettings");
        QVERIFY(!times->isEnabled());
        QVERIFY(!settings->isEnabled());
        auto* all = child<QCheckBox*>(dialog, "chkAll");
        // The GP2Lap boxes say how the tracks are written, not what: they are
        // not part of Select/Deselect All.
        QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
        // The boxes in the fraGP2Lap frame are removed from the list, because Select/Deselect All
        // does not touch them.
        boxes.removeIf([](QCheckBox* b) { return b->parentWidget()->objectName() == "fraGP2Lap"; });
        // 27 = ten data kinds, plus Select/Deselect All, plus sixteen slot boxes.
        QCOMPARE(boxes.size(), qsizetype(27));
        // Counts the ticked boxes among the 27, including All itself.
        auto count = [&] {
            return static_cast<qsizetype>(
                std::count_if(boxes.begin(), boxes.end(), [](QCheckBox* b) { return b->isChecked(); }));
        };
        // Ticks every box the user can tick and itself; a disabled box (the
        // game-state boxes, GP2Edit File without a patch file) is never ticked.
        const qsizetype disabled = std::count_if(boxes.begin(), boxes.end(),
                                                 [](QCheckBox* b) { return !b->isEnabled(); });
        // At least the two game-state boxes are disabled. GP2Edit File, checked next, is disabled
        // as well because no patch is attached.
        QVERIFY(disabled >= 2);
        QVERIFY(!child<QCheckBox*>(dialog, "chkDosPath")->isEnabled());
        click(all);
        // One click of All ticks exactly the enabled boxes, All among them. The loop below checks
        // each box's tick against whether it is enabled.
        QCOMPARE(count(), boxes.size() - disabled);
        for (QCheckBox* b : boxes) QCOMPARE(b->isChecked(), b->isEnabled());
        // Unticking one box unticks All without changing the others, and ticking it again ticks
        // All again.
        click(child<QCheckBox*>(dialog, "chkLap"));  // another box only recomputes "all"
        QVERIFY(!all->isChecked());
        click(child<QCheckBox*>(dialog, "chkLap"));
        QVERIFY(all->isChecked());
        click(all);  // clears everything
        QCOMPARE(count(), qsizetype(0));
        click(child<QPushButton*>(dialog, "cmdCancel"));
        // Shown again: the next click ticks again.
        h.action("mnuExport")->trigger();
        // The All box was left cleared when the dialog was cancelled, so its first click after
        // reopening ticks every enabled box again.
        click(all);
        QCOMPARE(count(), boxes.size() - disabled);
        // The disabled game-state boxes are left out: nothing reaches DOS.
        for (int i = 1; i < 16; ++i) click(child<QCheckBox*>(dialog, QStringLiteral("chkTrack(%1)").arg(i)));
        for (const char* off : {"chkTheTrack", "chkTrackName", "chkPicture"}) click(child<QCheckBox*>(dialog, off));
        click(child<QPushButton*>(dialog, "cmdExport"));
        // The export neither creates f1gstate.sav nor starts a batch file.
        QVERIFY(!fs::exists(h.gp2Folder() / "f1gstate.sav"));
        QCOMPARE(h.shell.started.size(), std::size_t(0));
    }

    void gp2EditListClosesAndRemoves() {
        WindowHarness h;
        QVERIFY(h.start());
        // Four presence bytes are set. The list below shows the counts 3 and 12 that were given as
        // values.
        const fs::path patch = patchFile(h, {{49192, 1}, {49199, 1}, {49182, 3}, {49167, 12}});
        h.prompter.openFiles.push_back(patch);
        auto* toolbar = h.find<QToolBar*>("Toolbar1");
        // The GP2Exe action's toolbar button opens the dialog, and the queued open-file answer
        // supplies the patch.
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(h.action("GP2Exe")));
        QVERIFY(button && button->isEnabled());
        // The window is shown so that the toolbar button is visible, which click() requires.
        h.window->show();
        click(button);
        QDialog* dialog = openDialog(h, "frmGP2Edit");
        // The attached patch is named.
        QCOMPARE(dialog->windowTitle(), QString("GP2 Edit - patch.exe"));
        QCOMPARE(child<QLabel*>(dialog, "lblPatch")->text(), "Patch: " + q(patch.string()));
        verifyAccessibleNames(dialog);
        auto* list = child<QTreeWidget*>(dialog, "lstGP2Edit");
        QCOMPARE(list->headerItem()->text(0), QString("Data"));
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            texts << list->topLevelItem(i)->text(0);
            QCOMPARE(list->topLevelItem(i)->checkState(0), Qt::Checked);
        }
        // The entries appear in this order and all start ticked. The asterisk on Menu Helmets
        // refers to the note label checked below.
        QCOMPARE(texts.join('|'), QString("Team Data|Points Data|*Menu Helmets (3)|JAM Files (12)"));
        auto* note = child<QLabel*>(dialog, "Label1");
        QVERIFY(note->isVisible());
        QVERIFY(note->text().startsWith("* If you export menu pictures with gp2hipic"));
        // The dialog height is a fixed value while the note is shown. It is compared with the
        // shorter height at the end of the test.
        QCOMPARE(dialog->height(), 5985 / 15);

        // Untick "Points Data" with the mouse and the space bar, then Close.
        QTreeWidgetItem* points = list->topLevelItem(1);
        // The item is clicked with the mouse and then Space is pressed on the list. Together they
        // leave "Points Data" unchecked.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(points).center());
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(points->checkState(0), Qt::Unchecked);
        click(child<QPushButton*>(dialog, "cmdClose"));
        const fs::path wc = h.window->document().WorkingCopy;
        // The key keeps its blank: "PD " and a line end.
        const std::string text = readFile(wc);
        // The search finds the Exe key at the start of a line. "\nExe=PD " is 8 characters long,
        // so text[at + 8] is the first character after the trailing blank, and it must be a line
        // end.
        const std::size_t at = text.find("\nExe=PD ");
        QVERIFY(at != std::string::npos);
        QVERIFY(text[at + 8] == '\r' || text[at + 8] == '\n');
        // Close stores the patch path and the ticks in the working copy and marks the season
        // changed.
        QCOMPARE(q(h.ctx.misc.ReadINI("Misc", "ExePath", wc)), q(patch.string()));
        QVERIFY(h.window->document().isChanged());

        // Shown again with the same ticks; Remove detaches the file.
        click(button);
        dialog = openDialog(h, "frmGP2Edit");
        list = child<QTreeWidget*>(dialog, "lstGP2Edit");
        // Reopening reads the stored ticks back: Team Data is still checked and Points Data is
        // not.
        QCOMPARE(list->topLevelItem(0)->checkState(0), Qt::Checked);
        QCOMPARE(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
        // Remove clears both the path and the tick key, and each then reads back as an empty
        // string.
        click(child<QPushButton*>(dialog, "cmdDelete"));
        QCOMPARE(q(h.ctx.misc.ReadINI("Misc", "ExePath", wc)), QString(""));
        QCOMPARE(q(h.ctx.misc.ReadINI("Misc", "Exe", wc)), QString(""));

        // Without the menu-helmet section the note stays hidden and the dialog short.
        h.prompter.openFiles.push_back(patchFile(h, {{49192, 1}}));
        click(button);
        dialog = openDialog(h, "frmGP2Edit");
        QVERIFY(!child<QLabel*>(dialog, "Label1")->isVisible());
        // Without the note, the dialog is shorter than the height checked earlier.
        QCOMPARE(dialog->height(), 5160 / 15);
        click(child<QPushButton*>(dialog, "cmdClose"));
    }

    void pointEditorPresetsAndLimits() {
        WindowHarness h;
        QVERIFY(h.start());
        const fs::path wc = h.window->document().WorkingCopy;
        // The working copy gets three places written as two-digit pairs, "100703", so the editor
        // must show 10, 7 and 3. Places after the third have no digits and their boxes stay empty.
        h.ctx.misc.WriteINI("Misc", "Point", "100703", wc);
        h.action("mnuPoint")->trigger();
        QDialog* dialog = openDialog(h, "frmPoint");
        QCOMPARE(dialog->windowTitle(), QString("Point Editor"));
        verifyAccessibleNames(dialog);
        auto box = [&](int i) { return child<QLineEdit*>(dialog, QStringLiteral("txtPoint(%1)").arg(i)); };
        QCOMPARE(box(0)->text(), QString("10"));
        QCOMPARE(box(1)->text(), QString("7"));
        QCOMPARE(box(2)->text(), QString("3"));
        QCOMPARE(box(3)->text(), QString(""));
        QCOMPARE(child<QLabel*>(dialog, "lblPoint(0)")->text(), QString("1st"));
        // Places are labelled from 1st, and the last box, index 25, is the 26th place. That box's
        // accessible name is its label.
        QCOMPARE(child<QLabel*>(dialog, "lblPoint(25)")->text(), QString("26th"));
        QCOMPARE(box(25)->accessibleName(), QString("26th"));
        // Three columns: 1-9, 10-18, 19-26.
        QCOMPARE(box(9)->y(), box(0)->y());
        QCOMPARE(box(18)->y(), box(0)->y());
        QVERIFY(box(9)->x() > box(8)->x());
        QVERIFY(box(18)->x() > box(17)->x());
        QCOMPARE(box(8)->x(), box(0)->x());
        QCOMPARE(box(25)->x(), box(18)->x());

        QVERIFY(!h.window->document().isChanged());
        // The F1 preset fills the boxes at once and marks the season changed, but the points key
        // keeps its old value until Save.
        click(child<QPushButton*>(dialog, "cmdF1"));
        QVERIFY(h.window->document().isChanged());
        QCOMPARE(box(0)->text(), QString("10"));
        // The F1 preset gives 1 point to the 6th place (index 5) and 0 to the 7th.
        QCOMPARE(box(5)->text(), QString("1"));
        QCOMPARE(box(6)->text(), QString("0"));
        QCOMPARE(q(h.ctx.misc.ReadINI("Misc", "Point", wc)), QString("100703"));  // only Save stores

        // What is typed stays as typed; Save refuses what is no whole number from 0 to 99.
        const struct {
            const char* typed;
            const char* message;
        } refused[] = {
            {"100", "The points of 5th place, \"100\", are not a whole number from 0 to 99."},
            {"7.5", "The points of 5th place, \"7.5\", are not a whole number from 0 to 99."},
            {"-1", "The points of 5th place, \"-1\", are not a whole number from 0 to 99."},
            {"1x2", "The points of 5th place, \"1x2\", are not a whole number from 0 to 99."},
            {"", "The points of 5th place are missing: type a whole number from 0 to 99."},
        };
        // Selects the box's text first, so typing replaces it. Empty text is typed as a Delete key
        // on the selection.
        auto type = [&](int i, const char* text) {
            box(i)->selectAll();
            if (*text) {
                QTest::keyClicks(box(i), text);
            } else {
                QTest::keyClick(box(i), Qt::Key_Delete);
            }
        };
        // Each refused value stays in box 4 (the 5th place) exactly as typed. Save shows one
        // message, keeps the dialog open and leaves the stored points unchanged.
        for (const auto& r : refused) {
            h.prompter.messages.clear();
            type(4, r.typed);
            QCOMPARE(box(4)->text(), QString(r.typed));
            click(child<QPushButton*>(dialog, "cmdSave"));
            QCOMPARE(h.prompter.messages.size(), std::size_t(1));
            QCOMPARE(q(h.prompter.messages[0].text), QString(r.message));
            QVERIFY(dialog->isVisible());
            QCOMPARE(q(h.ctx.misc.ReadINI("Misc", "Point", wc)), QString("100703"));
        }

        // Points that rise from one place to the next are asked about, No being the default.
        type(4, " 02");
        type(6, "5");
        h.prompter.messages.clear();
        // The question defaults to No, and answering No keeps the dialog open and stores nothing.
        h.prompter.answers = {Answer::No};
        click(child<QPushButton*>(dialog, "cmdSave"));
        QCOMPARE(h.prompter.messages.size(), std::size_t(1));
        QCOMPARE(q(h.prompter.messages[0].text),
                 QString("The 7th place gets more points (5) than the 6th (1). Save these points all the same?"));
        QVERIFY(h.prompter.messages[0].defaultNo);
        QVERIFY(dialog->isVisible());
        QCOMPARE(q(h.ctx.misc.ReadINI("Misc", "Point", wc)), QString("100703"));
        h.prompter.answers = {Answer::Yes};
        click(child<QPushButton*>(dialog, "cmdSave"));
        QVERIFY(!dialog->isVisible());
        // Traced from F1 and the two typed values: 10, 6, 4, 3, 2 (typed as " 02"), 1 and 5, then
        // zeros. Each place is written as two digits.
        const QString saved("1006040302010500000000000000000000000000000000000000");
        QCOMPARE(q(h.ctx.misc.ReadINI("Misc", "Point", wc)), saved);

        // Cart, then Close: nothing stored.
        h.action("mnuPoint")->trigger();
        dialog = openDialog(h, "frmPoint");
        // On reopening, the 5th place shows "2": the stored value is read back as a number,
        // without the blank and the leading zero that were typed.
        QCOMPARE(child<QLineEdit*>(dialog, "txtPoint(4)")->text(), QString("2"));
        click(child<QPushButton*>(dialog, "cmdCart"));
        // The Cart preset gives 20 points to the 1st place and 1 to the 12th. Close then discards
        // it, because only Save stores.
        QCOMPARE(child<QLineEdit*>(dialog, "txtPoint(0)")->text(), QString("20"));
        QCOMPARE(child<QLineEdit*>(dialog, "txtPoint(11)")->text(), QString("1"));
        click(child<QPushButton*>(dialog, "cmdClose"));
        QCOMPARE(q(h.ctx.misc.ReadINI("Misc", "Point", wc)), saved);
    }

    // Before the export the dialog says which ticked slots are empty and
    // which hold the same track, and follows the ticks.
    void theExportDialogNamesEmptySlotsAndTracksInTwoSlots() {
        WindowHarness h;
        const fs::path season = fullSeason(h);
        // Slot 5 gets an empty track path, and slot 9 gets the same path as slot 2.
        writeProfileString(trackSection(5), "TPath", "", season);
        writeProfileString(trackSection(9), "TPath", (h.dir / "tracks" / "t2.dat").string(), season);
        QVERIFY(h.start({season.string()}));
        h.action("mnuExport")->trigger();
        QDialog* dialog = openDialog(h, "frmExport");
        auto* note = child<QLabel*>(dialog, "lblSlots");
        // Every slot is ticked when the dialog opens.
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(),
                 QString("Slot 5 is empty: it is skipped. Slots 2 and 9 hold the same track file: t2.dat."));
        // chkTrack(4) is slot 5, because slot boxes are numbered from 0. Unticking it drops the
        // empty-slot sentence and keeps the sentence about the duplicate.
        click(child<QCheckBox*>(dialog, "chkTrack(4)"));  // slot 5
        QCOMPARE(note->text(), QString("Slots 2 and 9 hold the same track file: t2.dat."));
        // Unticking slot 9 leaves no duplicate among the ticked slots, so the note is hidden.
        click(child<QCheckBox*>(dialog, "chkTrack(8)"));  // slot 9
        QVERIFY(!note->isVisible());
        click(child<QPushButton*>(dialog, "cmdCancel"));
    }

    void restorePointsPutBackWithASecondQuestionForChangedFiles() {
        WindowHarness h;
        const fs::path season = fullSeason(h);
        const std::string exeBefore = readAllBytes(h.gp2Folder() / "gp2.exe");
        const std::string circuitBefore = readFile(h.gp2Folder() / "Circuits/f1ct02.dat");
        QVERIFY(h.start({season.string()}));
        h.action("mnuExport")->trigger();
        // An export with the default ticks changes gp2.exe and makes the restore point that is
        // listed below.
        click(child<QPushButton*>(openDialog(h, "frmExport"), "cmdExport"));
        QVERIFY(readAllBytes(h.gp2Folder() / "gp2.exe") != exeBefore);
        // Something else changes a circuit afterwards.
        writeFile(h.gp2Folder() / "Circuits/f1ct02.dat", "changed by hand");

        h.action("mnuRestore")->trigger();
        QDialog* dialog = openDialog(h, "frmRestore");
        verifyAccessibleNames(dialog);
        auto* list = child<QTreeWidget*>(dialog, "lstRestore");
        // Column 1 names the action that made the point, and column 2 lists the files it holds.
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(1), QString("Export to GP2"));
        QCOMPARE(list->topLevelItem(0)->text(0), QString("2026-12-14 09:30:15"));
        QVERIFY(list->topLevelItem(0)->text(2).contains("gp2.exe"));

        // The first Restore click brings up one Yes/No question about the changed circuit file,
        // and it is answered No. The question names only that file: gp2.exe still holds what the
        // export wrote, so it is not named.
        h.prompter.answers = {Answer::No};
        click(child<QPushButton*>(dialog, "cmdRestore"));
        QCOMPARE(h.prompter.messages.size(), std::size_t(1));
        QVERIFY(h.prompter.messages[0].buttons == Buttons::YesNo);
        QVERIFY(h.prompter.messages[0].defaultNo);  // Enter does not put back over a changed file
        QVERIFY(h.prompter.messages[0].text.find((h.gp2Folder() / "Circuits/f1ct02.dat").string()) !=
                std::string::npos);
        QVERIFY(h.prompter.messages[0].text.find("gp2.exe") == std::string::npos);
        // After a No, nothing is put back and the dialog stays open for another try.
        QVERIFY(readAllBytes(h.gp2Folder() / "gp2.exe") != exeBefore);  // refused: nothing put back
        QVERIFY(dialog->isVisible());

        // The messages are not cleared, so this round adds the question (answered Yes) and the
        // report (OK), for a total of 3.
        h.prompter.answers = {Answer::Yes, Answer::OK};
        click(child<QPushButton*>(dialog, "cmdRestore"));
        QCOMPARE(h.prompter.messages.size(), std::size_t(3));
        // rfind with position 0 only matches at the start, so this checks that the report begins
        // with "Put back".
        QVERIFY(h.prompter.messages[2].text.rfind("Put back", 0) == 0);
        // The status bar says what was put back, no longer what the export did.
        QCOMPARE(h.window->statusBar()->currentMessage(), q(h.prompter.messages[2].text));
        // Both gp2.exe and the hand-changed circuit get back the content they had before the
        // export.
        QVERIFY(readAllBytes(h.gp2Folder() / "gp2.exe") == exeBefore);
        QCOMPARE(q(readFile(h.gp2Folder() / "Circuits/f1ct02.dat")), q(circuitBefore));
        QVERIFY(!dialog->isVisible());
    }

    void toolbarButtonsFollowTheirMenuEntries() {
        WindowHarness h;
        QVERIFY(h.start());
        auto* toolbar = h.find<QToolBar*>("Toolbar1");
        const struct {
            const char* entry;
            const char* button;
        } pairs[] = {{"mnuNew", "New"},       {"mnuOpen", "Open"},     {"mnuSave", "Save"},
                     {"mnuImport", "Import"}, {"mnuExport", "Export"}, {"mnuExit", "Exit"}};
        for (const auto& p : pairs) {
            // Each menu entry is paired with the toolbar button of its own action. The button must
            // follow whenever the entry is disabled or enabled.
            QWidget* button = toolbar->widgetForAction(h.action(p.button));
            QVERIFY(button->isEnabled());
            h.action(p.entry)->setEnabled(false);
            QVERIFY2(!button->isEnabled(), p.button);
            h.action(p.entry)->setEnabled(true);
            QVERIFY2(button->isEnabled(), p.button);
        }
    }

    void theToolbarsOwnMenuAndViewToolbarAgree() {
        WindowHarness h;
        QVERIFY(h.start());
        h.window->show();
        auto* toolbar = h.find<QToolBar*>("Toolbar1");
        // The popup menu that the main window builds for its toolbars has a "Toolbar" entry. That
        // entry and the View menu's mnuToolbar must stay in step.
        std::unique_ptr<QMenu> menu(h.window->createPopupMenu());
        QAction* toggle = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == "Toolbar") toggle = a;
        QVERIFY(toggle);
        toggle->trigger();
        QVERIFY(toolbar->isHidden());
        QVERIFY(!h.action("mnuToolbar")->isChecked());
        // Hiding the toolbar stores 1 under "Toolbar" in the settings, and showing it again stores
        // 0.
        QCOMPARE(h.reg.value(kSettingsKey, "Toolbar").asNumber(), 1);
        h.action("mnuToolbar")->trigger();
        QVERIFY(!toolbar->isHidden());
        QVERIFY(toggle->isChecked());
        QCOMPARE(h.reg.value(kSettingsKey, "Toolbar").asNumber(), 0);
    }

    void anyEditMarksTheSeasonChanged() {
        // An untitled season whose year was changed on Performance Edit.
        WindowHarness h;
        QVERIFY(h.start());
        h.window->show();
        // Index 3 is the tab with the year button. The queued input "2001" answers the year
        // prompt.
        h.find<QTabWidget*>("tabMain")->setCurrentIndex(3);
        h.prompter.inputs = {std::string("2001")};
        click(h.find<QPushButton*>("lblYear"));
        // Cancel on the save question stops Exit, so the program does not end.
        h.prompter.answers = {Answer::Cancel};
        h.action("mnuExit")->trigger();
        QCOMPARE(h.prompter.messages.size(), std::size_t(1));
        QCOMPARE(q(h.prompter.messages[0].text), QString("Save changes to the new season?"));
        QVERIFY(!h.window->programEnded());

        // Without an edit, nothing is asked.
        WindowHarness quiet;
        QVERIFY(quiet.start());
        // Only switching tabs back and forth edits nothing, so Exit ends the program without
        // asking.
        quiet.find<QTabWidget*>("tabMain")->setCurrentIndex(3);
        quiet.find<QTabWidget*>("tabMain")->setCurrentIndex(0);
        quiet.action("mnuExit")->trigger();
        QVERIFY(quiet.prompter.messages.empty());
        QVERIFY(quiet.window->programEnded());
    }

    void openingAnotherSeasonLeavesItAsItIs() {
        WindowHarness h;
        const fs::path a = fullSeason(h);
        const fs::path b = h.dir / "b.lfs";
        // A season file whose slot 1 holds nothing but a name.
        std::string text = readFile(h.ctx.appFolder / "Mall.lda");
        // The text from "[Track 1]" up to "[Track 2]" is replaced by a section holding only a Name
        // line. The file's own line ending is used, so CRLF files stay CRLF.
        const std::size_t from = text.find("[Track 1]"), to = text.find("[Track 2]");
        const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
        text.replace(from, to - from, "[Track 1]" + eol + "Name=Other" + eol);
        writeFile(b, text);
        QVERIFY(h.start({a.string()}));
        h.click("t11");
        // Slot 1 of the first season shows its own name before the other season is opened.
        QCOMPARE(h.edit("txtName")->text(), QString("Race 1"));
        h.prompter.openFiles.push_back(b);
        h.action("mnuOpen")->trigger();
        // The first season was not edited, so opening another one asks nothing.
        QVERIFY(h.prompter.messages.empty());
        // The working copy is a byte-for-byte copy of b, so opening does not fill in the keys that
        // are missing from slot 1.
        QCOMPARE(q(readFile(h.window->document().WorkingCopy)), q(readFile(b)));
        QCOMPARE(h.edit("txtName")->text(), QString("Other"));
        h.action("mnuExit")->trigger();
        // The opened season was not edited, so Exit asks nothing and ends.
        QVERIFY(h.prompter.messages.empty());
        QVERIFY(h.window->programEnded());
    }

    void menuAccessKeysWinOverTheTabs() {
        WindowHarness h;
        QVERIFY(h.start());
        QString menuKeys;
        // Each menu's access key is appended in menu-bar order. accessKeyOf returns the letter in
        // lower case ("&Track Name:" gives "t"), so the result is compared with "fevth".
        for (QAction* m : h.window->menuBar()->actions()) menuKeys += ui::accessKeyOf(m->text());
        QCOMPARE(menuKeys, QString("fevth"));
        auto* tabs = h.find<QTabWidget*>("tabMain");
        for (int i = 0; i < tabs->count(); ++i) {
            QStringList keys;
            // Every label and button on every tab is checked, and each access key it has must be
            // one that no menu uses.
            for (QLabel* l : tabs->widget(i)->findChildren<QLabel*>()) keys << ui::accessKeyOf(l->text());
            for (QAbstractButton* b : tabs->widget(i)->findChildren<QAbstractButton*>())
                keys << ui::accessKeyOf(b->text());
            for (const QString& k : keys)
                QVERIFY2(k.isEmpty() || !menuKeys.contains(k), qPrintable(tabs->tabText(i) + ": " + k));
        }
        // The settings Export button keeps its caption but not the key "e", which belongs to one
        // of the menus.
        QCOMPARE(h.find<QPushButton*>("cmdExportSettings")->text().remove('&'), QString("Export"));
        QVERIFY(ui::accessKeyOf(h.find<QPushButton*>("cmdExportSettings")->text()) != "e");
        // The name box takes its accessible name from its label's caption, without the ampersand.
        QCOMPARE(h.edit("txtName")->accessibleName(), QString("Track Name:"));

        const struct {
            const char* caption;
            const char* key;
        } cases[] = {{"&Track Name:", "t"}, {"L&ength (m):", "e"}, {"Tom && Jerry", ""}, {"A&&B &c", "c"}, {"", ""}};
        for (const auto& c : cases) QCOMPARE(ui::accessKeyOf(c.caption), QString(c.key));
    }

    void theCommandLineAndTheApplicationNames() {
        const struct {
            std::vector<std::string> args;
            const char* folder;
            std::vector<std::string> rest;
            bool error;
        } cases[] = {
            {{"--app-folder", "/data/lf", "s.lfs"}, "/data/lf", {"s.lfs"}, false},
            {{"s.lfs", "--app-folder=/x"}, "/x", {"s.lfs"}, false},
            {{"s.lfs"}, "", {"s.lfs"}, false},
            {{"--app-folder"}, "", {}, true},
            {{"--app-folder="}, "", {}, true},
        };
        for (const auto& c : cases) {
            const ui::GuiArguments parsed = ui::parseGuiArguments(c.args);
            QCOMPARE(!parsed.error.empty(), c.error);
            if (c.error) continue;
            QCOMPARE(q(parsed.appFolder ? parsed.appFolder->string() : ""), QString(c.folder));
            QVERIFY(parsed.rest == c.rest);
        }
        // No display name: the window manager shows the window's caption as it is.
        ui::setUpApplicationNames();
        QCOMPARE(QGuiApplication::applicationDisplayName(), QString("Lapforge"));
    }
};

QTEST_MAIN(Gp2DialogsTest)
#include "test_gp2_dialogs.moc"
