// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small pieces every window class shares: the busy cursor while a command
// works, and a freedesktop theme icon with Qt's own picture as fallback.

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace lapforge::ui {

// The wait cursor for as long as the object lives.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

inline QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

}  // namespace lapforge::ui
