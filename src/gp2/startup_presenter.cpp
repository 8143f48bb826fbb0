// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/startup_presenter.h"

#include "gp2/gp2_release_presenter.h"
#include "platform/error.h"
#include "program/error_report.h"
#include "safety/restore_point_presenter.h"
#include "season/app_lifecycle.h"
#include "season/app_lifecycle_presenter.h"
#include "season/season_file_presenter.h"

#include <cctype>
#include <system_error>

namespace lapforge {
namespace fs = std::filesystem;

StartupResult StartUp(AppContext& ctx, SeasonDocument& doc, const StartupOptions& options) {
    StartupResult result;
    std::error_code ec;
    fs::create_directories(ctx.fileFolder(), ec);
    fs::create_directories(ctx.batFolder(), ec);
    EmptyFolder(ctx.batFolder());

    result.starts = CountStart(ctx.store);
    // The settings of an earlier version that could not be taken over: the
    // user hears why they are missing.
    if (std::string why = ctx.store.takeOverError(); !why.empty()) {
        why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
        ctx.prompter.message(why, Buttons::OK, Icon::Exclamation, kMessageTitle);
    }
    result.settings = ReadAppSettings(ctx.store);

    const std::string stored = ctx.store.value(kSettingsKey, "GP2Path").asText();
    if (!stored.empty()) {
        ctx.gp2Folder = stored;
    } else if (SetGP2Dir(ctx, false) != SetDirResult::Stored) {
        result.endProgram = true;
        return result;
    }

    if (!options.programFile.empty()) RegisterFileType(ctx.store, options.programFile);

    // An earlier Lapforge that stopped part-way while it wrote into this GP2
    // folder: the user hears so and may have it put back first, before
    // gp2.exe is read.
    try {
        OfferRollBack(ctx);
    } catch (const Error& e) {
        ReportError(ctx, "StartUp", e);
    }

    while (!DetectGP2Release(ctx)) {
        showReleaseNotFound(ctx.prompter);
        // Cancelling the folder choice must not fall back on the folder just refused.
        ctx.gp2Folder.clear();
        if (SetGP2Dir(ctx, false) != SetDirResult::Stored) {
            result.endProgram = true;
            return result;
        }
    }

    if (auto season = seasonArgument(options.arguments)) {
        result.seasonOpened = OpenCommandFile(ctx, doc, *season);
    } else if (!NewSeason(ctx, doc)) {
        ReportError(ctx, "NewSeason",
                    Error(kErrFileNotFound, "The season template Mall.lda was not found in " + ctx.appFolder.string()));
    }
    if (!result.seasonOpened) doc.settingsPanel.aids = DriveHelpDefault();
    return result;
}

SaveCheck CheckIfSaveWithPanels(AppContext& ctx, SeasonDocument& doc) {
    if (!doc.WorkingCopy.empty()) {
        StoreTrackSlot(ctx, doc, doc.CurrentSlot);
        StoreGlobalSettings(ctx, doc);
    }
    return CheckIfSave(ctx, doc);
}

bool ExitProgram(AppContext& ctx, SeasonDocument& doc) {
    if (!SeasonMayGo(CheckIfSaveWithPanels(ctx, doc))) return false;
    CleanUpAtExit(ctx, doc, false);
    return true;
}

}  // namespace lapforge
