// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/season_file.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "program/error_report.h"
#include "season/aids.h"
#include "season/dialog_folders.h"
#include "season/season_check.h"

#include <cctype>
#include <cmath>
#include <system_error>
#include <vector>

namespace lapforge {
namespace fs = std::filesystem;
namespace {

constexpr const char* kCaption = "GP2 Lapforge v1.4";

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
    doc.markUnchanged();
    doc.ImportedTracks = false;
    doc.SeasonFileBytes.reset();
    doc.DeclinedOutsideBytes.reset();
    return true;
}

namespace {

// The working copy's keys, through the profile session.
KeyReader workingCopyReader(AppContext& ctx, const SeasonDocument& doc) {
    return [&ctx, &doc](const std::string& section, const std::string& key) {
        return ctx.misc.ReadINI(section, key, doc.WorkingCopy);
    };
}
KeyWriter workingCopyWriter(AppContext& ctx, const SeasonDocument& doc) {
    return [&ctx, &doc](const std::string& section, const std::string& key, const std::string& value) {
        ctx.misc.WriteINI(section, key, value, doc.WorkingCopy);
    };
}

}  // namespace

SlotData SeasonDocument::slot(const Misc& misc, int n) const {
    ProfileSession session(misc);
    SlotData data;
    if (n >= 1 && n <= 16) {
        loadSlotFields(
            [&](const std::string& section, const std::string& key) { return misc.ReadINI(section, key, WorkingCopy); },
            trackSection(n), data, slotFields());
    }
    return data;
}

GlobalSettings SeasonDocument::settings(const Misc& misc) const {
    ProfileSession session(misc);
    GlobalSettings data;
    loadSettingFields(
        [&](const std::string& section, const std::string& key) { return misc.ReadINI(section, key, WorkingCopy); },
        data, settingFields());
    return data;
}

void StoreTrackSlot(AppContext& ctx, SeasonDocument& doc, int n) {
    if (n < 1 || n > 16) return;
    ProfileSession session(ctx.misc);
    storeSlotFields(workingCopyWriter(ctx, doc), trackSection(n), doc.trackPanel, slotFields());
}

void LoadTrackSlot(AppContext& ctx, SeasonDocument& doc, int n) {
    ProfileSession session(ctx.misc);
    if (n < 1 || n > 16) {
        doc.trackPanel = SlotData{};
        return;
    }
    loadSlotFields(workingCopyReader(ctx, doc), trackSection(n), doc.trackPanel, slotFields());
}

void StoreGlobalSettings(AppContext& ctx, SeasonDocument& doc) {
    ProfileSession session(ctx.misc);
    storeSettingFields(workingCopyWriter(ctx, doc), doc.settingsPanel, settingFields());
}

std::optional<BadSetting> LoadGlobalSettings(AppContext& ctx, SeasonDocument& doc) {
    ProfileSession session(ctx.misc);
    return loadSettingFields(workingCopyReader(ctx, doc), doc.settingsPanel, settingFields());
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
