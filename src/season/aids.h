// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "season/season_model.h"

#include <string>

namespace lapforge {

// The Aids value of a season: 35 characters "0" or "1", one group of seven
// per difficulty level (Rookie first), character 7 * row + aid + 1 for one aid.
std::string AidsToText(const AidsGrid& grid);

// Reads an Aids value: "1" turns an aid on, any other character and a
// character missing at the end of a short value turn it off.  An empty value
// stands for GP2's default aids.
AidsGrid TextToAids(const std::string& text);

}  // namespace lapforge
