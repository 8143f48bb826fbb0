// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "season/season_document.h"

#include <array>
#include <optional>
#include <string>

namespace lapforge {

// The 26 boxes of the point editor, txtPoint(0) .. txtPoint(25): the points
// of finishing positions 1 to 26 as the boxes hold them (at most two digits).
struct PointFields {
    std::array<std::string, 26> txtPoint;

    bool operator==(const PointFields&) const = default;
};

// The labels lblPoint(0) .. lblPoint(25): "1st", "2nd", "3rd", ...
const std::array<const char*, 26>& pointLabels();

// Fills the boxes from the "Misc" "Point" value of the working copy: two
// characters per position; a pair that starts with "0" shows its second
// character alone, characters missing at the end give empty boxes.
PointFields LoadPoints(const AppContext& ctx, const SeasonDocument& doc);

// Writes the 52-character "Misc" "Point" value from the boxes: a box of two
// characters as it is, one character with a "0" before it, an empty box as
// "00".  A box of more than two characters throws Error 5 and writes nothing.
void StorePoints(AppContext& ctx, const SeasonDocument& doc, const PointFields& fields);

// A box that Save refuses: its text is empty or not a whole number from 0 to
// 99 (blanks around it aside).
struct PointProblem {
    int box = 0;          // 0..25
    std::string message;  // "The points of 4th place, "7.5", are not a whole number from 0 to 99."
};

// Save's check of the boxes, in order: the first box refused, or nothing -
// then every box holds its number as plain decimal text ("07 " becomes "7").
std::optional<PointProblem> CheckPoints(PointFields& fields);

// Points should not rise from 1st to 26th place: the question for the first
// place whose points are higher than those of the place before it
// ("The 6th place gets more points (2) than the 5th (1). Save these points
// all the same?"), or nothing.  For boxes CheckPoints accepted.
std::optional<std::string> RisingPointsQuestion(const PointFields& fields);

enum class PointPreset { Formula1, Cart };

// cmdF1 / cmdCart: fills the boxes with the preset and marks the season
// changed.  The working copy is not touched until StorePoints.
void ApplyPointPreset(PointPreset preset, PointFields& fields, SeasonDocument& doc);

}  // namespace lapforge
