#include "gp2/quick_settings.h"

#include "gp2/batch_runner.h"
#include "gp2/gp2_areas.h"
#include "gp2/gp2_import.h"
#include "gp2/gp2_release.h"
#include "platform/dos_path.h"
#include "platform/error.h"
#include "platform/files.h"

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
    Gp2File exe(openableExe(ctx), Gp2File::Mode::ReadWrite);
    const auto sav = gameStatePath(ctx.gp2Folder);

    std::optional<Gp2File> state;
    if (!sav.empty()) {
        state.emplace(sav, Gp2File::Mode::ReadWrite);
        if (state->size() <= static_cast<std::uint64_t>(kQuickRaceOffset))
            throw Error(kErrBadFileFormat, "f1gstate.sav is too short: it ends before the quick race length",
                        sav.string());
    }
    // GP2 only accepts a changed f1gstate.sav once lfcheck has fixed its
    // checksum.  The settings buttons ask nothing: without the utility the
    // settings are written all the same and a warning tells what was left out.
    const auto lfcheckInGp2 = findNoCase(ctx.gp2Folder, "lfcheck.exe");
    const bool lfcheckFound =
        (lfcheckInGp2 && isPlainFile(*lfcheckInGp2)) || !FindUtility(ctx, "lfcheck.exe").empty();
    // The checksum batch changes into the GP2 folder: a folder DOSBox cannot
    // enter is refused before anything is written.
    if (state && lfcheckFound) {
        if (std::string refusal = dosPathRefusal(ctx.gp2Folder); !refusal.empty()) {
            throw Error(kErrInvalidArgument, refusal, sav.string());
        }
    }

    StoreGlobalSettings(ctx, doc);
    auto key = [&](const char* section, const char* name) { return ctx.misc.ReadINI(section, name, doc.WorkingCopy); };
    const int release = ctx.gp2Release;
    patchAids(exe, key("Misc", "Aids"));
    patchCWeight(exe, key("Misc", "CWeight"));
    patchYear(exe, release, key("Misc", "Year"));
    patchOneAsNull(exe, release, key("Misc", "0as1"));
    patchSaveLap(exe, key("Misc", "SaveLap"));
    patchGrip(exe, key("Player", "Grip"));
    patchQPower(exe, key("Player", "QPower"));
    patchRPower(exe, key("Player", "RPower"));
    patchWeight(exe, key("Player", "Weight"));
    patchUseTeam(exe, key("Player", "UseTeam"));
    patchNoSpeed(exe, key("Player", "NoSpeed"));
    patchPitSpeed(exe, key("Player", "Speed"));
    result.exported = true;

    if (state) {
        result.quickRaceWritten = patchQuickRace(*state, key("Misc", "Quick"));
        state->close();
    }
    exe.close();

    if (result.quickRaceWritten && lfcheckFound) {
        CopyLfcheckInto(ctx, ctx.gp2Folder);  // left there, as the export does
        result.batchLines = ChecksumBlock(ctx, sav, false, kCloseWindowNow, kGameStateName);
        result.batchFile = WriteBatch(ctx, kBatchName, result.batchLines);
        if (startBatch) result.checksumStarted = ctx.shell.runBatch(result.batchFile);
    } else if (result.quickRaceWritten) {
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
