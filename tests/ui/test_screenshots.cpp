// Grabs the finished tabs of the window into the folder named by
// LAPFORGE_SCREENSHOT_DIR (make screenshots); without it the test only
// checks that every tab renders.
#include "support/window_harness.h"

#include <QPixmap>
#include <QTabWidget>
#include <QtTest>

using namespace lapforge;
using namespace lapforge::test;
namespace fs = std::filesystem;

class ScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void everyTab() {
        WindowHarness h;
        // A season with a few slots filled, as a user sees it.
        QVERIFY(h.start());
        const fs::path wc = h.window->document().WorkingCopy;
        const struct {
            int slot;
            const char* name;
            const char* country;
            const char* laps;
        } tracks[] = {{1, "Interlagos", "Brazil", "71"}, {2, "Aida", "Pacific", "83"}, {3, "Imola", "San Marino", "61"},
                      {4, "Monte Carlo", "Monaco", "78"}, {5, "Barcelona", "Spain", "65"}};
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
        h.window->document().SeasonTitle = "Season 1994.lfs";
        h.prompter.openFiles.clear();
        // Rebuild through a New-less path: open the working copy as a file.
        const fs::path file = h.dir / "Season 1994.lfs";
        fs::copy_file(wc, file);
        h.prompter.openFiles.push_back(file);
        h.action("mnuOpen")->trigger();
        h.window->resize(900, 640);
        h.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));

        const char* dir = std::getenv("LAPFORGE_SCREENSHOT_DIR");
        auto* tabs = h.find<QTabWidget*>("tabMain");
        auto shoot = [&](const char* name) {
            QApplication::processEvents();
            QPixmap shot = h.window->grab();
            QVERIFY(!shot.isNull());
            if (dir && *dir) QVERIFY(shot.save(QString::fromLocal8Bit(dir) + "/" + name + ".png"));
        };
        shoot("file-manager");
        h.click("t13");
        shoot("track-data");
        h.click("t13-Track");
        tabs->setCurrentIndex(2);
        shoot("menu-pics");
        tabs->setCurrentIndex(3);
        shoot("performance-edit");
        h.prompter.answers = {Answer::No};
    }
};

QTEST_MAIN(ScreenshotTest)
#include "test_screenshots.moc"
