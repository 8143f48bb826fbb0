// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/season_open_save.h"

#include "platform/error.h"
#include "platform/files.h"
#include "program/error_report.h"
#include "season/dialog_folders.h"
#include "season/season_file.h"
#include "season/season_schema.h"

#include <system_error>
#include <utility>
#include <vector>

namespace lapforge {
namespace fs = std::filesystem;
namespace {

constexpr const char* kImportedTracksMessage =
    "You have imported data in this file, please select a destination directory for the imported "
    "tracks. The track files will have the same name as the track.";

// The start of both questions about a season file another program changed.
std::string changedOutside(const std::string& seasonPath) {
    return "The season file " + seasonPath + " was changed by another program since it was opened or saved here.";
}

// The question before an existing file is replaced.
std::string replaceText(const fs::path& file) {
    return "The file " + file.string() + " already exists. Do you want to replace it?";
}

bool chosenPath(const std::optional<fs::path>& chosen) { return chosen && !chosen->empty(); }

}  // namespace

Question reloadChangedQuestion(const std::string& seasonPath, bool editedHere) {
    const std::string about = changedOutside(seasonPath);
    if (editedHere)
        return {about + " Reload it? The changes made here since then would be lost.", Buttons::YesNo,
                Icon::Exclamation, kMessageTitle, true};
    return {about + " Reload it?", Buttons::YesNo, Icon::Question, kMessageTitle, false};
}

Question replaceChangedQuestion(const std::string& seasonPath) {
    return {changedOutside(seasonPath) + " Replace it with the season shown here?", Buttons::YesNo, Icon::Exclamation,
            kMessageTitle, true};
}

Question replaceExistingQuestion(const fs::path& file) {
    return {replaceText(file), Buttons::YesNo, Icon::Exclamation, kMessageTitle, true};
}

Question replaceTrackFileQuestion(const fs::path& file) {
    return {replaceText(file), Buttons::YesNo, Icon::Question, kMessageTitle, false};
}

Question copyImportedTracksQuestion() {
    return {kImportedTracksMessage, Buttons::OKCancel, Icon::None, kMessageTitle, false};
}

OutsideChangeResult CheckOutsideChange(AppContext& ctx, SeasonDocument& doc, const SeasonFileDecisions& decide) {
    OutsideChangeResult result;
    const std::optional<std::string> onDisk = SeasonFileChangedOutside(doc);
    if (!onDisk || onDisk == doc.DeclinedOutsideBytes) return result;
    if (!decide.reloadChangedSeasonFile(reloadChangedQuestion(doc.SeasonPath, SeasonEditedHere(doc)))) {
        doc.DeclinedOutsideBytes = onDisk;
        result.change = OutsideChange::Kept;
        return result;
    }
    try {
        OpenSeasonFile(ctx, doc, doc.SeasonPath);
    } catch (const Error& e) {
        RecordError(ctx, result.outcome, "OpenFile", e);
        doc.DeclinedOutsideBytes = onDisk;
        result.change = OutsideChange::Kept;
        return result;
    }
    doc.markUnchanged();
    result.change = OutsideChange::Reloaded;
    return result;
}

SeasonFileResult OpenFile(AppContext& ctx, SeasonDocument& doc, const SeasonFileDecisions& decide) {
    SeasonFileResult result;
    const auto chosen =
        decide.chooseSeasonToOpen({"Open", kOpenSeasonFilter, DialogStartFolder(ctx, doc, FileDialogKind::OpenSeason)});
    if (!chosenPath(chosen)) return result;
    RememberDialogFolder(ctx, FileDialogKind::OpenSeason, *chosen);
    try {
        OpenSeasonFile(ctx, doc, *chosen);
    } catch (const Error& e) {
        if (e.number() == kErrBadFileFormat) {
            // Not a season: said plainly; the open season stays open.
            result.outcome.warn(e.description());
        } else {
            RecordError(ctx, result.outcome, "OpenFile", e);
        }
        return result;
    }
    result.done = true;
    return result;
}

namespace {

// The Save As dialog: the name chosen, with ".lfs" added when it has no
// extension; the file dialog asked about replacing the name as typed, so the
// completed name is asked about here.  nullopt when cancelled.
std::optional<fs::path> chooseSeasonName(AppContext& ctx, const SeasonDocument& doc,
                                         const SeasonFileDecisions& decide) {
    const auto chosen = decide.chooseSeasonName(
        {"Save As", kSaveSeasonFilter, DialogStartFolder(ctx, doc, FileDialogKind::SaveSeason)});
    if (!chosenPath(chosen)) return std::nullopt;
    RememberDialogFolder(ctx, FileDialogKind::SaveSeason, *chosen);
    fs::path target = *chosen;
    if (!target.has_extension()) {
        target += ".lfs";
        std::error_code ec;
        if (fs::exists(target, ec) && !decide.replaceExistingSeasonFile(replaceExistingQuestion(target)))
            return std::nullopt;
    }
    return target;
}

// The working copy written as `target`, which becomes the season's file.
bool writeSeasonAs(AppContext& ctx, SeasonDocument& doc, const fs::path& target, Outcome& outcome) {
    try {
        ctx.misc.flushProfiles();
        copyFileAtomic(doc.WorkingCopy, target);
    } catch (const Error& e) {
        // The season keeps the file it had: nothing was written under the new name.
        RecordError(ctx, outcome, "SaveFileAs ", e);
        return false;
    }
    AdoptSeasonFile(ctx, doc, target);
    return true;
}

// The last step of a save: the working copy over the season file, whole, or
// Save As while the season is untitled.  A failed copy is recorded under
// `reportName` and the old file stays as it was.
bool copyToSeasonFile(AppContext& ctx, SeasonDocument& doc, const std::string& reportName,
                      const SeasonFileDecisions& decide, Outcome& outcome) {
    if (doc.SeasonTitle.empty()) {
        SeasonFileResult asNew = SaveFileAs(ctx, doc, decide);
        outcome.add(std::move(asNew.outcome));
        return asNew.done;
    }
    if (SeasonFileChangedOutside(doc) && !decide.replaceChangedSeasonFile(replaceChangedQuestion(doc.SeasonPath)))
        return false;
    try {
        ctx.misc.flushProfiles();
        copyFileAtomic(doc.WorkingCopy, doc.SeasonPath);
    } catch (const Error& e) {
        RecordError(ctx, outcome, reportName, e);
        return false;
    }
    RememberSeasonFile(doc);
    return true;
}

bool saveImportedTracks(AppContext& ctx, SeasonDocument& doc, bool asNewName, const SeasonFileDecisions& decide,
                        Outcome& outcome);

}  // namespace

SeasonFileResult SaveSeason(AppContext& ctx, SeasonDocument& doc, const SeasonFileDecisions& decide) {
    SeasonFileResult result;
    ProfileSession session(ctx.misc);
    StoreTrackSlot(ctx, doc, doc.CurrentSlot);
    StoreGlobalSettings(ctx, doc);
    if (doc.ImportedTracks) result.done = saveImportedTracks(ctx, doc, doc.SeasonTitle.empty(), decide, result.outcome);
    else result.done = copyToSeasonFile(ctx, doc, "SaveSeason", decide, result.outcome);
    return result;
}

SeasonFileResult SaveFileAs(AppContext& ctx, SeasonDocument& doc, const SeasonFileDecisions& decide) {
    SeasonFileResult result;
    if (doc.ImportedTracks) {
        result.done = saveImportedTracks(ctx, doc, true, decide, result.outcome);
        return result;
    }
    const std::optional<fs::path> target = chooseSeasonName(ctx, doc, decide);
    result.done = target && writeSeasonAs(ctx, doc, *target, result.outcome);
    return result;
}

SeasonFileResult SaveImportedTracks(AppContext& ctx, SeasonDocument& doc, const SeasonFileDecisions& decide) {
    SeasonFileResult result;
    result.done = saveImportedTracks(ctx, doc, doc.SeasonTitle.empty(), decide, result.outcome);
    return result;
}

namespace {

bool saveImportedTracks(AppContext& ctx, SeasonDocument& doc, bool asNewName, const SeasonFileDecisions& decide,
                        Outcome& outcome) {
    if (!decide.copyImportedTracks(copyImportedTracksQuestion())) return false;
    // The season's name comes first: a Cancel there has copied nothing.
    std::optional<fs::path> newName;
    if (asNewName) {
        newName = chooseSeasonName(ctx, doc, decide);
        if (!newName) return false;
    }
    const auto chosen = decide.chooseTrackFolder(
        {"Select Track Directory", "", DialogStartFolder(ctx, doc, FileDialogKind::TrackFolder)});
    if (!chosenPath(chosen)) return false;
    RememberDialogFolder(ctx, FileDialogKind::TrackFolder, *chosen);
    // The slots keep full paths, whatever form the folder was given in.
    std::error_code ec;
    ProfileSession session(ctx.misc);
    const fs::path folder = fs::absolute(*chosen, ec).lexically_normal();

    std::optional<Error> firstFailure;
    std::string failures;  // copies that failed
    std::string declined;  // files the user chose to keep
    auto fail = [&](int n, const Error& e) {
        if (!firstFailure) firstFailure = e;
        failures += (failures.empty() ? "" : " ") + std::string("Slot ") + std::to_string(n) + ": " + e.description();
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
        if (!namesGP2Circuit(ctx.misc.ReadINI(section, seasonKey(&SlotData::trackFile), doc.WorkingCopy), ctx.gp2Folder,
                             n))
            continue;
        const std::string circuit = std::string(n < 10 ? "f1ct0" : "f1ct") + std::to_string(n) + ".dat";
        std::string name = ctx.misc.ReadINI(section, seasonKey(&SlotData::name), doc.WorkingCopy);
        if (!isPlainFileName(name)) {
            fail(n, Error(kErrBadFileName, "the track name \"" + name + "\" is not a plain file name."));
            continue;
        }
        std::optional<fs::path> source = findNoCase(ctx.gp2Folder, "Circuits/" + circuit);
        if (!source || !fs::is_regular_file(*source)) {
            fail(n, Error(kErrFileNotFound,
                          "File not found: " + joinPath(ctx.gp2Folder, "Circuits").string() + "/" + circuit + "."));
            continue;
        }
        fs::path target = joinPath(folder, name + ".dat");
        if (ctx.misc.File_Exists(target)) target = joinPath(folder, "LF" + name + ".dat");
        const bool existed = fs::exists(target, ec);
        if (existed && !decide.replaceTrackFile(replaceTrackFileQuestion(target))) {
            declined += (declined.empty() ? "" : " ") + std::string("Slot ") + std::to_string(n) + ": " +
                        target.string() + " was kept.";
            continue;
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
        RecordError(ctx, outcome, "SaveImportedTracks", Error(firstFailure->number(), text, firstFailure->source()));
        return false;
    }
    if (!declined.empty()) {
        outcome.note("Not every imported track was copied, so the season was not saved. " + declined +
                     " Save again to copy the remaining tracks under other names or into another folder.");
        return false;
    }
    doc.ImportedTracks = false;
    const bool written = newName ? writeSeasonAs(ctx, doc, *newName, outcome)
                                 : copyToSeasonFile(ctx, doc, "SaveImportedTracks", decide, outcome);
    if (!written) {
        // Nothing was saved: the slots point at GP2's circuits again and the copies go.
        for (const auto& [n, former] : formerPaths)
            ctx.misc.WriteINI(trackSection(n), seasonKey(&SlotData::trackFile), former, doc.WorkingCopy);
        for (const fs::path& file : madeFiles) fs::remove(file, ec);
        doc.ImportedTracks = true;
        if (pathsChanged && doc.CurrentSlot > 0) LoadTrackSlot(ctx, doc, doc.CurrentSlot);
    }
    return written;
}

}  // namespace

SeasonFileResult OpenSeasonFromCommandLine(AppContext& ctx, SeasonDocument& doc, const std::string& commandLine) {
    SeasonFileResult result;
    try {
        if (commandLine.empty()) throw Error(kErrFileNotFound, "File not found");
        OpenSeasonFile(ctx, doc, fs::path(commandLine));
        doc.markUnchanged();
    } catch (const Error& e) {
        RecordError(ctx, result.outcome, "OpenCommandFile", e);
        if (doc.WorkingCopy.empty()) NewSeason(ctx, doc);
        return result;
    }
    result.done = true;
    return result;
}

}  // namespace lapforge
