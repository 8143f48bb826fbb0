// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lapforge {

// One row of the "Jam Check" list (lstJam).
struct JamRow {
    std::string key;     // "Top", "Space", "jam1", "jam2", ...
    std::string text;    // "Jam Check", "", or the jam name as stored in the file
    std::string status;  // second column: "Found", "Not Found!!!", the summary, or ""
    int icon = 0;        // 1 present, 2 missing, 0 none

    bool operator==(const JamRow&) const = default;
};

inline constexpr const char* kJamFound = "Found";
inline constexpr const char* kJamNotFound = "Not Found!!!";
inline constexpr const char* kJamAllFound = "All files found!";
inline constexpr const char* kJamFailed = "Failed!!";

struct JamCheckResult {
    // False when the file has no jam list in its last 2000 bytes (before its
    // last byte), is shorter than 2001 bytes or cannot be read; the list is
    // then empty.
    bool listRead = false;
    std::vector<JamRow> rows;  // summary row, spacer row, one row per jam name
    int missing = 0;

    // The summary row's second column, "" when no list was read.
    std::string summary() const { return rows.empty() ? std::string() : rows.front().status; }
};

// Reads the jam names at the end of a track file and tests each against the
// GP2 folder (ctx.gp2Folder), without regard to letter case.  Never throws
// and never writes.
JamCheckResult JamCheck(AppContext& ctx, const std::filesystem::path& path);

}  // namespace lapforge
