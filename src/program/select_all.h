// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace lapforge {

// The "Select/Deselect All" box of the export and import dialogs.  The state
// says what the next click on it does; it starts at "tick everything" each
// time the dialog is shown.  A click on any other box only recomputes
// whether the "all" box is ticked.
class SelectAll {
public:
    enum class Next { TickAll = 1, ClearAll = 2 };

    // The dialog is shown: the next click ticks everything.
    void activate() { next_ = Next::TickAll; }

    // A click on the "all" box: the value every box of the dialog (the "all"
    // box and disabled boxes included) takes.  Switches the state.
    bool clickAll();

    // A click on another box: whether the "all" box is to be ticked, i.e.
    // whether every other box is ticked.  The state stays.
    static bool allTicked(const std::vector<bool>& ticks);

    // The same where some boxes may be disabled: a box the user cannot
    // change never ticks itself, so only the enabled boxes count.
    // `ticks` and `enabled` go box by box.
    static bool allTicked(const std::vector<bool>& ticks, const std::vector<bool>& enabled);

    // The value a box takes after a click on the "all" box gave `tick`: an
    // enabled box takes `tick`; a disabled box is never ticked by it (it
    // keeps its value), though clearing clears it.
    static bool afterClickAll(bool tick, bool enabled, bool current) { return enabled ? tick : current && tick; }

    Next next() const { return next_; }

private:
    Next next_ = Next::TickAll;
};

}  // namespace lapforge
