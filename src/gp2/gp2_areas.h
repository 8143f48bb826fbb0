// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gp2/gp2_file.h"
#include "gp2/gp2_info.h"
#include "gp2/text_block.h"
#include "safety/change_plan.h"
#include "season/season_schema.h"

#include <filesystem>

#include <optional>
#include <string>
#include <vector>

namespace lapforge {

// The one table of where season keys go in gp2.exe and f1gstate.sav: each
// entry gives the bytes of a key's value at their offsets for a release.
// Export, quick export and the patch functions below all take their bytes
// from here.  An entry gives no patches when the key leaves its area as it
// is (empty where empty is skipped, or no number).

enum class Gp2Target { Exe, GameState };

// A game or player-car setting: the area of one entry of the season
// schema's settings (its section and key).
struct SettingArea {
    const char* section;
    const char* key;
    Gp2Target target;
    std::vector<BytePatch> (*encode)(int release, const std::string& value);
};

// The settings in the order the export writes them: Quick, 0as1, Year,
// SaveLap, Aids, QPower, RPower, Grip, Weight, CWeight, NoSpeed, Speed,
// UseTeam.
const std::vector<SettingArea>& settingAreas();
// The area of one season setting; throws lapforge::Error 5 for a setting no
// area holds.
const SettingArea& settingArea(const SettingField& field);

// Adds the patches of `areas` to `plan`, each value read from the season by
// its section and key, into gp2.exe (`exe`) or f1gstate.sav (`gameState`;
// left out when empty).
void planSettingAreas(ChangePlan& plan, const std::vector<SettingArea>& areas, int release, const KeyReader& read,
                      const std::filesystem::path& exe, const std::filesystem::path& gameState);

// The areas of one slot in gp2.exe.
std::vector<BytePatch> lapsPatches(int release, int slot, const std::string& key);
std::vector<BytePatch> lengthPatches(int release, int slot, const std::string& key);
std::vector<BytePatch> warePatches(int slot, const std::string& key);
std::vector<BytePatch> pointsPatches(int release, const std::string& key);

// The lap record of one slot in f1gstate.sav: time, driver, team and date.
struct LapRecordKeys {
    std::string time, driver, team, date;
};
std::vector<BytePatch> lapRecordPatches(int slot, RecordKind kind, const LapRecordKeys& keys);

// Moves one season key's value into or out of its area of an open gp2.exe
// or f1gstate.sav, by the encoders of gp2_codec.h at the offsets of
// GP2Info.  A patch function returns true when it wrote the area and false
// when the key left it as it was (empty where empty is skipped, or no
// number).  Slots are 1..16; releases 1..7.

// gp2.exe, per slot.
bool patchLaps(Gp2File& exe, int release, int slot, const std::string& key);
std::string readLaps(Gp2File& exe, int release, int slot);
bool patchLength(Gp2File& exe, int release, int slot, const std::string& key);
std::string readLength(Gp2File& exe, int release, int slot);
bool patchWare(Gp2File& exe, int slot, const std::string& key);
std::string readWare(Gp2File& exe, int slot);

// gp2.exe, names/countries/adjectives.
TextBlock readInstalledTextBlock(Gp2File& exe, int release);
// Writes a rebuilt block at the Text offset.  A block larger than the
// installed one would overwrite what follows it in gp2.exe: it throws
// Error 321 and writes nothing.
void patchTextBlock(Gp2File& exe, int release, const std::string& block);

// gp2.exe, section "Misc".
bool patchPoints(Gp2File& exe, int release, const std::string& key);
std::string readPoints(Gp2File& exe, int release);
bool patchOneAsNull(Gp2File& exe, int release, const std::string& key);
std::string readOneAsNull(Gp2File& exe, int release);
bool patchYear(Gp2File& exe, int release, const std::string& key);
std::string readYear(Gp2File& exe, int release);
bool patchSaveLap(Gp2File& exe, const std::string& key);
std::string readSaveLap(Gp2File& exe);
bool patchAids(Gp2File& exe, const std::string& key);
std::string readAids(Gp2File& exe);
bool patchCWeight(Gp2File& exe, const std::string& key);
std::string readCWeight(Gp2File& exe);

// gp2.exe, section "Player".
bool patchQPower(Gp2File& exe, const std::string& key);
std::string readQPower(Gp2File& exe);
bool patchRPower(Gp2File& exe, const std::string& key);
std::string readRPower(Gp2File& exe);
bool patchGrip(Gp2File& exe, const std::string& key);
std::string readGrip(Gp2File& exe);
bool patchWeight(Gp2File& exe, const std::string& key);
std::string readWeight(Gp2File& exe);
bool patchNoSpeed(Gp2File& exe, const std::string& key);
std::optional<std::string> readNoSpeed(Gp2File& exe);
bool patchPitSpeed(Gp2File& exe, const std::string& key);
std::string readPitSpeed(Gp2File& exe);
bool patchUseTeam(Gp2File& exe, const std::string& key);
std::optional<std::string> readUseTeam(Gp2File& exe);

// f1gstate.sav.
bool patchQuickRace(Gp2File& sav, const std::string& key);
std::string readQuickRace(Gp2File& sav);
bool patchRecordDriver(Gp2File& sav, int slot, RecordKind kind, const std::string& key);
std::string readRecordDriver(Gp2File& sav, int slot, RecordKind kind);
bool patchRecordTeam(Gp2File& sav, int slot, RecordKind kind, const std::string& key);
std::string readRecordTeam(Gp2File& sav, int slot, RecordKind kind);
bool patchRecordTime(Gp2File& sav, int slot, RecordKind kind, const std::string& key);
std::string readRecordTime(Gp2File& sav, int slot, RecordKind kind);
bool patchRecordDate(Gp2File& sav, int slot, RecordKind kind, const std::string& key);
std::string readRecordDate(Gp2File& sav, int slot, RecordKind kind);

}  // namespace lapforge
