#pragma once

#include "season/app_context.h"
#include "season/registry.h"
#include "season/season_document.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace lapforge {

// The usage counter: reads "Nr" (missing or not a number counts as 0), adds
// one unless it is at 2147483647 and writes it back as decimal text.
// Returns the new count.
std::int64_t CountStart(oReg& reg);

// The file association of ".lfs" under HKEY_CLASSES_ROOT: "Lapforge",
// ".lfs", "Lapforge\Shell\Open\Command" and "Lapforge\DefaultIcon", each its
// key's default value.  `program` is the path of the program file.
void RegisterFileType(oReg& reg, const std::filesystem::path& program);

// The save question, naming the season: "Save changes to "q.lfs"?", or
// "Save changes to the new season?" while it is untitled.
std::string saveChangesQuestion(const SeasonDocument& doc);

// The save prompt before the season is replaced or the program ends: asks
// saveChangesQuestion when the season file differs from the working copy (or
// cannot be read), or, for an untitled season, when SeasonChanged is set.
// Yes saves as File > Save does; returns "Cancel" when the user cancelled,
// "" otherwise.
std::string CheckIfSave(AppContext& ctx, SeasonDocument& doc);

// Deletes every file (not the folders) in `folder`; errors are ignored.
void EmptyFolder(const std::filesystem::path& folder);

// The clean-up at the end of the program: empties AppFolder/File (and, for
// the Exit command, AppFolder/Bat) and deletes the working copy.
void CleanUpAtExit(AppContext& ctx, SeasonDocument& doc, bool emptyBatFolder);

}  // namespace lapforge
