#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QTimer;

namespace lapforge {
class Shell;
}

namespace lapforge::ui {

// frmAbout: the program's name and version, a disclaimer, the usage line
// and the credits, one entry a second.  A click anywhere closes it.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    AboutDialog(std::int64_t starts, Shell& shell, QWidget* parent = nullptr);

    // One tick of the credits ticker (the timer calls it every second).
    void tick();
    int creditsEntry() const { return entry_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    Shell& shell_;
    QLabel* credits_ = nullptr;
    QTimer* timer_ = nullptr;
    int entry_ = 1;
};

}  // namespace lapforge::ui
