// SPDX-License-Identifier: GPL-3.0-or-later
// The window program's command line: --help and --version answer without a
// display, before the window system starts.
#include "support/run_process.h"
#include "ui/gui_arguments.h"

#include <QtTest>

#include <cstdlib>

using namespace lapforge;
using namespace lapforge::test;

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void helpAndVersionNeedNoDisplay() {
        // The started program finds no display of any kind.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
        const std::string usage = ui::usageText();
        QVERIFY(usage.rfind("Usage: lapforge [--app-folder DIR] [SEASON]\n", 0) == 0);
        const struct {
            std::vector<std::string> args;
            std::string out;
        } cases[] = {
            {{"--help"}, usage},
            {{"-h"}, usage},
            {{"--app-folder", "/nowhere", "--help"}, usage},
            {{"--version"}, std::string("lapforge ") + LAPFORGE_VERSION + "\n"},
        };
        for (const auto& c : cases) {
            const ProcessResult r = runProcess(LAPFORGE_GUI_PATH, c.args, {{"LAPFORGE_DOSBOX", "off"}});
            QCOMPARE(r.status, 0);
            QCOMPARE(QString::fromStdString(r.out), QString::fromStdString(c.out));
            QCOMPARE(QString::fromStdString(r.err), QString());
        }
        QVERIFY(ui::parseGuiArguments({"--version"}).version);
        QVERIFY(!ui::parseGuiArguments({"s.lfs"}).help);
    }
};

QTEST_MAIN(CommandLineTest)
#include "test_command_line.moc"
