#pragma once

#include <QMainWindow>

class QLabel;

namespace lapforge::ui {

// frmMain: the program's one main window.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

private:
    QLabel* statusName_ = nullptr;
    QLabel* statusVersion_ = nullptr;
    QLabel* statusDirectory_ = nullptr;
};

}  // namespace lapforge::ui
