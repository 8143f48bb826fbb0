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

    Next next() const { return next_; }

private:
    Next next_ = Next::TickAll;
};

}  // namespace lapforge
