// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "season/season_document.h"

#include <filesystem>

namespace lapforge {

// Where the file and folder dialogs of the season commands open: the folder
// the user last chose in that dialog (kept in the settings store, one value
// per dialog) or the folder of the season, before the application folder.

enum class FileDialogKind {
    OpenSeason,   // File > Open
    SaveSeason,   // File > Save As
    GP2Edit,      // the GP2Edit patch program (toolbar "GP2Exe")
    TrackFolder,  // "Select Track Directory" for the circuits of an import
    Converter,    // the file converter's folder tree
};

// The settings value that remembers the dialog's folder ("LastFolderOpen", ...).
const char* dialogFolderValue(FileDialogKind kind);

// The first existing folder of: for Open and Save As the season file's
// folder, then the folder last chosen in this dialog; for the GP2Edit patch
// the folder last chosen, then the season's; for the track folder the folder
// last chosen, then the default track path, then the season's; for the
// converter the folder last converted from, then the home folder ($HOME).
// Else the application folder.
std::filesystem::path DialogStartFolder(const AppContext& ctx, const SeasonDocument& doc, FileDialogKind kind);
// The same without a season.
std::filesystem::path DialogStartFolder(const AppContext& ctx, FileDialogKind kind);

// Remembers what the user chose: the folder of a chosen file, or the chosen
// folder itself for TrackFolder, as an absolute path.
void RememberDialogFolder(AppContext& ctx, FileDialogKind kind, const std::filesystem::path& chosen);

}  // namespace lapforge
