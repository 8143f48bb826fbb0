// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/text_room.h"

#include "program/settings_store.h"

#include <sys/stat.h>
#include <sys/statfs.h>

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

namespace lapforge {
namespace fs = std::filesystem;

namespace {
constexpr const char* kTextRoomKey = "Software\\GP2 Lapforge\\TextRoom";

// A folder's path as a value name: no trailing separator.
std::string valueName(const fs::path& folder) {
    std::string name = folder.string();
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    return name;
}

// The folder itself, whichever path leads to it: its file system and its
// inode number ("" when the folder cannot be looked at).  A bind mount, a
// symbolic link and the folder's own path give the same name.  The file
// system is named by its id (taken from its UUID on ext4, btrfs and the
// like, so it stays the same after a reboot); a file system without one by
// its device number.
std::string identityName(const fs::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
    char device[48];
    struct statfs fsInfo {};
    const bool hasId = ::statfs(folder.c_str(), &fsInfo) == 0 &&
                       (fsInfo.f_fsid.__val[0] != 0 || fsInfo.f_fsid.__val[1] != 0);
    if (hasId) {
        std::snprintf(device, sizeof device, "fs %08x%08x", static_cast<unsigned>(fsInfo.f_fsid.__val[0]),
                      static_cast<unsigned>(fsInfo.f_fsid.__val[1]));
    } else {
        std::snprintf(device, sizeof device, "device %llu", static_cast<unsigned long long>(st.st_dev));
    }
    return std::string(device) + " inode " + std::to_string(static_cast<unsigned long long>(st.st_ino));
}

}  // namespace

std::size_t TextBlockRoom(AppContext& ctx, std::size_t installedSize) {
    std::error_code ec;
    const fs::path typed = fs::absolute(ctx.gp2Folder, ec).lexically_normal();
    fs::path real = fs::canonical(typed, ec);
    if (ec) real = typed;
    const std::string identity = identityName(real);
    const std::string realName = valueName(real);
    const std::string typedName = valueName(typed);
    auto stored = [&](const std::string& value) {
        if (value.empty()) return std::size_t{0};
        const std::int64_t n = ctx.store.value(kTextRoomKey, value).asNumber();
        return n > 0 ? static_cast<std::size_t>(n) : std::size_t{0};
    };
    // Kept under the folder's identity and its real path; the path as typed
    // is only read (rooms stored before they were keyed otherwise).  The real
    // path still finds the room when the file system is numbered anew.
    const std::vector<std::string> kept = identity.empty() ? std::vector<std::string>{realName}
                                                           : std::vector<std::string>{identity, realName};
    std::size_t room = std::max(installedSize, typedName == realName ? 0 : stored(typedName));
    std::vector<std::size_t> known;
    for (const std::string& name : kept) {
        known.push_back(stored(name));
        room = std::max(room, known.back());
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (room > known[i]) {
            ctx.store.setNumber(kTextRoomKey, kept[i], static_cast<std::int32_t>(room));
        }
    }
    return room;
}

}  // namespace lapforge
