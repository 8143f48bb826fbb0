// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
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

// Reads "Misc" and "Player" into the settings panel, in the order of the
// season schema (the aids last).  A value that cannot be taken (a
// BadSetting) keeps the control's previous value and loading goes on with
// the next key; the first such value is returned, so the caller can tell the
// user once.
std::optional<BadSetting> LoadGlobalSettings(AppContext& ctx, SeasonDocument& doc);

// What the season tree's rebuild does with the panels: the current slot (if
// any) and the global settings are read from the working copy.
std::optional<BadSetting> ReloadPanels(AppContext& ctx, SeasonDocument& doc);

// File > Open.  True when another season was opened (the caller rebuilds the
// tree and refreshes the recent list and the caption).  A file that is not a
// season (notASeason) is said so in a message; other errors are reported
// under "OpenFile".  The season that was open then stays open.
bool OpenFile(AppContext& ctx, SeasonDocument& doc);

// Opens the named season file as OpenFile does, without a dialog.  The
// season's path, and the recent list's entry, is the file's absolute path
// without "." and ".." (a name given relative to the current folder opens
// later from anywhere).  Throws Error 321 with notASeason's text for a file
// that is not a season, and Error when the file cannot be copied; the open
// season then stays open and the recent list is not changed.
void OpenSeasonFile(AppContext& ctx, SeasonDocument& doc, const std::filesystem::path& file);

// File > Save.  True when the season file was written.  When another
// program changed the file since it was opened or saved here, the user is
// asked first whether to replace it (No is the default; No writes nothing).
bool SaveSeason(AppContext& ctx, SeasonDocument& doc);

// File > Save As (and Save of an untitled season).  True when written.  The
// name gets ".lfs" when it has no extension; when that completed name is an
// existing file the user is asked before it is replaced (No is the default).
bool SaveFileAs(AppContext& ctx, SeasonDocument& doc);

// Keeps the working copy's bytes as those of the season file: called once the
// two are the same (after an open, a reload and every save).
void RememberSeasonFile(SeasonDocument& doc);

// True when the working copy differs from the season file as it was last
// opened or saved here: the user changed the season.  Without a known file,
// the working copy is compared with the file on disk (unreadable: true).
bool SeasonEditedHere(const SeasonDocument& doc);

// The season file's bytes on disk when another program changed them since
// the file was opened or saved here; nullopt when unchanged, unknown or
// unreadable.
std::optional<std::string> SeasonFileChangedOutside(const SeasonDocument& doc);

// What CheckOutsideChange did.
enum class OutsideChange { None, Reloaded, Kept };

// When the season file was changed by another program since it was opened or
// saved here (and the user has not already declined that version), asks
// whether to reload it.  Yes opens the file again as a new working copy
// (Reloaded: the caller rebuilds the tree); No keeps the window's season and
// this version of the file is not asked about again (Kept).  When the season
// was also changed here the question says those changes would be lost and No
// is the default.
OutsideChange CheckOutsideChange(AppContext& ctx, SeasonDocument& doc);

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
// when the season file was written.  An untitled season (and Save As) asks
// for the season's name before anything is copied; when the season file is
// not written in the end (the write failed, or replacing a file another
// program changed was declined), the files this save made are deleted again, the slots point at
// GP2's circuits again and ImportedTracks stays set.
bool SaveImportedTracks(AppContext& ctx, SeasonDocument& doc);

// Start-up with a season file named on the command line.  True when it was
// opened; otherwise the error is reported under "OpenCommandFile" and a new
// untitled season is begun, so the program always has a working copy.
bool OpenCommandFile(AppContext& ctx, SeasonDocument& doc, const std::string& commandLine);

// True for a track name that can serve as a plain file name: not empty, not
// "." or "..", no slash, backslash, colon or control character.
bool isPlainFileName(const std::string& name);

}  // namespace lapforge
