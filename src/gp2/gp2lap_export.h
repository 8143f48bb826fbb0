// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gp2/gp2lap_config.h"
#include "program/settings_store.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lapforge {

// A season exported as a GP2Lap track set: GP2's own circuit files stay as
// they are; gp2lap.cfg names the track file of each slot instead.  A track
// file that lies in the GP2 folder under a DOS path that is 8.3 in every part
// is named where it is; any other is copied into the folder LFTRACKS of the
// GP2 folder, under an 8.3 name made from the track's name.

inline constexpr const char* kGp2LapTrackFolder = "LFTRACKS";

// One ticked slot's track file, read before anything is written.
struct Gp2LapTrack {
    int slot = 0;  // 1..16
    std::filesystem::path source;
    std::string bytes;
    std::string name;  // the track's name in the season ("" takes the file's name)
};

// Everything the export writes for the track set.
struct Gp2LapTrackSet {
    std::filesystem::path config;  // gp2lap.cfg as the folder spells it
    bool configIsNew = false;      // there was none: it holds only [Track Files]
    std::string configText;        // its whole new content
    bool configChanged = false;    // the content differs from the file's (or the file is new)
    std::vector<std::pair<std::filesystem::path, std::string>> copies;  // new files in LFTRACKS
    std::array<std::optional<std::string>, 16> values;                  // the f1ctNN values written
};

// Plans the track set for the GP2 folder: the problems that stop it, one
// line each (GP2Lap not installed, gp2lap.cfg unreadable), or none and
// `set` filled.
std::vector<std::string> PlanGp2LapTrackSet(const std::filesystem::path& gp2Folder,
                                            const std::vector<Gp2LapTrack>& tracks, bool catchTrackInfos,
                                            Gp2LapTrackSet& set);

// The base of an 8.3 name made from a track's name: its letters and digits
// in capitals, at most eight; "TRACK" when none is left.
std::string Gp2LapNameBase(const std::string& trackName);

// A real gp2lap.cfg has some 4 KB in lines of less than 100 characters (and
// GP2Lap reads at most 254 characters of a line); far beyond these it is
// damaged, and is refused before it is read (or at the first such line).
inline constexpr std::uintmax_t kGp2LapConfigMaxBytes = 256 * 1024;
inline constexpr std::size_t kGp2LapConfigMaxLine = 1024;

// The text of gp2lap.cfg, read in bounded memory.  Throws lapforge::Error
// naming the file when it is no regular file, cannot be read, or is
// damaged (larger than kGp2LapConfigMaxBytes, or a line longer than
// kGp2LapConfigMaxLine).
std::string readGp2LapConfigFile(const std::filesystem::path& file);

// The track files gp2lap.cfg of the GP2 folder names, as an import takes
// them, with a warning for each one it does not take as named.
struct Gp2LapTrackSetImport {
    // The file each slot takes (found without regard to case); none for a
    // slot the file does not name or whose file is not taken: the slot then
    // names GP2's own circuit file, which GP2Lap loads for it too.
    std::array<std::optional<std::filesystem::path>, 16> tracks;
    std::vector<std::string> warnings;
};
// Not taken, each named in a warning: a file outside the GP2 folder (an
// absolute or drive path, ".." or a symbolic link leading out), one that is
// not there or is no regular file, one `isTrackFile` refuses, a value
// GP2Lap does not read (not in double quotes), and the whole file when it is
// no regular file or is damaged.  A GP2 track inside the folder under a name
// GP2Lap cannot open under DOS (not 8.3) is taken, with a warning: the
// user keeps the track, and an export as a track set names it under an
// 8.3 name.  Without `isTrackFile` every file is taken for a track.
Gp2LapTrackSetImport ReadGp2LapTrackSet(const std::filesystem::path& gp2Folder,
                                        const std::function<bool(const std::filesystem::path&)>& isTrackFile);

// The track files gp2lap.cfg of the GP2 folder names: ReadGp2LapTrackSet's
// tracks without a track test; all none without gp2lap.cfg.
std::array<std::optional<std::filesystem::path>, 16> Gp2LapTrackPaths(const std::filesystem::path& gp2Folder);

// The setting "Start GP2 through GP2Lap" ("StartGP2Lap" under the program's
// settings key, 1 on).  The first GP2Lap export turns it on when it was never
// set.
bool StartsThroughGp2Lap(const SettingsStore& reg);
void SaveStartThroughGp2Lap(SettingsStore& reg, bool on);
void TurnOnGp2LapStartOnce(SettingsStore& reg);

// The program that starts the game: gp2lap.exe when the setting is on and
// the GP2 folder holds it, else gp2.exe (empty when that is missing too).
std::filesystem::path GameProgram(const std::filesystem::path& gp2Folder, const SettingsStore& reg);

}  // namespace lapforge
