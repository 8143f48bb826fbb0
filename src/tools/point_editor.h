#pragma once

#include "season/app_context.h"
#include "season/season_document.h"

#include <array>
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

enum class PointPreset { Formula1, Cart };

// cmdF1 / cmdCart: fills the boxes with the preset and marks the season
// changed.  The working copy is not touched until StorePoints.
void ApplyPointPreset(PointPreset preset, PointFields& fields, SeasonDocument& doc);

}  // namespace lapforge
