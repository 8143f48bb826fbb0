// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/gp2_export_presenter.h"

#include "platform/outcome.h"
#include "program/error_report.h"

namespace lapforge {

ExportDecisions promptedExportDecisions(Prompter& prompter) {
    auto yes = [&prompter](const Question& q) { return askQuestion(prompter, q) == Answer::Yes; };
    return ExportDecisions{yes, yes};
}

ExportResult ExportGP2(AppContext& ctx, SeasonDocument& doc, const ExportOptions& options) {
    ExportResult r = exportToGP2(ctx, doc, options, promptedExportDecisions(ctx.prompter));
    if (r.error) {
        ReportError(ctx, "ExportToGP2", *r.error);
    } else {
        presentOutcome(ctx.prompter, r.outcome);
    }
    return r;
}

}  // namespace lapforge
