// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/folder_lock.h"
#include "program/app_context.h"

#include <filesystem>

namespace lapforge {

// The writer's lock of ctx.gp2Folder (FolderLock), waited for up to
// ctx.writerWait.  Once it is held, the temporary files that interrupted
// writes left in the GP2 folder and its Circuits folder are removed, and an
// operation of this folder that stopped part-way is put back
// (RollBackUnfinished, which tells the user): nobody else writes there now.
// Holds nothing while no GP2 folder is known.  Throws lapforge::Error like
// FolderLock::take.
FolderLock lockGP2Folder(const AppContext& ctx);

// The same for a write of `file`: the lock of the GP2 folder when `file` lies
// inside it (then the temporary files beside `file` go too), otherwise
// nothing is held.
FolderLock lockGP2FolderFor(const AppContext& ctx, const std::filesystem::path& file);

// The writer's lock of any folder a restore point was made for (another GP2
// folder, or the folder of a track file), with the operations of that folder
// that stopped part-way put back (RollBackUnfinished).
FolderLock lockWriterFolder(const AppContext& ctx, const std::filesystem::path& folder);

// True when `file` lies inside `folder`, both compared as real paths (links
// and ".." resolved; a missing tail is taken as written).
bool liesInside(const std::filesystem::path& file, const std::filesystem::path& folder);

}  // namespace lapforge
