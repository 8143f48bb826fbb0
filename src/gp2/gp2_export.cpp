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
#include "safety/gp2_writer_lock.h"
#include "season/season_schema.h"

#include <cctype>
#include <optional>
#include <system_error>

namespace lapforge {
namespace fs = std::filesystem;

namespace {

// Turns an open season into changes to a GP2 installation in three stages, run by exportToGP2
// while it holds a folder lock. First, planExport reads every season key and GP2 file and builds
// an ExportPlan of byte patches, file replacements, batch lines, warnings and questions, without
// writing anything. Next, askExportQuestions puts the questions to the caller's decision callbacks
// and trims the plan to fit the answers. Last, applyExportPlan drops changes that alter nothing
// and writes Export.bat and the GP2 files through WriteBatchThenApply. Problems found while
// planning refuse the export before any question is asked.
constexpr const char* kGameState = "f1gstate.sav";

// A path as text for comparing without regard to case or separator.
std::string comparable(const std::string& path) {
    // Backslashes become slashes and only ASCII letters are lowered. So "C:\GP2\Circuits" and
    // "c:/gp2/circuits" compare equal, while bytes of 0x80 and above stay as they are.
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
    // A relative path that does not exist with its exact spelling is given up. Only an absolute
    // path is searched again, ignoring case, from its root.
    if (!path.is_absolute()) return std::nullopt;
    auto found = findNoCase(path.root_path(), path.relative_path().string());
    if (found && isPlainFile(*found)) return found;
    return std::nullopt;
}

bool isTheCircuitFile(const std::string& tpath, const fs::path& gp2Folder, const std::string& relative,
                      const fs::path& target) {
    // The season path counts as the slot's own circuit in two cases. It may spell the same file as
    // gp2Folder/relative or the resolved target. Or the target exists and the filesystem says both
    // are the same file; an error in that check counts as different. The caller then plans no
    // copy, so a circuit is never copied onto itself.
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
    // Each line is preceded by CRLF. So "Nothing was exported to GP2:" + joinLines({"A", "B"})
    // puts A and B on lines of their own under the heading.
    for (const std::string& l : lines) out += "\r\n" + l;
    return out;
}

}  // namespace

ExportDialogState ActivateExportDialog(AppContext& ctx, const SeasonDocument& doc) {
    ExportDialogState s;
    // The lap-time and settings boxes write into f1gstate.sav, so they are offered only when that
    // file is found; otherwise the note shows. The GP2Edit box needs a GP2Edit path in the season.
    bool sav = findInFolder(ctx.gp2Folder, kGameState).has_value();
    s.timesEnabled = s.settingsEnabled = sav;
    s.noteVisible = !sav;
    s.dosPathEnabled = !ctx.misc.ReadINI(kMiscSection, kGP2EditPathKey, doc.WorkingCopy).empty();
    return s;
}

namespace {

// Called only when block.size() exceeds room, so the reported difference is positive. Worked: a
// 1210-byte block with room 1200 reports 10 characters too long. The message then lists, by
// section name, each slot whose name, country or adjective is longer than the installed text.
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

Question exclamationYesNo(std::string text) {
    Question q;
    q.text = std::move(text);
    q.buttons = Buttons::YesNo;
    q.icon = Icon::Exclamation;
    return q;
}

// The plan is refused before anything is written when a check found
// problems: true then, with the plan saying why.
bool refuseOn(ExportPlan& plan, const std::vector<std::string>& problems) {
    // An empty list leaves the plan untouched and returns false, so a caller can return as soon as
    // this gives true.
    if (problems.empty()) return false;
    plan.status = ExportStatus::CheckFailed;
    plan.refusal = "Nothing was exported to GP2:" + joinLines(problems);
    return true;
}

// A fixed GP2 file that is there but is no regular file (a FIFO, a folder, a
// link loop, a link to a device) is named, never taken for a missing one:
// gp2.exe, f1gstate.sav and, for a GP2Lap track set, GP2Lap's program and
// its gp2lap.cfg.
std::vector<std::string> fixedFileProblems(const fs::path& gp2Folder, const ExportOptions& options) {
    // GP2Lap's files are checked only when a GP2Lap track set is to be written. Each non-empty
    // text from gp2FileProblem counts as one problem.
    std::vector<std::string> names = {"gp2.exe", kGameState};
    if (options.trackFiles && options.gp2LapTrackSet) {
        names.emplace_back(kGp2LapProgram);
        names.emplace_back(kGp2LapConfig);
    }
    std::vector<std::string> problems;
    for (const std::string& name : names) {
        if (std::string problem = gp2FileProblem(gp2Folder, name); !problem.empty())
            problems.push_back(std::move(problem));
    }
    return problems;
}

// A slot's file read for the write, or the problem that stops it.
template <typename Take>
void readSlotFile(const std::string& section, const std::string& tpath, std::vector<std::string>& problems, Take take) {
    // take is called only with bytes that were read in full. A file that is not found, or a read
    // that throws Error, becomes one problem naming the section and the path, and take is not
    // called.
    if (auto source = findTrackFile(tpath)) {
        try {
            take(*source, readFileBytes(*source));
        } catch (const Error&) {
            problems.push_back(section + ": the track file " + tpath + " cannot be read.");
        }
    } else {
        problems.push_back(section + ": the track file " + tpath + " was not found.");
    }
}

}  // namespace

ExportPlan planExport(AppContext& ctx, const SeasonDocument& doc, const ExportOptions& options) {
    ExportPlan plan;
    const fs::path& wc = doc.WorkingCopy;
    ProfileSession session(ctx.misc);  // the season is read once
    auto key = [&](const std::string& section, const std::string& name) { return ctx.misc.ReadINI(section, name, wc); };

    // The fixed files are checked before the release, so a gp2.exe that is no regular file is
    // named and not reported as an unknown release.
    if (refuseOn(plan, fixedFileProblems(ctx.gp2Folder, options))) return plan;

    // The release first: nothing is touched in a gp2.exe that is not known.
    if (!DetectGP2Release(ctx)) {
        plan.status = ExportStatus::ReleaseNotFound;
        plan.refusal = kMsgReleaseNotFound;
        return plan;
    }
    const int release = ctx.gp2Release;
    const GP2Info info;
    const fs::path exePath = gp2ExePath(ctx.gp2Folder);
    // savPath stays empty when f1gstate.sav is missing, and timesOn and settingsOn then stay
    // false. Because of this, the *savPath uses in patchSav and planSettingAreas are reached only
    // with a found file.
    plan.savPath = findInFolder(ctx.gp2Folder, kGameState);
    const std::optional<fs::path>& savPath = plan.savPath;
    const bool timesOn = options.lapTimes && savPath;
    const bool settingsOn = options.gp2Settings && savPath;
    // The GP2Edit file runs only when its box is ticked and a GP2Edit path is set. batchWanted
    // records whether any option that adds batch lines is on.
    const bool dosOn = options.gp2EditFile && !key(kMiscSection, kGP2EditPathKey).empty();
    const bool gp2LapOn = options.trackFiles && options.gp2LapTrackSet;
    plan.batchWanted = dosOn || timesOn || settingsOn || options.menuPictures;
    plan.gp2LapTrackSet = gp2LapOn;
    // Without f1gstate.sav the boxes that write into it are left out; the
    // user hears so.
    if (!savPath && (options.lapTimes || options.gp2Settings)) {
        // Names whichever of the two ticked options could not be written, or both when both were
        // ticked.
        std::string what = options.lapTimes && options.gp2Settings ? "the lap records and the GP2 settings"
                           : options.lapTimes                      ? "the lap records"
                                                                   : "the GP2 settings";
        plan.warnings.push_back(std::string(kGameState) + " was not found in " + ctx.gp2Folder.string() + ": " + what +
                                (options.gp2Settings ? " (the quick-race length among them)" : "") +
                                " were not written.");
    }

    // ---- Every input read, every target resolved. ----
    std::vector<std::string> problems;
    // Collects every byte patch, per file, before anything is written. The two lambdas aim a list
    // of patches at gp2.exe or at f1gstate.sav.
    ChangePlan patches;  // gp2.exe and f1gstate.sav
    auto patchExe = [&](const std::vector<BytePatch>& ps) {
        for (const BytePatch& p : ps) patches.patch(exePath, p.offset, p.bytes);
    };
    auto patchSav = [&](const std::vector<BytePatch>& ps) {
        for (const BytePatch& p : ps) patches.patch(*savPath, p.offset, p.bytes);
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
        // The installed text block is read only for the track-names option. A gp2.exe that ends at
        // or before the block's offset is a problem, and installed then stays empty, so no names
        // are planned.
        if (options.trackNames && exe.size() <= static_cast<std::uint64_t>(info.Text(release))) {
            problems.push_back(exePath.string() + " is too short: it has " + std::to_string(exe.size()) +
                               " bytes and ends before the track names at byte " + std::to_string(info.Text(release)) +
                               ".");
        } else if (options.trackNames) {
            installed = readInstalledTextBlock(exe, release);
        }
    } catch (const Error& e) {
        problems.push_back("The track names in gp2.exe cannot be read: " + e.description());
    }
    // Starts from the installed texts, so a slot that is not exported, or has empty keys, keeps
    // what gp2.exe already holds.
    std::array<std::string, 16> names, countries, adjectives;
    if (installed) {
        names = installed->names;
        countries = installed->countries;
        adjectives = installed->adjectives;
    }

    for (int n = 1; n <= kSlotCount; ++n) {
        // Slots are numbered from 1, while options.tracks is indexed from 0.
        if (!options.tracks[static_cast<std::size_t>(n - 1)]) continue;
        const std::string section = trackSection(n);
        if (options.lapData) patchExe(lapsPatches(release, n, key(section, seasonKey(&SlotData::laps))));
        if (options.tyreWear) patchExe(warePatches(n, key(section, seasonKey(&SlotData::tyreWear))));
        if (options.trackLength) patchExe(lengthPatches(release, n, key(section, seasonKey(&SlotData::length))));
        if (options.menuPictures) {
            try {
                // Remembers how many pictures were missing before this slot, so only this slot's
                // new misses become warnings.
                std::size_t before = plan.missingPictures.size();
                AddPictureLines(ctx, doc, n, plan.pictureLines, plan.missingPictures);
                for (std::size_t i = before; i < plan.missingPictures.size(); ++i) {
                    plan.warnings.push_back(section + ": the menu picture " + plan.missingPictures[i] +
                                            " was not found and is left out.");
                }
            } catch (const Error& e) {
                problems.push_back(section + ": " + e.description());
            }
        }
        if (timesOn) {
            for (RecordKind kind : {RecordKind::Race, RecordKind::Qualifying}) {
                // Race records use the keys RTime, RDriver, RTeam and RDate; qualifying records
                // use the same names with Q.
                const std::string p = kind == RecordKind::Race ? "R" : "Q";
                patchSav(lapRecordPatches(n, kind,
                                          {key(section, p + "Time"), key(section, p + "Driver"),
                                           key(section, p + "Team"), key(section, p + "Date")}));
            }
        }
        if (gp2LapOn) {
            // For GP2Lap, the slot's file is read and paired with the slot's trimmed track name. A
            // slot with no track path is left out.
            if (const std::string tpath = key(section, seasonKey(&SlotData::trackFile)); !tpath.empty()) {
                readSlotFile(section, tpath, problems, [&](const fs::path& source, std::string bytes) {
                    gp2LapTracks.push_back(
                        {n, source, std::move(bytes), trimBlanks(key(section, seasonKey(&SlotData::name)))});
                });
            }
        } else if (options.trackFiles) {
            const std::string tpath = key(section, seasonKey(&SlotData::trackFile));
            // The target is the slot's two-digit circuit file, found in the GP2 folder without
            // regard to case. A slot whose own path already names that file needs no copy.
            const std::string relative = "Circuits/F1ct" + twoDigits(n) + ".dat";
            const fs::path target = resolveNoCase(ctx.gp2Folder, relative);
            if (!tpath.empty() && !isTheCircuitFile(tpath, ctx.gp2Folder, relative, target)) {
                readSlotFile(section, tpath, problems, [&](const fs::path& source, std::string bytes) {
                    copies.push_back({n, source, target, std::move(bytes)});
                });
            }
        }
        if (installed) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            // Empty keys keep the installed text. An adjective gets a trailing blank, so "Italian"
            // is stored as "Italian ".
            if (std::string v = trimBlanks(key(section, seasonKey(&SlotData::name))); !v.empty()) names[i] = v;
            if (std::string v = trimBlanks(key(section, seasonKey(&SlotData::country))); !v.empty()) countries[i] = v;
            if (std::string v = trimBlanks(key(section, seasonKey(&SlotData::adjective))); !v.empty())
                adjectives[i] = v + " ";
        }
    }

