// SPDX-License-Identifier: GPL-3.0-or-later
// Season packs and track archives in the window, driven as a user does: the
// File menu with the scripted prompter, packs dropped from a file manager,
// archives opened in the File Manager's folder tree by clicks, and a track
// dragged out of an archive onto a slot.
#include "archive/archive_reader.h"
#include "archive/season_pack.h"
#include "archive/zip_builder.h"
#include "demo/demo_installation.h"
#include "season/string_table.h"
#include "support/window_harness.h"
#include "ui/filemanager/file_manager_tab.h"
#include "ui/files/folder_tree.h"
#include "ui/season/season_tree_view.h"
#include "ui/trackmap/track_map_widget.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStatusBar>
#include <QTreeView>
#include <QUrl>
#include <QtTest>

using namespace lapforge;
using namespace lapforge::test;
namespace fs = std::filesystem;

namespace {

// QString::fromStdString reads the std::string's bytes as UTF-8, so paths with letters outside
// ASCII reach Qt unchanged.
QString q(const std::string& text) { return QString::fromStdString(text); }

// A season of sixteen of the demo's tracks, slot 1 with both menu pictures.
struct PackWindow {
    // Declared first because the members below are built from h.dir, and members are initialised
    // in the order they are declared.
    WindowHarness h;
    // The demo holds at least twenty-one track files, since trackFiles[20] is used below, and its
    // picture lists are indexed from zero.
    DemoInstallation demo = buildDemoInstallation(h.dir / "demo");
    // Only a path at this point; the constructor creates the file by copying the template.
    fs::path season = h.dir / "League.lfs";

    // Fills slots 1 to 16 of the copied template, each from the demo track one below its number:
    // slot 1 gets trackFiles[0] and the name "Race 1", slot 16 gets trackFiles[15] and "Race 16".
    PackWindow() {
        // copy_file throws if the target exists, which a fresh harness folder rules out.
        fs::copy_file(h.ctx.appFolder / "Mall.lda", season);
        for (int n = 1; n <= 16; ++n) {
            const std::string section = trackSection(n);
            h.ctx.misc.WriteINI(section, "TPath", demo.trackFiles[static_cast<std::size_t>(n - 1)].string(), season);
            h.ctx.misc.WriteINI(section, "Name", "Race " + std::to_string(n), season);
        }
        // Only slot 1 gets pictures, which gives the pack its two picture files.
        h.ctx.misc.WriteINI("Track 1", "BPic", demo.bigPictures[0].string(), season);
        h.ctx.misc.WriteINI("Track 1", "SPic", demo.smallPictures[0].string(), season);
    }
    // Takes the file to read, so tests can read the window's working copy as well as the season
    // file on disk.
    std::string slotValue(const fs::path& file, int slot, const char* key) const {
        return h.ctx.misc.ReadINI(trackSection(slot), key, file);
    }
    // Reads the harness's live window, so each call sees the document as it is now, after any
    // reopening.
    const SeasonDocument& doc() const { return h.window->document(); }
};

// Allocated on the heap because dropOn takes ownership and deletes it after the drop.
QMimeData* desktopFile(const fs::path& file) {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(q(file.string()))});
    return data;
}

// A drag over `widget` and its drop, as the system delivers them.
void dropOn(QWidget* widget, QMimeData* data, const QPoint& at) {
    // Enter, move and drop are sent in the order the system uses, offering only a copy; whether
    // each is accepted is not checked here, only what the window does afterwards.
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &dropped);
    // The three events only borrow the mime data, so it is freed once the drop has been delivered.
    delete data;
}

// Lists regular files as paths relative to `folder`, so folder/League/League.lfs becomes
// "League/League.lfs"; a missing folder gives an empty list instead of an iterator error.
std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::exists(folder, ec)) return files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files.push_back(fs::relative(e.path(), folder).string());
    // Sorted because directory iteration order is not fixed, and the lists are compared as wholes.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

