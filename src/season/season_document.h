// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/misc.h"
#include "season/season_model.h"
#include "season/season_schema.h"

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
    int CurrentSlot = 0;  // 1..16, 0 = none
    // The season file's bytes as this program last opened or wrote it
    // (nullopt: not known), which tells the user's changes in the working
    // copy from another program's changes to the file.
    std::optional<std::string> SeasonFileBytes;
    // A later version of the file whose reload the user declined: not asked again.
    std::optional<std::string> DeclinedOutsideBytes;

    SlotData trackPanel;
    GlobalSettings settingsPanel;

    // The user changed the season since it was begun, opened or saved: an
    // edit marks it, and only a season begun, opened or reloaded afresh is
    // unchanged again.
    void markChanged() { changed_ = true; }
    void markUnchanged() { changed_ = false; }
    bool isChanged() const { return changed_; }

    // Slot n (1..16) and the global settings as the working copy holds them
    // now, read through the season schema in one profile session.  A setting
    // the file holds out of its range keeps its initial value.
    SlotData slot(const Misc& misc, int n) const;
    GlobalSettings settings(const Misc& misc) const;

private:
    bool changed_ = false;
};

}  // namespace lapforge
