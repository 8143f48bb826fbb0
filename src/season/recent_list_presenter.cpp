// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/recent_list_presenter.h"

namespace lapforge {

RecentOpenResult OpenRecent(AppContext& ctx, SeasonDocument& doc, int index, const RecentEntry& entry) {
    const RecentOpenOutcome opened = OpenRecentEntry(ctx, doc, index, entry);
    presentOutcome(ctx.prompter, opened.outcome);
    return opened.result;
}

}  // namespace lapforge
