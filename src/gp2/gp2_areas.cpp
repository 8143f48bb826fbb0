// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/gp2_areas.h"

#include "gp2/gp2_codec.h"
#include "platform/error.h"

#include <string_view>

namespace lapforge {
namespace {

const GP2Info kInfo;

bool patch(Gp2File& file, std::int32_t offset, const std::optional<std::string>& bytes) {
    if (!bytes) return false;
    file.write(static_cast<std::uint64_t>(offset), *bytes);
    return true;
}

bool writePatches(Gp2File& file, const std::vector<BytePatch>& patches) {
    for (const BytePatch& p : patches) file.write(p.offset, p.bytes);
    return !patches.empty();
}

std::vector<BytePatch> at(std::int32_t offset, const std::optional<std::string>& bytes) {
    if (!bytes) return {};
    return {BytePatch{static_cast<std::uint64_t>(offset), *bytes}};
}

std::vector<BytePatch> saveLapPatches(int, const std::string& value) {
    auto bytes = encodeSaveLap(value);
    if (!bytes) return {};
    return {BytePatch{static_cast<std::uint64_t>(kInfo.SaveLapTime()), bytes->first},
            BytePatch{static_cast<std::uint64_t>(kInfo.SaveLapTime2()), bytes->second}};
}

std::string at(Gp2File& file, std::int32_t offset, std::size_t count) {
    return file.read(static_cast<std::uint64_t>(offset), count);
}

std::int32_t recordField(int slot, RecordKind kind, int LapRecordLayout::*field) {
    return lapRecordOffset(slot) + lapRecordLayout(kind).*field;
}

}  // namespace

namespace {

SettingArea areaOf(const SettingField& field, Gp2Target target,
                   std::vector<BytePatch> (*encode)(int release, const std::string& value)) {
    return {field.section, field.key, target, encode};
}

}  // namespace

const std::vector<SettingArea>& settingAreas() {
    using T = Gp2Target;
    using G = GlobalSettings;
    static const std::vector<SettingArea> table = {
        areaOf(settingField(&G::quickRaceLaps), T::GameState,
               [](int, const std::string& v) { return at(kQuickRaceOffset, encodeQuickRace(v)); }),
        areaOf(settingField(&G::showCar1As0), T::Exe,
               [](int r, const std::string& v) { return at(kInfo.OneAsNull(r), encodeOneAsNull(v)); }),
        areaOf(settingField(&G::year), T::Exe,
               [](int r, const std::string& v) { return at(kInfo.Level(r), encodeYear(v)); }),
        areaOf(settingField(&G::saveLapTimes), T::Exe, saveLapPatches),
        areaOf(settingField(&G::aids), T::Exe,
               [](int, const std::string& v) { return at(kInfo.Help(), encodeAids(v)); }),
        areaOf(settingField(&G::qualifyingPower), T::Exe,
               [](int, const std::string& v) { return at(kInfo.PQPower(), encodeInt16(v)); }),
        areaOf(settingField(&G::racePower), T::Exe,
               [](int, const std::string& v) { return at(kInfo.PRPower(), encodeInt16(v)); }),
        areaOf(settingField(&G::grip), T::Exe,
               [](int, const std::string& v) { return at(kInfo.PGrip(), encodeUInt16(v)); }),
        areaOf(settingField(&G::carWeight), T::Exe,
               [](int, const std::string& v) { return at(kInfo.PWeight(), encodeInt16(v)); }),
        areaOf(settingField(&G::computerCarWeight), T::Exe,
               [](int, const std::string& v) { return at(kInfo.CWeight(), encodeInt16(v)); }),
        areaOf(settingField(&G::noSpeedLimit), T::Exe,
               [](int, const std::string& v) { return at(kInfo.NoPitSpeed(), encodeNoSpeed(v)); }),
        areaOf(settingField(&G::pitLaneSpeed), T::Exe,
               [](int, const std::string& v) { return at(kInfo.PitSpeed(), encodePitSpeed(v)); }),
        areaOf(settingField(&G::useTeamPower), T::Exe,
               [](int, const std::string& v) { return at(kInfo.UseTeam(), encodeUseTeam(v)); }),
    };
    return table;
}

const SettingArea& settingArea(const SettingField& field) {
    for (const SettingArea& a : settingAreas()) {
        if (std::string_view(field.section) == a.section && std::string_view(field.key) == a.key) return a;
    }
    throw Error(kErrInvalidArgument, std::string("No GP2 area holds ") + field.section + " " + field.key,
                "settingArea");
}

void planSettingAreas(ChangePlan& plan, const std::vector<SettingArea>& areas, int release, const KeyReader& read,
                      const std::filesystem::path& exe, const std::filesystem::path& gameState) {
    for (const SettingArea& area : areas) {
        if (area.target == Gp2Target::GameState && gameState.empty()) continue;
        const std::filesystem::path& target = area.target == Gp2Target::GameState ? gameState : exe;
        for (const BytePatch& p : area.encode(release, read(area.section, area.key)))
            plan.patch(target, p.offset, p.bytes);
    }
}

std::vector<BytePatch> lapsPatches(int release, int slot, const std::string& key) {
    return at(lapsOffset(kInfo, release, slot), encodeLaps(key));
}
std::vector<BytePatch> lengthPatches(int release, int slot, const std::string& key) {
    return at(lengthOffset(kInfo, release, slot), encodeLength(key));
}
std::vector<BytePatch> warePatches(int slot, const std::string& key) {
    return at(wareOffset(kInfo, slot), encodeWare(key));
}
std::vector<BytePatch> pointsPatches(int release, const std::string& key) {
    return at(kInfo.Point(release), encodePoints(key));
}

std::vector<BytePatch> lapRecordPatches(int slot, RecordKind kind, const LapRecordKeys& keys) {
    std::vector<BytePatch> out;
    auto add = [&](int LapRecordLayout::*field, const std::optional<std::string>& bytes) {
        for (BytePatch& p : at(recordField(slot, kind, field), bytes)) out.push_back(std::move(p));
    };
    add(&LapRecordLayout::time, encodeLapTime(keys.time));
    add(&LapRecordLayout::driver, encodeName(keys.driver, kRecordDriverWidth));
    add(&LapRecordLayout::team, encodeName(keys.team, kRecordTeamWidth));
    add(&LapRecordLayout::date, encodeRecordDate(keys.date));
    return out;
}

bool patchLaps(Gp2File& exe, int release, int slot, const std::string& key) {
    return writePatches(exe, lapsPatches(release, slot, key));
}
std::string readLaps(Gp2File& exe, int release, int slot) {
    return decodeLaps(at(exe, lapsOffset(kInfo, release, slot), 1));
}
bool patchLength(Gp2File& exe, int release, int slot, const std::string& key) {
    return writePatches(exe, lengthPatches(release, slot, key));
}
std::string readLength(Gp2File& exe, int release, int slot) {
    return decodeLength(at(exe, lengthOffset(kInfo, release, slot), 2));
}
bool patchWare(Gp2File& exe, int slot, const std::string& key) { return writePatches(exe, warePatches(slot, key)); }
std::string readWare(Gp2File& exe, int slot) { return decodeWare(at(exe, wareOffset(kInfo, slot), 2)); }

TextBlock readInstalledTextBlock(Gp2File& exe, int release) {
    return readTextBlock(exe.readUpTo(static_cast<std::uint64_t>(kInfo.Text(release)), kTextBlockReadSize));
}

void patchTextBlock(Gp2File& exe, int release, const std::string& block) {
    const TextBlock installed = readInstalledTextBlock(exe, release);
    if (block.size() > installed.size)
        throw Error(kErrBadFileFormat,
                    "The track names, countries and adjectives take " + std::to_string(block.size()) +
                        " bytes, but gp2.exe has room for " + std::to_string(installed.size) + "; shorten them",
                    "TextBlock");
    exe.write(static_cast<std::uint64_t>(kInfo.Text(release)), block);
}

bool patchPoints(Gp2File& exe, int release, const std::string& key) {
    return writePatches(exe, pointsPatches(release, key));
}
std::string readPoints(Gp2File& exe, int release) { return decodePoints(at(exe, kInfo.Point(release), kPointWidth)); }
bool patchOneAsNull(Gp2File& exe, int release, const std::string& key) {
    return writePatches(exe, settingArea(settingField(&GlobalSettings::showCar1As0)).encode(release, key));
}
std::string readOneAsNull(Gp2File& exe, int release) { return decodeOneAsNull(at(exe, kInfo.OneAsNull(release), 1)); }
bool patchYear(Gp2File& exe, int release, const std::string& key) {
    return writePatches(exe, settingArea(settingField(&GlobalSettings::year)).encode(release, key));
}
std::string readYear(Gp2File& exe, int release) { return decodeYear(at(exe, kInfo.Level(release), kLevelWidth)); }

bool patchSaveLap(Gp2File& exe, const std::string& key) {
    return writePatches(exe, settingArea(settingField(&GlobalSettings::saveLapTimes)).encode(0, key));
}
std::string readSaveLap(Gp2File& exe) {
    return decodeSaveLap(at(exe, kInfo.SaveLapTime(), 2), at(exe, kInfo.SaveLapTime2(), 2));
}
bool patchAids(Gp2File& exe, const std::string& key) {
    return writePatches(exe, settingArea(settingField(&GlobalSettings::aids)).encode(0, key));
}
std::string readAids(Gp2File& exe) { return decodeAids(at(exe, kInfo.Help(), kHelpWidth)); }
bool patchCWeight(Gp2File& exe, const std::string& key) {
    return writePatches(exe, settingArea(settingField(&GlobalSettings::computerCarWeight)).encode(0, key));
}
std::string readCWeight(Gp2File& exe) { return decodeInt16(at(exe, kInfo.CWeight(), 2)); }

bool patchQPower(Gp2File& exe, const std::string& key) {
    return writePatches(exe, settingArea(settingField(&GlobalSettings::qualifyingPower)).encode(0, key));
}
std::string readQPower(Gp2File& exe) { return decodeInt16(at(exe, kInfo.PQPower(), 2)); }
bool patchRPower(Gp2File& exe, const std::string& key) {
    return writePatches(exe, settingArea(settingField(&GlobalSettings::racePower)).encode(0, key));
}
std::string readRPower(Gp2File& exe) { return decodeInt16(at(exe, kInfo.PRPower(), 2)); }
bool patchGrip(Gp2File& exe, const std::string& key) {
    return writePatches(exe, settingArea(settingField(&GlobalSettings::grip)).encode(0, key));
}
std::string readGrip(Gp2File& exe) { return decodeUInt16(at(exe, kInfo.PGrip(), 2)); }
bool patchWeight(Gp2File& exe, const std::string& key) {
    return writePatches(exe, settingArea(settingField(&GlobalSettings::carWeight)).encode(0, key));
}
std::string readWeight(Gp2File& exe) { return decodeInt16(at(exe, kInfo.PWeight(), 2)); }
bool patchNoSpeed(Gp2File& exe, const std::string& key) {
    return writePatches(exe, settingArea(settingField(&GlobalSettings::noSpeedLimit)).encode(0, key));
}
std::optional<std::string> readNoSpeed(Gp2File& exe) { return decodeNoSpeed(at(exe, kInfo.NoPitSpeed(), 1)); }
bool patchPitSpeed(Gp2File& exe, const std::string& key) {
    return writePatches(exe, settingArea(settingField(&GlobalSettings::pitLaneSpeed)).encode(0, key));
}
std::string readPitSpeed(Gp2File& exe) { return decodePitSpeed(at(exe, kInfo.PitSpeed(), 4)); }
bool patchUseTeam(Gp2File& exe, const std::string& key) {
    return writePatches(exe, settingArea(settingField(&GlobalSettings::useTeamPower)).encode(0, key));
}
std::optional<std::string> readUseTeam(Gp2File& exe) { return decodeUseTeam(at(exe, kInfo.UseTeam(), 1)); }

bool patchQuickRace(Gp2File& sav, const std::string& key) {
    return writePatches(sav, settingArea(settingField(&GlobalSettings::quickRaceLaps)).encode(0, key));
}
std::string readQuickRace(Gp2File& sav) { return decodeQuickRace(at(sav, kQuickRaceOffset, 1)); }

bool patchRecordDriver(Gp2File& sav, int slot, RecordKind kind, const std::string& key) {
    return patch(sav, recordField(slot, kind, &LapRecordLayout::driver), encodeName(key, kRecordDriverWidth));
}
std::string readRecordDriver(Gp2File& sav, int slot, RecordKind kind) {
    return decodeName(at(sav, recordField(slot, kind, &LapRecordLayout::driver), kRecordDriverWidth));
}
bool patchRecordTeam(Gp2File& sav, int slot, RecordKind kind, const std::string& key) {
    return patch(sav, recordField(slot, kind, &LapRecordLayout::team), encodeName(key, kRecordTeamWidth));
}
std::string readRecordTeam(Gp2File& sav, int slot, RecordKind kind) {
    return decodeName(at(sav, recordField(slot, kind, &LapRecordLayout::team), kRecordTeamWidth));
}
bool patchRecordTime(Gp2File& sav, int slot, RecordKind kind, const std::string& key) {
    return patch(sav, recordField(slot, kind, &LapRecordLayout::time), encodeLapTime(key));
}
std::string readRecordTime(Gp2File& sav, int slot, RecordKind kind) {
    return decodeLapTime(at(sav, recordField(slot, kind, &LapRecordLayout::time), 4));
}
bool patchRecordDate(Gp2File& sav, int slot, RecordKind kind, const std::string& key) {
    return patch(sav, recordField(slot, kind, &LapRecordLayout::date), encodeRecordDate(key));
}
std::string readRecordDate(Gp2File& sav, int slot, RecordKind kind) {
    return decodeRecordDate(at(sav, recordField(slot, kind, &LapRecordLayout::date), 2));
}

}  // namespace lapforge
