// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "season/season_model.h"

#include <array>

namespace lapforge {

// The scroll bars and the slider of the "Performance Edit" tab.
enum class SettingControl { PRPower, PQPower, Weight, PGrip, PitSpeed, CWeight, QRace, Year };

// A control's range is that of its season field (season_schema.h).
struct SettingRange {
    SettingControl control;
    const char* name;  // the control's name: "hscPRPower" ...
    int GlobalSettings::*member;
    int minimum;
    int maximum;
    int largeStep;  // small steps are 1
};

// In the order of the tab, player car first.
const std::array<SettingRange, 8>& settingRanges();
const SettingRange& settingRange(SettingControl control);

// The value of one control in the panel.
int& settingValue(GlobalSettings& panel, SettingControl control);

// "No Speed Limit" ticked disables the pit speed (its bar and labels); the
// speed keeps its value either way.
inline bool pitSpeedEnabled(const GlobalSettings& panel) { return !panel.noSpeedLimit; }
// "Use Selected Team Power" ticked disables both power bars and their labels.
inline bool playerPowerEnabled(const GlobalSettings& panel) { return !panel.useTeamPower; }

// The five difficulty levels of the aids grid, top to bottom, and the name of
// the image array of each row.
inline constexpr std::array<const char*, 5> kAidLevels = {"Rookie", "Amateur", "Semi-Pro", "Pro", "Ace"};
inline constexpr std::array<const char*, 5> kAidRowNames = {"R", "A", "S", "P", "AC"};
inline constexpr int kAidsPerLevel = 7;
// The driving aids, in the order GP2 keeps them: bit k of a level's byte in
// gp2.exe, the key F(k + 1) in the car, column k of the grid.
inline constexpr std::array<const char*, kAidsPerLevel> kAidNames = {
    "Auto Brakes", "Auto Gears",     "Self-Correcting Spins", "Indestructible",
    "Ideal Line",  "Suggested Gear", "Traction Control"};

// "R(0)" .. "AC(6)"
std::string aidControlName(int row, int aid);
// What a screen reader says for a toggle, and its tooltip: the level and the
// aid, "Rookie: Auto Brakes" .. "Ace: Traction Control".
std::string aidAccessibleName(int row, int aid);

// Tools > Random Season works on the "File Manager" tab only.
inline bool randomSeasonEnabled(int tab) { return tab == 0; }

}  // namespace lapforge
