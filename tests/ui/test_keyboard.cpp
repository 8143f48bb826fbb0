// SPDX-License-Identifier: GPL-3.0-or-later
// The window used with the keyboard alone: files and lap-time rows put on a
// chosen slot ("Put on Slot", the keyboard's drop), focus moving with Tab, and
// a season built and exported without a single mouse event.
#include "demo/demo_installation.h"
#include "gp2/startup.h"
#include "platform/files.h"
#include "season/string_table.h"
#include "support/run_process.h"
#include "support/window_harness.h"
#include "ui/filemanager/file_manager_tab.h"
#include "ui/laptimes/lap_times_tab.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

using namespace lapforge;
using namespace lapforge::test;
namespace fs = std::filesystem;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// The window with the demo's track folder in the File Manager and an empty
// season made by the command line, shown and active so that keys reach it.
struct KeyboardWindow {
    WindowHarness h;
    DemoInstallation demo = buildDemoInstallation(h.dir / "demo");
    fs::path season = h.dir / "keys.lfs";

    explicit KeyboardWindow(const std::string& timeDatabase = "") {
        if (!timeDatabase.empty()) writeFile(h.ctx.appFolder / "Time.lda", timeDatabase);
        runCliBeside(h, {"season", "new", season.string()});
        h.reg.setText(kSettingsKey, "TrackPath", demo.tracksFolder.string());
        if (!h.start({season.string()})) qFatal("no window");
        h.window->show();
        if (!QTest::qWaitForWindowExposed(h.window.get())) qFatal("window not shown");
        h.window->activateWindow();
        if (!QTest::qWaitForWindowActive(h.window.get())) qFatal("window not active");
    }
    QWidget* focus() const {
        QWidget* w = QApplication::focusWidget();
        return w ? w : h.window.get();
    }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(focus(), static_cast<Qt::Key>(k), modifiers);
    }
    // Tab, as often as it takes, until `target` has the focus.
    bool tabTo(QWidget* target) const {
        for (int i = 0; i < 80 && QApplication::focusWidget() != target; ++i) key(Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }
    std::string slotValue(int slot, const char* key) const {
        return h.ctx.misc.ReadINI(trackSection(slot), key, h.window->document().WorkingCopy);
    }
};

std::map<std::string, std::string> cliEnv(const WindowHarness& h) {
    return {{"LAPFORGE_REGISTRY", (h.dir / "cliregistry").string()}};
}

ProcessResult cli(const WindowHarness& h, const fs::path& gp2, std::vector<std::string> args) {
    args.insert(args.begin(), {"--app-folder", (h.dir / "cliapp").string(), "--gp2", gp2.string()});
    fs::create_directories(h.dir / "cliapp");
    if (!fs::exists(h.dir / "cliapp/Mall.lda")) fs::copy_file(h.ctx.appFolder / "Mall.lda", h.dir / "cliapp/Mall.lda");
    return runCli(args, cliEnv(h));
}

// Every file of GP2 that an export may change.
std::vector<fs::path> gp2Files(const fs::path& folder) {
    std::vector<fs::path> files = {"gp2.exe", "f1gstate.sav"};
    for (int n = 1; n <= 16; ++n)
        files.push_back(fs::path("Circuits") / ((n < 10 ? "f1ct0" : "f1ct") + std::to_string(n) + ".dat"));
    for (fs::path& f : files) f = folder / f;
    return files;
}

QDialog* openDialog(const WindowHarness& h, const char* name) {
    QCoreApplication::processEvents();
    for (QDialog* d : h.window->findChildren<QDialog*>(QString::fromLatin1(name)))
        if (d->isVisible()) return d;
    return nullptr;
}

