// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/season_file.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "season/dialog_folders.h"
#include "program/error_report.h"
#include "season/season_check.h"

#include <cctype>
#include <cmath>
#include <system_error>
#include <vector>

namespace lapforge {
namespace fs = std::filesystem;
namespace {

constexpr const char* kCaption = "GP2 Lapforge v1.4";

constexpr const char* kImportedTracksMessage =
    "You have imported data in this file, please select a destination directory for the imported "
    "tracks. The track files will have the same name as the track.";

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
        loadSlotFields([&](const std::string& section, const std::string& key) { return misc.ReadINI(section, key, WorkingCopy); },
                       trackSection(n), data, slotFields());
    }
    return data;
}

GlobalSettings SeasonDocument::settings(const Misc& misc) const {
    ProfileSession session(misc);
    GlobalSettings data;
    loadSettingFields([&](const std::string& section, const std::string& key) { return misc.ReadINI(section, key, WorkingCopy); },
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
    doc.SeasonPath = file.string();
    doc.SeasonTitle = bareName(doc.SeasonPath);
    doc.ImportedTracks = false;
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

OutsideChange CheckOutsideChange(AppContext& ctx, SeasonDocument& doc) {
    const std::optional<std::string> onDisk = SeasonFileChangedOutside(doc);
    if (!onDisk || onDisk == doc.DeclinedOutsideBytes) return OutsideChange::None;
    const std::string about = "The season file " + doc.SeasonPath + " was changed by another program since it was " +
                              "opened or saved here.";
    const bool edited = SeasonEditedHere(doc);
    const Answer answer =
        edited ? ctx.prompter.askDefaultNo(about + " Reload it? The changes made here since then would be lost.",
                                           Icon::Exclamation, kMessageTitle)
               : ctx.prompter.message(about + " Reload it?", Buttons::YesNo, Icon::Question, kMessageTitle);
    if (answer != Answer::Yes) {
        doc.DeclinedOutsideBytes = onDisk;
        return OutsideChange::Kept;
    }
    try {
        OpenSeasonFile(ctx, doc, doc.SeasonPath);
    } catch (const Error& e) {
        ReportError(ctx, "OpenFile", e);
        doc.DeclinedOutsideBytes = onDisk;
        return OutsideChange::Kept;
    }
    doc.markUnchanged();
    return OutsideChange::Reloaded;
}

bool OpenFile(AppContext& ctx, SeasonDocument& doc) {
    auto chosen = ctx.prompter.openFile("Open", kOpenSeasonFilter,
                                        DialogStartFolder(ctx, doc, FileDialogKind::OpenSeason));
    if (!chosen || chosen->empty()) return false;
    RememberDialogFolder(ctx, FileDialogKind::OpenSeason, *chosen);
    try {
        OpenSeasonFile(ctx, doc, *chosen);
    } catch (const Error& e) {
        if (e.number() == kErrBadFileFormat) {
            // Not a season: said plainly; the open season stays open.
            ctx.prompter.message(e.description(), Buttons::OK, Icon::Exclamation, kMessageTitle);
        } else {
            ReportError(ctx, "OpenFile", e);
        }
        return false;
    }
    return true;
}

namespace {

// The last step of a save: the working copy over the season file, whole, or
// Save As while the season is untitled.  A failed copy is reported under
// `reportName` and the old file stays as it was.
bool copyToSeasonFile(AppContext& ctx, SeasonDocument& doc, const std::string& reportName) {
    if (doc.SeasonTitle.empty()) return SaveFileAs(ctx, doc);
    if (SeasonFileChangedOutside(doc)) {
        const std::string question = "The season file " + doc.SeasonPath +
                                     " was changed by another program since it was opened or saved here. "
                                     "Replace it with the season shown here?";
        if (ctx.prompter.askDefaultNo(question, Icon::Exclamation, kMessageTitle) != Answer::Yes) return false;
    }
    try {
        ctx.misc.flushProfiles();
        copyFileAtomic(doc.WorkingCopy, doc.SeasonPath);
    } catch (const Error& e) {
        ReportError(ctx, reportName, e);
        return false;
    }
    RememberSeasonFile(doc);
    return true;
}

// The question before an existing file is replaced.
std::string replaceQuestion(const fs::path& file) {
    return "The file " + file.string() + " already exists. Do you want to replace it?";
}

}  // namespace

bool SaveSeason(AppContext& ctx, SeasonDocument& doc) {
    ProfileSession session(ctx.misc);
    StoreTrackSlot(ctx, doc, doc.CurrentSlot);
    StoreGlobalSettings(ctx, doc);
    if (doc.ImportedTracks) return SaveImportedTracks(ctx, doc);
    return copyToSeasonFile(ctx, doc, "SaveSeason");
}

namespace {

// The Save As dialog: the name chosen, with ".lfs" added when it has no
// extension; the file dialog asked about replacing the name as typed, so the
// completed name is asked about here.  nullopt when cancelled.
std::optional<fs::path> chooseSeasonName(AppContext& ctx, const SeasonDocument& doc) {
    auto chosen = ctx.prompter.saveFile("Save As", kSaveSeasonFilter,
                                        DialogStartFolder(ctx, doc, FileDialogKind::SaveSeason));
    if (!chosen || chosen->empty()) return std::nullopt;
    RememberDialogFolder(ctx, FileDialogKind::SaveSeason, *chosen);
    fs::path target = *chosen;
    if (!target.has_extension()) {
        target += ".lfs";
        std::error_code ec;
        if (fs::exists(target, ec) &&
            ctx.prompter.askDefaultNo(replaceQuestion(target), Icon::Exclamation, kMessageTitle) != Answer::Yes)
            return std::nullopt;
    }
    return target;
}

// The working copy written as `target`, which becomes the season's file.
bool writeSeasonAs(AppContext& ctx, SeasonDocument& doc, const fs::path& target) {
    try {
        ctx.misc.flushProfiles();
        copyFileAtomic(doc.WorkingCopy, target);
    } catch (const Error& e) {
        // The season keeps the file it had: nothing was written under the new name.
        ReportError(ctx, "SaveFileAs ", e);
        return false;
    }
    doc.SeasonPath = target.string();
    doc.SeasonTitle = bareName(doc.SeasonPath);
    RememberSeasonFile(doc);
    ctx.misc.RecentFile(2, doc.SeasonPath, doc.SeasonTitle, "");
    return true;
}

bool saveImportedTracks(AppContext& ctx, SeasonDocument& doc, bool asNewName);

}  // namespace

bool SaveFileAs(AppContext& ctx, SeasonDocument& doc) {
    if (doc.ImportedTracks) return saveImportedTracks(ctx, doc, true);
    const std::optional<fs::path> target = chooseSeasonName(ctx, doc);
    return target && writeSeasonAs(ctx, doc, *target);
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

bool SaveImportedTracks(AppContext& ctx, SeasonDocument& doc) {
    return saveImportedTracks(ctx, doc, doc.SeasonTitle.empty());
}

namespace {

bool saveImportedTracks(AppContext& ctx, SeasonDocument& doc, bool asNewName) {
    if (ctx.prompter.message(kImportedTracksMessage, Buttons::OKCancel, Icon::None, kMessageTitle) != Answer::OK)
        return false;
    // The season's name comes first: a Cancel there has copied nothing.
    std::optional<fs::path> newName;
    if (asNewName) {
        newName = chooseSeasonName(ctx, doc);
        if (!newName) return false;
    }
    auto chosen = ctx.prompter.chooseFolder("Select Track Directory",
                                            DialogStartFolder(ctx, doc, FileDialogKind::TrackFolder));
    if (!chosen || chosen->empty()) return false;
    RememberDialogFolder(ctx, FileDialogKind::TrackFolder, *chosen);
    // The slots keep full paths, whatever form the folder was given in.
    std::error_code ec;
    ProfileSession session(ctx.misc);
    const fs::path folder = fs::absolute(*chosen, ec).lexically_normal();

    std::optional<Error> firstFailure;
    std::string failures;   // copies that failed
    std::string declined;   // files the user chose to keep
    auto fail = [&](int n, const Error& e) {
        if (!firstFailure) firstFailure = e;
        failures += (failures.empty() ? "" : " ") + std::string("Slot ") + std::to_string(n) + ": " +
                    e.description();
    };
    bool pathsChanged = false;
    // What this save changed, so that a season file that is not written in the
    // end takes its copies back: the slots' former paths and the files it made.
    std::vector<std::pair<int, std::string>> formerPaths;
    std::vector<fs::path> madeFiles;
    for (int n = 1; n <= 16; ++n) {
        const std::string section = trackSection(n);
        // A slot that holds another track than GP2's own (changed after the
        // import, or copied by an earlier save) keeps it.
        if (!namesGP2Circuit(ctx.misc.ReadINI(section, seasonKey(&SlotData::trackFile), doc.WorkingCopy), ctx.gp2Folder, n)) continue;
        const std::string circuit = std::string(n < 10 ? "f1ct0" : "f1ct") + std::to_string(n) + ".dat";
        std::string name = ctx.misc.ReadINI(section, seasonKey(&SlotData::name), doc.WorkingCopy);
        if (!isPlainFileName(name)) {
            fail(n, Error(kErrBadFileName, "the track name \"" + name + "\" is not a plain file name."));
            continue;
        }
        std::optional<fs::path> source = findNoCase(ctx.gp2Folder, "Circuits/" + circuit);
        if (!source || !fs::is_regular_file(*source)) {
            fail(n, Error(kErrFileNotFound, "File not found: " + joinPath(ctx.gp2Folder, "Circuits").string() + "/" +
                                                circuit + "."));
            continue;
        }
        fs::path target = joinPath(folder, name + ".dat");
        if (ctx.misc.File_Exists(target)) target = joinPath(folder, "LF" + name + ".dat");
        const bool existed = fs::exists(target, ec);
        if (existed) {
            const std::string question = replaceQuestion(target);
            if (ctx.prompter.message(question, Buttons::YesNo, Icon::Question, kMessageTitle) != Answer::Yes) {
                declined += (declined.empty() ? "" : " ") + std::string("Slot ") + std::to_string(n) + ": " +
                            target.string() + " was kept.";
                continue;
            }
        }
        try {
            copyFileAtomic(*source, target);
        } catch (const Error& e) {
            fail(n, e);
            continue;
        }
        if (!existed) madeFiles.push_back(target);
        formerPaths.emplace_back(n, ctx.misc.ReadINI(section, seasonKey(&SlotData::trackFile), doc.WorkingCopy));
        ctx.misc.WriteINI(section, seasonKey(&SlotData::trackFile), target.string(), doc.WorkingCopy);
        pathsChanged = true;
    }
    // The panel shows the slot's new path, so that the next store of the
    // slot does not write the old one back.
    if (pathsChanged && doc.CurrentSlot > 0) LoadTrackSlot(ctx, doc, doc.CurrentSlot);
    if (firstFailure) {
        std::string text = "Not every imported track was copied. " + failures;
        if (!declined.empty()) text += " " + declined;
        ReportError(ctx, "SaveImportedTracks", Error(firstFailure->number(), text, firstFailure->source()));
        return false;
    }
    if (!declined.empty()) {
        ctx.prompter.message("Not every imported track was copied, so the season was not saved. " + declined +
                                 " Save again to copy the remaining tracks under other names or into another folder.",
                             Buttons::OK, Icon::Information, kMessageTitle);
        return false;
    }
    doc.ImportedTracks = false;
    const bool written =
        newName ? writeSeasonAs(ctx, doc, *newName) : copyToSeasonFile(ctx, doc, "SaveImportedTracks");
    if (!written) {
        // Nothing was saved: the slots point at GP2's circuits again and the copies go.
        for (const auto& [n, former] : formerPaths)
            ctx.misc.WriteINI(trackSection(n), seasonKey(&SlotData::trackFile), former, doc.WorkingCopy);
        for (const fs::path& file : madeFiles) removeQuietly(file);
        doc.ImportedTracks = true;
        if (pathsChanged && doc.CurrentSlot > 0) LoadTrackSlot(ctx, doc, doc.CurrentSlot);
    }
    return written;
}

}  // namespace

bool OpenCommandFile(AppContext& ctx, SeasonDocument& doc, const std::string& commandLine) {
    try {
        if (commandLine.empty()) throw Error(kErrFileNotFound, "File not found");
        OpenSeasonFile(ctx, doc, fs::path(commandLine));
        doc.markUnchanged();
    } catch (const Error& e) {
        ReportError(ctx, "OpenCommandFile", e);
        if (doc.WorkingCopy.empty()) NewSeason(ctx, doc);
        return false;
    }
    return true;
}

}  // namespace lapforge
