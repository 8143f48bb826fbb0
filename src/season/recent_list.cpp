// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/recent_list.h"

#include "platform/error.h"
#include "program/error_report.h"
#include "season/season_check.h"
#include "season/season_file.h"
#include "season/string_table.h"

#include <system_error>

namespace lapforge {
namespace fs = std::filesystem;

std::array<RecentEntry, 3> LoadRecent(const SettingsStore& reg) {
    std::array<RecentEntry, 3> entries;
    for (int i = 0; i < 3; ++i) {
        const std::string nr = std::to_string(i + 1);
        entries[static_cast<std::size_t>(i)].name = reg.value(kFilesKey, "Name" + nr).asText();
        entries[static_cast<std::size_t>(i)].path = reg.value(kFilesKey, "Path" + nr).asText();
    }
    return entries;
}

RecentOpenOutcome OpenRecentEntry(AppContext& ctx, SeasonDocument& doc, int index, const RecentEntry& entry) {
    RecentOpenOutcome opened;
    std::error_code ec;
    if (entry.path.empty() || !fs::is_regular_file(fs::path(entry.path), ec)) {
        opened.outcome.warn(kMsgFileNotFound);
        opened.result = RecentOpenResult::FileNotFound;
        return opened;
    }
    if (const std::string why = notASeason(entry.path); !why.empty()) {
        opened.outcome.warn(why);
        return opened;
    }
    try {
        fs::path newCopy = MakeWorkingCopy(ctx, entry.path);
        if (!doc.WorkingCopy.empty() && doc.WorkingCopy != newCopy) fs::remove(doc.WorkingCopy, ec);
        doc.WorkingCopy = newCopy;
    } catch (const Error& e) {
        RecordError(ctx, opened.outcome, "OpenRecentFile" + std::to_string(index), e);
        return opened;
    }
    doc.SeasonTitle = entry.name;
    doc.SeasonPath = entry.path;
    doc.ImportedTracks = false;
    RememberSeasonFile(doc);
    if (index == 2 || index == 3) ctx.misc.RecentFile(1, "", "", std::to_string(index));
    opened.result = RecentOpenResult::Opened;
    return opened;
}

}  // namespace lapforge
