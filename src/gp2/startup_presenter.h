// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gp2/startup.h"

namespace lapforge {

// Start-up, in order: creates AppFolder/File and AppFolder/Bat and empties
// Bat (a batch file of an earlier run is no longer needed; one still running
// under DOSBox keeps its file until then), counts the start, reads the
// settings, takes "GP2Path" as the GP2 folder or asks for one (no folder:
// endProgram), registers the ".lfs" type, detects the release of gp2.exe -
// an unrecognised one shows message 107 and asks for another folder until
// one is recognised or the user cancels (endProgram) - and then opens the
// season named on the command line or begins an untitled one (with GP2's
// default aids on the panel).  A step that fails leaves its effect out and
// start-up goes on.  What the user hears on the way is shown through
// ctx.prompter.
StartupResult StartUp(AppContext& ctx, SeasonDocument& doc, const StartupOptions& options);

// The save prompt of File > New, Exit and the window's close: the slot on
// display and the global settings are stored first, so the latest edits
// count as changes; then CheckIfSave.
SaveCheck CheckIfSaveWithPanels(AppContext& ctx, SeasonDocument& doc);

// Exit and the window's close: the save prompt; unless cancelled or the save
// failed (false: the season stays),
// AppFolder/File is emptied and the working copy deleted (true: the program
// may end).  The Bat folder is left alone: a batch may still run.
bool ExitProgram(AppContext& ctx, SeasonDocument& doc);

}  // namespace lapforge
