// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/season/random_season_command.h"

#include "gp2/startup.h"
#include "program/app_context.h"
#include "season/season_document.h"
#include "tools/random_season.h"
#include "tools/tools_presenter.h"
#include "ui/busy_cursor.h"
#include "ui/reporting.h"

namespace lapforge::ui {

RandomSeasonCommand::RandomSeasonCommand(AppContext& ctx, SeasonDocument& doc, QObject* parent)
    : QObject(parent), ctx_(ctx), doc_(doc) {}

void RandomSeasonCommand::draw() {
    const std::filesystem::path folder = folder_.empty() ? std::filesystem::path(ReadAppSettings(ctx_.store).trackPath)
                                                         : folder_;
    if (!ConfirmRandomSeason(ctx_, doc_, folder)) return;
    std::optional<RandomSeasonResult> result;
    {
        WaitCursor wait;
        // Slots drawn before an error are in the working copy.
        result = reportErrors(ctx_, "RandomSeason", [&] { return RandomSeason(ctx_, doc_, folder); });
    }
    // Files that are no tracks were left out of the draw: named once.
    if (result && !result->skipped.empty())
        emit statusMessage(QString::fromStdString(skippedFilesNote(result->skipped)));
    if (result && !result->drawn) return;  // fewer than 16 track files: nothing changed
    emit seasonDrawn();
}

}  // namespace lapforge::ui
