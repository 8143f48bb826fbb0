// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/season_schema.h"

#include "platform/error.h"
#include "platform/text.h"
#include "season/aids.h"

namespace lapforge {

const std::vector<SlotField>& slotFields() {
    static const std::vector<SlotField> fields = {
        {"TPath", &SlotData::trackFile},
        {"Laps", &SlotData::laps},
        {"Ware", &SlotData::tyreWear},
        {"Length", &SlotData::length},
        {"Name", &SlotData::name},
        {"Country", &SlotData::country},
        {"Adjective", &SlotData::adjective},
        {"RTime", &SlotData::raceTime},
        {"QTime", &SlotData::qualifyingTime},
        {"RDate", &SlotData::raceDate},
        {"QDate", &SlotData::qualifyingDate},
        {"RDriver", &SlotData::raceDriver},
        {"QDriver", &SlotData::qualifyingDriver},
        {"RTeam", &SlotData::raceTeam},
        {"QTeam", &SlotData::qualifyingTeam},
        {"BPic", &SlotData::bigPicture},
        {"SPic", &SlotData::smallPicture},
    };
    return fields;
}

const std::vector<SettingField>& settingFields() {
    using G = GlobalSettings;
    static const std::vector<SettingField> fields = {
        {kMiscSection, "Year", &G::year, 1900, 2099},
        {kMiscSection, "Quick", &G::quickRaceLaps, 1, 100},
        {kMiscSection, "CWeight", &G::computerCarWeight, 401, 4000},
        {kMiscSection, "0as1", &G::showCar1As0, 0, 1},
        {kMiscSection, "SaveLap", &G::saveLapTimes, 0, 1},
        {kPlayerSection, "RPower", &G::racePower, 0, 1579},
        {kPlayerSection, "QPower", &G::qualifyingPower, 0, 1579},
        {kPlayerSection, "Grip", &G::grip, 0, 1000},
        {kPlayerSection, "Speed", &G::pitLaneSpeed, 1, 201},
        {kPlayerSection, "NoSpeed", &G::noSpeedLimit, 0, 1},
        {kPlayerSection, "Weight", &G::carWeight, 401, 4000},
        {kPlayerSection, "UseTeam", &G::useTeamPower, 0, 1},
        {kMiscSection, "Aids", &G::aids},
    };
    return fields;
}

namespace {

template <class Member>
const SettingField& findSetting(Member member) {
    for (const SettingField& f : settingFields()) {
        if (const Member* m = std::get_if<Member>(&f.member); m && *m == member) return f;
    }
    throw Error(kErrInvalidArgument, "No season key holds this setting", "settingField");
}

}  // namespace

const SlotField& slotField(std::string SlotData::*member) {
    for (const SlotField& f : slotFields())
        if (f.member == member) return f;
    throw Error(kErrInvalidArgument, "No season key holds this slot field", "slotField");
}

const SettingField& settingField(int GlobalSettings::*member) { return findSetting(member); }
const SettingField& settingField(bool GlobalSettings::*member) { return findSetting(member); }
const SettingField& settingField(AidsGrid GlobalSettings::*member) { return findSetting(member); }

std::string BadSetting::message() const {
    return "The value \"" + value + "\" of \"" + section + "\" \"" + key + "\" is not a whole number from " +
           std::to_string(low) + " to " + std::to_string(high) + ".";
}

std::string settingText(int value) { return std::to_string(value); }
std::string settingText(bool value) { return value ? "1" : "0"; }
std::string settingText(const AidsGrid& value) { return AidsToText(value); }

std::optional<std::int64_t> settingNumber(const std::string& text, int low, int high) {
    const auto value = parseWholeNumber(text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

AidsGrid settingAids(const std::string& text) { return TextToAids(text); }

}  // namespace lapforge
