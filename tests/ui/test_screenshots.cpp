// SPDX-License-Identifier: GPL-3.0-or-later
// Grabs the finished tabs of the window into the folder named by
// LAPFORGE_SCREENSHOT_DIR (make screenshots); without it the test only
// checks that every tab renders.
#include "archive/zip_builder.h"
#include "demo/demo_installation.h"
#include "demo/sample_tracks.h"
#include "platform/files.h"
#include "support/window_harness.h"
#include "ui/advanced/advanced_settings_dialog.h"
#include "ui/converter/converter_dialog.h"
#include "ui/filemanager/file_manager_tab.h"
#include "ui/files/archive_folder_model.h"
#include "ui/files/folder_tree.h"
#include "ui/jamcheck/jam_check_window.h"
#include "ui/laptimes/add_time_dialog.h"
#include "ui/trackmap/track_map_widget.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include <QAbstractProxyModel>
#include <QFileSystemModel>
#include <QImage>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

using namespace lapforge;
using namespace lapforge::test;
namespace fs = std::filesystem;

namespace {

// A menu picture of the given size: a sky, a grandstand and the race's name.
void writePicture(const fs::path& file, int width, int height, const QString& name) {
    // For 640 by 480 the grass starts at y 320 and is 160 high, the stand is 480 by 80 at (80,
    // 240), and the name is 60 pixels high, drawn 48 pixels below the top.
    QImage image(width, height, QImage::Format_RGB888);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor("#4a7fc1"));
    sky.setColorAt(1, QColor("#c9e0f5"));
    p.fillRect(image.rect(), sky);
    p.fillRect(QRect(0, height * 2 / 3, width, height / 3), QColor("#3f7a3a"));
    p.fillRect(QRect(width / 8, height / 2, width * 3 / 4, height / 6), QColor("#8c8c8c"));
    QFont font = p.font();
    font.setPixelSize(height / 8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(image.rect().adjusted(0, height / 10, 0, 0), Qt::AlignHCenter | Qt::AlignTop, name);
    // The painter is ended before saving, so every drawing step is in the image when it is
    // written.
    p.end();
    // Written as BMP whatever the file's extension.
    image.save(QString::fromStdString(file.string()), "BMP");
}

// The screenshots show a user's folders, not the test's temporary folder:
// every text that names `from` names `to` instead.
void neutralisePaths(QWidget* root, const QString& from, const QString& to) {
    // Every label below `root` is rewritten, whatever its text, and text without `from` stays the
    // same.
    for (QLabel* l : root->findChildren<QLabel*>()) l->setText(QString(l->text()).replace(from, to));
    for (QLineEdit* e : root->findChildren<QLineEdit*>()) {
        const QSignalBlocker quiet(e);  // a path box would load its picture again
        e->setText(QString(e->text()).replace(from, to));
    }
    // A folder tree shows the real file system: folded up, it names no
    // folder of the machine that made the pictures.
    for (QTreeView* t : root->findChildren<QTreeView*>()) {
        // Only views on a QFileSystemModel, directly or through a proxy, are folded up; other tree
        // views keep their state.
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(t->model());
        if (!qobject_cast<QFileSystemModel*>(t->model()) &&
            !(proxy && qobject_cast<QFileSystemModel*>(proxy->sourceModel())))
            continue;
        t->collapseAll();
        t->clearSelection();
        t->scrollToTop();
    }
    // Every item and column of each tree widget is rewritten, since paths can appear in any
    // column.
    for (QTreeWidget* t : root->findChildren<QTreeWidget*>()) {
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            for (int c = 0; c < (*it)->columnCount(); ++c) (*it)->setText(c, (*it)->text(c).replace(from, to));
    }
}

// A GP2Edit patch program with a few sections.
fs::path writePatch(const fs::path& file) {
    // Every byte not set below stays zero; the path is returned so a caller can queue it straight
    // away as a prompter answer.
    std::string bytes(49300, '\0');
    bytes.replace(45444, 12, "Quorbelindra");
    for (std::size_t offset : {49192u, 49193u, 49196u, 49199u, 49200u}) bytes[offset] = 1;
    bytes[49182] = 24;
    bytes[49167] = 12;
    writeFile(file, bytes);
    return file;
}

}  // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void everyTab() {
        WindowHarness h;
        // A lap-time database of a few seasons.
        std::string times;
        const char* const laps[][4] = {
            {"1:18.744", "Interlagos", "M. Schumacher", "Benetton"},
            {"1:11.317", "Aida", "A. Senna", "Williams"},
            {"1:21.548", "Imola", "D. Hill", "Williams"},
            {"1:20.230", "Monte Carlo", "G. Berger", "Ferrari"},
            {"1:21.908", "Barcelona", "M. Hakkinen", "McLaren"},
            {"1:26.178", "Montreal", "J. Alesi", "Ferrari"},
        };
        // Forty seasons of the six laps give 240 lines; season 0 is dated 1994-05-10 and marked
        // Qual, season 7 is dated 1995-05-17 and marked Race.
        for (int season = 0; season < 40; ++season) {
            for (const auto& lap : laps) {
                times += std::string(lap[0]) + ";19" + std::to_string(94 + season % 6) + "-05-1" +
                         std::to_string(season % 10) + ";" + (season % 2 ? "Race" : "Qual") + ";" + lap[2] + ";" +
                         lap[3] + ";" + lap[1] + "\r\n";
            }
        }
        // The lap-time file is written before start.
        fs::create_directories(h.ctx.appFolder);
        writeFile(h.ctx.appFolder / "Time.lda", times);
        // A season with a few slots filled, as a user sees it.
        QVERIFY(h.start());
        // The values are written straight into the working copy, which is then copied to a named
        // file and opened through the menu, so the window shows the filled slots.
        const fs::path wc = h.window->document().WorkingCopy;
        const struct {
            int slot;
            const char* name;
            const char* country;
            const char* laps;
        } tracks[] = {{1, "Interlagos", "Brazil", "71"},
                      {2, "Aida", "Pacific", "83"},
                      {3, "Imola", "San Marino", "61"},
                      {4, "Monte Carlo", "Monaco", "78"},
                      {5, "Barcelona", "Spain", "65"}};
        for (const auto& t : tracks) {
            const std::string section = trackSection(t.slot);
            h.ctx.misc.WriteINI(section, "TPath", "/home/gp2/tracks/" + std::string(t.name) + ".dat", wc);
            h.ctx.misc.WriteINI(section, "Name", t.name, wc);
            h.ctx.misc.WriteINI(section, "Country", t.country, wc);
            h.ctx.misc.WriteINI(section, "Laps", t.laps, wc);
            h.ctx.misc.WriteINI(section, "Length", "4325", wc);
            h.ctx.misc.WriteINI(section, "Ware", "18000", wc);
            h.ctx.misc.WriteINI(section, "QTime", "1:15.962", wc);
            h.ctx.misc.WriteINI(section, "QDate", "1994-03-26", wc);
            h.ctx.misc.WriteINI(section, "QDriver", "M. Schumacher", wc);
            h.ctx.misc.WriteINI(section, "QTeam", "Benetton", wc);
        }
        writePicture(h.dir / "imola_big.bmp", 640, 480, "Imola");
        writePicture(h.dir / "imola_small.bmp", 440, 330, "Imola");
        h.ctx.misc.WriteINI("Track 3", "BPic", (h.dir / "imola_big.bmp").string(), wc);
        h.ctx.misc.WriteINI("Track 3", "SPic", (h.dir / "imola_small.bmp").string(), wc);
        const fs::path file = h.dir / "Season 1994.lfs";
        fs::copy_file(wc, file);
        h.prompter.openFiles.push_back(file);
        h.action("mnuOpen")->trigger();
        h.window->resize(900, 640);
        h.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));

        // An empty value counts as unset: shots are then taken and checked but not saved.
        const char* dir = std::getenv("LAPFORGE_SCREENSHOT_DIR");
        auto* tabs = h.find<QTabWidget*>("tabMain");
        const QString tempFolder = QString::fromStdString(h.dir.path().string());
        const QString userFolder = QStringLiteral("/home/user");
        // Grabs just the given widget, for dialogs; shoot below grabs the whole window.
        auto shootWidget = [&](QWidget* widget, const char* name) {
            QApplication::processEvents();
            neutralisePaths(widget, tempFolder, userFolder);
            QPixmap shot = widget->grab();
            QVERIFY(!shot.isNull());
            if (dir && *dir) QVERIFY(shot.save(QString::fromLocal8Bit(dir) + "/" + name + ".png"));
        };
        auto shoot = [&](const char* name) {
            QApplication::processEvents();
            neutralisePaths(h.window.get(), tempFolder, userFolder);
            QPixmap shot = h.window->grab();
            QVERIFY(!shot.isNull());
            if (dir && *dir) QVERIFY(shot.save(QString::fromLocal8Bit(dir) + "/" + name + ".png"));
        };
        // The File Manager on the demo's tracks, one of them examined.
        const DemoInstallation demo = buildDemoInstallation(h.dir / "demo");
        // The folder is set directly instead of being clicked to in the tree.
        h.find<ui::FileManagerTab*>("FileManagerTab")->setFolder(QString::fromStdString(demo.tracksFolder.string()));
        auto* list = h.find<QTreeWidget*>("lstFile");
        const QString name = QString::fromStdString(demo.trackFiles[8].filename().string());
        const auto rows = list->findItems(name, Qt::MatchExactly);
        QVERIFY(!rows.isEmpty());
        list->scrollToItem(rows.first());
        // A click on the ninth demo track's row selects it; the message check then shows that
        // examining it raised no error.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows.first()).center());
        QVERIFY(h.prompter.messages.empty());
        shoot("file-manager");
        h.click("t13");
        shoot("track-data");
        h.click("t13-Track");
        tabs->setCurrentIndex(2);
        shoot("menu-pics");
        tabs->setCurrentIndex(3);
        shoot("performance-edit");
        tabs->setCurrentIndex(4);
        shoot("lap-times");
        // The smallest size the window is made for: the pages scroll, nothing is cut.
        h.window->resize(800, 600);
        h.click("t13");
        shoot("track-data-800x600");
        tabs->setCurrentIndex(3);
        shoot("performance-edit-800x600");
        // Back to the usual size, so the dialog shots below match the earlier shots.
        h.window->resize(900, 640);

        // The two dialogs of the Lap Times tab and the File menu, filled in.
        auto shootDialog = [&](QWidget* dialog, const char* name) {
            QVERIFY(dialog && dialog->isVisible());
            shootWidget(dialog, name);
        };
        // Clicking Add opens the dialog, which is then found by its object name.
        h.find<QPushButton*>("cmdAdd")->click();
        auto* add = h.window->findChild<ui::AddTimeDialog*>("frmAddTime");
        QTest::keyClicks(add->findChild<QLineEdit*>("txtTrack"), "Imola");
        QTest::keyClicks(add->findChild<QLineEdit*>("txtTime"), "121548");
        QTest::keyClicks(add->findChild<QLineEdit*>("txtDriver"), "D. Hill");
        QTest::keyClicks(add->findChild<QLineEdit*>("txtTeam"), "Williams");
        QTest::keyClicks(add->findChild<QLineEdit*>("txtDate"), "19940501");
        shootDialog(add, "add-new-time");
        add->reject();

        const fs::path old = h.dir / "old seasons";
        fs::create_directories(old);
        // Three files of fixed sizes for the converter's file list, which its second row is picked
        // from.
        writeFile(old / "season96.lfs", std::string(14288, ' '));
        writeFile(old / "wtm.set", std::string(14336, '\0'));
        writeFile(old / "database.tdb", std::string(126, ' '));
        h.action("mnuConvert")->trigger();
        auto* convert = h.window->findChild<ui::ConverterDialog*>("frmConvert");
        convert->findChild<ui::FolderTree*>()->setFolder(QString::fromStdString(old.string()));
        auto* files = convert->findChild<QListWidget*>("File1");
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(1)).center());
        shootDialog(convert, "file-converter");
        convert->reject();

        // The dialogs, each as it opens from its menu entry or button.
        auto dialog = [&](const char* name) {
            QApplication::processEvents();
            for (QDialog* d : h.window->findChildren<QDialog*>(QString::fromLatin1(name)))
                if (d->isVisible()) return d;
            qFatal("no open dialog %s", name);
        };
        h.action("mnuExport")->trigger();
        QDialog* d = dialog("frmExport");
        shootWidget(d, "export-dialog");
        d->hide();
        h.action("mnuImport")->trigger();
        d = dialog("frmImport");
        shootWidget(d, "import-dialog");
        d->hide();
        // Queued before the action, as the patch program is asked for with an open question when
        // the action runs.
        h.prompter.openFiles.push_back(writePatch(h.dir / "season94.exe"));
        h.action("GP2Exe")->trigger();
        d = dialog("frmGP2Edit");
        shootWidget(d, "gp2edit-dialog");
        d->reject();
        h.action("mnuPoint")->trigger();
        d = dialog("frmPoint");
        d->findChild<QPushButton*>("cmdF1")->click();
        shootWidget(d, "point-editor");
        d->reject();

        // The whole window on a 1920x1080 screen, on the Track Data tab.
        h.window->resize(1920, 1080);
        h.click("t13");
        // The comparison confirms that the window really took the full size.
        QCOMPARE(h.window->size(), QSize(1920, 1080));
        shoot("main-window-1920x1080");
        h.prompter.answers = {Answer::No};
    }

    // A downloaded track archive open in the File Manager: the archive and
    // the folder inside it in the folder tree, its files in the list, one
    // track examined from the archive with its map.
    void archiveInTheFileManager() {
        WindowHarness h;
        const DemoInstallation demo = buildDemoInstallation(h.dir / "demo");
        const fs::path home = h.dir / "home";
        const fs::path downloads = home / "Downloads";
        fs::create_directories(downloads);
        fs::create_directories(home / "Tracks");
        // The archive has a folder entry marked as a directory and four files inside that folder.
        writeFile(downloads / "Imola 1994.zip", makeZip({{"Imola/", "", AE_IFDIR},
                                                         {"Imola/Imola.dat", readFile(demo.trackFiles[8])},
                                                         {"Imola/Imola_big.bmp", readFile(demo.bigPictures[1])},
                                                         {"Imola/Imola_small.bmp", readFile(demo.smallPictures[1])},
                                                         {"Imola/readme.txt", "Drive it well."}}));
        QVERIFY(h.start());
        h.window->resize(900, 640);
        h.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
        h.find<ui::FileManagerTab*>("FileManagerTab")->setFolder(QString::fromStdString(downloads.string()));
        auto* view = h.find<QTreeView*>("Dir1");
        auto* model = static_cast<ui::ArchiveFolderModel*>(view->model());
        // QTRY_COMPARE waits until the model has listed the downloads folder, whose one entry is
        // the archive.
        QTRY_COMPARE(model->rowCount(model->indexOfPath(QString::fromStdString(downloads.string()))), 1);
        // The picture shows the user's home folder, not the test's folders.
        neutralisePaths(h.window.get(), QString::fromStdString(h.dir.path().string()), QStringLiteral("/home/user"));
        // Rooting the view at the home folder keeps the test's outer folders out of the picture.
        view->setRootIndex(model->indexOfPath(QString::fromStdString(home.string())));
        const QPersistentModelIndex zip = model->index(0, 0,
                                                       model->indexOfPath(QString::fromStdString(downloads.string())));
        view->scrollTo(zip);
        QApplication::processEvents();
        view->scrollTo(zip);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(zip).center());
        // The Right key expands the selected archive, so its inner folder becomes a child row.
        QTest::keyClick(view, Qt::Key_Right);
        QApplication::processEvents();
        const QPersistentModelIndex inner = model->index(0, 0, zip);
        QCOMPARE(inner.data().toString(), QStringLiteral("Imola"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(inner).center());
        // Scrolled back to the left edge, so the row names are in view.
        view->horizontalScrollBar()->setValue(0);
        auto* list = h.find<QTreeWidget*>("lstFile");
        QCOMPARE(list->topLevelItemCount(), 3);
        // The list's first row is clicked, to examine that track from the archive.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        QVERIFY(h.prompter.messages.empty());
        // The map widget has a map, so the track read from the archive was shown.
        QVERIFY(h.find<ui::TrackMapWidget*>("picBrowserMap")->hasMap());
        QApplication::processEvents();
        const QPixmap shot = h.window->grab();
        QVERIFY(!shot.isNull());
        const char* dir = std::getenv("LAPFORGE_SCREENSHOT_DIR");
        if (dir && *dir) QVERIFY(shot.save(QString::fromLocal8Bit(dir) + "/file-manager-archive.png"));
    }

    // The track tools: the Advanced Track Settings dialog, the Jam Check
    // window and a track map, on a sample track.
    void trackTools() {
        WindowHarness h;
        QVERIFY(h.start());
        fs::create_directories(h.gp2Folder() / "gamejams");
        // Three jam files are written under the game folder; the sample track also names
        // imola_trees.jam, which is not among them.
        for (const char* jam : {"grass.jam", "tarmac.jam", "kerb.jam"})
            writeFileAtomic(h.gp2Folder() / "gamejams" / jam, "texture");
        SampleTrack sample;
        sample.jamNames.push_back("gamejams\\imola_trees.jam");
        sample.sectors = SampleCircuit(2, 5040);
        sample.startAngle = 12000;
        const fs::path track = h.dir / "Imola.dat";
        writeFileAtomic(track, MakeSampleTrack(sample));
        h.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));

        const char* dir = std::getenv("LAPFORGE_SCREENSHOT_DIR");
        auto shoot = [&](QWidget* widget, const char* name) {
            QApplication::processEvents();
            QPixmap shot = widget->grab();
            QVERIFY(!shot.isNull());
            if (dir && *dir) QVERIFY(shot.save(QString::fromLocal8Bit(dir) + "/" + name + ".png"));
        };
        // The window opens the dialog for the track file and returns it, or null.
        ui::AdvancedSettingsDialog* settings = h.window->openAdvancedSettings(track);
        QVERIFY(settings);
        shoot(settings, "advanced-track-settings");
        settings->close();

        ui::JamCheckWindow* jams = h.window->showJamCheck(track, QStringLiteral("Imola.dat"));
        QVERIFY(jams);
        shoot(jams, "jam-check");
        jams->close();

        // A map widget made by itself on the stack, outside the window, and sized to a square
        // before it is grabbed.
        ui::TrackMapWidget map;
        map.setTrackFile(track);
        QVERIFY(map.hasMap());
        map.resize(260, 260);
        shoot(&map, "track-map");
    }
};

QTEST_MAIN(ScreenshotTest)
#include "test_screenshots.moc"
