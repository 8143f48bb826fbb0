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

// Opens the named season file as OpenFile does, without a dialog.  The
// season's path, and the recent list's entry, is the file's absolute path
// without "." and ".." (a name given relative to the current folder opens
// later from anywhere).  Throws Error 321 with notASeason's text for a file
// that is not a season, and Error when the file cannot be copied; the open
// season then stays open and the recent list is not changed.
void OpenSeasonFile(AppContext& ctx, SeasonDocument& doc, const std::filesystem::path& file);

// Makes `file` the season's file: its path and bare name, its bytes as they
// are now (RememberSeasonFile) and the top of the recent list.
void AdoptSeasonFile(AppContext& ctx, SeasonDocument& doc, const std::filesystem::path& file);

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

// True when `trackPath` names GP2's own circuit file of slot n:
// <gp2Folder>/Circuits/f1ctNN.dat, the last two names in any letter case.
bool namesGP2Circuit(const std::string& trackPath, const std::filesystem::path& gp2Folder, int n);

// True for a track name that can serve as a plain file name: not empty, not
// "." or "..", no slash, backslash, colon or control character.
bool isPlainFileName(const std::string& name);

}  // namespace lapforge
