// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "laptimes/lap_records.h"
#include "platform/prompter.h"
#include "program/app_context.h"
#include "season/season_document.h"

#include <string>

namespace lapforge {

// The lap-record operations of the season as the window and the command
// line run them: questions asked and outcomes shown through ctx.prompter.

TimeDropDecisions timeDropDecisions(Prompter& prompter);
ResetRecordsDecisions resetRecordsDecisions(Prompter& prompter);

// dropTime through ctx.prompter; an error is reported with ReportError under
// "DropTime".
DropResult DropTime(AppContext& ctx, SeasonDocument& doc, const std::string& data, const std::string& targetKey);

// resetRecords with the time asked through ctx.prompter's input box.
bool ResetRecords(AppContext& ctx, SeasonDocument& doc);

}  // namespace lapforge
