// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "season/season_model.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lapforge {

// The one table of what a season file holds: for every field of the panels
// its section, its key, its type, the range it is loaded in and the member
// of the model that holds it.  Season keys are spelled here and nowhere
// else; the reader and writer of the working copy, the window's ranges and
// the GP2 areas name an entry of this table.
//
// The tables are data over member pointers, so a build with one more field
// (a model derived from SlotData or GlobalSettings, and its table with one
// more line) is read, written and compared by the same functions.
//
// Defaults: a slot field starts empty; a setting starts with the value of
// its member in a default-made GlobalSettings (the controls' initial values).

// The sections of the global settings.
inline constexpr const char* kMiscSection = "Misc";
inline constexpr const char* kPlayerSection = "Player";

// Keys of "Misc" that no panel field holds: the points of the points editor
// (26 two-digit places), and the GP2Edit patch's program and its choices.
inline constexpr const char* kPointsKey = "Point";
inline constexpr const char* kGP2EditPathKey = "ExePath";
inline constexpr const char* kGP2EditChoiceKey = "Exe";

// "Track 1" .. "Track 16"
inline std::string trackSection(int n) { return "Track " + std::to_string(n); }

// One key of a slot section "Track n": the text of a track panel box.
template <class Slot>
struct SlotFieldOf {
    const char* key;
    std::string Slot::*member;
};
using SlotField = SlotFieldOf<SlotData>;

// The slot keys in the order the store writes them (which is the order a
// section that lacks them gets them in).
const std::vector<SlotField>& slotFields();
// The entry of one member ("TPath" for &SlotData::trackFile).
const SlotField& slotField(std::string SlotData::*member);

// The kinds of setting: a whole number in a range, a check box (0..1 in
// the file) and the aids grid (35 characters "0"/"1", not range checked).
enum class SettingType { Number, Switch, Aids };

template <class Settings>
struct SettingFieldOf {
    const char* section;
    const char* key;
    std::variant<int Settings::*, bool Settings::*, AidsGrid Settings::*> member;
    int low = 0;  // the range a loaded value must be in (Number, Switch)
    int high = 0;

    SettingType type() const { return static_cast<SettingType>(member.index()); }
};
using SettingField = SettingFieldOf<GlobalSettings>;

// The settings in the order the store writes them and the load reads them.
const std::vector<SettingField>& settingFields();
// The entry of one member.
const SettingField& settingField(int GlobalSettings::*member);
const SettingField& settingField(bool GlobalSettings::*member);
const SettingField& settingField(AidsGrid GlobalSettings::*member);

// The key of a field, for code that reads or writes one key of the working
// copy: seasonKey(&SlotData::trackFile) is "TPath".
inline const char* seasonKey(std::string SlotData::*member) { return slotField(member).key; }
inline const char* seasonKey(int GlobalSettings::*member) { return settingField(member).key; }
inline const char* seasonKey(bool GlobalSettings::*member) { return settingField(member).key; }
inline const char* seasonKey(AidsGrid GlobalSettings::*member) { return settingField(member).key; }

// A value the settings load could not take: missing, not a whole number or
// outside the range of its control.
struct BadSetting {
    std::string section;
    std::string key;
    std::string value;
    int low = 0;
    int high = 0;
    // "The value "abc" of "Player" "Grip" is not a whole number from 0 to 1000."
    std::string message() const;
};

// How the working copy is read and written, one key at a time.
using KeyReader = std::function<std::string(const std::string& section, const std::string& key)>;
using KeyWriter = std::function<void(const std::string& section, const std::string& key, const std::string& value)>;

// The text a value is written as: numbers in decimal, switches "1"/"0",
// the aids as their 35 characters.
std::string settingText(int value);
std::string settingText(bool value);
std::string settingText(const AidsGrid& value);
// A loaded number, when it is whole and within low..high.
std::optional<std::int64_t> settingNumber(const std::string& text, int low, int high);
AidsGrid settingAids(const std::string& text);

// Writes every field of a slot into `section`.
template <class Slot>
void storeSlotFields(const KeyWriter& write, const std::string& section, const Slot& slot,
                     const std::vector<SlotFieldOf<Slot>>& fields) {
    for (const SlotFieldOf<Slot>& f : fields) write(section, f.key, slot.*(f.member));
}

// Reads every field of a slot from `section` (an absent key reads "").
template <class Slot>
void loadSlotFields(const KeyReader& read, const std::string& section, Slot& slot,
                    const std::vector<SlotFieldOf<Slot>>& fields) {
    for (const SlotFieldOf<Slot>& f : fields) slot.*(f.member) = read(section, f.key);
}

// Writes every setting.
template <class Settings>
void storeSettingFields(const KeyWriter& write, const Settings& settings,
                        const std::vector<SettingFieldOf<Settings>>& fields) {
    for (const SettingFieldOf<Settings>& f : fields) {
        std::visit([&](auto member) { write(f.section, f.key, settingText(settings.*member)); }, f.member);
    }
}

// Reads every setting.  A number or switch that cannot be taken keeps its
// previous value and loading goes on with the next key; the first such value
// is returned.
template <class Settings>
std::optional<BadSetting> loadSettingFields(const KeyReader& read, Settings& settings,
                                            const std::vector<SettingFieldOf<Settings>>& fields) {
    std::optional<BadSetting> first;
    for (const SettingFieldOf<Settings>& f : fields) {
        const std::string text = read(f.section, f.key);
        if (f.type() == SettingType::Aids) {
            settings.*std::get<AidsGrid Settings::*>(f.member) = settingAids(text);
            continue;
        }
        const auto value = settingNumber(text, f.low, f.high);
        if (!value) {
            if (!first) first = BadSetting{f.section, f.key, text, f.low, f.high};
            continue;
        }
        if (f.type() == SettingType::Number) settings.*std::get<int Settings::*>(f.member) = static_cast<int>(*value);
        else settings.*std::get<bool Settings::*>(f.member) = *value == 1;
    }
    return first;
}

}  // namespace lapforge
