// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/outcome.h"
#include "program/app_context.h"
#include "program/settings_store.h"
#include "season/season_document.h"

#include <array>
#include <string>

namespace lapforge {

// One entry of the recent-season list ("Name1"/"Path1" .. "Name3"/"Path3"
// under "Software\GP2 Lapforge\Files"); a missing value reads as "".
struct RecentEntry {
    std::string name;  // the season file's bare name, "" when the entry is unused
    std::string path;
};

// The three entries, most recent first.  The File menu shows those whose
// name is not "" (the separator below them once entry 1 is shown).
std::array<RecentEntry, 3> LoadRecent(const SettingsStore& reg);

// How a click on a recent entry ended.
enum class RecentOpenResult { Opened, FileNotFound, Failed };

struct RecentOpenOutcome {
    RecentOpenResult result = RecentOpenResult::Failed;
    Outcome outcome;
};

// A click on recent entry `index` (1..3) holding `entry`: a new working copy
// is made from the entry's file (the previous one is then deleted), the
// season takes the entry's name and path, and entries 2 and 3 move to the
// top of the list.  A file that no longer exists gives message 111 "File not
// found!" (exclamation icon), a file that is not a season says why; any
// other failure is recorded under "OpenRecentFile<index>".  Either way the
// open season stays as it was.  The season that was open is not offered for
// saving.  The caller rebuilds the tree, the recent menu and the caption
// after Opened.  (OpenRecent of recent_list_presenter.h tells the outcome
// through the prompter.)
RecentOpenOutcome OpenRecentEntry(AppContext& ctx, SeasonDocument& doc, int index, const RecentEntry& entry);

}  // namespace lapforge
