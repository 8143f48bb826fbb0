// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "season/season_document.h"

#include <array>
#include <string>

namespace lapforge {

// The track file of each slot ("Track n" "TPath" of the working copy, ""
// for an empty slot), slot 1 first.
std::array<std::string, 16> SlotTrackPaths(AppContext& ctx, const SeasonDocument& doc);

// What the export dialog says about the ticked slots before the export: a
// ticked slot without a track is skipped ("Slot 5 is empty: it is
// skipped."), and a track file in two ticked slots is named ("Slots 2 and 9
// hold the same track file: monza.dat.").  "" when there is nothing to say.
std::string exportSlotNote(const std::array<std::string, 16>& trackPaths, const std::array<bool, 16>& ticked);

}  // namespace lapforge