    if (installed) {
        std::string block = buildTextBlock(names, countries, adjectives);
        const std::size_t room = TextBlockRoom(ctx, installed->size);
        // A block longer than the room would run into what follows it in gp2.exe, so it becomes a
        // problem instead of a patch.
        if (block.size() > room) {
            problems.push_back(textBlockTooLong(*installed, room, block, names, countries, adjectives));
        } else {
            // A shorter block leaves no trace of the one it replaces.
            if (block.size() < installed->size) block.resize(installed->size, '\0');
            // Written at the release's text offset. With the NUL padding, a 900-byte block over an
            // installed 950 writes all 950 bytes.
            patches.patch(exePath, static_cast<std::uint64_t>(info.Text(release)), block);
        }
    }

    if (options.points) patchExe(pointsPatches(release, key(kMiscSection, kPointsKey)));

    if (settingsOn) {
        // A setting table given in the options replaces the built-in settingAreas table.
        const std::vector<SettingArea>& table = options.settingTable ? *options.settingTable : settingAreas();
        planSettingAreas(patches, table, release, key, exePath, *savPath);
    }

    if (dosOn) {
        try {
            AddGP2EditLine(ctx, doc, plan.gp2EditLines);
        } catch (const Error& e) {
            problems.push_back("The GP2Edit file cannot be run: " + e.description());
        }
    }
    // f1gstate.sav: its checksum is repaired in the same write when it
    // verifies now; otherwise lfcheck.exe repairs it through Export.bat.
    if (FileChange* savChange = savPath ? patches.find(*savPath) : nullptr) {
        bool nativeChecksum = false;
        try {
            // addRepair adds the checksum repair to this same change and returns true when it can.
            // False leads to the batch route below, and an Error becomes a problem.
            nativeChecksum = checksum::addRepair(*savChange);
        } catch (const Error& e) {
            problems.push_back(e.description());
        }
        if (!nativeChecksum) {
            try {
                // The repair then runs from Export.bat through lfcheck.exe. The warning is shown
                // only after the write has succeeded.
                plan.checksumLines = ChecksumBlock(ctx, *savPath, false, kCloseWindowNow, kGameState);
                plan.warningsAfterWrite.push_back(std::string(kGameState) + " " + kForeignChecksum +
                                                  ": lfcheck.exe repairs it through Export.bat.");
            } catch (const Error& e) {
                problems.push_back(e.description());
            }
        }
    }

