// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/season_file.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "season/aids.h"
#include "season/season_check.h"

#include <cctype>
#include <cmath>
#include <system_error>
#include <vector>

namespace lapforge {
namespace fs = std::filesystem;
namespace {

constexpr const char* kCaption = "GP2 Lapforge v1.4";

// The slot keys and the panel fields they belong to, in the order the store
// writes them (which is the order a section that lacks them gets them in).
struct SlotKey {
    const char* key;
    std::string SlotData::*field;
};
constexpr SlotKey kSlotKeys[] = {
    {"TPath", &SlotData::trackFile},       {"Laps", &SlotData::laps},
    {"Ware", &SlotData::tyreWear},        {"Length", &SlotData::length},
    {"Name", &SlotData::name},        {"Country", &SlotData::country},
    {"Adjective", &SlotData::adjective}, {"RTime", &SlotData::raceTime},
    {"QTime", &SlotData::qualifyingTime},      {"RDate", &SlotData::raceDate},
    {"QDate", &SlotData::qualifyingDate},      {"RDriver", &SlotData::raceDriver},
    {"QDriver", &SlotData::qualifyingDriver},  {"RTeam", &SlotData::raceTeam},
    {"QTeam", &SlotData::qualifyingTeam},      {"BPic", &SlotData::bigPicture},
    {"SPic", &SlotData::smallPicture},
};

// The numeric settings in the order the load reads them, with the range of
// their controls.  Check boxes are 0..1.
struct SettingKey {
    const char* section;
    const char* key;
    int low;
    int high;
    int* (*field)(GlobalSettings&);
};

const SettingKey kLoadOrder[] = {
    {"Misc", "Year", 1900, 2099, [](GlobalSettings& p) { return &p.year; }},
    {"Misc", "Quick", 1, 100, [](GlobalSettings& p) { return &p.quickRaceLaps; }},
    {"Misc", "CWeight", 401, 4000, [](GlobalSettings& p) { return &p.computerCarWeight; }},
    {"Misc", "0as1", 0, 1, nullptr},
    {"Misc", "SaveLap", 0, 1, nullptr},
    {"Player", "RPower", 0, 1579, [](GlobalSettings& p) { return &p.racePower; }},
    {"Player", "QPower", 0, 1579, [](GlobalSettings& p) { return &p.qualifyingPower; }},
    {"Player", "Grip", 0, 1000, [](GlobalSettings& p) { return &p.grip; }},
    {"Player", "Speed", 1, 201, [](GlobalSettings& p) { return &p.pitLaneSpeed; }},
    {"Player", "NoSpeed", 0, 1, nullptr},
    {"Player", "Weight", 401, 4000, [](GlobalSettings& p) { return &p.carWeight; }},
    {"Player", "UseTeam", 0, 1, nullptr},
};

bool* switchField(GlobalSettings& p, const std::string& key) {
    if (key == "0as1") return &p.showCar1As0;
    if (key == "SaveLap") return &p.saveLapTimes;
    if (key == "NoSpeed") return &p.noSpeedLimit;
    return &p.useTeamPower;  // "UseTeam"
}

void removeQuietly(const fs::path& file) {
    std::error_code ec;
    if (!file.empty()) fs::remove(file, ec);
}

std::string bareName(const std::string& path) {
    std::size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

// Makes `newCopy` the season's working copy and deletes the previous one,
// unless the new copy took its name.
void replaceWorkingCopy(SeasonDocument& doc, const fs::path& newCopy) {
    if (!doc.WorkingCopy.empty() && doc.WorkingCopy != newCopy) removeQuietly(doc.WorkingCopy);
    doc.WorkingCopy = newCopy;
}

}  // namespace

std::string SeasonCaption(const std::string& seasonTitle) {
    if (seasonTitle.empty()) return kCaption;
    return std::string(kCaption) + " [" + seasonTitle + "]";
}

fs::path MakeWorkingCopy(AppContext& ctx, const fs::path& source) {
    // The source, or the file the copy replaces, may be held in memory.
    ctx.misc.flushProfiles();
    double r = ctx.random.next();
    if (!(r >= 0.0)) r = 0.0;  // also a NaN
    if (r >= 1.0) r = 0.999;
    long k = static_cast<long>(std::floor(r * 500.0));
    std::error_code ec;
    fs::create_directories(ctx.fileFolder(), ec);
    fs::path copy = ctx.fileFolder() / ("lf14" + std::to_string(k) + ".lda");
    copyFileAtomic(source, copy);
    return copy;
}

bool NewSeason(AppContext& ctx, SeasonDocument& doc) {
    fs::path newCopy;
    try {
        auto mall = findNoCase(ctx.appFolder, "Mall.lda");
        newCopy = MakeWorkingCopy(ctx, mall ? *mall : ctx.appFolder / "Mall.lda");
    } catch (const Error&) {
        return false;
    }
    replaceWorkingCopy(doc, newCopy);
    doc.SeasonTitle.clear();
    doc.SeasonPath.clear();
    doc.SeasonChanged = false;
    doc.ImportedTracks = false;
    doc.SeasonFileBytes.reset();
    doc.DeclinedOutsideBytes.reset();
    return true;
}

void StoreTrackSlot(AppContext& ctx, SeasonDocument& doc, int n) {
    if (n < 1 || n > 16) return;
    ProfileSession session(ctx.misc);
    const std::string section = trackSection(n);
    for (const SlotKey& k : kSlotKeys) ctx.misc.WriteINI(section, k.key, doc.trackPanel.*(k.field), doc.WorkingCopy);
}

void LoadTrackSlot(AppContext& ctx, SeasonDocument& doc, int n) {
    ProfileSession session(ctx.misc);
    const std::string section = trackSection(n);
    for (const SlotKey& k : kSlotKeys) {
        doc.trackPanel.*(k.field) = n >= 1 && n <= 16 ? ctx.misc.ReadINI(section, k.key, doc.WorkingCopy) : "";
    }
}

void StoreGlobalSettings(AppContext& ctx, SeasonDocument& doc) {
    const GlobalSettings& p = doc.settingsPanel;
    const fs::path& wc = doc.WorkingCopy;
    ProfileSession session(ctx.misc);
    auto num = [](int v) { return std::to_string(v); };
    auto flag = [](bool v) { return std::string(v ? "1" : "0"); };
    ctx.misc.WriteINI("Misc", "Year", num(p.year), wc);
    ctx.misc.WriteINI("Misc", "Quick", num(p.quickRaceLaps), wc);
    ctx.misc.WriteINI("Misc", "CWeight", num(p.computerCarWeight), wc);
    ctx.misc.WriteINI("Misc", "0as1", flag(p.showCar1As0), wc);
    ctx.misc.WriteINI("Misc", "SaveLap", flag(p.saveLapTimes), wc);
    ctx.misc.WriteINI("Player", "RPower", num(p.racePower), wc);
    ctx.misc.WriteINI("Player", "QPower", num(p.qualifyingPower), wc);
    ctx.misc.WriteINI("Player", "Grip", num(p.grip), wc);
    ctx.misc.WriteINI("Player", "Speed", num(p.pitLaneSpeed), wc);
    ctx.misc.WriteINI("Player", "NoSpeed", flag(p.noSpeedLimit), wc);
    ctx.misc.WriteINI("Player", "Weight", num(p.carWeight), wc);
    ctx.misc.WriteINI("Player", "UseTeam", flag(p.useTeamPower), wc);
    ctx.misc.WriteINI("Misc", "Aids", AidsToText(p.aids), wc);
}

std::string BadSetting::message() const {
    return "The value \"" + value + "\" of \"" + section + "\" \"" + key + "\" is not a whole number from " +
           std::to_string(low) + " to " + std::to_string(high) + ".";
}

std::optional<BadSetting> LoadGlobalSettings(AppContext& ctx, SeasonDocument& doc) {
    std::optional<BadSetting> first;
    GlobalSettings& p = doc.settingsPanel;
    ProfileSession session(ctx.misc);
    for (const SettingKey& k : kLoadOrder) {
        std::string text = ctx.misc.ReadINI(k.section, k.key, doc.WorkingCopy);
        auto value = parseWholeNumber(text);
        if (!value || *value < k.low || *value > k.high) {
            if (!first) first = BadSetting{k.section, k.key, text, k.low, k.high};
            continue;
        }
        if (k.field) {
            *k.field(p) = static_cast<int>(*value);
        } else {
            *switchField(p, k.key) = *value == 1;
        }
    }
    p.aids = TextToAids(ctx.misc.ReadINI("Misc", "Aids", doc.WorkingCopy));
    return first;
}

std::optional<BadSetting> ReloadPanels(AppContext& ctx, SeasonDocument& doc) {
    ProfileSession session(ctx.misc);
    if (doc.CurrentSlot > 0) LoadTrackSlot(ctx, doc, doc.CurrentSlot);
    return LoadGlobalSettings(ctx, doc);
}

void OpenSeasonFile(AppContext& ctx, SeasonDocument& doc, const fs::path& given) {
    // The season keeps, and the recent list stores, one spelling per file:
    // absolute and without "." or "..", so that a name given relative to a
    // command line's folder opens from anywhere.
    std::error_code ec;
    fs::path file = fs::absolute(given, ec).lexically_normal();
    if (ec) file = given;
    if (const std::string why = notASeason(file); !why.empty()) throw Error(kErrBadFileFormat, why, "OpenFile");
    fs::path newCopy = MakeWorkingCopy(ctx, file);
    replaceWorkingCopy(doc, newCopy);
    doc.ImportedTracks = false;
    AdoptSeasonFile(ctx, doc, file);
}

void AdoptSeasonFile(AppContext& ctx, SeasonDocument& doc, const fs::path& file) {
    doc.SeasonPath = file.string();
    doc.SeasonTitle = bareName(doc.SeasonPath);
    RememberSeasonFile(doc);
    ctx.misc.RecentFile(2, doc.SeasonPath, doc.SeasonTitle, "");
}

void RememberSeasonFile(SeasonDocument& doc) {
    doc.DeclinedOutsideBytes.reset();
    try {
        doc.SeasonFileBytes = readFileBytes(doc.WorkingCopy);
    } catch (const Error&) {
        doc.SeasonFileBytes.reset();
    }
}

bool SeasonEditedHere(const SeasonDocument& doc) {
    try {
        const std::string copy = readFileBytes(doc.WorkingCopy);
        if (doc.SeasonFileBytes) return copy != *doc.SeasonFileBytes;
        return doc.SeasonPath.empty() || copy != readFileBytes(doc.SeasonPath);
    } catch (const Error&) {
        return true;
    }
}

std::optional<std::string> SeasonFileChangedOutside(const SeasonDocument& doc) {
    if (doc.SeasonPath.empty() || !doc.SeasonFileBytes) return std::nullopt;
    try {
        std::string onDisk = readFileBytes(doc.SeasonPath);
        if (onDisk == *doc.SeasonFileBytes) return std::nullopt;
        return onDisk;
    } catch (const Error&) {
        return std::nullopt;
    }
}

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

namespace {

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

}  // namespace

bool namesGP2Circuit(const std::string& trackPath, const fs::path& gp2Folder, int n) {
    if (trackPath.empty() || gp2Folder.empty() || n < 1 || n > 16) return false;
    const fs::path path = fs::path(trackPath).lexically_normal();
    const std::string circuit = std::string(n < 10 ? "f1ct0" : "f1ct") + std::to_string(n) + ".dat";
    if (lowerCase(path.filename().string()) != circuit) return false;
    const fs::path circuits = path.parent_path();
    if (lowerCase(circuits.filename().string()) != "circuits") return false;
    return sameFolder(circuits.parent_path(), gp2Folder);
}

}  // namespace lapforge
