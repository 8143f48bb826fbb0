// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"

#include <cstddef>

namespace lapforge {

// The room of the names block in the gp2.exe of ctx.gp2Folder: the longest
// block ever seen installed there.  A shorter block written by an export
// leaves room that the next export may fill again, so the length seen is
// remembered per GP2 folder in the settings store (key
// "Software\GP2 Lapforge\TextRoom").  The folder is named there by its file
// system and inode number, so every path to it (a symbolic link, a bind
// mount, "..") finds the same room, and by its real path, which still finds
// it when the file system is numbered anew; a number stored under the path
// as typed is still read.  Takes the block installed now into account,
// remembers the new room and returns it.
std::size_t TextBlockRoom(AppContext& ctx, std::size_t installedSize);

}  // namespace lapforge
