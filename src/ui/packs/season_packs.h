// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <string>

namespace lapforge::ui {

// The window's side of season packs: File > Export Season Pack... writes the
// open season with its track files and pictures into one *.lfpack file, and
// a pack chosen by File > Import Season Pack..., dropped onto the window or
// named on the command line is unpacked into the packs folder.  The core
// does the work (archive/season_pack.h); this asks for the file names and
// says what happened.  Opening the unpacked season is the window's.
class SeasonPacks {
public:
    explicit SeasonPacks(AppContext& ctx) : ctx_(ctx) {}

    // Asks where to write the pack of `season` (a season file holding what
    // the window shows; `title` is the season's file name, "" while
    // untitled, and `seasonPath` its full path) and writes it.  A season that
    // cannot be packed is named in a message and nothing is written.  True
    // when the pack was written.
    bool exportPack(const std::filesystem::path& season, const std::string& title,
                    const std::filesystem::path& seasonPath);

    // The open dialog for a pack; nullopt when cancelled.
    std::optional<std::filesystem::path> choosePack();

    // Checks and unpacks `pack`, and says in a message where its files went.
    // The unpacked season file, or nullopt when the pack was refused (said
    // in a message; nothing was written).
    std::optional<std::filesystem::path> unpack(const std::filesystem::path& pack);

    // Whether a file name is a season pack's (".lfpack", any letter case).
    static bool isPackName(const QString& name);

private:
    AppContext& ctx_;
};

// The texts of the pack commands, also read by the tests.
inline constexpr const char* kExportPackTitle = "Export Season Pack";
inline constexpr const char* kImportPackTitle = "Import Season Pack";
inline constexpr const char* kPackFilter = "Season packs (*.lfpack)|*.lfpack|All files (*.*)|*.*";

}  // namespace lapforge::ui
