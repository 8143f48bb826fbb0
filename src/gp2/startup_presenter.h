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

}  // namespace lapforge
