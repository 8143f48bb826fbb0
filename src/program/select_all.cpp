// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/select_all.h"

#include <algorithm>

namespace lapforge {

bool SelectAll::clickAll() {
    // The state before the switch is returned, so after activate() the first click ticks and the
    // second clears.
    const bool tick = next_ == Next::TickAll;
    next_ = tick ? Next::ClearAll : Next::TickAll;
    return tick;
}

bool SelectAll::allTicked(const std::vector<bool>& ticks) {
    // An empty list counts as all ticked.
    return std::all_of(ticks.begin(), ticks.end(), [](bool t) { return t; });
}

bool SelectAll::allTicked(const std::vector<bool>& ticks, const std::vector<bool>& enabled) {
    // Boxes beyond the end of `enabled` count as enabled, and extra `enabled` entries are ignored.
    for (std::size_t i = 0; i < ticks.size(); ++i)
        if ((i >= enabled.size() || enabled[i]) && !ticks[i]) return false;
    return true;
}

}  // namespace lapforge
