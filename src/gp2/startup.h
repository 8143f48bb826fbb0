// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "program/settings_store.h"
#include "season/app_lifecycle.h"
#include "season/season_document.h"
#include "season/season_file.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lapforge {

// The application settings under "Software\GP2 Lapforge\Settings" that the
// window restores at start-up.
struct AppSettings {
    std::string trackPath;         // "TrackPath": the default track path, "" = none
    std::string browserFolder;     // "BrowserFolder": the folder the file browser showed last, "" = none
    bool toolbarHidden = false;    // "Toolbar" = 1
    bool statusbarHidden = false;  // "Statusbar" = 1
};

AppSettings ReadAppSettings(const SettingsStore& reg);
// View > Toolbar and View > Statusbar: 1 hidden, 0 shown, as 32-bit numbers.
void SaveToolbarHidden(SettingsStore& reg, bool hidden);
void SaveStatusbarHidden(SettingsStore& reg, bool hidden);
// Edit > Select Default Track Path...
void SaveTrackPath(SettingsStore& reg, const std::string& folder);
// The folder the file browser shows, kept for the next start.
void SaveBrowserFolder(SettingsStore& reg, const std::string& folder);
// The file browser's first folder: the one it showed last, else the default
// track path, else `home` (a folder that no longer exists is passed over).
std::string FirstBrowserFolder(const AppSettings& settings, const std::string& home);
// "Nr" as the about box reads it: the number of starts, without counting one.
std::int64_t ReadStartCount(const SettingsStore& reg);

// The season file named on the command line: the first argument, when it
// ends in ".lfs" in any letter case; nullopt otherwise.
std::optional<std::string> seasonArgument(const std::vector<std::string>& arguments);

struct StartupOptions {
    std::filesystem::path programFile;   // registered as the opener of ".lfs" files
    std::vector<std::string> arguments;  // the command line without the program name
};

struct StartupResult {
    bool endProgram = false;  // no GP2 folder was chosen: end without a window
    AppSettings settings;
    std::int64_t starts = 0;    // "Nr" after this start
    bool seasonOpened = false;  // the season of the command line is open
};

}  // namespace lapforge
