// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace lapforge {

// The track panel of the "Track Data" tab: the 17 fields of the current slot,
// as the text boxes hold them (Windows-1252, not trimmed, not validated).
// The three paths txtPath, txtBPic and txtSPic are native path bytes (as the
// file system names the files), not Windows-1252 text.
struct TrackPanel {
    std::string txtPath;
    std::string txtName;
    std::string txtCountry;
    std::string txtAdjectiv;
    std::string txtLaps;
    std::string txtLength;
    std::string txtTire;
    std::string txtQTime;
    std::string txtQDriver;
    std::string txtQTeam;
    std::string txtQDate;
    std::string txtRTime;
    std::string txtRDriver;
    std::string txtRTeam;
    std::string txtRDate;
    std::string txtBPic;
    std::string txtSPic;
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
struct SettingsPanel {
    int Slider1 = 1994;     // "Year", 1900..2099
    int hscQRace = 5;       // "Quick", 1..100
    int hscCWeight = 1313;  // "CWeight", 401..4000
    bool chk0as1 = false;   // "0as1"
    bool chkSave = false;   // "SaveLap"
    int hscPRPower = 780;   // "RPower", 0..1579
    int hscPQPower = 790;   // "QPower", 0..1579
    int hscPGrip = 198;     // "Grip", 0..1000
    int hscWeight = 1313;   // "Weight", 401..4000
    int hscPitSpeed = 50;   // "Speed", 1..201
    bool chkNoLimit = false;  // "NoSpeed"
    bool chkUPower = false;   // "UseTeam"
    AidsGrid aids = DriveHelpDefault();  // "Aids"; the grid starts with GP2's defaults
};

// The values of the "GP2 Default" button: the initial values, except that
// "Show car 1 as 0" is ticked.
inline SettingsPanel GP2DefaultSettings() {
    SettingsPanel panel;
    panel.chk0as1 = true;
    return panel;
}

}  // namespace lapforge
