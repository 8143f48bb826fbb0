// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

class QPalette;

namespace lapforge::ui {

// The program's own icon, drawn (a chequered flag over a track's curve), for
// desktops whose icon theme does not have "gp2-lapforge".
QIcon programIcon();

// Toolbar and menu pictures the program draws itself when the icon theme has
// none: in the palette's button text colour, so that they show on a dark
// palette as on a light one.  Drawn again when the palette changes.
enum class DrawnIcon { Run, Exit };
QIcon drawnIcon(DrawnIcon kind, const QPalette& palette);

// The icon theme's picture of that name, or else the drawn one.
QIcon themeOrDrawnIcon(const char* name, DrawnIcon kind, const QPalette& palette);

}  // namespace lapforge::ui
