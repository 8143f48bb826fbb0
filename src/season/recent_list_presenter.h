// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "season/recent_list.h"
#include "season/season_document.h"

namespace lapforge {

// A click on recent entry `index` (OpenRecentEntry), its outcome shown
// through the context's prompter.
RecentOpenResult OpenRecent(AppContext& ctx, SeasonDocument& doc, int index, const RecentEntry& entry);

}  // namespace lapforge
