// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/outcome.h"
#include "program/app_context.h"
#include "safety/change_plan.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lapforge {

// What a save into a track file did.
struct TrackSaveResult {
    bool written = false;       // the change is in the file
    bool batchWritten = false;  // the checksum batch is in AppFolder/Bat
    bool batchStarted = false;  // and the shell started it
    std::string warning;        // what was left out: the checksum repair without lfcheck.exe
    std::string note;           // why lfcheck.exe repairs the checksum instead of the program
    std::string restorePoint;   // the id of the restore point made before the write
    // A refusal or failure ("... The track file was not changed."); empty
    // after a save and after a question answered No.
    Outcome outcome;
};

// What the status bar says after a save into `file`: `what` ("GP2Info",
// "Computer car setup") saved in the file's name, and the restore point made
// before the write when there is one; "" when nothing was written.  The
// name is as the file system spells it (UTF-8), like a path.
std::string trackSaveStatus(const std::string& what, const std::filesystem::path& file, const TrackSaveResult& result);

// How one save into a track file goes.
struct TrackSaveRequest {
    std::string operation;    // named in the restore point: "Save GP2Info", ...
    std::string batchName;    // gp2info.bat, Setup.bat
    std::string closingEcho;  // the batch's last line
    std::string savedText;    // "The GP2Info was saved", for the warning without lfcheck.exe
    bool startBatch = true;   // false: the batch is written but not started
};

// The question a save into a track file may ask on its way.
struct TrackSaveDecisions {
    // lfcheck.exe is missing: save without repairing the checksum?  No
    // leaves the file as it was.
    std::function<bool(const Question&)> goOnWithoutLfcheck;
};

// Check, plan, write for a change of a track file in place.  Verify first:
// when the file's checksum is valid now, the new checksum goes into the same
// write and nothing runs under DOS.  Otherwise (another scheme, or broken
// already; `note` says so) lfcheck.exe repairs it, and these are checked
// before the file is touched too: the DOS path of the file and its folder,
// lfcheck.exe (beside the track or in AppFolder/GP2Utils; without it the
// user is asked whether to go on, and a warning says the checksum was left
// alone).  Then the batch is written, a restore point made
// and the patches written in one go (lfcheck.exe is copied beside the track
// for the run only after the batch exists); the batch starts last.  Every
// failure is returned in the result's outcome (exclamation icon) and leaves
// the file as it was.  A read-only track file is refused ("... is read-only:
// make it writable and try again."): no save changes a file's mode.
TrackSaveResult saveTrackPatches(AppContext& ctx, const std::filesystem::path& path,
                                 const std::vector<BytePatch>& patches, const TrackSaveRequest& request,
                                 const TrackSaveDecisions& decisions);

// The failure of a save stopped before the track file was touched: `why`
// and "The track file was not changed." (exclamation icon; `number` is the
// error's number, 0 for a refusal).
Outcome trackNotChanged(int number, const std::string& why);

}  // namespace lapforge