    // Every line bound for Export.bat is checked. A line holding a DOS command symbol would change
    // what the batch does, so it refuses the export.
    for (const auto* lines : {&plan.pictureLines, &plan.gp2EditLines, &plan.checksumLines}) {
        for (const std::string& line : *lines) {
            if (hasBatchMetacharacter(line)) {
                problems.push_back("The line \"" + line +
                                   "\" cannot be written into a batch file: it holds a DOS command symbol.");
            }
        }
    }

    if (gp2LapOn) {
        // PlanGp2LapTrackSet fills gp2LapSet with the files to copy and the gp2lap.cfg text, and
        // returns its problems.
        for (std::string& p : PlanGp2LapTrackSet(ctx.gp2Folder, gp2LapTracks, options.catchTrackInfos, gp2LapSet))
            problems.push_back(std::move(p));
        plan.gp2LapConfigIsNew = gp2LapSet.configIsNew;
    }

    // Every problem found so far refuses the export before any question is asked.
    if (refuseOn(plan, problems)) return plan;

    // A slot's file that is no GP2 track file is copied (or named in
    // gp2lap.cfg) only when the user says so, and is named once it was.
    auto askAboutSlotFile = [&](int slot, const fs::path& source, const std::string& use) {
        // No question is asked when no track-file test is given or when the test accepts the file.
        // Each question carries the text to show after a no and the warning to keep after a yes.
        if (!options.isTrackFile || options.isTrackFile(source)) return;
        const std::string file = trackSection(slot) + ": " + source.string();
        plan.questions.push_back({ExportQuestion::Kind::CopyNonTrackFile,
                                  exclamationYesNo(file + " " + kNotATrackCopyAnyway),
                                  "Nothing was exported to GP2: " + file + " is not a GP2 track file.",
                                  file + " is not a GP2 track file; it was " + use + " as asked."});
    };
    for (const CircuitCopy& c : copies) askAboutSlotFile(c.slot, c.source, "copied over " + c.target.string());
    for (const Gp2LapTrack& t : gp2LapTracks)
        askAboutSlotFile(t.slot, t.source, "named in " + std::string(kGp2LapConfig));

