// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/prompter.h"
#include "program/app_context.h"
#include "season/season_document.h"
#include "season/season_file.h"
#include "season/season_open_save.h"

#include <string>

namespace lapforge {

// The season commands as the window and the command line run them: the
// decisions are asked through the context's prompter and the outcome is
// shown through it once the command is over.

// The decisions of season_open_save.h answered by `prompter`: its file and
// folder dialogs, and each question as a message box (Yes, or OK for the
// OK/Cancel note, goes on).
SeasonFileDecisions seasonFileDecisions(Prompter& prompter);

// File > Open.  True when another season was opened (the caller rebuilds the
// tree and refreshes the recent list and the caption).  A file that is not a
// season (notASeason) is said so in a message; other errors are reported
// under "OpenFile".  The season that was open then stays open.
bool OpenFile(AppContext& ctx, SeasonDocument& doc);

// File > Save.  True when the season file was written.  When another
// program changed the file since it was opened or saved here, the user is
// asked first whether to replace it (No is the default; No writes nothing).
bool SaveSeason(AppContext& ctx, SeasonDocument& doc);

// File > Save As (and Save of an untitled season).  True when written.  The
// name gets ".lfs" when it has no extension; when that completed name is an
// existing file the user is asked before it is replaced (No is the default).
bool SaveFileAs(AppContext& ctx, SeasonDocument& doc);

// When the season file was changed by another program since it was opened or
// saved here (and the user has not already declined that version), asks
// whether to reload it.  Yes opens the file again as a new working copy
// (Reloaded: the caller rebuilds the tree); No keeps the window's season and
// this version of the file is not asked about again (Kept).  When the season
// was also changed here the question says those changes would be lost and No
// is the default.
OutsideChange CheckOutsideChange(AppContext& ctx, SeasonDocument& doc);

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

}  // namespace lapforge
