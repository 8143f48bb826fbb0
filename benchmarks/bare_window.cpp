// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of the start-up benchmark: a bare Qt main window with a
// menu bar and a status bar, started and quit after its first paint exactly
// as the program is.
#include "ui/first_paint_probe.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.setCentralWidget(new QLabel(QStringLiteral("Bare window")));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(820, 600);
    lapforge::ui::FirstPaintProbe::installOn(&window);
    window.show();
    return QApplication::exec();
}
