// SPDX-License-Identifier: GPL-3.0-or-later
// Track archives in the File Manager, driven as a user does: the archive is
// clicked in the folder tree and opened with the arrow key, its files are
// clicked in the file list, and a track is dragged from there onto a slot.
#include "archive/archive_reader.h"
#include "archive/zip_builder.h"
#include "demo/demo_installation.h"
#include "gp2/startup.h"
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
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeView>
#include <QtTest>

using namespace lapforge;
using namespace lapforge::test;
namespace fs = std::filesystem;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::exists(folder, ec)) return files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files.push_back(fs::relative(e.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

// A downloaded track archive: a track and its big picture in a folder, a
// read-me, and a track protected by a password.
std::string downloadedZip(const DemoInstallation& demo) {
    std::string zip = makeZip({{"Imola/", "", AE_IFDIR},
                               {"Imola/Imola.dat", readFile(demo.trackFiles[2])},
                               {"Imola/Imola_big.bmp", readFile(demo.bigPictures[0])},
                               {"Imola/secret.dat", readFile(demo.trackFiles[3])},
                               {"readme.txt", "Drive it well."}},
                              "zip:compression=deflate");
    // The encryption flag of secret.dat, in its local and central headers.
    for (std::size_t at : localHeaders(zip))
        if (zip.compare(at + 30, 16, "Imola/secret.dat") == 0) zip[at + 6] = static_cast<char>(zip[at + 6] | 1);
    for (std::size_t at : centralHeaders(zip))
        if (zip.compare(at + 46, 16, "Imola/secret.dat") == 0) zip[at + 8] = static_cast<char>(zip[at + 8] | 1);
    return zip;
}

struct ArchiveBrowser {
    WindowHarness h;
    DemoInstallation demo = buildDemoInstallation(h.dir / "demo");
    fs::path library = h.dir / "Library";
    fs::path downloads = h.dir / "Downloads";
    fs::path zip = downloads / "Imola.zip";

    ArchiveBrowser() {
        fs::create_directories(library);
        fs::create_directories(downloads);
        writeFile(zip, downloadedZip(demo));
        writeFile(downloads / "notes.txt", "not shown");
        h.reg.setText(kSettingsKey, "TrackPath", library.string());
        if (!h.start()) qFatal("no window");
        h.window->show();
        tab()->setFolder(q(downloads.string()));
    }
    ui::FileManagerTab* tab() const { return h.find<ui::FileManagerTab*>("FileManagerTab"); }
    QTreeView* folders() const { return h.find<QTreeView*>("Dir1"); }
    QTreeWidget* list() const { return h.find<QTreeWidget*>("lstFile"); }
    QStringList rows() const {
        QStringList names;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) names << list()->topLevelItem(i)->text(0);
        return names;
    }
    // The folder model sorts its rows as it reads them: the row is followed.
    void clickFolder(const QPersistentModelIndex& index) const {
        // The tree opens the row's folders and lays them out.
        folders()->scrollTo(index);
        QApplication::processEvents();
        folders()->scrollTo(index);
        // The test's folders lie deep: the user scrolls right to the row's name.
        QScrollBar* across = folders()->horizontalScrollBar();
        across->setValue(across->value() + folders()->visualRect(index).left() - 4);
        const QRect row = folders()->visualRect(index);
        QTest::mouseClick(folders()->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 12, row.center().y()));
    }
    void clickRow(const QString& name) const {
        const auto found = list()->findItems(name, Qt::MatchExactly);
        if (found.isEmpty()) qFatal("no row %s", qPrintable(name));
        list()->scrollToItem(found.first());
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(found.first()).center());
    }
    // Drops what the list drags onto slot n's node.
    void dragRowToSlot(const QString& name, int n) const {
        clickRow(name);
        QTreeWidget* tree = h.tree();
        QTreeWidgetItem* node = h.node(slotKey(n));
        tree->scrollToItem(node);
        dragTo(tree->visualItemRect(node).center());
    }
    // Drops what the list drags now at `at` of the season tree.
    void dragTo(const QPoint& at) const {
        QMimeData* data = tab()->dragData();
        if (!data) qFatal("the file cannot be dragged");
        QWidget* viewport = h.tree()->viewport();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &dropped);
        delete data;
    }
    std::string slotValue(int slot, const char* key) const {
        return h.ctx.misc.ReadINI(trackSection(slot), key, h.window->document().WorkingCopy);
    }
};

}  // namespace