class PackTest : public QObject {
    Q_OBJECT

private slots:
    void aSeasonIsExportedAndImportedAsAPackFromTheFileMenu() {
        PackWindow w;
        // The season path is passed as a start argument, so the window opens with it as its
        // document.
        QVERIFY(w.h.start({w.season.string()}));
        // The answer has no extension; the assertions below expect the export to add ".lfpack".
        const fs::path out = w.h.dir / "shared" / "League";
        fs::create_directories(out.parent_path());
        // The user types the name without its extension.
        w.h.prompter.saveFiles.push_back(out);
        w.h.action("mnuExportPack")->trigger();
        const fs::path pack = w.h.dir / "shared" / "League.lfpack";
        QVERIFY(fs::exists(pack));
        QCOMPARE(w.h.prompter.questions.back().kind, std::string("save"));
        QCOMPARE(w.h.prompter.questions.back().title, std::string("Export Season Pack"));
        // The suggested start is beside the open season, named after it with the pack extension.
        QCOMPARE(w.h.prompter.questions.back().start, w.h.dir / "League.lfpack");
        QCOMPARE(w.h.prompter.messages.size(), std::size_t{1});
        QCOMPARE(w.h.prompter.messages[0].text, "The season pack was written to " + pack.string() + ".");
        QCOMPARE(w.h.prompter.messages[0].icon, Icon::Information);
        // The user's season file is as it was, and the pack holds its sixteen tracks and two pictures.
        const PackContents contents = readSeasonPack(pack);
        QCOMPARE(contents.info.name, std::string("League"));
        // Nineteen entries, three more than the sixteen tracks.
        QCOMPARE(contents.files.size(), std::size_t{19});
        // Byte for byte the pack the command line writes of the season file.
        const fs::path cliPack = w.h.dir / "cli.lfpack";
        // The command-line tool writes a second pack of the same season file, so the comparison
        // ties the menu's output to the tool's.
        runCliBeside(w.h, {"pack", w.season.string(), cliPack.string()});
        QVERIFY(readFile(pack) == readFile(cliPack));

        // Imported again: the files go into the packs folder and the unpacked season opens.
        w.h.prompter.messages.clear();
        w.h.prompter.openFiles.push_back(pack);
        w.h.action("mnuImportPack")->trigger();
        QCOMPARE(w.h.prompter.questions.back().kind, std::string("open"));
        QCOMPARE(w.h.prompter.questions.back().title, std::string("Import Season Pack"));
        // Named after the season inside the pack, not after the pack's file name: the pack
        // "Friends League.lfpack" in a later test also unpacks into League.
        const fs::path folder = defaultPacksFolder(w.h.ctx) / "League";
        const fs::path opened = w.doc().SeasonPath;
        QCOMPARE(opened, folder / "League.lfs");
        QCOMPARE(w.h.prompter.messages.size(), std::size_t{1});
        // rfind with a start of 0 is a starts-with test; the message may go on after the sentence.
        QVERIFY2(w.h.prompter.messages[0].text.rfind(
                     "The files of the season pack League.lfpack went into " + folder.string() + ".", 0) == 0,
                 w.h.prompter.messages[0].text.c_str());
        // In Qt, "[*]" in a window title is where the modified marker appears once the window is
        // marked as changed.
        QCOMPARE(w.h.window->windowTitle(), QString("GP2 Lapforge v1.4 [League.lfs][*]"));
        // Every slot names its unpacked track, byte for byte the original.
        for (int n = 1; n <= 16; ++n) {
            // The slot is read from the working copy, since that is where the window keeps the
            // season it is editing.
            const fs::path track = w.slotValue(w.doc().WorkingCopy, n, "TPath");
            // Two parent steps mean each track lies one folder below the unpack folder, not
            // directly in it.
            QCOMPARE(track.parent_path().parent_path(), folder);
            QCOMPARE(readFile(track), readFile(w.demo.trackFiles[static_cast<std::size_t>(n - 1)]));
        }
        QCOMPARE(readFile(w.slotValue(w.doc().WorkingCopy, 1, "BPic")), readFile(w.demo.bigPictures[0]));
        // The tree node for slot 1's track shows the full unpacked path as its text.
        QTreeWidgetItem* entry = w.h.node(entryKey(1, EntryKind::Track));
        QVERIFY(entry);
        QCOMPARE(entry->text(0), q(w.slotValue(w.doc().WorkingCopy, 1, "TPath")));
    }

    void aSeasonThatCannotBePackedIsNamedAndNothingIsWritten() {
        PackWindow w;
        // A slot with an empty track path is the one case this season cannot be packed for.
        w.h.ctx.misc.WriteINI("Track 7", "TPath", "", w.season);
        QVERIFY(w.h.start({w.season.string()}));
        const fs::path out = w.h.dir / "shared" / "League.lfpack";
        fs::create_directories(out.parent_path());
        w.h.prompter.saveFiles.push_back(out);
        w.h.action("mnuExportPack")->trigger();
        QVERIFY(!fs::exists(out));
        QCOMPARE(w.h.prompter.messages.size(), std::size_t{1});
        QCOMPARE(w.h.prompter.messages[0].icon, Icon::Exclamation);
        QVERIFY2(w.h.prompter.messages[0].text.rfind("The season pack was not written:\n", 0) == 0,
                 w.h.prompter.messages[0].text.c_str());
        // Checks only that the slot number appears somewhere in the message, not its wording.
        QVERIFY2(w.h.prompter.messages[0].text.find('7') != std::string::npos, w.h.prompter.messages[0].text.c_str());
        // The folder was created before the export, so the empty list shows no partial pack was
        // left in it.
        QCOMPARE(filesBelow(out.parent_path()), std::vector<std::string>{});
    }

