// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/app_lifecycle.h"

#include "platform/error.h"
#include "platform/files.h"
#include "season/season_file.h"
#include "season/string_table.h"

#include <system_error>
#include <utility>

namespace lapforge {
namespace fs = std::filesystem;

std::int64_t CountStart(SettingsStore& reg) {
    std::int64_t nr = reg.value(kSettingsKey, "Nr").asNumber();
    if (nr < 0 || nr > 2147483647) nr = 0;
    if (nr < 2147483647) ++nr;
    reg.setText(kSettingsKey, "Nr", std::to_string(nr));
    return nr;
}

void RegisterFileType(SettingsStore& reg, const fs::path& program) {
    const std::string path = program.string();
    reg.setText("Lapforge", "", "GP2 Lapforge File", Hive::ClassesRoot);
    reg.setText(".lfs", "", "Lapforge", Hive::ClassesRoot);
    reg.setText("Lapforge\\Shell\\Open\\Command", "", "\"" + path + "\" %1", Hive::ClassesRoot);
    reg.setText("Lapforge\\DefaultIcon", "", path + ",2", Hive::ClassesRoot);
}

std::string saveChangesQuestion(const SeasonDocument& doc) {
    if (doc.SeasonTitle.empty()) return "Save changes to the new season?";
    return "Save changes to \"" + doc.SeasonTitle + "\"?";
}

bool SeasonHasUnsavedChanges(AppContext& ctx, const SeasonDocument& doc) {
    if (doc.SeasonPath.empty()) return doc.isChanged();
    ctx.misc.flushProfiles();  // the working copy as the user left it
    std::error_code ec;
    return SeasonEditedHere(doc) || !fs::is_regular_file(doc.SeasonPath, ec);
}

Question saveChangesPrompt(const SeasonDocument& doc) {
    return {saveChangesQuestion(doc), Buttons::YesNoCancel, Icon::None, kMessageTitle, false};
}

SaveCheckResult CheckIfSave(AppContext& ctx, SeasonDocument& doc, const SaveCheckDecisions& decide) {
    SaveCheckResult result;
    if (!SeasonHasUnsavedChanges(ctx, doc)) return result;
    switch (decide.saveChanges(saveChangesPrompt(doc))) {
        case SaveAnswer::Save: {
            SeasonFileResult saved = SaveSeason(ctx, doc, decide.save);
            result.outcome = std::move(saved.outcome);
            result.check = saved.done ? SaveCheck::Saved : SaveCheck::NotSaved;
            break;
        }
        case SaveAnswer::Cancel: result.check = SaveCheck::Cancelled; break;
        case SaveAnswer::Discard: result.check = SaveCheck::Discarded; break;
    }
    return result;
}

void EmptyFolder(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (!it->is_directory(e2)) fs::remove(it->path(), e2);
    }
}

void CleanUpAtExit(AppContext& ctx, SeasonDocument& doc, bool emptyBatFolder) {
    if (emptyBatFolder) EmptyFolder(ctx.batFolder());
    EmptyFolder(ctx.fileFolder());
    std::error_code ec;
    if (!doc.WorkingCopy.empty()) fs::remove(doc.WorkingCopy, ec);
}

}  // namespace lapforge
