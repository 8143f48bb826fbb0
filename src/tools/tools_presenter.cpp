// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/tools_presenter.h"

#include "platform/outcome.h"
#include "trackfile/track_presenter.h"

namespace lapforge {

namespace fs = std::filesystem;

RandomSeasonDecisions randomSeasonDecisions(Prompter& prompter) {
    RandomSeasonDecisions decisions;
    decisions.examine = examineDecisions(prompter);
    decisions.inform = [&prompter](const Outcome& outcome) { presentOutcome(prompter, outcome); };
    return decisions;
}

std::vector<RandomDraw> DrawRandomSeason(AppContext& ctx, SeasonDocument& doc,
                                         const std::vector<fs::path>& candidates) {
    return drawRandomSeason(ctx, doc, candidates, randomSeasonDecisions(ctx.prompter));
}

RandomSeasonResult RandomSeason(AppContext& ctx, SeasonDocument& doc, const fs::path& folder) {
    RandomSeasonResult result = randomSeason(ctx, doc, folder, randomSeasonDecisions(ctx.prompter));
    presentOutcome(ctx.prompter, result.outcome);
    return result;
}

bool ConfirmRandomSeason(AppContext& ctx, const SeasonDocument& doc, const fs::path& folder) {
    const std::optional<Question> question = randomSeasonQuestion(ctx, doc, folder);
    return !question || askQuestion(ctx.prompter, *question) == Answer::Yes;
}

ConvertResult ConvertFile(AppContext& ctx, const fs::path& input, const fs::path& output) {
    ConvertResult result = convertFile(ctx, input, output);
    presentOutcome(ctx.prompter, result.outcome);
    return result;
}

}  // namespace lapforge