    // The DOS utilities the user has to supply.
    const LfcheckLocation lfcheck = FindLfcheck(ctx, ctx.gp2Folder);
    // lfcheck.exe matters only when the checksum is to be repaired through the batch.
    if (!plan.checksumLines.empty() && !lfcheck.found()) {
        plan.questions.push_back(
            {ExportQuestion::Kind::GoOnWithoutLfcheck,
             missingUtilityQuestion(ctx, "lfcheck.exe", "so that GP2 accepts the changed f1gstate.sav"),
             "The export was stopped: lfcheck.exe is missing.",
             "f1gstate.sav was changed, but its checksum was not repaired: lfcheck.exe is missing."});
    }
    const bool hipicInGp2 = findInFolder(ctx.gp2Folder, "gp2hipic.exe").has_value();
    const fs::path hipicSource = FindUtility(ctx, "gp2hipic.exe");
    // gp2hipic.exe is needed only for picture lines. It counts as missing only when neither the
    // GP2 folder nor FindUtility supplies it.
    if (!plan.pictureLines.empty() && !hipicInGp2 && hipicSource.empty()) {
        plan.questions.push_back({ExportQuestion::Kind::GoOnWithoutHipic,
                                  missingUtilityQuestion(ctx, "gp2hipic.exe", "to export menu pictures"),
                                  "The export was stopped: gp2hipic.exe is missing.",
                                  "The menu pictures were not exported: gp2hipic.exe is missing."});
    }

