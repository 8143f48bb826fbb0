#include "gp2/text_room.h"

#include "season/registry.h"

#include <algorithm>
#include <system_error>

namespace lapforge {

namespace {
constexpr const char* kTextRoomKey = "Software\\GP2 Lapforge\\TextRoom";
}

std::size_t TextBlockRoom(AppContext& ctx, std::size_t installedSize) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(ctx.gp2Folder, ec).lexically_normal();
    std::string name = folder.string();
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const std::int64_t stored = ctx.reg.GetValue(HKEY_CURRENT_USER, kTextRoomKey, name).asNumber();
    const std::size_t room = std::max<std::size_t>(installedSize, stored > 0 ? static_cast<std::size_t>(stored) : 0);
    if (stored <= 0 || room > static_cast<std::size_t>(stored)) {
        ctx.reg.SaveValue(HKEY_CURRENT_USER, REG_DWORD, kTextRoomKey, name, "", static_cast<std::int32_t>(room));
    }
    return room;
}

}  // namespace lapforge
