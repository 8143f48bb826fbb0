// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace lapforge::ui {

// The access key of a caption ("&Track Name:" -> "t"), in lower case; ""
// when it has none ("&&" is a plain ampersand).
QString accessKeyOf(const QString& caption);

// Gives every label and button in `page` whose access key is one of
// `reserved` (the menus' keys, which win) another letter of its caption that
// neither the menus nor another control of the page uses.  A caption without
// such a letter loses its access key.
void resolveAccessKeyClashes(QWidget* page, const QString& reserved);

}  // namespace lapforge::ui