    // The complete plan, in the order the files are written: the utilities,
    // gp2.exe, f1gstate.sav, the circuit files or the track set.
    problems.clear();
    // A utility is copied into the GP2 folder only when it is needed and was found elsewhere. A
    // read error joins the change-plan problems below.
    try {
        if (options.menuPictures && !hipicInGp2 && !hipicSource.empty()) {
            plan.changes.replace(joinPath(ctx.gp2Folder, "gp2hipic.exe"), readFileBytes(hipicSource));
        }
        if (!plan.checksumLines.empty() && !lfcheck.source.empty()) {
            plan.changes.replace(joinPath(ctx.gp2Folder, "lfcheck.exe"), readFileBytes(lfcheck.source));
        }
    } catch (const Error& e) {
        problems.push_back(e.description());
    }
    // gp2.exe goes in before f1gstate.sav, and the circuits follow, so the write keeps the order
    // stated above.
    if (FileChange* exe = patches.find(exePath)) plan.changes.changes.push_back(*exe);
    if (savPath) {
        if (FileChange* sav = patches.find(*savPath)) {
            // Marks that the batch still has to repair the checksum after this write.
            sav->checksumRepairedLater = !plan.checksumLines.empty();
            plan.changes.changes.push_back(*sav);
        }
    }
    for (CircuitCopy& c : copies) plan.changes.replace(c.target, std::move(c.bytes));
    for (auto& [target, bytes] : gp2LapSet.copies) {
        plan.changes.replace(target, std::move(bytes));
        // GP2Lap track copies may land in folders that do not exist yet, so each one asks for its
        // folder to be created.
        plan.changes.find(target)->createFolder = true;
    }
    if (gp2LapSet.configChanged) plan.changes.replace(gp2LapSet.config, gp2LapSet.configText);

