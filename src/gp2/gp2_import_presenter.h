// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gp2/gp2_import.h"

namespace lapforge {

// The import dialog's Import button: importFromGP2, and the error that ended
// a failed import reported as the error report of "ImportFromGP2".
ImportResult ImportGP2(AppContext& ctx, SeasonDocument& doc, const ImportOptions& options);

}  // namespace lapforge
