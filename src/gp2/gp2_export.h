// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gp2/batch_runner.h"
#include "gp2/gp2_areas.h"
#include "platform/error.h"
#include "platform/outcome.h"
#include "program/app_context.h"
#include "safety/change_plan.h"
#include "season/season_document.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lapforge {

// What an export writes: the ticks of the export dialog, one member a check
// box (its caption in the comment), with their initial values.
struct ExportOptions {
    std::array<bool, 16> tracks{true, true, true, true, true, true, true, true,
                                true, true, true, true, true, true, true, true};  // "Track 1".."Track 16"
    bool trackFiles = true;     // "Track": copy the track file over the circuit file
    bool trackNames = true;     // "Track Name/Country": the TextBlock
    bool lapData = true;        // "Lap Data"
    bool trackLength = true;    // "Track Length"
    bool tyreWear = false;      // "Tyre Wear"
    bool lapTimes = false;      // "Lap Times" (needs f1gstate.sav)
    bool menuPictures = false;  // "Menu Pictures"
    bool points = false;        // "Points"
    bool gp2Settings = false;   // "GP2 Settings" (needs f1gstate.sav)
    bool gp2EditFile = false;   // "GP2Edit File" (needs an attached patch file)
    // "Track set for GP2Lap", beside "Track": instead of copying over the
    // circuit files, the track files go into gp2lap.cfg (see gp2lap_export.h),
    // with CatchTrackInfos = 1 unless catchTrackInfos is off.
    bool gp2LapTrackSet = false;
    bool catchTrackInfos = true;

    // Start Export.bat through the shell when the export wrote one.
    bool startBatch = true;

    // Whether a slot's file is a GP2 track file (the track reader's test).  A
    // file it refuses is only copied over a circuit file when the user says
    // so; without a test every file is taken as it is.
    std::function<bool(const std::filesystem::path&)> isTrackFile;

    // Where "GP2 Settings" writes each setting: the program's own table
    // (settingAreas()) unless another is named, as a build with one more
    // setting names its longer table.
    const std::vector<SettingArea>* settingTable = nullptr;
};

// Which boxes the dialog enables when it is shown.
struct ExportDialogState {
    bool timesEnabled = false;  // "Lap Times" and "GP2 Settings": f1gstate.sav exists
    bool settingsEnabled = false;
    bool noteVisible = true;      // lblNote, shown while they are disabled
    bool dosPathEnabled = false;  // "GP2Edit File": the season has one
};
ExportDialogState ActivateExportDialog(AppContext& ctx, const SeasonDocument& doc);

enum class ExportStatus {
    Exported,         // everything asked for was written
    CheckFailed,      // a check before the first write failed: nothing was written
    Stopped,          // the user stopped at a question (a missing utility, a file that is no track): nothing written
    ReleaseNotFound,  // gp2.exe is none of the seven releases (message 107): nothing written
    WriteFailed,      // a write failed: every GP2 file was put back as it was
};

struct ExportResult {
    ExportStatus status = ExportStatus::Exported;
    std::string message;                         // what is wrong, for every status but Exported
    std::vector<std::filesystem::path> written;  // every GP2 file the export changed, then Export.bat
    std::string restorePoint;                    // the id of the restore point of a finished export
    bool changedNothing = false;                 // GP2 held everything already: nothing written, no restore point
    std::vector<std::string> warnings;           // what was left out of a finished export
    std::vector<std::string> missingPictures;    // menu pictures that were not found
    std::filesystem::path batchFile;             // Export.bat when written, else empty
    std::vector<std::string> batchLines;         // its lines
    bool batchStarted = false;
    std::vector<std::string> notes;  // what the user should know of a finished export
    // What the export itself has to tell: why it wrote nothing (a failed
    // check, an unknown release) or the write that failed.  The warnings and
    // notes above are for the caller to show as it sees fit.
    Outcome outcome;
    std::optional<Error> error;  // the failed write (WriteFailed), for the error report
};

// The question about a slot's file that is no GP2 track file.
inline constexpr const char* kNotATrackCopyAnyway = "is not a GP2 track file. Copy it into GP2 all the same?";
// What an export says that found GP2 holding everything it would write.
inline constexpr const char* kNothingChanged = "Nothing was changed: GP2 already holds what this export writes.";
// What a failed write adds to its cause.
inline constexpr const char* kGP2LeftAsItWas = "GP2 was left as it was.";

// The questions an export asks before its first write, each answered by its
// caller: true goes on, false stops the export with nothing written.
struct ExportDecisions {
    // "<Track n>: <file> is not a GP2 track file. Copy it into GP2 all the
    // same?", once for each such file, in slot order.
    std::function<bool(const Question&)> copyNonTrackFile;
    // lfcheck.exe or gp2hipic.exe is needed but missing: go on without it?
    std::function<bool(const Question&)> goOnWithoutUtility;
};

// A question of the plan and what each answer leads to.
struct ExportQuestion {
    enum class Kind { CopyNonTrackFile, GoOnWithoutLfcheck, GoOnWithoutHipic };
    Kind kind = Kind::CopyNonTrackFile;
    Question question;
    std::string ifNo;   // the export's message when the answer is No
    std::string ifYes;  // told once the files were written, when the answer is Yes
};

// Everything the export is going to do, complete before the first byte
// changes; or why it does nothing.
struct ExportPlan {
    ExportStatus status = ExportStatus::Exported;  // CheckFailed or ReleaseNotFound: refused
    std::string refusal;                           // why, when refused
    ChangePlan changes;                            // in the order the files are written
    std::vector<std::string> pictureLines;         // Export.bat, in this order
    std::vector<std::string> gp2EditLines;
    std::vector<std::string> checksumLines;
    bool batchWanted = false;                      // a box that may need Export.bat is ticked
    std::optional<std::filesystem::path> savPath;  // f1gstate.sav, when there is one
    std::vector<std::string> warnings;             // told however the export ends
    std::vector<std::string> missingPictures;
    std::vector<std::string> warningsAfterWrite;  // told only once the files were written
    std::vector<ExportQuestion> questions;        // asked in this order before the write
    bool gp2LapTrackSet = false;                  // the tracks go into gp2lap.cfg
    bool gp2LapConfigIsNew = false;

    bool refused() const { return status != ExportStatus::Exported; }
};

// The check and plan of an export: the release, every track file read and
// accepted, the room for the track names, every target found and writable
// and long enough, the DOS paths and utilities of the batch lines.  Reads
// the season once and GP2 as needed; writes nothing.  To be called with the
// GP2 writer lock held (lockGP2Folder) until the plan is applied.
ExportPlan planExport(AppContext& ctx, const SeasonDocument& doc, const ExportOptions& options);

// Writes the season in doc's working copy into the GP2 installation of
// ctx.gp2Folder as the export dialog's Export button does: under the GP2
// writer lock, planExport, then its questions through `decisions`, then the
// write.  A refused plan leaves the GP2 folder untouched.  Export.bat is
// written before the first byte of GP2 changes; then a restore point takes a
// copy of every file about to change, and a write that fails part-way puts
// every file back as it was.  Only files whose bytes change are written (and
// kept in the restore point); an export that would change nothing writes
// nothing, makes no restore point and says so in `message` (`changedNothing`).
// Shows nothing: what the user must hear is in the result.
ExportResult exportToGP2(AppContext& ctx, SeasonDocument& doc, const ExportOptions& options,
                         const ExportDecisions& decisions);

}  // namespace lapforge
