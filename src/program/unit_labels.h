// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace lapforge {

// The value labels of the "Performance Edit" tab.

// "1313lb (596kg)": kg = lb / 2.203020134, rounded to the nearest whole number.
std::string weightLabel(int pounds);
// "50mph (80km/h)": km/h = mph x 1.5966, rounded to the nearest whole number.
std::string speedLabel(int mph);
// "5%"
std::string quickRaceLabel(int percent);
// "1994"
std::string yearLabel(int year);

inline constexpr int kYearMin = 1900;
inline constexpr int kYearMax = 2099;
inline constexpr const char* kYearPrompt = "Year for this Season";
inline constexpr const char* kYearTitle = "Select Year";

// The answer to the year prompt: a whole number from 1900 to 2099 (blanks
// around it allowed) becomes the year; anything else leaves it unchanged.
std::optional<int> yearFromAnswer(const std::string& answer);

}  // namespace lapforge
