// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/gp2_export.h"

#include "gp2/batch_runner.h"
#include "gp2/checksum.h"
#include "gp2/gp2_areas.h"
#include "gp2/gp2_file.h"
#include "gp2/gp2_info.h"
#include "gp2/gp2_release.h"
#include "gp2/gp2edit_patch.h"
#include "gp2/gp2lap_export.h"
#include "gp2/menu_pictures.h"
#include "gp2/text_block.h"
#include "gp2/text_room.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "program/error_report.h"
#include "safety/gp2_writer_lock.h"

#include <cctype>
#include <optional>
#include <system_error>

namespace lapforge {
namespace fs = std::filesystem;

namespace {

constexpr const char* kMisc = "Misc";
constexpr const char* kGameState = "f1gstate.sav";

// A path as text for comparing without regard to case or separator.
std::string comparable(const std::string& path) {
    std::string out = path;
    for (char& c : out) {
        if (c == '\\') c = '/';
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80) c = static_cast<char>(std::tolower(u));
    }
    return out;
}

// An existing file named by a season path, found as DOS finds it: the exact
// spelling first, otherwise without regard to case.
std::optional<fs::path> findTrackFile(const std::string& text) {
    fs::path path(text);
    if (isPlainFile(path)) return path;
    if (!path.is_absolute()) return std::nullopt;
    auto found = findNoCase(path.root_path(), path.relative_path().string());
    if (found && isPlainFile(*found)) return found;
    return std::nullopt;
}

bool isTheCircuitFile(const std::string& tpath, const fs::path& gp2Folder, const std::string& relative,
                      const fs::path& target) {
    std::string t = comparable(tpath);
    if (t == comparable((gp2Folder / relative).string()) || t == comparable(target.string())) return true;
    std::error_code ec;
    return fs::exists(target, ec) && fs::equivalent(fs::path(tpath), target, ec);
}

std::optional<fs::path> findInFolder(const fs::path& folder, const std::string& name) {
    auto found = findNoCase(folder, name);
    if (found && isPlainFile(*found)) return found;
    return std::nullopt;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\r\n" + l;
    return out;
}

}  // namespace

ExportDialogState ActivateExportDialog(AppContext& ctx, const SeasonDocument& doc) {
    ExportDialogState s;
    bool sav = findInFolder(ctx.gp2Folder, kGameState).has_value();
    s.timesEnabled = s.settingsEnabled = sav;
    s.noteVisible = !sav;
    s.dosPathEnabled = !ctx.misc.ReadINI(kMisc, "ExePath", doc.WorkingCopy).empty();
    return s;
}

namespace {

// Everything the write stage needs, complete before the first byte changes.
struct ExportPlan {
    ChangePlan changes;              // utilities, gp2.exe, f1gstate.sav, circuit files
    std::vector<std::string> batch;  // Export.bat: picture lines, GP2Edit line, checksum block
    bool writesBatch = false;
    std::vector<std::string> warningsAfterWrite;  // said only once the files were written
};

std::string textBlockTooLong(const TextBlock& installed, std::size_t room, const std::string& block,
                             const std::array<std::string, 16>& names, const std::array<std::string, 16>& countries,
                             const std::array<std::string, 16>& adjectives) {
    // The block may not run into what follows it in gp2.exe.
    std::string longer;
    for (std::size_t i = 0; i < 16; ++i) {
        std::vector<std::string> which;
        if (names[i].size() > installed.names[i].size()) which.emplace_back("name");
        if (countries[i].size() > installed.countries[i].size()) which.emplace_back("country");
        if (adjectives[i].size() > installed.adjectives[i].size()) which.emplace_back("adjective");
        if (which.empty()) continue;
        longer += (longer.empty() ? " " : ", ") + trackSection(static_cast<int>(i) + 1) + " (";
        for (std::size_t w = 0; w < which.size(); ++w) longer += (w ? ", " : "") + which[w];
        longer += ")";
    }
    std::string text = "The track names, countries and adjectives are " + std::to_string(block.size() - room) +
                       " characters too long for gp2.exe; shorten them.";
    if (!longer.empty()) text += " Longer than the installed texts:" + longer + ".";
    return text;
}

// The export stops before its first write: the result says why, and so does
// a message to the user.
ExportResult& stopBeforeWriting(ExportResult& r, AppContext& ctx, std::string why) {
    r.status = ExportStatus::CheckFailed;
    r.message = std::move(why);
    ctx.prompter.message(r.message, Buttons::OK, Icon::Exclamation, kMessageTitle);
    return r;
}

}  // namespace

