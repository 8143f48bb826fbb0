#pragma once

#include "platform/folder_lock.h"
#include "season/app_context.h"

#include <filesystem>

namespace lapforge {

// The writer's lock of ctx.gp2Folder (FolderLock), waited for up to
// ctx.writerWait.  Once it is held, the temporary files that interrupted
// writes left in the GP2 folder and its Circuits folder are removed: nobody
// else writes there now.  Holds nothing while no GP2 folder is known.
// Throws lapforge::Error like FolderLock::take.
FolderLock lockGP2Folder(const AppContext& ctx);

// The same for a write of `file`: the lock of the GP2 folder when `file` lies
// inside it (then the temporary files beside `file` go too), otherwise
// nothing is held.
FolderLock lockGP2FolderFor(const AppContext& ctx, const std::filesystem::path& file);

}  // namespace lapforge
