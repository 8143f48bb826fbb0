// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gp2/gp2_file.h"
#include "platform/error.h"
#include "program/app_context.h"
#include "season/season_document.h"
#include "season/season_file.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lapforge {

// The check boxes of the import dialog, with their initial ticks.
struct ImportOptions {
    bool trackNames = true;    // "Track Name": names, countries, adjectives, circuit paths
    bool lapData = true;       // "Lap Data"
    bool trackLength = true;   // "Track Length"
    bool tyreWear = true;      // "Tyre Wear"
    bool points = true;        // "Point Data"
    bool lapTimes = false;     // "Lap Times" (only with f1gstate.sav)
    bool gp2Settings = false;  // "GP2 Settings"

    // Whether a file gp2lap.cfg names is a GP2 track file (the track
    // reader's test); a file it refuses is not taken.  Without a test every
    // file is taken for a track.
    std::function<bool(const std::filesystem::path&)> isTrackFile;

    // "Select/Deselect All".
    static ImportOptions all() { return with(true); }
    static ImportOptions none() { return with(false); }

private:
    static ImportOptions with(bool tick) {
        ImportOptions o;
        o.trackNames = o.lapData = o.trackLength = o.tyreWear = o.points = o.lapTimes = o.gp2Settings = tick;
        return o;
    }
};

enum class ImportStatus {
    Done,
    Failed,                // an error was reported under "ImportFromGP2"
    ReleaseNotRecognised,  // the caller shows message 107 and ends the program
};

struct ImportResult {
    ImportStatus status = ImportStatus::Done;
    // A value the settings panel could not take when it was reloaded.
    std::optional<BadSetting> loadProblem;
    // What was read but not taken as it stood (a track file gp2lap.cfg
    // names outside the GP2 folder, ...), one sentence each.
    std::vector<std::string> warnings;
    // The error that ended a failed import (Failed), for the error report.
    std::optional<Error> error;
};

// The GP2 folder's f1gstate.sav (any letter case), empty when it has none.
std::filesystem::path gameStatePath(const std::filesystem::path& gp2Folder);

// What the import dialog enables when it is shown: "Lap Times" only while
// the GP2 folder has an f1gstate.sav.
struct ImportDialogState {
    bool timeEnabled = false;
};
ImportDialogState ActivateImportDialog(const AppContext& ctx);

// Reads the ticked kinds of data from the GP2 installation into the working
// copy, makes the season untitled and reloads the panels.  An error ends the
// import at once (Failed, with the error); the keys already written stay
// written.  Shows nothing.
ImportResult importFromGP2(AppContext& ctx, SeasonDocument& doc, const ImportOptions& options);

// Names, countries and adjectives of the 16 slots, and as their track files
// GP2's own circuits GP2Folder/Circuits/f1ctNN.dat, or the files gp2lap.cfg
// names where it names one an import takes (ReadGp2LapTrackSet).  Returns
// the warnings about the files of gp2lap.cfg that were not taken as named.
std::vector<std::string> ImportTrackTexts(AppContext& ctx, SeasonDocument& doc, Gp2File& exe,
                                          const std::function<bool(const std::filesystem::path&)>& isTrackFile = {});

// The readers, one per area: each writes its key(s) into the working copy.
void ImportLaps(AppContext& ctx, SeasonDocument& doc, Gp2File& exe);
void ImportLength(AppContext& ctx, SeasonDocument& doc, Gp2File& exe);
void ImportWare(AppContext& ctx, SeasonDocument& doc, Gp2File& exe);
void ImportPoints(AppContext& ctx, SeasonDocument& doc, Gp2File& exe);
void ImportLapRecords(AppContext& ctx, SeasonDocument& doc, Gp2File& sav);  // all 16 slots
void ImportOneAsNull(AppContext& ctx, SeasonDocument& doc, Gp2File& exe);
void ImportYear(AppContext& ctx, SeasonDocument& doc, Gp2File& exe);
void ImportSaveLap(AppContext& ctx, SeasonDocument& doc, Gp2File& exe);  // also sets saveLapTimes
void ImportAids(AppContext& ctx, SeasonDocument& doc, Gp2File& exe);
void ImportQPower(AppContext& ctx, SeasonDocument& doc, Gp2File& exe);
void ImportRPower(AppContext& ctx, SeasonDocument& doc, Gp2File& exe);
void ImportGrip(AppContext& ctx, SeasonDocument& doc, Gp2File& exe);
void ImportPitSpeed(AppContext& ctx, SeasonDocument& doc, Gp2File& exe);
void ImportCWeight(AppContext& ctx, SeasonDocument& doc, Gp2File& exe);
void ImportWeight(AppContext& ctx, SeasonDocument& doc, Gp2File& exe);
void ImportUseTeam(AppContext& ctx, SeasonDocument& doc, Gp2File& exe);
void ImportQuickRace(AppContext& ctx, SeasonDocument& doc, Gp2File& sav);

}  // namespace lapforge
