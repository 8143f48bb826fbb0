// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/error_report.h"

namespace lapforge {

void ReportError(AppContext& ctx, const std::string& name, const Error& error) {
    Outcome outcome;
    RecordError(ctx, outcome, name, error);
    presentOutcome(ctx.prompter, outcome);
}

}  // namespace lapforge
