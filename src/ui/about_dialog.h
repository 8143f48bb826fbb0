// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/about_box.h"

#include <QDialog>

#include <cstdint>

class QLabel;
class QTimer;

namespace lapforge {
class Shell;
}

namespace lapforge::ui {

// frmAbout: the program's name and version, a disclaimer, the usage line
// and the credits, one entry a second.  A click on the web or mail address
// opens it with the desktop's handler; a click anywhere else closes the box.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    AboutDialog(std::int64_t starts, Shell& shell, QWidget* parent = nullptr,
                const AboutAddresses& addresses = AboutAddresses());

    // One tick of the credits ticker (the timer calls it every second).
    void tick();
    int creditsEntry() const { return entry_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Shell& shell_;
    AboutAddresses addresses_;
    QLabel* web_ = nullptr;
    QLabel* mail_ = nullptr;
    QLabel* credits_ = nullptr;
    QTimer* timer_ = nullptr;
    int entry_ = 1;
};

}  // namespace lapforge::ui
