// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/gp2_import.h"

#include "gp2/gp2_areas.h"
#include "gp2/gp2_release.h"
#include "gp2/gp2lap_export.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "season/season_schema.h"

namespace lapforge {
namespace {

void write(AppContext& ctx, SeasonDocument& doc, const std::string& section, const std::string& key,
           const std::string& value) {
    ctx.misc.WriteINI(section, key, value, doc.WorkingCopy);
}

// A setting goes under the section and key the season schema gives it.
template <class Value>
void writeSetting(AppContext& ctx, SeasonDocument& doc, Value GlobalSettings::*member, const std::string& value) {
    const SettingField& field = settingField(member);
    write(ctx, doc, field.section, field.key, value);
}

}  // namespace

std::filesystem::path gameStatePath(const std::filesystem::path& gp2Folder) {
    if (gp2Folder.empty()) return {};
    auto found = findNoCase(gp2Folder, "f1gstate.sav");
    if (!found || !isPlainFile(*found)) return {};
    return *found;
}

ImportDialogState ActivateImportDialog(const AppContext& ctx) {
    return ImportDialogState{!gameStatePath(ctx.gp2Folder).empty()};
}

std::vector<std::string> ImportTrackTexts(AppContext& ctx, SeasonDocument& doc, Gp2File& exe,
                                          const std::function<bool(const std::filesystem::path&)>& isTrackFile) {
    const TextBlock block = readInstalledTextBlock(exe, ctx.gp2Release);
    // A GP2Lap track set names the files GP2Lap loads in place of the circuits.
    Gp2LapTrackSetImport gp2Lap = ReadGp2LapTrackSet(ctx.gp2Folder, isTrackFile);
    const auto& gp2LapTracks = gp2Lap.tracks;
    for (int n = 1; n <= 16; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const std::string section = trackSection(n);
        write(ctx, doc, section, seasonKey(&SlotData::name), block.names[i]);
        // GP2's own circuit file, in the letter case the installation has.
        const auto circuit = gp2LapTracks[i] ? *gp2LapTracks[i]
                                             : resolveNoCase(ctx.gp2Folder, "Circuits/f1ct" + twoDigits(n) + ".dat");
        write(ctx, doc, section, seasonKey(&SlotData::trackFile), circuit.string());
        write(ctx, doc, section, seasonKey(&SlotData::country), block.countries[i]);
        write(ctx, doc, section, seasonKey(&SlotData::adjective), block.adjectives[i]);
    }
    return std::move(gp2Lap.warnings);
}

void ImportLaps(AppContext& ctx, SeasonDocument& doc, Gp2File& exe) {
    for (int n = 1; n <= 16; ++n)
        write(ctx, doc, trackSection(n), seasonKey(&SlotData::laps), readLaps(exe, ctx.gp2Release, n));
}

void ImportLength(AppContext& ctx, SeasonDocument& doc, Gp2File& exe) {
    for (int n = 1; n <= 16; ++n)
        write(ctx, doc, trackSection(n), seasonKey(&SlotData::length), readLength(exe, ctx.gp2Release, n));
}

void ImportWare(AppContext& ctx, SeasonDocument& doc, Gp2File& exe) {
    for (int n = 1; n <= 16; ++n) write(ctx, doc, trackSection(n), seasonKey(&SlotData::tyreWear), readWare(exe, n));
}

void ImportPoints(AppContext& ctx, SeasonDocument& doc, Gp2File& exe) {
    write(ctx, doc, kMiscSection, kPointsKey, readPoints(exe, ctx.gp2Release));
}

void ImportLapRecords(AppContext& ctx, SeasonDocument& doc, Gp2File& sav) {
    for (int n = 1; n <= 16; ++n) {
        const std::string s = trackSection(n);
        write(ctx, doc, s, seasonKey(&SlotData::qualifyingDriver), readRecordDriver(sav, n, RecordKind::Qualifying));
        write(ctx, doc, s, seasonKey(&SlotData::qualifyingDate), readRecordDate(sav, n, RecordKind::Qualifying));
        write(ctx, doc, s, seasonKey(&SlotData::qualifyingTime), readRecordTime(sav, n, RecordKind::Qualifying));
        write(ctx, doc, s, seasonKey(&SlotData::qualifyingTeam), readRecordTeam(sav, n, RecordKind::Qualifying));
        write(ctx, doc, s, seasonKey(&SlotData::raceDriver), readRecordDriver(sav, n, RecordKind::Race));
        write(ctx, doc, s, seasonKey(&SlotData::raceDate), readRecordDate(sav, n, RecordKind::Race));
        write(ctx, doc, s, seasonKey(&SlotData::raceTime), readRecordTime(sav, n, RecordKind::Race));
        write(ctx, doc, s, seasonKey(&SlotData::raceTeam), readRecordTeam(sav, n, RecordKind::Race));
    }
}

void ImportOneAsNull(AppContext& ctx, SeasonDocument& doc, Gp2File& exe) {
    writeSetting(ctx, doc, &GlobalSettings::showCar1As0, readOneAsNull(exe, ctx.gp2Release));
}

void ImportYear(AppContext& ctx, SeasonDocument& doc, Gp2File& exe) {
    writeSetting(ctx, doc, &GlobalSettings::year, readYear(exe, ctx.gp2Release));
}

void ImportSaveLap(AppContext& ctx, SeasonDocument& doc, Gp2File& exe) {
    const std::string value = readSaveLap(exe);
    writeSetting(ctx, doc, &GlobalSettings::saveLapTimes, value);
    doc.settingsPanel.saveLapTimes = value == "1";
}

void ImportAids(AppContext& ctx, SeasonDocument& doc, Gp2File& exe) {
    writeSetting(ctx, doc, &GlobalSettings::aids, readAids(exe));
}

void ImportQPower(AppContext& ctx, SeasonDocument& doc, Gp2File& exe) {
    writeSetting(ctx, doc, &GlobalSettings::qualifyingPower, readQPower(exe));
}

void ImportRPower(AppContext& ctx, SeasonDocument& doc, Gp2File& exe) {
    writeSetting(ctx, doc, &GlobalSettings::racePower, readRPower(exe));
}

void ImportGrip(AppContext& ctx, SeasonDocument& doc, Gp2File& exe) {
    writeSetting(ctx, doc, &GlobalSettings::grip, readGrip(exe));
}

void ImportPitSpeed(AppContext& ctx, SeasonDocument& doc, Gp2File& exe) {
    // A switch byte GP2 does not use leaves NoSpeed as it is.
    if (auto noSpeed = readNoSpeed(exe)) writeSetting(ctx, doc, &GlobalSettings::noSpeedLimit, *noSpeed);
    writeSetting(ctx, doc, &GlobalSettings::pitLaneSpeed, readPitSpeed(exe));
}

void ImportCWeight(AppContext& ctx, SeasonDocument& doc, Gp2File& exe) {
    writeSetting(ctx, doc, &GlobalSettings::computerCarWeight, readCWeight(exe));
}

void ImportWeight(AppContext& ctx, SeasonDocument& doc, Gp2File& exe) {
    writeSetting(ctx, doc, &GlobalSettings::carWeight, readWeight(exe));
}

void ImportUseTeam(AppContext& ctx, SeasonDocument& doc, Gp2File& exe) {
    if (auto useTeam = readUseTeam(exe)) writeSetting(ctx, doc, &GlobalSettings::useTeamPower, *useTeam);
}

void ImportQuickRace(AppContext& ctx, SeasonDocument& doc, Gp2File& sav) {
    writeSetting(ctx, doc, &GlobalSettings::quickRaceLaps, readQuickRace(sav));
}

ImportResult importFromGP2(AppContext& ctx, SeasonDocument& doc, const ImportOptions& options) {
    ImportResult result;
    if (!DetectGP2Release(ctx)) {
        result.status = ImportStatus::ReleaseNotRecognised;
        return result;
    }
    // Every key goes into the season in memory; it is written once, at the end.
    ProfileSession session(ctx.misc);
    try {
        Gp2File exe(gp2ExePath(ctx.gp2Folder), Gp2File::Mode::Read);
        // "Lap Times" can only be ticked while f1gstate.sav exists.
        const auto sav = gameStatePath(ctx.gp2Folder);

        if (options.tyreWear) ImportWare(ctx, doc, exe);
        if (options.trackNames) {
            result.warnings = ImportTrackTexts(ctx, doc, exe, options.isTrackFile);
            doc.ImportedTracks = true;
        }
        if (options.points) ImportPoints(ctx, doc, exe);
        if (options.lapData) ImportLaps(ctx, doc, exe);
        if (options.trackLength) ImportLength(ctx, doc, exe);
        if (options.lapTimes && !sav.empty()) {
            Gp2File state(sav, Gp2File::Mode::Read);
            ImportLapRecords(ctx, doc, state);
        }
        if (options.gp2Settings) {
            ImportOneAsNull(ctx, doc, exe);
            ImportYear(ctx, doc, exe);
            ImportSaveLap(ctx, doc, exe);
            ImportAids(ctx, doc, exe);
            ImportQPower(ctx, doc, exe);
            ImportRPower(ctx, doc, exe);
            ImportGrip(ctx, doc, exe);
            ImportPitSpeed(ctx, doc, exe);
            ImportCWeight(ctx, doc, exe);
            ImportWeight(ctx, doc, exe);
            ImportUseTeam(ctx, doc, exe);
            if (!sav.empty()) {
                Gp2File state(sav, Gp2File::Mode::Read);
                ImportQuickRace(ctx, doc, state);
            }
        }
        doc.SeasonPath.clear();
        doc.SeasonTitle.clear();
        result.loadProblem = ReloadPanels(ctx, doc);
    } catch (const Error& e) {
        result.error = e;
        result.status = ImportStatus::Failed;
    } catch (const std::exception& e) {
        result.error = Error(kErrFileIO, e.what());
        result.status = ImportStatus::Failed;
    }
    return result;
}

}  // namespace lapforge