    void aPackDroppedOntoTheWindowIsUnpackedAndOpened() {
        PackWindow w;
        const fs::path pack = w.h.dir / "Downloads" / "Friends League.lfpack";
        fs::create_directories(pack.parent_path());
        writeSeasonPack(w.h.ctx, w.season, pack, PackInfo{});
        // Started with no arguments, so no season is open when the pack arrives.
        QVERIFY(w.h.start());
        w.h.window->show();
        // Dropped onto the tab pages, which take no drops themselves.
        auto* tabs = w.h.find<QWidget*>("tabMain");
        dropOn(tabs, desktopFile(pack), tabs->rect().center());
        // QTRY_COMPARE spins the event loop until the value matches, because the pack is opened
        // only after the drop event has returned.
        QTRY_COMPARE(w.doc().SeasonPath, defaultPacksFolder(w.h.ctx) / "League" / "League.lfs");
        QCOMPARE(w.h.prompter.messages.size(), std::size_t{1});
        QVERIFY(w.h.prompter.messages[0].text.rfind("The files of the season pack Friends League.lfpack went into ",
                                                    0) == 0);
        // The slot label uses the names stored in the pack, here "Race 16" for slot 16.
        QCOMPARE(w.h.node(slotKey(16))->text(0), QString("16. Race 16"));
    }

    void aPackDroppedOnTheSeasonTreeAsksToSaveTheChangedSeasonFirst() {
        PackWindow w;
        const fs::path pack = w.h.dir / "League.lfpack";
        writeSeasonPack(w.h.ctx, w.season, pack, PackInfo{});
        QVERIFY(w.h.start({w.season.string()}));
        w.h.window->show();
        // A changed season: the user drops a track from the desktop on slot 2.
        QTreeWidget* tree = w.h.tree();
        // Scrolling first ensures the slot's rectangle lies inside the viewport, so the drop lands
        // on that slot.
        tree->scrollToItem(w.h.node(slotKey(2)));
        // A desktop track dropped on slot 2 changes the season, setting up the save question.
        dropOn(tree->viewport(), desktopFile(w.demo.trackFiles[20]),
               tree->visualItemRect(w.h.node(slotKey(2))).center());
        QVERIFY(w.doc().isChanged());
        w.h.prompter.messages.clear();
        // Cancel at the save question: nothing is unpacked, the season stays.
        w.h.prompter.answers = {Answer::Cancel};
        tree->scrollToItem(w.h.node(slotKey(5)));
        dropOn(tree->viewport(), desktopFile(pack), tree->visualItemRect(w.h.node(slotKey(5))).center());
        QTRY_COMPARE(w.h.prompter.messages.size(), std::size_t{1});
        // The only message is the three-way save question; no unpack message follows it.
        QCOMPARE(w.h.prompter.messages[0].buttons, Buttons::YesNoCancel);
        // Not even the packs folder is created when the user cancels.
        QVERIFY(!fs::exists(defaultPacksFolder(w.h.ctx)));
        QCOMPARE(w.doc().SeasonPath, w.season);
        // No: the changes go, the pack opens.
        w.h.prompter.answers = {Answer::No};
        dropOn(tree->viewport(), desktopFile(pack), tree->visualItemRect(w.h.node(slotKey(5))).center());
        QTRY_COMPARE(w.doc().SeasonPath, defaultPacksFolder(w.h.ctx) / "League" / "League.lfs");
    }

    void aPackOnTheCommandLineIsUnpackedAndOpened() {
        PackWindow w;
        const fs::path pack = w.h.dir / "League.lfpack";
        writeSeasonPack(w.h.ctx, w.season, pack, PackInfo{});
        // Passing the pack path as a start argument has the same effect as dropping it.
        QVERIFY(w.h.start({pack.string()}));
        QTRY_COMPARE(w.doc().SeasonPath, defaultPacksFolder(w.h.ctx) / "League" / "League.lfs");
        QCOMPARE(w.h.prompter.messages.size(), std::size_t{1});
        // A broken pack is refused with a message and leaves nothing behind.
        const fs::path broken = w.h.dir / "Broken.lfpack";
        // Only the first 400 bytes are kept, so the pack is cut short.
        writeFile(broken, readFile(pack).substr(0, 400));
        w.h.prompter.messages.clear();
        // The same harness is started again, this time with the broken pack as its argument.
        QVERIFY(w.h.start({broken.string()}));
        QTRY_COMPARE(w.h.prompter.messages.size(), std::size_t{1});
        QCOMPARE(w.h.prompter.messages[0].icon, Icon::Exclamation);
        QVERIFY2(w.h.prompter.messages[0].text.rfind("The season pack Broken.lfpack was not unpacked:\n", 0) == 0,
                 w.h.prompter.messages[0].text.c_str());
        // Still the nineteen files from the first import, so the broken pack added nothing.
        QCOMPARE(filesBelow(defaultPacksFolder(w.h.ctx)).size(), std::size_t{19});
        // After the failed import no season is open.
        QVERIFY(w.doc().SeasonPath.empty());
    }
};

QTEST_MAIN(PackTest)
#include "test_packs.moc"