    // Problems in the finished change plan refuse it too. The plan is returned either way, and the
    // caller checks refused().
    for (std::string& p : checkChangePlan(plan.changes)) problems.push_back(std::move(p));
    refuseOn(plan, problems);
    return plan;
}

namespace {

// Asks the plan's questions in order.  False when the user stopped at one
// (the result says so); otherwise the plan follows the answers and
// `copiedAsAsked` names the files the user let through.
bool askExportQuestions(ExportPlan& plan, const ExportDecisions& decisions, ExportResult& r,
                        std::vector<std::string>& copiedAsAsked) {
    for (ExportQuestion& q : plan.questions) {
        // CopyNonTrackFile questions go to copyNonTrackFile, and both missing-utility questions go
        // to goOnWithoutUtility. A missing callback counts as a no.
        const auto& decide = q.kind == ExportQuestion::Kind::CopyNonTrackFile ? decisions.copyNonTrackFile
                                                                              : decisions.goOnWithoutUtility;
        if (!decide || !decide(q.question)) {
            r.status = ExportStatus::Stopped;
            r.message = q.ifNo;
            return false;
        }
        switch (q.kind) {
            case ExportQuestion::Kind::CopyNonTrackFile: copiedAsAsked.push_back(q.ifYes); break;
            case ExportQuestion::Kind::GoOnWithoutLfcheck:
                // The checksum lines are only there for a changed f1gstate.sav.
                plan.checksumLines.clear();
                // Without lfcheck.exe the batch no longer repairs f1gstate.sav, so the flag on its
                // change is cleared.
                if (FileChange* sav = plan.savPath ? plan.changes.find(*plan.savPath) : nullptr)
                    sav->checksumRepairedLater = false;
                // Replaces the earlier "lfcheck.exe repairs it" warning with one saying the
                // checksum was not repaired. The hipic question comes after this one, so its
                // warning is not lost.
                plan.warningsAfterWrite = {q.ifYes};
                break;
            case ExportQuestion::Kind::GoOnWithoutHipic:
                // The pictures are dropped from the batch, and the missing gp2hipic.exe is not
                // copied.
                plan.pictureLines.clear();
                plan.warningsAfterWrite.push_back(q.ifYes);
                break;
        }
    }
    return true;
}

// Writes the plan: the batch first, then GP2 behind a restore point.  Only
// what changes is written and kept; an export that changes nothing in GP2
// and has no batch work of its own (pictures, GP2Edit) is done at once.
void applyExportPlan(AppContext& ctx, ExportPlan& plan, const ExportOptions& options, ExportResult& r,
                     std::vector<std::string>& copiedAsAsked) {
    const fs::path batchPath = joinPath(ctx.batFolder(), "Export.bat");
    // Changes that would leave a file's bytes as they are are removed before anything else is
    // decided.
    dropUnchanged(plan.changes);
    if (plan.savPath && !plan.changes.find(*plan.savPath)) {
        // f1gstate.sav keeps its bytes: lfcheck.exe has nothing to repair.
        plan.checksumLines.clear();
        // Removes every warning that starts with "f1gstate.sav", the lfcheck warning among them.
        std::erase_if(plan.warningsAfterWrite, [](const std::string& w) { return w.rfind(kGameState, 0) == 0; });
    }
    // With nothing to write and no batch work, a leftover Export.bat is removed so it cannot run
    // an old export, and the result says nothing changed.
    if (plan.changes.empty() && plan.pictureLines.empty() && plan.gp2EditLines.empty()) {
        std::error_code ec;
        fs::remove(batchPath, ec);
        r.changedNothing = true;
        r.message = kNothingChanged;
        return;
    }
    // The batch runs the picture lines first, then the GP2Edit lines, then the checksum repair.
    std::vector<std::string> batch = plan.pictureLines;
    batch.insert(batch.end(), plan.gp2EditLines.begin(), plan.gp2EditLines.end());
    batch.insert(batch.end(), plan.checksumLines.begin(), plan.checksumLines.end());
    // When batchWanted is off, or there are no lines, an empty batch is handed on.
    const bool writesBatch = plan.batchWanted && !batch.empty();

    try {
        {
            // The batch of an earlier export never runs again.
            std::error_code ec;
            fs::remove(batchPath, ec);
        }
        // WriteBatchThenApply writes the batch and the changes behind a restore point and reports
        // the batch file it wrote. An Error marks the export as failed and is kept in the result.
        r.restorePoint = WriteBatchThenApply(ctx, "Export.bat", writesBatch ? batch : std::vector<std::string>{},
                                             "Export to GP2", plan.changes, kGP2LeftAsItWas, r.batchFile);
    } catch (const Error& e) {
        r.status = ExportStatus::WriteFailed;
        r.message = e.description();
        r.error = e;
        r.outcome.fail(e.number(), e.description());
        return;
    }
    // Every planned file is listed as written; the batch file is added below when one was written.
    for (const FileChange& c : plan.changes.changes) r.written.push_back(c.target);
    for (std::string& w : plan.warningsAfterWrite) r.warnings.push_back(std::move(w));
    for (std::string& w : copiedAsAsked) r.warnings.push_back(std::move(w));
    if (plan.gp2LapTrackSet) {
        if (plan.gp2LapConfigIsNew) {
            r.notes.push_back("There was no " + std::string(kGp2LapConfig) + " in " + ctx.gp2Folder.string() +
                              ": a new one was written, holding only the section [" + kGp2LapTrackSection + "].");
        }
        TurnOnGp2LapStartOnce(ctx.store);
    }
    if (!r.batchFile.empty()) {
        r.batchLines = std::move(batch);
        r.written.push_back(r.batchFile);
        // The batch is started only when the options ask for it, and batchStarted records whether
        // the shell started it.
        if (options.startBatch) r.batchStarted = ctx.shell.runBatch(r.batchFile);
    }
}

}  // namespace

