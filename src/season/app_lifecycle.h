// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "program/settings_store.h"
#include "season/season_document.h"
#include "season/season_open_save.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace lapforge {

// The usage counter: reads "Nr" (missing or not a number counts as 0), adds
// one unless it is at 2147483647 and writes it back as decimal text.
// Returns the new count.
std::int64_t CountStart(SettingsStore& reg);

// The file association of ".lfs" under HKEY_CLASSES_ROOT: "Lapforge",
// ".lfs", "Lapforge\Shell\Open\Command" and "Lapforge\DefaultIcon", each its
// key's default value.  `program` is the path of the program file.
void RegisterFileType(SettingsStore& reg, const std::filesystem::path& program);

// How the save prompt ended.
enum class SaveCheck {
    Unchanged,  // nothing to save: nothing was asked
    Saved,      // Yes, and the season file was written
    Discarded,  // No: the changes may go
    Cancelled,  // Cancel
    NotSaved,   // Yes, but the save failed or was cancelled: the changes are only here
};

// True when, after the save prompt, the season may be replaced or the program end.
constexpr bool SeasonMayGo(SaveCheck check) {
    return check == SaveCheck::Unchanged || check == SaveCheck::Saved || check == SaveCheck::Discarded;
}

// The save question, naming the season: "Save changes to "q.lfs"?", or
// "Save changes to the new season?" while it is untitled.
std::string saveChangesQuestion(const SeasonDocument& doc);

// True when the season has changes the user made here that are not in its
// file: the working copy differs from the file as last opened or saved here,
// or the file cannot be read; for an untitled season, when isChanged() is
// true.  A change another program made to the file is not one.
bool SeasonHasUnsavedChanges(AppContext& ctx, const SeasonDocument& doc);

// The answer to the save question.
enum class SaveAnswer { Save, Discard, Cancel };

struct SaveCheckDecisions {
    // The save question (Yes/No/Cancel).
    std::function<SaveAnswer(const Question&)> saveChanges;
    // What the save asks, when the answer is Save.
    SeasonFileDecisions save;
};

struct SaveCheckResult {
    SaveCheck check = SaveCheck::Unchanged;
    Outcome outcome;  // the save's
};

// The save question as the user reads it.
Question saveChangesPrompt(const SeasonDocument& doc);

// The save prompt before the season is replaced or the program ends: asks
// saveChangesQuestion when SeasonHasUnsavedChanges.  Save saves as File >
// Save does.  (CheckIfSave of app_lifecycle_presenter.h asks through the
// prompter.)
SaveCheckResult CheckIfSave(AppContext& ctx, SeasonDocument& doc, const SaveCheckDecisions& decide);

// Deletes every file (not the folders) in `folder`; errors are ignored.
void EmptyFolder(const std::filesystem::path& folder);

// The clean-up at the end of the program: empties AppFolder/File (and, for
// the Exit command, AppFolder/Bat) and deletes the working copy.
void CleanUpAtExit(AppContext& ctx, SeasonDocument& doc, bool emptyBatFolder);

}  // namespace lapforge
