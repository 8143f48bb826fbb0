// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "season/season_model.h"

#include <filesystem>
#include <optional>
#include <string>

namespace lapforge {

// The open season: its working copy, its file and the panels that hold the
// current slot and the global settings.
struct SeasonDocument {
    std::filesystem::path WorkingCopy;  // AppFolder/File/lf14<k>.lda
    std::string SeasonPath;             // "" while untitled
    std::string SeasonTitle;            // bare file name, "" while untitled
    bool ImportedTracks = false;
    bool SeasonChanged = false;
    int CurrentSlot = 0;                // 1..16, 0 = none
    // The season file's bytes as this program last opened or wrote it
    // (nullopt: not known), which tells the user's changes in the working
    // copy from another program's changes to the file.
    std::optional<std::string> SeasonFileBytes;
    // A later version of the file whose reload the user declined: not asked again.
    std::optional<std::string> DeclinedOutsideBytes;

    SlotData trackPanel;
    GlobalSettings settingsPanel;
};

// "Track 1" .. "Track 16"
inline std::string trackSection(int n) { return "Track " + std::to_string(n); }

}  // namespace lapforge
