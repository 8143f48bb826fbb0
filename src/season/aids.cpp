// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/aids.h"

namespace lapforge {

std::string AidsToText(const AidsGrid& grid) {
    std::string text;
    text.reserve(grid.size());
    for (bool on : grid) text += on ? '1' : '0';
    return text;
}

AidsGrid TextToAids(const std::string& text) {
    if (text.empty()) return DriveHelpDefault();
    AidsGrid grid{};
    for (std::size_t i = 0; i < grid.size() && i < text.size(); ++i) grid[i] = text[i] == '1';
    return grid;
}

}  // namespace lapforge
