// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lapforge::ui {

// Tab bars whose tabs tell assistive technology whether they are enabled:
// Qt's own interface for a tab leaves a disabled tab looking selectable.  An
// enabled tab offers the "Press" action that switches to its page.
// Installs the accessibility factory once; later calls do nothing.
void installTabAccessibility();

}  // namespace lapforge::ui
