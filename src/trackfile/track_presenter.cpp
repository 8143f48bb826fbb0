// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackfile/track_presenter.h"

#include "platform/files.h"
#include "platform/outcome.h"
#include "program/error_report.h"

#include <utility>

namespace lapforge {

namespace fs = std::filesystem;

namespace {

std::function<bool(const Question&)> askYes(Prompter& prompter) {
    return [&prompter](const Question& question) { return askQuestion(prompter, question) == Answer::Yes; };
}

}  // namespace

TrackSaveDecisions trackSaveDecisions(Prompter& prompter) {
    TrackSaveDecisions decisions;
    decisions.goOnWithoutLfcheck = askYes(prompter);
    return decisions;
}

ExamineDecisions examineDecisions(Prompter& prompter) {
    ExamineDecisions decisions;
    decisions.addGP2Info = askYes(prompter);
    decisions.goOnWithoutLfcheck = askYes(prompter);
    return decisions;
}

TrackSaveResult SaveTrackPatches(AppContext& ctx, const fs::path& path, const std::vector<BytePatch>& patches,
                                 const TrackSaveRequest& request) {
    TrackSaveResult result = saveTrackPatches(ctx, path, patches, request, trackSaveDecisions(ctx.prompter));
    presentOutcome(ctx.prompter, result.outcome);
    return result;
}

GP2InfoSaveResult SaveGP2Info(AppContext& ctx, const fs::path& path, const TrackFileInfo& info, bool startBatch) {
    GP2InfoSaveResult result = saveGP2Info(ctx, path, info, trackSaveDecisions(ctx.prompter), startBatch);
    presentOutcome(ctx.prompter, result.outcome);
    return result;
}

std::optional<CCSetupDialog> OpenCCSetup(AppContext& ctx, const fs::path& path) {
    CCSetupOpening opening = openCCSetup(path);
    presentOutcome(ctx.prompter, opening.outcome);
    return std::move(opening.dialog);
}

void ReportCCSetupLoadError(AppContext& ctx, const Error& error) {
    try {
        appendFileBytes(ctx.logFile(), errorLogLine(ctx.clock.now(), "OpenCCSetup", error));
    } catch (const Error&) {
        // A log that cannot be written does not hide the error box.
    }
    ctx.prompter.message("Error Number: " + std::to_string(error.number()) +
                             "\nError Description: " + error.description() + "\nError Source: " + error.source(),
                         Buttons::OK, Icon::Critical, "Error");
}

CCSetupSaveResult SaveCCSetup(AppContext& ctx, CCSetupDialog& dialog, bool startBatch) {
    CCSetupSaveResult result = saveCCSetup(ctx, dialog, trackSaveDecisions(ctx.prompter), startBatch);
    presentOutcome(ctx.prompter, result.outcome);
    return result;
}

bool OfferGP2Info(AppContext& ctx, const fs::path& path, const TrackFileInfo& info) {
    const GP2InfoOffer offer = offerGP2Info(ctx, path, info, examineDecisions(ctx.prompter));
    presentOutcome(ctx.prompter, offer.outcome);
    return offer.written;
}

TrackReadResult ExamineTrackFile(AppContext& ctx, const fs::path& path, TrackFileInfo& info) {
    TrackReadResult result = examineTrackFile(ctx, path, info, examineDecisions(ctx.prompter));
    presentOutcome(ctx.prompter, result.outcome);
    return result;
}

TrackDropResult DropTrack(AppContext& ctx, SeasonDocument& doc, SeasonTree& tree, const std::string& targetKey,
                          const DroppedFile& file, TrackFileInfo& info) {
    TrackDropResult result = dropTrack(ctx, doc, tree, targetKey, file, info, examineDecisions(ctx.prompter));
    presentOutcome(ctx.prompter, result.report);
    if (result.error) ReportError(ctx, "DropTrack", *result.error);
    return result;
}

MenuPictureKind ExamineMenuPicture(AppContext& ctx, const fs::path& path) {
    const MenuPictureExamination examined = examineMenuPicture(path);
    presentOutcome(ctx.prompter, examined.outcome);
    return examined.kind;
}

}  // namespace lapforge
