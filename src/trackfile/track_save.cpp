// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackfile/track_save.h"

#include "gp2/batch_runner.h"
#include "gp2/batch_runner_presenter.h"
#include "gp2/checksum.h"
#include "platform/error.h"
#include "platform/files.h"
#include "safety/gp2_writer_lock.h"

#include <system_error>

namespace lapforge {
namespace fs = std::filesystem;

namespace {

// A failure told as it is, without the sentence about the file.
TrackSaveResult failed(int number, const std::string& text) {
    TrackSaveResult r;
    r.outcome.fail(number, text, Icon::Exclamation);
    return r;
}

TrackSaveResult notChanged(int number, const std::string& why) {
    TrackSaveResult r;
    r.outcome = trackNotChanged(number, why);
    return r;
}

// The write stage: the batch (when there is one) first, then the file
// behind a restore point, then the batch starts.
TrackSaveResult write(AppContext& ctx, const ChangePlan& plan, const std::vector<std::string>& lines,
                      const TrackSaveRequest& request, TrackSaveResult result) {
    if (const std::vector<std::string> problems = checkChangePlan(plan); !problems.empty()) {
        std::string text;
        for (const std::string& p : problems) text += (text.empty() ? "" : "\n") + p;
        return notChanged(0, text);
    }
    fs::path batch;
    try {
        result.restorePoint = WriteBatchThenApply(ctx, request.batchName, lines, request.operation, plan,
                                                  "The track file was left as it was.", batch);
    } catch (const Error& e) {
        return failed(e.number(), e.description());
    }
    result.written = true;
    result.batchWritten = !batch.empty();
    if (!batch.empty() && request.startBatch) result.batchStarted = ctx.shell.runBatch(batch);
    return result;
}

}  // namespace

Outcome trackNotChanged(int number, const std::string& why) {
    Outcome outcome;
    outcome.fail(number, why + "\nThe track file was not changed.", Icon::Exclamation);
    return outcome;
}

TrackSaveResult saveTrackPatches(AppContext& ctx, const fs::path& path, const std::vector<BytePatch>& patches,
                                 const TrackSaveRequest& request, const TrackSaveDecisions& decisions) {
    TrackSaveResult result;
    std::error_code ec;
    const fs::path target = fs::absolute(path, ec);
    if (ec) return notChanged(kErrFileNotFound, "Cannot find " + path.string());
    // A track file inside the GP2 folder: one writer at a time there.
    FolderLock writerLock;
    try {
        writerLock = lockGP2FolderFor(ctx, target);
    } catch (const Error& e) {
        return failed(e.number(), e.description());
    }
    ChangePlan plan;
    for (const BytePatch& p : patches) plan.patch(target, p.offset, p.bytes);
    // A file the user made read-only (or that is missing, or no regular
    // file) is refused before anything is asked or written; its mode is the
    // user's and is never changed.
    if (const std::vector<std::string> problems = checkChangePlan(plan); !problems.empty())
        return notChanged(0, problems.front());

    // Verify first: a file whose checksum is valid now gets the new one in
    // the same write, and nothing has to run under DOS.
    try {
        if (checksum::addRepair(plan.changes.front())) return write(ctx, plan, {}, request, result);
    } catch (const Error& e) {
        return notChanged(e.number(), e.description());
    }
    result.note = target.filename().string() + " " + kForeignChecksum + ": lfcheck.exe repairs it through " +
                  request.batchName + ".";

    // The checksum fixer: its batch lines resolve the DOS paths now.
    std::vector<std::string> lines;
    try {
        BatchPath(ctx, target);  // also when lfcheck.exe is missing: a path DOS cannot take is named
        const LfcheckLocation lfcheck = FindLfcheck(ctx, target.parent_path());
        if (lfcheck.found()) {
            lines = ChecksumBlock(ctx, target, !lfcheck.inFolder, request.closingEcho);
            plan.changes.front().checksumRepairedLater = true;
            if (!lfcheck.inFolder)
                plan.replace(joinPath(target.parent_path(), "lfcheck.exe"), readFileBytes(lfcheck.source));
        }
    } catch (const Error& e) {
        return notChanged(e.number(), e.description());
    }
    if (lines.empty()) {
        const Question question = missingUtilityQuestion(ctx, "lfcheck.exe",
                                                         "so that GP2 accepts the changed track file");
        if (!decisions.goOnWithoutLfcheck || !decisions.goOnWithoutLfcheck(question)) return {};
        result.warning = request.savedText + ", but its checksum was not repaired: lfcheck.exe is missing.";
    }
    return write(ctx, plan, lines, request, result);
}

std::string trackSaveStatus(const std::string& what, const std::filesystem::path& file, const TrackSaveResult& result) {
    if (!result.written) return {};
    std::string text = what + " saved in " + file.filename().string() + ".";
    if (!result.restorePoint.empty()) {
        text += " Restore point " + result.restorePoint +
                " made: Tools > Restore GP2 Files... puts the file back as it was.";
    }
    return text;
}

}  // namespace lapforge
