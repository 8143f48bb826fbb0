#pragma once

#include "season/app_context.h"
#include "season/season_document.h"

#include <filesystem>
#include <optional>
#include <string>

namespace lapforge {

// The main window's caption: "GP2 Lapforge v1.4", and once the season has a
// file "GP2 Lapforge v1.4 [" + title + "]".
std::string SeasonCaption(const std::string& seasonTitle);

// The file types of the Open and Save As dialogs.
inline constexpr const char* kOpenSeasonFilter = "GP2 Lapforge Files (*.lfs)|*.lfs|All Files (*.*)|*.*";
inline constexpr const char* kSaveSeasonFilter = "GP2 Lapforge Files (*.lfs)|*.lfs|All files (*.*)|*.*";

// Copies `source` (the template or a season file) to a new working copy
// AppFolder/File/lf14<k>.lda, k = whole part of (random * 500), and returns
// its path.  Throws Error when the source cannot be read or the copy written.
std::filesystem::path MakeWorkingCopy(AppContext& ctx, const std::filesystem::path& source);

// Starts an untitled season from AppFolder/Mall.lda.  The previous working
// copy is deleted only once the new one exists: without the template the
// season that was open stays open and the result is false.
bool NewSeason(AppContext& ctx, SeasonDocument& doc);

// Track panel <-> section "Track n" of the working copy (n = 0: nothing is
// written; the panel is emptied).
void StoreTrackSlot(AppContext& ctx, SeasonDocument& doc, int n);
void LoadTrackSlot(AppContext& ctx, SeasonDocument& doc, int n);

// Settings panel <-> sections "Misc" and "Player" of the working copy.
void StoreGlobalSettings(AppContext& ctx, SeasonDocument& doc);

// A value LoadGlobalSettings could not take: missing, not a whole number or
// outside the range of its control.
struct BadSetting {
    std::string section;
    std::string key;
    std::string value;
    int low = 0;
    int high = 0;
    // "The value "abc" of "Player" "Grip" is not a whole number from 0 to 1000."
    std::string message() const;
};

// Reads "Misc" and "Player" into the settings panel and then the aids.  A
// value that cannot be taken keeps the control's previous value and loading
// goes on with the next key; the first such value is returned, so the caller
// can tell the user once.
std::optional<BadSetting> LoadGlobalSettings(AppContext& ctx, SeasonDocument& doc);

// What the season tree's rebuild does with the panels: the current slot (if
// any) and the global settings are read from the working copy.
std::optional<BadSetting> ReloadPanels(AppContext& ctx, SeasonDocument& doc);

// File > Open.  True when another season was opened (the caller rebuilds the
// tree and refreshes the recent list and the caption).  Errors are reported
// under "OpenFile"; the season that was open then stays open.
bool OpenFile(AppContext& ctx, SeasonDocument& doc);

// Opens the named season file as OpenFile does, without a dialog.  The
// season's path, and the recent list's entry, is the file's absolute path
// without "." and ".." (a name given relative to the current folder opens
// later from anywhere).  Throws Error when the file cannot be copied; the
// open season then stays open.
void OpenSeasonFile(AppContext& ctx, SeasonDocument& doc, const std::filesystem::path& file);

// File > Save.  True when the season file was written.
bool SaveSeason(AppContext& ctx, SeasonDocument& doc);

// File > Save As (and Save of an untitled season).  True when written.
bool SaveFileAs(AppContext& ctx, SeasonDocument& doc);

// True when `trackPath` names GP2's own circuit file of slot n:
// <gp2Folder>/Circuits/f1ctNN.dat, the last two names in any letter case.
bool namesGP2Circuit(const std::string& trackPath, const std::filesystem::path& gp2Folder, int n);

// Moves the tracks of an import from GP2 out of the GP2 folder into a folder
// the user picks, then saves.  Only the slots whose "TPath" still names GP2's
// circuit file of that slot are copied; the others keep their track.  The
// copy is <folder>/<Name>.dat, or LF<Name>.dat when that exists; an existing
// LF<Name>.dat is replaced only when the user answers Yes.  Each copied slot
// points at its copy at once, and the current slot's panel is reloaded.  When
// a slot is left (a failed copy or a No), the season file is not written,
// ImportedTracks stays set and the next save copies only what is left.  True
// when the season file was written.
bool SaveImportedTracks(AppContext& ctx, SeasonDocument& doc);

// Start-up with a season file named on the command line.  True when it was
// opened; otherwise the error is reported under "OpenCommandFile" and a new
// untitled season is begun, so the program always has a working copy.
bool OpenCommandFile(AppContext& ctx, SeasonDocument& doc, const std::string& commandLine);

// True for a track name that can serve as a plain file name: not empty, not
// "." or "..", no slash, backslash, colon or control character.
bool isPlainFileName(const std::string& name);

}  // namespace lapforge
