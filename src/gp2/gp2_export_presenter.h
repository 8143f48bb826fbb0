// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gp2/gp2_export.h"
#include "platform/prompter.h"

namespace lapforge {

// The export's questions asked through `prompter`: Yes goes on.
ExportDecisions promptedExportDecisions(Prompter& prompter);

// The export dialog's Export button: exportToGP2 with its questions asked
// through ctx.prompter; why nothing was written is shown there too (a
// failed write as the error report of "ExportToGP2").  The warnings and
// notes of a finished export are left to the caller.
ExportResult ExportGP2(AppContext& ctx, SeasonDocument& doc, const ExportOptions& options);

}  // namespace lapforge
