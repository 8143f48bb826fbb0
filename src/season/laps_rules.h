// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace lapforge {

// The Laps box of the "Track Data" tab and its spinner vscLaps (0..126, the
// up arrow increases).  The spinner writes into the box only once the box has
// been synchronised to it (the link flag).

inline constexpr int kLapsSpinnerMin = 0;
inline constexpr int kLapsSpinnerMax = 126;
inline constexpr int kLapsMin = 3;
inline constexpr int kLapsMax = 126;
inline constexpr int kLapsMaxLength = 3;

// The box changed: the spinner's new value (126 for 126 and more) and the
// link flag afterwards.  An empty box, or one that holds no number, leaves the
// spinner where it is and the link off.
struct LapsBoxChange {
    std::optional<int> spinner;
    bool linkActive = false;
};
LapsBoxChange LapsBoxChanged(const std::string& text);

// The user stepped the spinner to `value`.  Without the link nothing happens.
// Below 3 the spinner climbs back to 3 (and the box is left as it is);
// otherwise the box takes the value and the focus goes to the box.
struct LapsSpinnerStep {
    int spinner = 0;                 // where the spinner ends
    std::optional<std::string> box;  // the box's new text, when it changes
    bool focusBox = false;
};
LapsSpinnerStep LapsSpinnerChanged(int value, bool linkActive);

// Leaving the box while the "Track Data" tab is shown: above 126 gives
// "126", below 3 gives "3".  An empty box stays empty.
std::string LapsBoxLeft(const std::string& text);

}  // namespace lapforge
