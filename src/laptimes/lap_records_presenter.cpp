// SPDX-License-Identifier: GPL-3.0-or-later
#include "laptimes/lap_records_presenter.h"

#include "platform/outcome.h"
#include "program/error_report.h"

namespace lapforge {

TimeDropDecisions timeDropDecisions(Prompter& prompter) {
    TimeDropDecisions decisions;
    decisions.putOnOtherTrack = [&prompter](const Question& question) {
        return askQuestion(prompter, question) == Answer::Yes;
    };
    return decisions;
}

ResetRecordsDecisions resetRecordsDecisions(Prompter& prompter) {
    ResetRecordsDecisions decisions;
    decisions.askTime = [&prompter](const std::string& prompt, const std::string& title,
                                    const std::string& defaultText) {
        return prompter.inputBox(prompt, title, defaultText);
    };
    return decisions;
}

DropResult DropTime(AppContext& ctx, SeasonDocument& doc, const std::string& data, const std::string& targetKey) {
    const TimeDropResult dropped = dropTime(ctx, doc, data, targetKey, timeDropDecisions(ctx.prompter));
    presentOutcome(ctx.prompter, dropped.outcome);
    if (dropped.error) ReportError(ctx, "DropTime", *dropped.error);
    return dropped.result;
}

bool ResetRecords(AppContext& ctx, SeasonDocument& doc) {
    return resetRecords(ctx, doc, resetRecordsDecisions(ctx.prompter));
}

}  // namespace lapforge