ExportResult exportToGP2(AppContext& ctx, SeasonDocument& doc, const ExportOptions& options,
                         const ExportDecisions& decisions) {
    ExportResult r;
    // One writer at a time, from the first read of GP2 to the last write.
    FolderLock writerLock;
    ExportPlan plan;
    try {
        // Failing to take the lock refuses the export like a failed check. writerLock stays held
        // until this function returns, across planning, questions and writing.
        writerLock = lockGP2Folder(ctx);
    } catch (const Error& e) {
        plan.status = ExportStatus::CheckFailed;
        plan.refusal = e.description();
    }
    if (!plan.refused()) plan = planExport(ctx, doc, options);
    // Missing pictures and warnings are passed on even when the plan is refused.
    r.missingPictures = plan.missingPictures;
    r.warnings = plan.warnings;
    if (plan.refused()) {
        // Nothing was written: the export says why.
        r.status = plan.status;
        r.message = plan.refusal;
        // An unknown release is shown as information and every other refusal as a warning, with no
        // error number.
        r.outcome.fail(0, plan.refusal,
                       plan.status == ExportStatus::ReleaseNotFound ? Icon::Information : Icon::Exclamation);
        return r;
    }
    std::vector<std::string> copiedAsAsked;
    // A no to any question stops the export here, with nothing written.
    if (!askExportQuestions(plan, decisions, r, copiedAsAsked)) return r;
    applyExportPlan(ctx, plan, options, r, copiedAsAsked);
    return r;
}

}  // namespace lapforge
