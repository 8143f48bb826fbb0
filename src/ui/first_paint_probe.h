// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace lapforge::ui {

// For the start-up benchmark: with LAPFORGE_QUIT_AFTER_FIRST_PAINT set, the
// program quits as soon as its window has been painted once, so a script can
// time the start of the process to the first paint.
class FirstPaintProbe : public QObject {
public:
    static void installOn(QWidget* window) {
        const char* flag = std::getenv("LAPFORGE_QUIT_AFTER_FIRST_PAINT");
        if (flag && *flag) window->installEventFilter(new FirstPaintProbe(window));
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done_ && event->type() == QEvent::Paint) {
            done_ = true;
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    using QObject::QObject;
    bool done_ = false;
};

}  // namespace lapforge::ui
