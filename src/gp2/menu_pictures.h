// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "season/season_document.h"

#include <string>
#include <vector>

namespace lapforge {

// Menu pictures go into GP2's bitmaps/f1pcsvga.bin through the DOS tool
// gp2hipic.exe, run from Export.bat.  The big picture of slot n is picture
// number n, the small one n + 16.

// Appends the gp2hipic lines of slot n (1..16) to the lines of Export.bat:
//   <G>\gp2hipic.exe -q #<n> <G>\bitmaps\f1pcsvga.bin <short BPic>
//   <G>\gp2hipic.exe -q #<n+16> <G>\bitmaps\f1pcsvga.bin <short SPic>
// and for slot 16 the closing  <G>\gp2hipic.exe -d <G>\bitmaps\f1pcsvga.bin
// with G the DOS short path of the GP2 folder, every line in lower case.  A
// picture that has no short path (the file is missing) gets no line; its
// path is added to missingPictures.  Throws like BatchPath for the GP2
// folder and for a picture whose short path holds a batch metacharacter.
void AddPictureLines(AppContext& ctx, const SeasonDocument& doc, int n, std::vector<std::string>& lines,
                     std::vector<std::string>& missingPictures);

}  // namespace lapforge
