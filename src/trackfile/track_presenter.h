// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/error.h"
#include "platform/prompter.h"
#include "program/app_context.h"
#include "trackfile/cc_setup.h"
#include "trackfile/file_list.h"
#include "trackfile/gp2info_writer.h"
#include "trackfile/track_drop.h"
#include "trackfile/track_info.h"
#include "trackfile/track_save.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lapforge {

// The track file operations as the window and the command line run them:
// their questions asked and their outcomes shown through a prompter.

// The decisions of a save into a track file, asked through `prompter`.
TrackSaveDecisions trackSaveDecisions(Prompter& prompter);
// The decisions of examining a track file, asked through `prompter`.
ExamineDecisions examineDecisions(Prompter& prompter);

// saveTrackPatches with its question asked and its failure shown through
// ctx.prompter.
TrackSaveResult SaveTrackPatches(AppContext& ctx, const std::filesystem::path& path,
                                 const std::vector<BytePatch>& patches, const TrackSaveRequest& request);

// saveGP2Info through ctx.prompter.
GP2InfoSaveResult SaveGP2Info(AppContext& ctx, const std::filesystem::path& path, const TrackFileInfo& info,
                              bool startBatch = true);

// openCCSetup with its message shown through ctx.prompter; nullopt when the
// dialog closes.  Errors of the reader reach the caller
// (ReportCCSetupLoadError).
std::optional<CCSetupDialog> OpenCCSetup(AppContext& ctx, const std::filesystem::path& path);

// How the dialog reports an error while opening: the log line under
// "OpenCCSetup" and its own error box ("Error Number: " ... with the
// critical icon and the title "Error").
void ReportCCSetupLoadError(AppContext& ctx, const Error& error);

// saveCCSetup through ctx.prompter.
CCSetupSaveResult SaveCCSetup(AppContext& ctx, CCSetupDialog& dialog, bool startBatch = true);

// offerGP2Info through ctx.prompter; true when the block was written.
bool OfferGP2Info(AppContext& ctx, const std::filesystem::path& path, const TrackFileInfo& info);

// examineTrackFile through ctx.prompter.
TrackReadResult ExamineTrackFile(AppContext& ctx, const std::filesystem::path& path, TrackFileInfo& info);

// dropTrack through ctx.prompter; an error is reported with ReportError
// under "DropTrack".
TrackDropResult DropTrack(AppContext& ctx, SeasonDocument& doc, SeasonTree& tree, const std::string& targetKey,
                          const DroppedFile& file, TrackFileInfo& info);

// examineMenuPicture with message 110 shown through ctx.prompter.
MenuPictureKind ExamineMenuPicture(AppContext& ctx, const std::filesystem::path& path);

}  // namespace lapforge
