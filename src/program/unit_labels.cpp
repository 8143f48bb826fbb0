// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/unit_labels.h"

#include <cmath>

namespace lapforge {
namespace {

// Adding 0.5 before the floor rounds a half upward, also below zero: 79.5 gives 80 and -2.5 gives
// -2.
long roundHalfUp(double value) { return static_cast<long>(std::floor(value + 0.5)); }

}  // namespace

std::string weightLabel(int pounds) {
    return std::to_string(pounds) + "lb (" + std::to_string(roundHalfUp(pounds / 2.203020134)) + "kg)";
}

std::string speedLabel(int mph) {
    return std::to_string(mph) + "mph (" + std::to_string(roundHalfUp(mph * 1.5966)) + "km/h)";
}

std::string quickRaceLabel(int percent) { return std::to_string(percent) + "%"; }

std::string yearLabel(int year) { return std::to_string(year); }

std::optional<int> yearFromAnswer(const std::string& answer) {
    // Only spaces are trimmed, so a tab, or a space between digits as in "19 94", fails the digit
    // test below.
    const std::size_t begin = answer.find_first_not_of(' ');
    if (begin == std::string::npos) return std::nullopt;
    const std::size_t end = answer.find_last_not_of(' ');
    const std::string digits = answer.substr(begin, end - begin + 1);
    // A text of more than four digits lies outside 1900 to 2099 anyway, and this cap keeps `value`
    // far from overflowing an int.
    if (digits.size() > 4) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < kYearMin || value > kYearMax) return std::nullopt;
    return value;
}

}  // namespace lapforge
