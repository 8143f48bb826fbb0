// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace lapforge::ui {

// The pictures of the aids grid, one per aid column (kAidNames): a ring, a
// gear-shift gate, an upward arrow, a diamond, a dashed line, a curve and a
// bar with broad ends, bright green when the aid is on and dim olive when it
// is off.  They carry no text: each toggle is named by its level and aid.
QIcon aidIcon(int aid);

}  // namespace lapforge::ui
