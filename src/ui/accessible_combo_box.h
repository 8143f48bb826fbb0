// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lapforge::ui {

// Combo boxes named by their label: on Linux Qt's own interface gives a combo
// box its current text as its name, so a screen reader announces "Qual"
// where the box is "Qual/Race Lap".  Here the name is the accessible name or
// the buddy label's text, as for every other control, and the current text
// is the value.  Installs the accessibility factory once; later calls do
// nothing.
void installComboBoxAccessibility();

}  // namespace lapforge::ui