class ArchiveTest : public QObject {
    Q_OBJECT

private slots:
    void aTrackIsDraggedFromAZipInTheFileManagerOntoASlot() {
        ArchiveBrowser b;
        QAbstractItemModel* model = b.folders()->model();
        // The archive is a child of its folder, beside no other file.
        const QModelIndex downloads = b.folders()->currentIndex();
        QCOMPARE(downloads.data().toString(), QString("Downloads"));
        QTRY_COMPARE(model->rowCount(downloads), 1);
        const QModelIndex zip = model->index(0, 0, downloads);
        QCOMPARE(zip.data().toString(), QString("Imola.zip"));

        // Clicked: its tracks and pictures, from every folder inside it; the
        // protected track is named in the status bar.
        b.clickFolder(zip);
        QCOMPARE(b.rows(), QStringList({"Imola/Imola.dat", "Imola/Imola_big.bmp"}));
        QCOMPARE(b.h.window->statusBar()->currentMessage(),
                 QString("Skipped in Imola.zip: Imola/secret.dat is protected by a password"));

        // Opened with the arrow key: the folder inside it, which lists its own files.
        QTest::keyClick(b.folders(), Qt::Key_Right);
        QVERIFY(b.folders()->isExpanded(zip));
        QCOMPARE(model->rowCount(zip), 1);
        const QModelIndex inner = model->index(0, 0, zip);
        QCOMPARE(inner.data().toString(), QString("Imola"));
        b.clickFolder(inner);
        QCOMPARE(b.rows(), QStringList({"Imola.dat", "Imola_big.bmp"}));

        // Examined, previewed and mapped from the archive: nothing is unpacked.
        b.clickRow("Imola_big.bmp");
        QCOMPARE(b.h.find<QLabel*>("lblPicInfo")->text(), QString("Large Menu Picture"));
        QVERIFY(!b.h.find<QLabel*>("imgPre")->pixmap().isNull());
        b.clickRow("Imola.dat");
        TrackFileInfo expected;
        QVERIFY(ReadTrackInfo(b.demo.trackFiles[2], expected).accepted);
        QCOMPARE(b.h.edit("lblTrackName")->text(), q(expected.Name));
        QVERIFY(b.h.edit("lblTrackName")->isReadOnly());
        QVERIFY(!b.h.find<QWidget*>("cmdSaveGP2Info")->isEnabled());
        QVERIFY(b.h.find<ui::TrackMapWidget*>("picBrowserMap")->hasMap());
        QVERIFY(!b.h.action("mnuTrackSettings")->isEnabled());
        QCOMPARE(filesBelow(b.library), std::vector<std::string>{});
        QVERIFY(b.h.prompter.messages.empty());

        // Dropped on slot 3: that one file is unpacked into the archive's
        // folder of the track library, and the slot names it.
        b.dragRowToSlot("Imola.dat", 3);
        const fs::path unpacked = b.library / "Imola" / "Imola.dat";
        QCOMPARE(filesBelow(b.library), std::vector<std::string>{"Imola/Imola.dat"});
        QCOMPARE(readFile(unpacked), readFile(b.demo.trackFiles[2]));
        QCOMPARE(b.slotValue(3, "TPath"), unpacked.string());
        QCOMPARE(b.slotValue(3, "Name"), expected.Name);
        QCOMPARE(b.h.node(entryKey(3, EntryKind::Track))->text(0), q("Track File: " + unpacked.string()));

        // The same file on slot 4, and its picture there: unpacked once each.
        b.dragRowToSlot("Imola.dat", 4);
        b.dragRowToSlot("Imola_big.bmp", 4);
        QCOMPARE(filesBelow(b.library), (std::vector<std::string>{"Imola/Imola.dat", "Imola/Imola_big.bmp"}));
        QCOMPARE(b.slotValue(4, "TPath"), unpacked.string());
        QCOMPARE(b.slotValue(4, "BPic"), (b.library / "Imola" / "Imola_big.bmp").string());
        QVERIFY(b.h.prompter.messages.empty());
    }

    void putOnSlotUnpacksTheFileAndADropOffAnyNodeUnpacksNothing() {
        ArchiveBrowser b;
        QAbstractItemModel* model = b.folders()->model();
        const QModelIndex downloads = b.folders()->currentIndex();
        QTRY_COMPARE(model->rowCount(downloads), 1);
        b.clickFolder(model->index(0, 0, downloads));
        b.clickRow("Imola/Imola.dat");
        // Off any node: message 104, nothing unpacked.
        const QPoint off(5, b.h.tree()->viewport()->height() - 3);
        QVERIFY(!b.h.tree()->itemAt(off));
        b.dragTo(off);
        QCOMPARE(b.h.prompter.messages.size(), std::size_t{1});
        QCOMPARE(b.h.prompter.messages[0].text, std::string(kMsgDropOnNode));
        QCOMPARE(filesBelow(b.library), std::vector<std::string>{});
        // Put on Slot... (the Insert key in the list) with slot 9 typed in.
        b.h.prompter.inputs.push_back(std::string("9"));
        QTest::keyClick(b.list(), Qt::Key_Insert);
        QCOMPARE(b.slotValue(9, "TPath"), (b.library / "Imola" / "Imola.dat").string());
        QCOMPARE(filesBelow(b.library), std::vector<std::string>{"Imola/Imola.dat"});
    }

    void aHostileArchiveIsNamedAndListsNothing() {
        ArchiveBrowser b;
        writeFile(b.downloads / "Evil.zip", makeZip({{"../escape.dat", "bytes"}}));
        b.tab()->setFolder(q(b.h.dir.path().string()));
        b.tab()->setFolder(q(b.downloads.string()));
        QAbstractItemModel* model = b.folders()->model();
        const QModelIndex downloads = b.folders()->currentIndex();
        QTRY_COMPARE(model->rowCount(downloads), 2);
        const QModelIndexList found = model->match(model->index(0, 0, downloads), Qt::DisplayRole, "Evil.zip");
        QCOMPARE(found.size(), 1);
        const QModelIndex evil = found.first();
        b.clickFolder(evil);
        QCOMPARE(b.rows(), QStringList());
        QVERIFY2(b.h.window->statusBar()->currentMessage().contains("../escape.dat"),
                 qPrintable(b.h.window->statusBar()->currentMessage()));
        QVERIFY(!fs::exists(b.h.dir / "escape.dat"));
    }
};

QTEST_MAIN(ArchiveTest)
#include "test_archives.moc"
