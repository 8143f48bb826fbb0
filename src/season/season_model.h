// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace lapforge {

// The keys, ranges and order of these fields in a season file are those of
// the season schema (season_schema.h).

// A slot's two lap records: the qualifying lap and the race lap.
enum class RecordKind { Qualifying, Race };

// The track panel of the "Track Data" tab: the 17 fields of the current slot,
// as the text boxes hold them (Windows-1252, not trimmed, not validated).
// The three paths trackFile, bigPicture and smallPicture are native path bytes (as the
// file system names the files), not Windows-1252 text.
struct SlotData {
    std::string trackFile;
    std::string name;
    std::string country;
    std::string adjective;
    std::string laps;
    std::string length;
    std::string tyreWear;
    std::string qualifyingTime;
    std::string qualifyingDriver;
    std::string qualifyingTeam;
    std::string qualifyingDate;
    std::string raceTime;
    std::string raceDriver;
    std::string raceTeam;
    std::string raceDate;
    std::string bigPicture;
    std::string smallPicture;

    bool operator==(const SlotData&) const = default;
};

// The aids grid: five difficulty rows (Rookie, Amateur, Semi-Pro, Pro, Ace)
// of seven aids; index = row * 7 + aid.
using AidsGrid = std::array<bool, 35>;

// GP2's own default aids (the "GP2 Default" button and a season without an
// Aids value), as Aids text: Rookie 1111111, Amateur and Semi-Pro 0111111,
// Pro 0100111, Ace 0100001.
inline constexpr const char* kDefaultAidsText = "11111110111111011111101001110100001";

// The aids grid of the GP2 defaults.
constexpr AidsGrid DriveHelpDefault() {
    AidsGrid grid{};
    for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = kDefaultAidsText[i] == '1';
    return grid;
}

// The global settings and player car panel, with the controls' initial values.
struct GlobalSettings {
    int year = 1994;                     // "Year", 1900..2099
    int quickRaceLaps = 5;               // "Quick", 1..100
    int computerCarWeight = 1313;        // "CWeight", 401..4000
    bool showCar1As0 = false;            // "0as1"
    bool saveLapTimes = false;           // "SaveLap"
    int racePower = 780;                 // "RPower", 0..1579
    int qualifyingPower = 790;           // "QPower", 0..1579
    int grip = 198;                      // "Grip", 0..1000
    int carWeight = 1313;                // "Weight", 401..4000
    int pitLaneSpeed = 50;               // "Speed", 1..201
    bool noSpeedLimit = false;           // "NoSpeed"
    bool useTeamPower = false;           // "UseTeam"
    AidsGrid aids = DriveHelpDefault();  // "Aids"; the grid starts with GP2's defaults

    bool operator==(const GlobalSettings&) const = default;
};

// The values of the "GP2 Default" button: the initial values, except that
// "Show car 1 as 0" is ticked.
inline GlobalSettings GP2DefaultSettings() {
    GlobalSettings panel;
    panel.showCar1As0 = true;
    return panel;
}

}  // namespace lapforge
