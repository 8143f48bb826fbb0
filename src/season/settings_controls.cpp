// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/settings_controls.h"

#include <string>

namespace lapforge {

const std::array<SettingRange, 8>& settingRanges() {
    static const std::array<SettingRange, 8> ranges = {{
        {SettingControl::PRPower, "hscPRPower", 0, 1579, 20},
        {SettingControl::PQPower, "hscPQPower", 0, 1579, 20},
        {SettingControl::Weight, "hscWeight", 401, 4000, 10},
        {SettingControl::PGrip, "hscPGrip", 0, 1000, 10},
        {SettingControl::PitSpeed, "hscPitSpeed", 1, 201, 10},
        {SettingControl::CWeight, "hscCWeight", 401, 4000, 10},
        {SettingControl::QRace, "hscQRace", 1, 100, 10},
        {SettingControl::Year, "Slider1", 1900, 2099, 10},
    }};
    return ranges;
}

const SettingRange& settingRange(SettingControl control) {
    for (const SettingRange& r : settingRanges())
        if (r.control == control) return r;
    return settingRanges().front();
}

int& settingValue(GlobalSettings& panel, SettingControl control) {
    switch (control) {
        case SettingControl::PRPower: return panel.racePower;
        case SettingControl::PQPower: return panel.qualifyingPower;
        case SettingControl::Weight: return panel.carWeight;
        case SettingControl::PGrip: return panel.grip;
        case SettingControl::PitSpeed: return panel.pitLaneSpeed;
        case SettingControl::CWeight: return panel.computerCarWeight;
        case SettingControl::QRace: return panel.quickRaceLaps;
        case SettingControl::Year: break;
    }
    return panel.year;
}

std::string aidControlName(int row, int aid) {
    return std::string(kAidRowNames[static_cast<std::size_t>(row)]) + "(" + std::to_string(aid) + ")";
}

std::string aidAccessibleName(int row, int aid) {
    return std::string(kAidLevels[static_cast<std::size_t>(row)]) + ": " + kAidNames[static_cast<std::size_t>(aid)];
}

}  // namespace lapforge
