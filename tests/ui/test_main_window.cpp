#include "ui/main_window.h"

#include <QMenuBar>
#include <QStatusBar>
#include <QtTest>

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void captionAndFrame() {
        lapforge::ui::MainWindow window;
        QCOMPARE(window.objectName(), QString("frmMain"));
        QCOMPARE(window.windowTitle(), QString("GP2 Lapforge v1.4"));
        QVERIFY(window.findChild<QStatusBar*>("stbMain") != nullptr);
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