ExportResult ExportGP2(AppContext& ctx, SeasonDocument& doc, const ExportOptions& options) {
    ExportResult r;
    // One writer at a time, from the first read of GP2 to the last write.
    FolderLock writerLock;
    try {
        writerLock = lockGP2Folder(ctx);
    } catch (const Error& e) {
        return stopBeforeWriting(r, ctx, e.description());
    }
    const fs::path& wc = doc.WorkingCopy;
    ProfileSession session(ctx.misc);  // the season is read once
    auto key = [&](const std::string& section, const std::string& name) { return ctx.misc.ReadINI(section, name, wc); };

    // A fixed GP2 file that is there but is no regular file (a FIFO, a
    // folder, a link loop, a link to a device) is named, never taken for a
    // missing one: gp2.exe, f1gstate.sav and, for a GP2Lap track set,
    // GP2Lap's program and its gp2lap.cfg.
    {
        std::vector<std::string> names = {"gp2.exe", kGameState};
        if (options.chkTheTrack && options.gp2LapTrackSet) {
            names.emplace_back(kGp2LapProgram);
            names.emplace_back(kGp2LapConfig);
        }
        std::vector<std::string> problems;
        for (const std::string& name : names) {
            if (std::string problem = gp2FileProblem(ctx.gp2Folder, name); !problem.empty())
                problems.push_back(std::move(problem));
        }
        if (!problems.empty()) {
            return stopBeforeWriting(r, ctx, "Nothing was exported to GP2:" + joinLines(problems));
        }
    }

    // The release first: nothing is touched in a gp2.exe that is not known.
    if (!DetectGP2Release(ctx)) {
        showReleaseNotFound(ctx.prompter);
        r.status = ExportStatus::ReleaseNotFound;
        r.message = kMsgReleaseNotFound;
        return r;
    }
    const int release = ctx.gp2Release;
    const GP2Info info;
    const fs::path exePath = gp2ExePath(ctx.gp2Folder);
    const std::optional<fs::path> savPath = findInFolder(ctx.gp2Folder, kGameState);
    const bool timesOn = options.chkTimes && savPath;
    const bool settingsOn = options.chkSettings && savPath;
    const bool dosOn = options.chkDosPath && !key(kMisc, "ExePath").empty();
    // Without f1gstate.sav the boxes that write into it are left out; the
    // user hears so.
    if (!savPath && (options.chkTimes || options.chkSettings)) {
        std::string what = options.chkTimes && options.chkSettings ? "the lap records and the GP2 settings"
                           : options.chkTimes                       ? "the lap records"
                                                                    : "the GP2 settings";
        r.warnings.push_back(std::string(kGameState) + " was not found in " + ctx.gp2Folder.string() + ": " + what +
                             (options.chkSettings ? " (the quick-race length among them)" : "") +
                             " were not written.");
    }

    // ---- Check and plan: every input read, every target resolved. ----
    std::vector<std::string> problems;
    ExportPlan plan;
    std::vector<std::string> pictureLines, gp2EditLines, checksumLines;
    auto patchExe = [&](const std::vector<BytePatch>& patches) {
        for (const BytePatch& p : patches) plan.changes.patch(exePath, p.offset, p.bytes);
    };
    auto patchSav = [&](const std::vector<BytePatch>& patches) {
        for (const BytePatch& p : patches) plan.changes.patch(*savPath, p.offset, p.bytes);
    };
    struct CircuitCopy {
        int slot;
        fs::path source, target;
        std::string bytes;  // read before any circuit is written: slots may swap GP2's own circuits
    };
    std::vector<CircuitCopy> copies;
    std::vector<Gp2LapTrack> gp2LapTracks;  // the track set for GP2Lap, in place of the copies
    Gp2LapTrackSet gp2LapSet;

    // The installed names, countries and adjectives.
    std::optional<TextBlock> installed;
    try {
        Gp2File exe(exePath, Gp2File::Mode::Read);
        if (options.chkTrackName && exe.size() <= static_cast<std::uint64_t>(info.Text(release))) {
            problems.push_back(exePath.string() + " is too short: it has " + std::to_string(exe.size()) +
                               " bytes and ends before the track names at byte " + std::to_string(info.Text(release)) +
                               ".");
        } else if (options.chkTrackName) {
            installed = readInstalledTextBlock(exe, release);
        }
    } catch (const Error& e) {
        problems.push_back("The track names in gp2.exe cannot be read: " + e.description());
    }
    std::array<std::string, 16> names, countries, adjectives;
    if (installed) {
        names = installed->names;
        countries = installed->countries;
        adjectives = installed->adjectives;
    }

    for (int n = 1; n <= kSlotCount; ++n) {
        if (!options.chkTrack[static_cast<std::size_t>(n - 1)]) continue;
        const std::string section = trackSection(n);
        if (options.chkLap) patchExe(lapsPatches(release, n, key(section, "Laps")));
        if (options.chkWare) patchExe(warePatches(n, key(section, "Ware")));
        if (options.chkTrackLength) patchExe(lengthPatches(release, n, key(section, "Length")));
        if (options.chkPicture) {
            try {
                std::size_t before = r.missingPictures.size();
                AddPictureLines(ctx, doc, n, pictureLines, r.missingPictures);
                for (std::size_t i = before; i < r.missingPictures.size(); ++i) {
                    r.warnings.push_back(section + ": the menu picture " + r.missingPictures[i] +
                                         " was not found and is left out.");
                }
            } catch (const Error& e) {
                problems.push_back(section + ": " + e.description());
            }
        }
        if (timesOn) {
            for (RecordKind kind : {RecordKind::Race, RecordKind::Qualifying}) {
                const std::string p = kind == RecordKind::Race ? "R" : "Q";
                patchSav(lapRecordPatches(n, kind, {key(section, p + "Time"), key(section, p + "Driver"),
                                                    key(section, p + "Team"), key(section, p + "Date")}));
            }
        }
        if (options.chkTheTrack && options.gp2LapTrackSet) {
            if (const std::string tpath = key(section, "TPath"); !tpath.empty()) {
                if (auto source = findTrackFile(tpath)) {
                    try {
                        gp2LapTracks.push_back({n, *source, readFileBytes(*source), trimBlanks(key(section, "Name"))});
                    } catch (const Error&) {
                        problems.push_back(section + ": the track file " + tpath + " cannot be read.");
                    }
                } else {
                    problems.push_back(section + ": the track file " + tpath + " was not found.");
                }
            }
        } else if (options.chkTheTrack) {
            const std::string tpath = key(section, "TPath");
            const std::string relative = "Circuits/F1ct" + twoDigits(n) + ".dat";
            const fs::path target = resolveNoCase(ctx.gp2Folder, relative);
            if (!tpath.empty() && !isTheCircuitFile(tpath, ctx.gp2Folder, relative, target)) {
                if (auto source = findTrackFile(tpath)) {
                    try {
                        copies.push_back({n, *source, target, readFileBytes(*source)});
                    } catch (const Error&) {
                        problems.push_back(section + ": the track file " + tpath + " cannot be read.");
                    }
                } else {
                    problems.push_back(section + ": the track file " + tpath + " was not found.");
                }
            }
        }
        if (installed) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            if (std::string v = trimBlanks(key(section, "Name")); !v.empty()) names[i] = v;
            if (std::string v = trimBlanks(key(section, "Country")); !v.empty()) countries[i] = v;
            if (std::string v = trimBlanks(key(section, "Adjective")); !v.empty()) adjectives[i] = v + " ";
        }
    }

    if (installed) {
        std::string block = buildTextBlock(names, countries, adjectives);
        const std::size_t room = TextBlockRoom(ctx, installed->size);
        if (block.size() > room) {
            problems.push_back(textBlockTooLong(*installed, room, block, names, countries, adjectives));
        } else {
            // A shorter block leaves no trace of the one it replaces.
            if (block.size() < installed->size) block.resize(installed->size, '\0');
            plan.changes.patch(exePath, static_cast<std::uint64_t>(info.Text(release)), block);
        }
    }

    if (options.chkPoint) patchExe(pointsPatches(release, key(kMisc, "Point")));

    if (settingsOn) {
        for (const SettingArea& area : settingAreas()) {
            const std::vector<BytePatch> patches = area.encode(release, key(area.section, area.key));
            if (area.target == Gp2Target::GameState) patchSav(patches);
            else patchExe(patches);
        }
    }

    if (dosOn) {
        try {
            AddGP2EditLine(ctx, doc, gp2EditLines);
        } catch (const Error& e) {
            problems.push_back("The GP2Edit file cannot be run: " + e.description());
        }
    }
    // f1gstate.sav: its checksum is repaired in the same write when it
    // verifies now; otherwise lfcheck.exe repairs it through Export.bat.
    if (FileChange* savChange = savPath ? plan.changes.find(*savPath) : nullptr) {
        bool nativeChecksum = false;
        try {
            nativeChecksum = checksum::addRepair(*savChange);
        } catch (const Error& e) {
            problems.push_back(e.description());
        }
        if (!nativeChecksum) {
            try {
                checksumLines = ChecksumBlock(ctx, *savPath, false, kCloseWindowNow, kGameState);
                plan.warningsAfterWrite.push_back(std::string(kGameState) + " " + kForeignChecksum +
                                                  ": lfcheck.exe repairs it through Export.bat.");
            } catch (const Error& e) {
                problems.push_back(e.description());
            }
        }
    }

    for (const auto* lines : {&pictureLines, &gp2EditLines, &checksumLines}) {
        for (const std::string& line : *lines) {
            if (hasBatchMetacharacter(line)) {
                problems.push_back("The line \"" + line +
                                   "\" cannot be written into a batch file: it holds a DOS command symbol.");
            }
        }
    }

    if (options.chkTheTrack && options.gp2LapTrackSet) {
        for (std::string& p : PlanGp2LapTrackSet(ctx.gp2Folder, gp2LapTracks, options.catchTrackInfos, gp2LapSet))
            problems.push_back(std::move(p));
    }

    if (!problems.empty()) {
        return stopBeforeWriting(r, ctx, "Nothing was exported to GP2:" + joinLines(problems));
    }

    // A slot's file that is no GP2 track file is copied (or named in
    // gp2lap.cfg) only when the user says so, and is named once it was.
    struct SlotFile {
        int slot;
        fs::path source;
        std::string use;  // what the export does with it
    };
    std::vector<SlotFile> slotFiles;
    for (const CircuitCopy& c : copies) slotFiles.push_back({c.slot, c.source, "copied over " + c.target.string()});
    for (const Gp2LapTrack& t : gp2LapTracks)
        slotFiles.push_back({t.slot, t.source, "named in " + std::string(kGp2LapConfig)});
    std::vector<std::string> copiedNonTracks;
    for (const auto& [slot, source, use] : slotFiles) {
        if (!options.isTrackFile || options.isTrackFile(source)) continue;
        const std::string text = trackSection(slot) + ": " + source.string() + " " + kNotATrackCopyAnyway;
        if (ctx.prompter.message(text, Buttons::YesNo, Icon::Exclamation, kMessageTitle) != Answer::Yes) {
            r.status = ExportStatus::Stopped;
            r.message = "Nothing was exported to GP2: " + trackSection(slot) + ": " + source.string() +
                        " is not a GP2 track file.";
            return r;
        }
        copiedNonTracks.push_back(trackSection(slot) + ": " + source.string() + " is not a GP2 track file; it was " +
                                  use + " as asked.");
    }

    // The DOS utilities the user has to supply.
    const LfcheckLocation lfcheck = FindLfcheck(ctx, ctx.gp2Folder);
    if (!checksumLines.empty() && !lfcheck.found()) {
        if (!GoOnWithoutUtility(ctx, "lfcheck.exe", "so that GP2 accepts the changed f1gstate.sav")) {
            r.status = ExportStatus::Stopped;
            r.message = "The export was stopped: lfcheck.exe is missing.";
            return r;
        }
        // The checksum lines are only there for a changed f1gstate.sav.
        checksumLines.clear();
        plan.warningsAfterWrite = {"f1gstate.sav was changed, but its checksum was not repaired: lfcheck.exe is missing."};
    }
    const bool hipicInGp2 = findInFolder(ctx.gp2Folder, "gp2hipic.exe").has_value();
    const fs::path hipicSource = FindUtility(ctx, "gp2hipic.exe");
    if (!pictureLines.empty() && !hipicInGp2 && hipicSource.empty()) {
        if (!GoOnWithoutUtility(ctx, "gp2hipic.exe", "to export menu pictures")) {
            r.status = ExportStatus::Stopped;
            r.message = "The export was stopped: gp2hipic.exe is missing.";
            return r;
        }
        pictureLines.clear();
        plan.warningsAfterWrite.push_back("The menu pictures were not exported: gp2hipic.exe is missing.");
    }

    // The complete plan, in the order the files are written.
    ChangePlan ordered;
    try {
        if (options.chkPicture && !hipicInGp2 && !hipicSource.empty()) {
            ordered.replace(joinPath(ctx.gp2Folder, "gp2hipic.exe"), readFileBytes(hipicSource));
        }
        if (!checksumLines.empty() && !lfcheck.source.empty()) {
            ordered.replace(joinPath(ctx.gp2Folder, "lfcheck.exe"), readFileBytes(lfcheck.source));
        }
    } catch (const Error& e) {
        problems.push_back(e.description());
    }
    if (FileChange* exe = plan.changes.find(exePath)) ordered.changes.push_back(*exe);
    if (savPath) {
        if (FileChange* sav = plan.changes.find(*savPath)) {
            sav->checksumRepairedLater = !checksumLines.empty();
            ordered.changes.push_back(*sav);
        }
    }
    for (CircuitCopy& c : copies) ordered.replace(c.target, std::move(c.bytes));
    for (auto& [target, bytes] : gp2LapSet.copies) {
        ordered.replace(target, std::move(bytes));
        ordered.find(target)->createFolder = true;
    }
    if (gp2LapSet.configChanged) ordered.replace(gp2LapSet.config, gp2LapSet.configText);
    plan.changes = std::move(ordered);

    for (const std::string& p : checkChangePlan(plan.changes)) problems.push_back(p);
    if (!problems.empty()) {
        return stopBeforeWriting(r, ctx, "Nothing was exported to GP2:" + joinLines(problems));
    }

    // Only what changes is written and kept; an export that changes nothing
    // in GP2 and has no batch work of its own (pictures, GP2Edit) is done.
    dropUnchanged(plan.changes);
    if (savPath && !plan.changes.find(*savPath)) {
        // f1gstate.sav keeps its bytes: lfcheck.exe has nothing to repair.
        checksumLines.clear();
        std::erase_if(plan.warningsAfterWrite, [](const std::string& w) { return w.rfind(kGameState, 0) == 0; });
    }
    if (plan.changes.empty() && pictureLines.empty() && gp2EditLines.empty()) {
        std::error_code ec;
        fs::remove(joinPath(ctx.batFolder(), "Export.bat"), ec);
        r.changedNothing = true;
        r.message = kNothingChanged;
        return r;
    }
    plan.batch = pictureLines;
    plan.batch.insert(plan.batch.end(), gp2EditLines.begin(), gp2EditLines.end());
    plan.batch.insert(plan.batch.end(), checksumLines.begin(), checksumLines.end());
    plan.writesBatch = (dosOn || timesOn || settingsOn || options.chkPicture) && !plan.batch.empty();

    // ---- Write: the batch first, then GP2 behind a restore point. ----
    const fs::path batchPath = joinPath(ctx.batFolder(), "Export.bat");
    try {
        {
            // The batch of an earlier export never runs again.
            std::error_code ec;
            fs::remove(batchPath, ec);
        }
        r.restorePoint = WriteBatchThenApply(ctx, "Export.bat", plan.writesBatch ? plan.batch : std::vector<std::string>{},
                                             "Export to GP2", plan.changes, kGP2LeftAsItWas, r.batchFile);
    } catch (const Error& e) {
        r.status = ExportStatus::WriteFailed;
        r.message = e.description();
        ReportError(ctx, "ExportToGP2", e);
        return r;
    }
    for (const FileChange& c : plan.changes.changes) r.written.push_back(c.target);
    for (std::string& w : plan.warningsAfterWrite) r.warnings.push_back(std::move(w));
    for (std::string& w : copiedNonTracks) r.warnings.push_back(std::move(w));
    if (options.chkTheTrack && options.gp2LapTrackSet) {
        if (gp2LapSet.configIsNew) {
            r.notes.push_back("There was no " + std::string(kGp2LapConfig) + " in " + ctx.gp2Folder.string() +
                              ": a new one was written, holding only the section [" + kGp2LapTrackSection + "].");
        }
        TurnOnGp2LapStartOnce(ctx.store);
    }
    if (!r.batchFile.empty()) {
        r.batchLines = plan.batch;
        r.written.push_back(r.batchFile);
        if (options.startBatch) r.batchStarted = ctx.shell.runBatch(r.batchFile);
    }
    return r;
}

}  // namespace lapforge
