// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/prompter.h"
#include "program/app_context.h"
#include "season/season_document.h"
#include "tools/file_converter.h"
#include "tools/random_season.h"

#include <filesystem>
#include <vector>

namespace lapforge {

// The tools as the window and the command line run them: questions asked and
// outcomes shown through ctx.prompter.

// The decisions of a random draw: each file's examination asked and told
// through `prompter`.
RandomSeasonDecisions randomSeasonDecisions(Prompter& prompter);

// drawRandomSeason through ctx.prompter.
std::vector<RandomDraw> DrawRandomSeason(AppContext& ctx, SeasonDocument& doc,
                                         const std::vector<std::filesystem::path>& candidates);

// randomSeason through ctx.prompter.
RandomSeasonResult RandomSeason(AppContext& ctx, SeasonDocument& doc, const std::filesystem::path& folder);

// randomSeasonQuestion asked through ctx.prompter: true when the draw may go
// on (no question, or Yes).
bool ConfirmRandomSeason(AppContext& ctx, const SeasonDocument& doc, const std::filesystem::path& folder);

// convertFile with its outcome shown through ctx.prompter.
ConvertResult ConvertFile(AppContext& ctx, const std::filesystem::path& input, const std::filesystem::path& output);

}  // namespace lapforge
