// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/quick_settings.h"

#include "gp2/batch_runner.h"
#include "gp2/checksum.h"
#include "gp2/gp2_areas.h"
#include "gp2/gp2_file.h"
#include "gp2/gp2_import.h"
#include "gp2/gp2_release.h"
#include "platform/error.h"
#include "platform/files.h"
#include "safety/gp2_writer_lock.h"

namespace lapforge {
namespace {

constexpr const char* kBatchName = "Export.bat";
constexpr const char* kGameStateName = "f1gstate.sav";

std::filesystem::path openableExe(AppContext& ctx) {
    if (releaseLabel(ctx.gp2Release).empty())
        throw Error(kErrInvalidArgument, "The GP2 version is not known yet", "QuickSettings");
    auto exe = gp2ExePath(ctx.gp2Folder);
    if (exe.empty()) throw Error(kErrFileNotFound, "File not found", (ctx.gp2Folder / "gp2.exe").string());
    return exe;
}

}  // namespace

QuickExportResult QuickExportSettings(AppContext& ctx, SeasonDocument& doc, bool startBatch) {
    QuickExportResult result;
    const FolderLock writerLock = lockGP2Folder(ctx);
    // gp2.exe or f1gstate.sav there but no regular file (a FIFO, a folder, a
    // link loop, ...) is named, never taken for a missing file.
    std::string notFiles;
    for (const char* name : {"gp2.exe", kGameStateName}) {
        if (const std::string problem = gp2FileProblem(ctx.gp2Folder, name); !problem.empty())
            notFiles += "\r\n" + problem;
    }
    if (!notFiles.empty()) throw Error(kErrPermissionDenied, "Nothing was written to GP2:" + notFiles, "QuickSettings");
    const std::filesystem::path exePath = openableExe(ctx);
    const std::filesystem::path sav = gameStatePath(ctx.gp2Folder);

    // Check and plan: every area of the one table, both files long enough
    // and writable, the checksum block's DOS paths resolved.
    ProfileSession session(ctx.misc);  // the season is read once
    StoreGlobalSettings(ctx, doc);
    auto key = [&](const std::string& section, const std::string& name) {
        return ctx.misc.ReadINI(section, name, doc.WorkingCopy);
    };
    const int release = ctx.gp2Release;
    ChangePlan plan;
    planSettingAreas(plan, settingAreas(), release, key, exePath, sav);
    if (!plan.find(exePath)) plan.changes.insert(plan.changes.begin(), FileChange{exePath, {}, std::nullopt, false});
    FileChange* state = sav.empty() ? nullptr : plan.find(sav);
    const bool quickRace = state != nullptr;

    // GP2 only accepts a changed f1gstate.sav once lfcheck has fixed its
    // checksum.  The settings buttons ask nothing: without the utility the
    // settings are written all the same and a warning tells what was left out.
    const LfcheckLocation lfcheck = FindLfcheck(ctx, ctx.gp2Folder);
    // Its checksum is repaired in the same write when it verifies now;
    // otherwise lfcheck.exe repairs it through Export.bat.
    const bool nativeChecksum = quickRace && checksum::addRepair(*state);
    if (quickRace && !nativeChecksum && lfcheck.found()) {
        result.batchLines = ChecksumBlock(ctx, sav, false, kCloseWindowNow, kGameStateName);
        state->checksumRepairedLater = true;
        if (!lfcheck.inFolder) plan.replace(joinPath(ctx.gp2Folder, "lfcheck.exe"), readFileBytes(lfcheck.source));
        result.warnings.push_back(std::string(kGameStateName) + " " + kForeignChecksum +
                                  ": lfcheck.exe repairs it through Export.bat.");
    }
    if (const std::vector<std::string> problems = checkChangePlan(plan); !problems.empty()) {
        std::string text = "Nothing was written to GP2:";
        for (const std::string& p : problems) text += "\r\n" + p;
        throw Error(kErrPermissionDenied, text, "QuickSettings");
    }

    // Write: the batch first, then GP2 behind a restore point.
    result.restorePoint = WriteBatchThenApply(ctx, kBatchName, result.batchLines, "Quick export", plan,
                                              "GP2 was left as it was.", result.batchFile);
    result.exported = true;
    result.quickRaceWritten = quickRace;
    if (!result.batchFile.empty()) {
        if (startBatch) result.checksumStarted = ctx.shell.runBatch(result.batchFile);
    } else if (quickRace && !nativeChecksum) {
        result.warnings.emplace_back(
            "f1gstate.sav was changed, but its checksum was not repaired: lfcheck.exe is missing.");
    }
    result.loadProblem = LoadGlobalSettings(ctx, doc);
    return result;
}

std::optional<BadSetting> QuickImportSettings(AppContext& ctx, SeasonDocument& doc) {
    Gp2File exe(openableExe(ctx), Gp2File::Mode::Read);
    ImportCWeight(ctx, doc, exe);
    ImportAids(ctx, doc, exe);
    ImportYear(ctx, doc, exe);
    ImportOneAsNull(ctx, doc, exe);
    ImportGrip(ctx, doc, exe);
    ImportQPower(ctx, doc, exe);
    ImportRPower(ctx, doc, exe);
    ImportWeight(ctx, doc, exe);
    ImportSaveLap(ctx, doc, exe);
    ImportPitSpeed(ctx, doc, exe);
    ImportUseTeam(ctx, doc, exe);
    if (const auto sav = gameStatePath(ctx.gp2Folder); !sav.empty()) {
        Gp2File state(sav, Gp2File::Mode::Read);
        ImportQuickRace(ctx, doc, state);
    }
    exe.close();
    return LoadGlobalSettings(ctx, doc);
}

}  // namespace lapforge
