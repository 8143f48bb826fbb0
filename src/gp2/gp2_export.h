#pragma once

#include "season/app_context.h"
#include "season/season_document.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace lapforge {

// The ticks of the export dialog frmExport, named after its check boxes,
// with their initial values.
struct ExportOptions {
    std::array<bool, 16> chkTrack{true, true, true, true, true, true, true, true,
                                  true, true, true, true, true, true, true, true};  // "Track 1".."Track 16"
    bool chkTheTrack = true;     // "Track": copy the track file over the circuit file
    bool chkTrackName = true;    // "Track Name/Country": the TextBlock
    bool chkLap = true;          // "Lap Data"
    bool chkTrackLength = true;  // "Track Length"
    bool chkWare = false;        // "Tyre Ware"
    bool chkTimes = false;       // "Lap Times" (needs f1gstate.sav)
    bool chkPicture = false;     // "Menu Pictures"
    bool chkPoint = false;       // "Points"
    bool chkSettings = false;    // "GP2 Settings" (needs f1gstate.sav)
    bool chkDosPath = false;     // "GP2Edit File" (needs an attached patch file)

    // Start Export.bat through the shell when the export wrote one.
    bool startBatch = true;
};

// Which boxes the dialog enables when it is shown.
struct ExportDialogState {
    bool timesEnabled = false;     // chkTimes and chkSettings: f1gstate.sav exists
    bool settingsEnabled = false;
    bool noteVisible = true;       // lblNote, shown while they are disabled
    bool dosPathEnabled = false;   // chkDosPath: the season has a GP2Edit file
};
ExportDialogState ActivateExportDialog(AppContext& ctx, const SeasonDocument& doc);

enum class ExportStatus {
    Exported,         // everything asked for was written
    CheckFailed,      // a check before the first write failed: nothing was written
    Stopped,          // the user stopped at the question about a missing utility: nothing written
    ReleaseNotFound,  // gp2.exe is none of the seven releases (message 107 shown): nothing written
    WriteFailed,      // writing failed part way (error reported): see `written`
};

struct ExportResult {
    ExportStatus status = ExportStatus::Exported;
    std::string message;                         // what is wrong, for every status but Exported
    std::vector<std::filesystem::path> written;  // every file the export wrote, in order
    std::vector<std::string> warnings;           // what was left out of a finished export
    std::vector<std::string> missingPictures;    // menu pictures that were not found
    std::filesystem::path batchFile;             // Export.bat when written, else empty
    std::vector<std::string> batchLines;         // its lines
    bool batchStarted = false;
};

// The message of a missing DOS utility (lfcheck.exe, gp2hipic.exe) and the
// text that asks whether to go on without it.
inline constexpr const char* kGoOnWithout = "Do you want to go on without it?";

// Writes the season in doc's working copy into the GP2 installation of
// ctx.gp2Folder as the export dialog's Export button does.  Everything is
// checked before the first byte is written: the release, the track files,
// the room for the track names, the files to copy, the batch lines.  A failed
// check is shown through ctx.prompter and leaves the GP2 folder untouched.
ExportResult ExportGP2(AppContext& ctx, SeasonDocument& doc, const ExportOptions& options);

}  // namespace lapforge
