// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/dialog_folders.h"

#include "program/settings_store.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace lapforge {
namespace fs = std::filesystem;

const char* dialogFolderValue(FileDialogKind kind) {
    switch (kind) {
        case FileDialogKind::OpenSeason: return "LastFolderOpen";
        case FileDialogKind::SaveSeason: return "LastFolderSaveAs";
        case FileDialogKind::GP2Edit: return "LastFolderGP2Edit";
        case FileDialogKind::TrackFolder: return "LastFolderTracks";
        case FileDialogKind::Converter: return "LastFolderConverter";
    }
    return "";
}

namespace {

bool isFolder(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

}  // namespace

fs::path DialogStartFolder(const AppContext& ctx, const SeasonDocument& doc, FileDialogKind kind) {
    const fs::path last = ctx.store.value(kSettingsKey, dialogFolderValue(kind)).asText();
    const fs::path season = doc.SeasonPath.empty() ? fs::path() : fs::path(doc.SeasonPath).parent_path();
    std::vector<fs::path> order = {season, last};
    const fs::path trackPath = ctx.store.value(kSettingsKey, "TrackPath").asText();
    switch (kind) {
        case FileDialogKind::OpenSeason:
        case FileDialogKind::SaveSeason: break;
        case FileDialogKind::GP2Edit: order = {last, season}; break;
        case FileDialogKind::TrackFolder: order = {last, trackPath, season}; break;
        case FileDialogKind::Converter: {
            const char* home = std::getenv("HOME");
            order = {last, home ? fs::path(home) : fs::path()};
            break;
        }
    }
    for (const fs::path& folder : order)
        if (isFolder(folder)) return folder;
    return ctx.appFolder;
}

fs::path DialogStartFolder(const AppContext& ctx, FileDialogKind kind) {
    return DialogStartFolder(ctx, SeasonDocument{}, kind);
}

void RememberDialogFolder(AppContext& ctx, FileDialogKind kind, const fs::path& chosen) {
    if (chosen.empty()) return;
    std::error_code ec;
    fs::path folder = fs::absolute(chosen, ec).lexically_normal();
    if (kind != FileDialogKind::TrackFolder) folder = folder.parent_path();
    if (folder.empty()) return;
    ctx.store.setText(kSettingsKey, dialogFolderValue(kind), folder.string());
}

}  // namespace lapforge