// Fails the test when any mouse event reaches the application.
class NoMouse : public QObject {
public:
    NoMouse() { qApp->installEventFilter(this); }
    ~NoMouse() override { qApp->removeEventFilter(this); }
    int seen = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick: ++seen; break;
            default: break;
        }
        return false;
    }
};

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    // Four chosen tracks on four chosen slots and the export, by keys alone:
    // Tab to the file list, arrows to a track, Insert ("Put on Slot") and the
    // slot typed into the question; Ctrl+E and the dialog's access key export.
    // What GP2 gets equals what the command line's export of the saved season
    // writes.
    void aSeasonOfFourChosenTracksBuiltAndExportedWithKeysAlone() {
        KeyboardWindow w;
        NoMouse noMouse;
        auto* list = w.h.find<QTreeWidget*>("lstFile");
        QVERIFY(w.tabTo(list));
        // Home and Down reach Baltic.dat whatever item was current.
        w.key(Qt::Key_Home);
        const struct {
            int downs;
            const char* slot;
            const char* file;
            const char* name;
        } picks[] = {{1, "3", "Baltic.dat", "Baltica"},
                     {2, "1", "Dunmore.dat", "Dunmore"},
                     {2, "16", "Fjord.dat", "Fjordring"},
                     {1, "2", "Granada.dat", "Granada"}};
        for (const auto& pick : picks) {
            for (int i = 0; i < pick.downs; ++i) w.key(Qt::Key_Down);
            QCOMPARE(list->currentItem()->text(0), QString(pick.file));
            w.h.prompter.inputs.push_back(std::string(pick.slot));
            QCOMPARE(QApplication::focusWidget(), list);
            w.key(Qt::Key_Insert);
        }
        QCOMPARE(w.h.prompter.questions.size(), std::size_t(4));
        for (const auto& question : w.h.prompter.questions) {
            QCOMPARE(q(question.kind), QString("input"));
            QCOMPARE(q(question.title), QString("Put on Slot"));
            QCOMPARE(q(question.detail), QString("Put it on which slot (1 to 16)?"));
        }
        QVERIFY(w.h.prompter.messages.empty());
        for (const auto& pick : picks) {
            const int n = std::stoi(pick.slot);
            QCOMPARE(w.h.node(slotKey(n))->text(0), QStringLiteral("%1. %2").arg(n).arg(pick.name));
            QCOMPARE(q(w.slotValue(n, "TPath")), q((w.demo.tracksFolder / pick.file).string()));
        }
        QCOMPARE(w.h.node(slotKey(4))->text(0), QString("Track 4"));

        // Saved with Ctrl+S, exported with Ctrl+E and Alt+E.
        w.key(Qt::Key_S, Qt::ControlModifier);
        w.key(Qt::Key_E, Qt::ControlModifier);
        QDialog* dialog = openDialog(w.h, "frmExport");
        QVERIFY(dialog);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // An access key presses its button as a click shown for a moment.
        w.key(Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(!dialog->isVisible());
        QVERIFY2(w.h.prompter.messages.empty(),
                 w.h.prompter.messages.empty() ? "" : w.h.prompter.messages[0].text.c_str());
        QCOMPARE(noMouse.seen, 0);

        makeGp2Fixture(w.h.dir / "gp2cli");
        ProcessResult r = cli(w.h, w.h.dir / "gp2cli",
                              {"export", w.season.string(), "--track", "--names", "--laps", "--length", "--no-run"});
        QVERIFY2(r.status == 0, r.err.c_str());
        const auto gui = gp2Files(w.h.gp2Folder()), byCli = gp2Files(w.h.dir / "gp2cli");
        for (std::size_t i = 0; i < gui.size(); ++i)
            QVERIFY2(readAllBytes(gui[i]) == readAllBytes(byCli[i]), qPrintable(q(gui[i].string())));
        QVERIFY(readAllBytes(w.h.gp2Folder() / "Circuits/f1ct16.dat") ==
                readAllBytes(w.demo.tracksFolder / "Fjord.dat"));
    }

    // The file list's pop-up menu holds Put on Slot; a picture goes on the
    // slot typed; a cancelled question or a number that is no slot stores
    // nothing; a file that cannot be put (not examined again) is said.
    void putOnSlotFromTheFileListsMenu() {
        KeyboardWindow w;
        auto* tab = w.h.find<ui::FileManagerTab*>("FileManagerTab");
        auto* list = w.h.find<QTreeWidget*>("lstFile");
        QVERIFY(tab->popupMenu()->actions().contains(tab->putOnSlotAction()));
        QCOMPARE(tab->putOnSlotAction()->text(), QString("&Put on Slot..."));
        QCOMPARE(tab->putOnSlotAction()->shortcut(), QKeySequence(Qt::Key_Insert));
        QVERIFY(w.tabTo(list));
        w.key(Qt::Key_End);
        w.key(Qt::Key_Up);  // Sakura_big.bmp, Sakura_small.bmp is last
        QCOMPARE(list->currentItem()->text(0), QString("Sakura_big.bmp"));
        w.h.prompter.inputs.push_back(std::nullopt);
        w.h.prompter.inputs.push_back(std::string("17"));
        w.h.prompter.inputs.push_back(std::string(" 5 "));
        tab->putOnSlotAction()->trigger();
        tab->putOnSlotAction()->trigger();
        QCOMPARE(w.slotValue(5, "BPic"), std::string());
        QCOMPARE(w.h.prompter.messages.size(), std::size_t(1));
        QCOMPARE(q(w.h.prompter.messages[0].text), QString("There is no slot \"17\": type a number from 1 to 16."));
        tab->putOnSlotAction()->trigger();
        QCOMPARE(q(w.slotValue(5, "BPic")), q((w.demo.tracksFolder / "Sakura_big.bmp").string()));
        QCOMPARE(w.h.prompter.questions.size(), std::size_t(3));
        // As after a drop, the item is to be selected again first.
        tab->putOnSlotAction()->trigger();
        QCOMPARE(w.h.prompter.questions.size(), std::size_t(3));
        QCOMPARE(w.h.prompter.messages.size(), std::size_t(2));
        QCOMPARE(q(w.h.prompter.messages[1].text),
                 QString("Select a track file or a menu picture in the list first (after it was put on a slot, "
                         "select it again)."));
    }

    // A lap-time row goes on the slot typed with Insert or the list's
    // pop-up menu, as its drop does: the record lands in the slot, the panel
    // keeps the slot it showed.
    void aLapTimeRowPutOnASlot() {
        KeyboardWindow w(
            "1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola\r\n"
            "1:18.002;1998-05-24;Qual;Hill;Williams;Monaco\r\n");
        auto* list = w.h.find<QTreeWidget*>("lstFile");
        QVERIFY(w.tabTo(list));
        w.key(Qt::Key_Home);
        w.key(Qt::Key_Down);
        w.h.prompter.inputs.push_back(std::string("2"));
        w.key(Qt::Key_Insert);
        QCOMPARE(w.h.node("t12")->text(0), QString("2. Baltica"));

        auto* tabs = w.h.find<QTabWidget*>("tabMain");
        // Tab to the tab bar, Right to the Lap Times page.
        QVERIFY(w.tabTo(tabs->tabBar()));
        for (int i = 0; i < 6 && tabs->currentIndex() != 4; ++i) w.key(Qt::Key_Right);
        QCOMPARE(tabs->currentIndex(), 4);
        auto* lapTimes = w.h.find<ui::LapTimesTab*>("LapTimesTab");
        QTreeView* view = lapTimes->view();
        QVERIFY(lapTimes->popupMenu()->actions().contains(lapTimes->putOnSlotAction()));
        QVERIFY(w.tabTo(view));
        w.key(Qt::Key_Home);
        w.key(Qt::Key_Down);  // the second row: Hill's qualifying record
        w.key(Qt::Key_Space);
        QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(view->selectionModel()->selectedRows().first().row(), 1);
        w.h.prompter.inputs.push_back(std::string("2"));
        // Monaco's time on Baltica's slot: asked first, as its drop is.
        w.h.prompter.answers = {Answer::Yes};
        const std::size_t said = w.h.prompter.messages.size();
        w.key(Qt::Key_Insert);
        QCOMPARE(w.h.prompter.questions.size(), std::size_t(2));
        QCOMPARE(w.h.prompter.messages.size(), said + 1);
        QVERIFY(w.h.prompter.messages.back().defaultNo);
        QCOMPARE(q(w.slotValue(2, "QTime")), QString("1:18.002"));
        QCOMPARE(q(w.slotValue(2, "QDriver")), QString("Hill"));
    }

    // Tab in the Track File Info's "Misc" box moves on instead of typing a
    // tab character, and Shift+Tab comes back; Enter still breaks the line.
    void tabLeavesTheMiscBox() {
        KeyboardWindow w;
        auto* list = w.h.find<QTreeWidget*>("lstFile");
        QVERIFY(w.tabTo(list));
        w.key(Qt::Key_Home);
        w.key(Qt::Key_Down);
        auto* misc = w.h.find<QPlainTextEdit*>("lblMisc");
        QVERIFY(misc->isEnabled());
        QVERIFY(w.tabTo(misc));
        const QString before = misc->toPlainText();
        w.key(Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(misc, "ab");
        w.key(Qt::Key_Return);
        QTest::keyClicks(misc, "c");
        w.key(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != misc);
        QCOMPARE(misc->toPlainText(), before + "ab\nc");
        w.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), misc);
        QCOMPARE(misc->toPlainText(), before + "ab\nc");
    }
};

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
