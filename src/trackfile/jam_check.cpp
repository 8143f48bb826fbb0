// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackfile/jam_check.h"

#include "platform/error.h"
#include "platform/files.h"
#include "trackfile/track_bytes.h"

#include <algorithm>

namespace lapforge {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kJamWindow = 2000;

// The jam list as the check reads it: the 2000 bytes before the file's last
// byte, from the first "gamejams\" on, without the last of those bytes.
// "" when there is none.
std::string jamListText(const fs::path& path) {
    const char* source = "JamCheck";
    const std::uintmax_t size = trackFileSize(path, source);
    if (size < kJamWindow + 1) return {};
    const std::string window = readTrackBytes(path, size - kJamWindow - 1, kJamWindow, source);
    const std::size_t start = findIgnoringCase(window, "gamejams\\");
    if (start == std::string::npos || window.size() != kJamWindow) return {};
    return window.substr(start, kJamWindow - 1 - start);
}

bool jamInstalled(const AppContext& ctx, const std::string& name) {
    if (ctx.gp2Folder.empty()) return false;
    const auto found = findNoCase(ctx.gp2Folder, name);
    return found && isPlainFile(*found);
}

}  // namespace

JamCheckResult JamCheck(AppContext& ctx, const fs::path& path) {
    JamCheckResult result;
    std::string rest;
    try {
        rest = jamListText(path);
    } catch (const Error&) {
        return result;  // an unreadable file shows an empty list
    }
    if (rest.empty()) return result;
    result.listRead = true;
    result.rows.push_back({"Top", "Jam Check", "", 1});
    result.rows.push_back({"Space", "", "", 0});

    int number = 0;
    while (rest.size() > 4) {
        const std::size_t end = findIgnoringCase(rest, ".jam");
        if (end == std::string::npos) break;
        const std::string name = rest.substr(0, end + 4);
        const bool found = jamInstalled(ctx, name);
        if (!found) ++result.missing;
        result.rows.push_back(
            {"jam" + std::to_string(++number), name, found ? kJamFound : kJamNotFound, found ? 1 : 2});
        // Each name is followed by one separator byte.
        rest.erase(0, std::min(rest.size(), end + 5));
    }
    result.rows.front().status = result.missing == 0 ? kJamAllFound : kJamFailed;
    result.rows.front().icon = result.missing == 0 ? 1 : 2;
    return result;
}

}  // namespace lapforge
