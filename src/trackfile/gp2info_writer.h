// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "trackfile/track_info.h"
#include "trackfile/track_save.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace lapforge {

// The #GP2INFO block always fills exactly the first 3900 bytes of a track
// file: the block text followed by NUL bytes.
inline constexpr std::size_t kGP2InfoSize = 3900;

// The fixed text written for the Created key; it is never read back.
inline constexpr const char* kGP2InfoCreated =
    "Created by Track Editor written by Tessarine see (License.txt about distributing this track)";

// The block text before padding, from the twelve fields:
// #GP2INFO|Name|..|Country|..|Created|..|Author|..|Year|..|Event|..|Desc|..
// |Laps|..|Slot|..|Tyre|..|LengthMeters|.. then the two lap records, an
// empty record written as "None Entered".  Values are written as given (a
// bar inside a value ends it on reading).
std::string GP2InfoText(const TrackFileInfo& info);

// The 3900 bytes of the block: GP2InfoText padded with NUL bytes.  Throws
// lapforge::Error 5 when the text is longer than 3900 characters, naming
// how many characters are too many.
std::string GP2InfoBlock(const TrackFileInfo& info);

// Writes GP2InfoBlock at byte 0 of the existing track file, in place; the
// rest of the file is not touched.  Throws lapforge::Error (5 text too
// long, 53 missing file, 70 read-only file, 75 write failure); the file is
// then left as it was.
void MakeText(const std::filesystem::path& path, const TrackFileInfo& info);

using GP2InfoSaveResult = TrackSaveResult;

// The save of the "Track File Info" frame: the block at byte 0, then
// gp2info.bat in AppFolder/Bat repairs the file's checksum with lfcheck.exe
// (copied into the track's folder for the run when it is not there).  Checked
// before the file is touched (saveTrackPatches): a failure comes back in the
// result's outcome and leaves the file as it was.
GP2InfoSaveResult saveGP2Info(AppContext& ctx, const std::filesystem::path& path, const TrackFileInfo& info,
                              const TrackSaveDecisions& decisions, bool startBatch = true);

}  // namespace lapforge
