// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/gp2_import_presenter.h"

#include "program/error_report.h"

namespace lapforge {

ImportResult ImportGP2(AppContext& ctx, SeasonDocument& doc, const ImportOptions& options) {
    ImportResult result = importFromGP2(ctx, doc, options);
    if (result.error) ReportError(ctx, "ImportFromGP2", *result.error);
    return result;
}

}  // namespace lapforge
