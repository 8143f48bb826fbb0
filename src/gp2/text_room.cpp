#include "gp2/text_room.h"

#include "season/registry.h"

#include <algorithm>
#include <system_error>

namespace lapforge {

namespace {
constexpr const char* kTextRoomKey = "Software\\GP2 Lapforge\\TextRoom";
}

namespace {

// A folder's path as a value name: no trailing separator.
std::string valueName(const std::filesystem::path& folder) {
    std::string name = folder.string();
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    return name;
}

}  // namespace

std::size_t TextBlockRoom(AppContext& ctx, std::size_t installedSize) {
    std::error_code ec;
    const std::filesystem::path typed = std::filesystem::absolute(ctx.gp2Folder, ec).lexically_normal();
    // The folder's real path: the same folder reached through a symbolic
    // link (or typed with "..") has one room.
    std::filesystem::path real = std::filesystem::canonical(typed, ec);
    if (ec) real = typed;
    const std::string name = valueName(real);
    auto stored = [&](const std::string& value) {
        const std::int64_t n = ctx.reg.GetValue(HKEY_CURRENT_USER, kTextRoomKey, value).asNumber();
        return n > 0 ? static_cast<std::size_t>(n) : std::size_t{0};
    };
    const std::size_t known = stored(name);
    // A room stored under the path as it was typed (before rooms were keyed
    // by the real path) still counts.
    const std::string typedName = valueName(typed);
    const std::size_t room = std::max({installedSize, known, typedName == name ? known : stored(typedName)});
    if (room > known) {
        ctx.reg.SaveValue(HKEY_CURRENT_USER, REG_DWORD, kTextRoomKey, name, "", static_cast<std::int32_t>(room));
    }
    return room;
}

}  // namespace lapforge
