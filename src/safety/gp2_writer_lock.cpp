// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/gp2_writer_lock.h"

#include "platform/files.h"
#include "safety/restore_point.h"

#include <system_error>

namespace lapforge {
namespace fs = std::filesystem;

namespace {

fs::path fullPath(const fs::path& p) {
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and normalizes a missing tail; on
    // error the path is only normalized, and may stay relative.
    fs::path full = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return ec ? p.lexically_normal() : full;
}

}  // namespace

bool liesInside(const fs::path& file, const fs::path& folder) {
    const fs::path f = fullPath(file), d = fullPath(folder);
    auto fi = f.begin();
    // Components are compared one by one: /gp2/Circuits/a.dat lies inside /gp2, /gp2x/a does not,
    // and a path equal to the folder counts as inside.
    for (auto di = d.begin(); di != d.end(); ++di, ++fi) {
        if (di->empty()) continue;  // a trailing separator
        if (fi == f.end() || *fi != *di) return false;
    }
    return true;
}

FolderLock lockWriterFolder(const AppContext& ctx, const fs::path& folder) {
    // The rollback runs only after the lock is taken, so no other writer can touch the folder
    // while it is put back.
    FolderLock lock = FolderLock::take(folder, ctx.appFolder, ctx.writerWait);
    RollBackUnfinished(ctx, folder);
    return lock;
}

FolderLock lockGP2Folder(const AppContext& ctx) {
    if (ctx.gp2Folder.empty()) return {};
    FolderLock lock = FolderLock::take(ctx.gp2Folder, ctx.appFolder, ctx.writerWait);
    removeInterruptedWrites(ctx.gp2Folder);
    if (auto circuits = findNoCase(ctx.gp2Folder, "Circuits")) removeInterruptedWrites(*circuits);
    RollBackUnfinished(ctx, ctx.gp2Folder);
    return lock;
}

FolderLock lockGP2FolderFor(const AppContext& ctx, const fs::path& file) {
    // A file outside the GP2 folder gets an empty lock and no cleanup.
    if (ctx.gp2Folder.empty() || !liesInside(file, ctx.gp2Folder)) return {};
    FolderLock lock = lockGP2Folder(ctx);
    // Temporary files beside `file` go too, since its folder may lie deeper than the GP2 and
    // Circuits folders already cleaned.
    removeInterruptedWrites(fullPath(file).parent_path());
    return lock;
}

}  // namespace lapforge
