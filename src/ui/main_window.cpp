#include "ui/main_window.h"

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

namespace lapforge::ui {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmMain");
    setWindowTitle("GP2 Lapforge v1.4");
    // 9240 x 7005 twips at 15 twips a pixel.
    setFixedSize(616, 467);

    menuBar()->setObjectName("mnuMain");

    auto* status = statusBar();
    status->setObjectName("stbMain");
    statusName_ = new QLabel("GP2 Lapforge", status);
    statusVersion_ = new QLabel("GP2 Version:", status);
    statusDirectory_ = new QLabel("GP2 Directory:", status);
    status->addWidget(statusName_);
    status->addWidget(statusVersion_, 1);
    status->addWidget(statusDirectory_, 2);
}

}  // namespace lapforge::ui
