#pragma once

#include <QIcon>

namespace lapforge::ui {

// The program's own icon, drawn (a chequered flag over a track's curve), for
// desktops whose icon theme does not have "gp2-lapforge".
QIcon programIcon();

}  // namespace lapforge::ui
