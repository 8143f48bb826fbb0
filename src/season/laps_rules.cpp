// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/laps_rules.h"

namespace lapforge {
namespace {

// The box's number; digits only (at most a few), nullopt otherwise.
std::optional<int> lapsNumber(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

LapsBoxChange LapsBoxChanged(const std::string& text) {
    auto number = lapsNumber(text);
    if (!number) return {};
    return {*number >= kLapsMax ? kLapsMax : *number, true};
}

LapsSpinnerStep LapsSpinnerChanged(int value, bool linkActive) {
    LapsSpinnerStep step;
    step.spinner = value;
    if (!linkActive) return step;
    if (value < kLapsMin) {
        step.spinner = kLapsMin;
        return step;
    }
    step.box = std::to_string(value);
    step.focusBox = true;
    return step;
}

std::string LapsBoxLeft(const std::string& text) {
    auto number = lapsNumber(text);
    if (!number) return text;
    if (*number > kLapsMax) return std::to_string(kLapsMax);
    if (*number < kLapsMin) return std::to_string(kLapsMin);
    return text;
}

}  // namespace lapforge
