// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/settings_controls.h"

#include "platform/error.h"
#include "season/season_schema.h"

#include <string>

namespace lapforge {

namespace {

SettingRange rangeOf(SettingControl control, const char* name, int GlobalSettings::*member, int largeStep) {
    const SettingField& field = settingField(member);
    return {control, name, member, field.low, field.high, largeStep};
}

}  // namespace

const std::array<SettingRange, 8>& settingRanges() {
    using G = GlobalSettings;
    static const std::array<SettingRange, 8> ranges = {{
        rangeOf(SettingControl::PRPower, "hscPRPower", &G::racePower, 20),
        rangeOf(SettingControl::PQPower, "hscPQPower", &G::qualifyingPower, 20),
        rangeOf(SettingControl::Weight, "hscWeight", &G::carWeight, 10),
        rangeOf(SettingControl::PGrip, "hscPGrip", &G::grip, 10),
        rangeOf(SettingControl::PitSpeed, "hscPitSpeed", &G::pitLaneSpeed, 10),
        rangeOf(SettingControl::CWeight, "hscCWeight", &G::computerCarWeight, 10),
        rangeOf(SettingControl::QRace, "hscQRace", &G::quickRaceLaps, 10),
        rangeOf(SettingControl::Year, "Slider1", &G::year, 10),
    }};
    return ranges;
}

const SettingRange& settingRange(SettingControl control) {
    for (const SettingRange& r : settingRanges())
        if (r.control == control) return r;
    throw Error(kErrInvalidArgument, "No setting control " + std::to_string(static_cast<int>(control)), "settingRange");
}

int& settingValue(GlobalSettings& panel, SettingControl control) { return panel.*(settingRange(control).member); }

std::string aidControlName(int row, int aid) {
    return std::string(kAidRowNames[static_cast<std::size_t>(row)]) + "(" + std::to_string(aid) + ")";
}

std::string aidAccessibleName(int row, int aid) {
    return std::string(kAidLevels[static_cast<std::size_t>(row)]) + ": " + kAidNames[static_cast<std::size_t>(aid)];
}

}  // namespace lapforge
