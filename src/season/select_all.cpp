#include "season/select_all.h"

#include <algorithm>

namespace lapforge {

bool SelectAll::clickAll() {
    const bool tick = next_ == Next::TickAll;
    next_ = tick ? Next::ClearAll : Next::TickAll;
    return tick;
}

bool SelectAll::allTicked(const std::vector<bool>& ticks) {
    return std::all_of(ticks.begin(), ticks.end(), [](bool t) { return t; });
}

}  // namespace lapforge
