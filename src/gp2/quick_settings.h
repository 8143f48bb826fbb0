// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "season/season_document.h"
#include "season/season_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lapforge {

// The two buttons of the settings tab: the "Misc" and "Player" settings
// alone, between the season and GP2, for the release found by the last
// detection (no new detection).  Errors (an unknown release, a missing or
// read-only gp2.exe) are thrown as lapforge::Error before anything is
// written.

struct QuickExportResult {
    bool exported = false;  // the settings were written
    bool quickRaceWritten = false;
    bool checksumStarted = false;         // Export.bat with the lfcheck block for f1gstate.sav was started
    std::filesystem::path batchFile;      // Export.bat when it was written
    std::vector<std::string> batchLines;  // its lines
    std::string restorePoint;             // the id of the restore point made before the write
    std::vector<std::string> warnings;    // what was left out: the checksum repair without lfcheck.exe
    std::optional<BadSetting> loadProblem;
};

// cmdExportSettings: stores the settings panel, writes the settings into
// gp2.exe and the quick-race length into f1gstate.sav (when it exists), and
// then, as the full export does after writing into f1gstate.sav, starts
// Export.bat with the checksum block for it (unless startBatch is false).
// Reloads the panel at the end.  Like the export it checks everything first
// and writes behind a restore point; a failed write puts GP2 back and throws.
// It asks nothing: when lfcheck.exe is neither in the GP2 folder nor in
// AppFolder/GP2Utils the checksum is left alone and a warning says so.
QuickExportResult QuickExportSettings(AppContext& ctx, SeasonDocument& doc, bool startBatch = true);

// cmdImportSettings: reads the settings (and the quick-race length from
// f1gstate.sav when it exists) into the working copy and reloads the panel.
std::optional<BadSetting> QuickImportSettings(AppContext& ctx, SeasonDocument& doc);

}  // namespace lapforge
