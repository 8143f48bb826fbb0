// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/startup.h"

#include "platform/error.h"
#include "season/app_lifecycle.h"
#include "season/string_table.h"

#include <cctype>
#include <system_error>

namespace lapforge {
namespace fs = std::filesystem;
namespace {

// Matches when the last four characters are ".lfs" once only ASCII A to Z are lowered, so
// "SEASON.LFS" and "a.LfS" match; a text shorter than four characters never does.
bool endsWithLfs(const std::string& text) {
    if (text.size() < 4) return false;
    std::string tail = text.substr(text.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".lfs";
}

}  // namespace

AppSettings ReadAppSettings(const SettingsStore& reg) {
    AppSettings s;
    s.trackPath = reg.value(kSettingsKey, "TrackPath").asText();
    s.browserFolder = reg.value(kSettingsKey, "BrowserFolder").asText();
    // Only a stored 1 hides the toolbar; 0 or any other number leaves it shown, and the status bar
    // below follows the same rule.
    s.toolbarHidden = reg.value(kSettingsKey, "Toolbar").asNumber() == 1;
    s.statusbarHidden = reg.value(kSettingsKey, "Statusbar").asNumber() == 1;
    return s;
}

// Writes 1 or 0, which ReadAppSettings reads back as hidden or shown.
void SaveToolbarHidden(SettingsStore& reg, bool hidden) { reg.setNumber(kSettingsKey, "Toolbar", hidden ? 1 : 0); }

void SaveStatusbarHidden(SettingsStore& reg, bool hidden) { reg.setNumber(kSettingsKey, "Statusbar", hidden ? 1 : 0); }

void SaveTrackPath(SettingsStore& reg, const std::string& folder) { reg.setText(kSettingsKey, "TrackPath", folder); }

void SaveBrowserFolder(SettingsStore& reg, const std::string& folder) {
    reg.setText(kSettingsKey, "BrowserFolder", folder);
}

// The folder the browser showed last is tried before the track path; each is taken only when it is
// non-empty and an existing directory, and an error from is_directory goes into ec, so it counts
// as not a directory and nothing throws.
std::string FirstBrowserFolder(const AppSettings& settings, const std::string& home) {
    for (const std::string* folder : {&settings.browserFolder, &settings.trackPath}) {
        std::error_code ec;
        if (!folder->empty() && std::filesystem::is_directory(std::filesystem::path(*folder), ec)) return *folder;
    }
    return home;
}

std::int64_t ReadStartCount(const SettingsStore& reg) {
    std::int64_t nr = reg.value(kSettingsKey, "Nr").asNumber();
    // A negative stored count is returned as 0.
    return nr < 0 ? 0 : nr;
}

std::optional<std::string> seasonArgument(const std::vector<std::string>& arguments) {
    // Only the first argument is looked at, so {"a.lfs", "b"} gives "a.lfs" while {"-x", "a.lfs"}
    // gives nullopt.
    if (arguments.empty() || !endsWithLfs(arguments.front())) return std::nullopt;
    return arguments.front();
}

}  // namespace lapforge
