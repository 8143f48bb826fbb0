// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/outcome.h"
#include "program/app_context.h"
#include "safety/change_plan.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lapforge {

// Restore points: before the program changes files of a GP2 installation or
// a user's track file in place, it keeps each file about to change in
// AppFolder/Restore/<date-time>/ with a manifest (restore.ini) that names the
// operation and, per file, its path, size and SHA-256 before and after.  A
// write that fails part-way is put back from the copies; a finished one can
// be put back later with RestoreFromPoint.  A file the operation created is
// removed again, and so is a folder it made for such files once empty.
// operation and, per file, its path, size and SHA-256 before and after.  Each
// distinct content is stored once, as AppFolder/Restore/Contents/<SHA-256>,
// and the copy in a restore point's folder is a second name (a hard link) of
// it, so the same content kept by many restore points costs one copy.  The
// manifest is written, with every "before" and "after" value, before the
// first byte of the user's files changes ("State=writing") and completed
// once every write went through ("State=done").  A write that fails part-way
// is put back; a finished one can be put back later with RestoreFromPoint.

struct RestoreFile {
    std::filesystem::path path;
    bool existed = true;  // false: the operation created the file
    std::string copy;     // the copy's name inside the restore point's folder
    std::uint64_t sizeBefore = 0;
    std::string sha256Before;
    std::uint64_t sizeAfter = 0;
    std::string sha256After;  // "" until the operation's writes ended
    // lfcheck.exe repairs the checksum (the last four bytes) after the
    // program is done: a file that differs from its "after" content only
    // there still counts as unchanged since.
    bool checksumRepairedLater = false;
    std::string sha256AfterBody;  // SHA-256 of all but the last four bytes after
    // The operation also made the file's folder: it goes again with the
    // file, when nothing else was put into it since.
    bool folderCreated = false;
    // The byte ranges (offset, length) the operation patched in place, in
    // order of offset; empty for a file given its whole new content.  A file
    // of a stopped operation that differs from its content before only there
    // is its own half-write, and it is put back in place, at these bytes.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> patched;
};

struct RestorePoint {
    std::string id;         // the folder name: yyyy-mm-dd_hh-mm-ss, "-2" .. for a second one in that second
    std::string operation;  // "Export to GP2", "Quick export", "Save GP2Info", "Save computer-car setup"
    std::string created;    // yyyy-mm-dd hh:mm:ss
    std::string restored;   // when it was put back, "" while it was not
    std::filesystem::path folder;
    // The folder the point was made for (its real path): the GP2 folder, or
    // the folder of a track file outside it.  Every file lies inside it, and
    // a put back writes nowhere else, holding this folder's writer lock.
    // Empty for a point of an older Lapforge, which did not record it.
    std::filesystem::path gp2Folder;
    std::vector<RestoreFile> files;
    // "writing" while the operation's writes had not ended (an operation that
    // was stopped: its files may be part-written), "restoring" while it was
    // being put back, "done" otherwise (also for a manifest without State=).
    std::string state = "done";
    // What is wrong with the manifest, "" when it is sound.  A damaged restore
    // point is listed, but nothing of it is put back.
    std::string damage;

    bool complete() const { return state == "done"; }
};

// The folder of all restore points: AppFolder/Restore.
std::filesystem::path restoreFolder(const AppContext& ctx);

// How many restore points are kept: the setting "RestorePoints" (a number,
// 1 or more) under the program's settings key, 20 when it is not set.
int restorePointsKept(const AppContext& ctx);

// Every restore point, newest first: a folder of AppFolder/Restore named
// yyyy-mm-dd_hh-mm-ss[-n].  A folder whose manifest is damaged or missing is
// listed with its `damage`.
std::vector<RestorePoint> ListRestorePoints(const AppContext& ctx);

struct RestoreOutcome {
    bool restored = false;
    RestorePoint point;
    // Files whose content is no longer what the operation left (changed by
    // something else since); they stop the restore unless `force` is given.
    std::vector<std::filesystem::path> changedSince;
    std::vector<std::filesystem::path> failed;  // could not be put back
    std::string message;                        // what happened, for the user
};

// Puts back the restore point `id` ("" for the newest), holding the writer
// lock of the folder it was made for (and finishing first what an earlier
// operation left unfinished there: lockWriterFolder).  Before the first
// byte changes it checks the manifest (a damaged one is named), every copy
// against the size and SHA-256 the manifest holds (a damaged or missing copy
// is named), every target for writability, and that each file still holds
// the content the operation left (a difference in the checksum bytes only
// counts as expected where lfcheck.exe repaired it later; a file of a
// stopped operation may also still hold its content from before); otherwise
// nothing is put back, and files changed since are named unless `force`.  A
// file that already holds its content from before is left alone.  The put
// back is all or nothing: a write that fails part-way puts back what the
// files held.  Throws lapforge::Error 53 when there is no such restore point.
//
// It writes only inside the point's folder (gp2Folder), compared as real
// paths: a file whose path leads out of it (through "..", a link or another
// mount) stops the put back, and so does a file that is now a symbolic link
// or no regular file, also with `force`.  A file the operation created is
// deleted only while it holds what the operation left.  A point of an older
// Lapforge without its folder is put back only when every file lies in
// ctx.gp2Folder.  A point whose operation stopped part-way (State=writing or
// restoring) also takes a file that differs from its content before only at
// the bytes the operation patched as its own half-write.
RestoreOutcome RestoreFromPoint(AppContext& ctx, const std::string& id, bool force);

// With the writer lock of `folder` held: puts back every restore point of
// that folder whose operation stopped part-way (newest first), as the
// journal of a database is rolled back before the next write.  Each put back
// is also told through ctx.prompter (one OK message); returns those texts.
std::vector<std::string> RollBackUnfinished(const AppContext& ctx, const std::filesystem::path& folder);

// The restore points of ctx.gp2Folder whose operation stopped part-way, newest
// first, for the window to offer their put back when it starts.
std::vector<RestorePoint> UnfinishedRestorePoints(const AppContext& ctx);

// The question the window asks at its start when UnfinishedRestorePoints is
// not empty, answered through `putBackNow`; on Yes it takes the writer lock
// (which puts them back and says so).  Returns the texts of what was put
// back, empty when nothing was.
std::vector<std::string> offerRollBack(AppContext& ctx, const std::function<bool(const Question&)>& putBackNow);

// Check, restore point, write: the one way the program changes a user's
// files in place.  Checks the plan (checkChangePlan); a problem throws
// lapforge::Error 70 naming every problem, with nothing written.  Then makes
// the restore point (each file read and hashed once, its "after" content
// computed in memory), writes every change through ctx's file layer and
// completes the manifest.  A write that fails part-way, or a manifest that
// cannot be completed, puts back every file already changed and throws an
// Error whose description names the cause and ends with `leftAsItWas` (e.g.
// "GP2 was left as it was.").  An empty plan writes nothing and makes no
// restore point (the id returned is "").
RestorePoint ApplyChangePlan(AppContext& ctx, const std::string& operation, const ChangePlan& plan,
                             const std::string& leftAsItWas);

}  // namespace lapforge
