#include "gp2/gp2_export.h"

#include "gp2/batch_runner.h"
#include "gp2/gp2_areas.h"
#include "gp2/gp2_codec.h"
#include "gp2/gp2_file.h"
#include "gp2/gp2_info.h"
#include "gp2/gp2_release.h"
#include "gp2/gp2edit_patch.h"
#include "gp2/menu_pictures.h"
#include "gp2/text_block.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "season/error_report.h"

#include <cctype>
#include <optional>
#include <set>
#include <system_error>
#include <unistd.h>

namespace lapforge {
namespace fs = std::filesystem;

namespace {

constexpr const char* kMisc = "Misc";
constexpr const char* kPlayer = "Player";
constexpr const char* kGameState = "f1gstate.sav";

// Bytes for one area, collected before anything is written.
struct Patch {
    std::uint64_t offset;
    std::string bytes;
};

struct CircuitCopy {
    fs::path source;
    fs::path target;
    std::string bytes;  // read before any circuit is written: slots may swap GP2's own circuits
};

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

void addPatch(std::vector<Patch>& patches, std::int64_t offset, const std::optional<std::string>& bytes) {
    if (bytes) patches.push_back({static_cast<std::uint64_t>(offset), *bytes});
}

bool fits(const std::vector<Patch>& patches, std::uint64_t size) {
    for (const Patch& p : patches) {
        if (p.offset > size || p.bytes.size() > size - p.offset) return false;
    }
    return true;
}

std::optional<fs::path> findInFolder(const fs::path& folder, const std::string& name) {
    auto found = findNoCase(folder, name);
    if (found && isPlainFile(*found)) return found;
    return std::nullopt;
}

void clearWriteProtection(const fs::path& file) {
    std::error_code ec;
    if (isPlainFile(file)) fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec);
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

ExportResult ExportGP2(AppContext& ctx, SeasonDocument& doc, const ExportOptions& options) {
    ExportResult r;
    const fs::path& wc = doc.WorkingCopy;
    auto key = [&](const std::string& section, const std::string& name) { return ctx.misc.ReadINI(section, name, wc); };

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

    std::vector<std::string> problems;
    std::vector<Patch> exePatches, savPatches;
    std::vector<CircuitCopy> copies;
    std::vector<std::string> pictureLines, gp2EditLines, checksumLines;

    // The installed names, countries and adjectives.
    std::optional<TextBlock> installed;
    std::uint64_t exeSize = 0;
    try {
        Gp2File exe(exePath, Gp2File::Mode::Read);
        exeSize = exe.size();
        if (options.chkTrackName) installed = readInstalledTextBlock(exe, release);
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
        if (options.chkLap) addPatch(exePatches, lapsOffset(info, release, n), encodeLaps(key(section, "Laps")));
        if (options.chkWare) addPatch(exePatches, wareOffset(info, n), encodeWare(key(section, "Ware")));
        if (options.chkTrackLength) {
            addPatch(exePatches, lengthOffset(info, release, n), encodeLength(key(section, "Length")));
        }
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
            const std::int32_t block = lapRecordOffset(n);
            for (RecordKind kind : {RecordKind::Race, RecordKind::Qualifying}) {
                const LapRecordLayout at = lapRecordLayout(kind);
                const std::string p = kind == RecordKind::Race ? "R" : "Q";
                addPatch(savPatches, block + at.time, encodeLapTime(key(section, p + "Time")));
                addPatch(savPatches, block + at.driver, encodeName(key(section, p + "Driver"), kRecordDriverWidth));
                addPatch(savPatches, block + at.team, encodeName(key(section, p + "Team"), kRecordTeamWidth));
                addPatch(savPatches, block + at.date, encodeRecordDate(key(section, p + "Date")));
            }
        }
        if (options.chkTheTrack) {
            const std::string tpath = key(section, "TPath");
            const std::string relative = "Circuits/F1ct" + twoDigits(n) + ".dat";
            const fs::path target = resolveNoCase(ctx.gp2Folder, relative);
            if (!tpath.empty() && !isTheCircuitFile(tpath, ctx.gp2Folder, relative, target)) {
                if (auto source = findTrackFile(tpath)) {
                    try {
                        copies.push_back({*source, target, readFileBytes(*source)});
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
        const std::string block = buildTextBlock(names, countries, adjectives);
        if (block.size() > installed->size) {
            // The block may not run into what follows it in gp2.exe.
            std::string longer;
            for (std::size_t i = 0; i < 16; ++i) {
                std::vector<std::string> which;
                if (names[i].size() > installed->names[i].size()) which.emplace_back("name");
                if (countries[i].size() > installed->countries[i].size()) which.emplace_back("country");
                if (adjectives[i].size() > installed->adjectives[i].size()) which.emplace_back("adjective");
                if (which.empty()) continue;
                longer += (longer.empty() ? " " : ", ") + trackSection(static_cast<int>(i) + 1) + " (";
                for (std::size_t w = 0; w < which.size(); ++w) longer += (w ? ", " : "") + which[w];
                longer += ")";
            }
            std::string text = "The track names, countries and adjectives are " +
                               std::to_string(block.size() - installed->size) +
                               " characters too long for gp2.exe; shorten them.";
            if (!longer.empty()) text += " Longer than the installed texts:" + longer + ".";
            problems.push_back(text);
        } else {
            exePatches.push_back({static_cast<std::uint64_t>(info.Text(release)), block});
        }
    }

    if (options.chkPoint) addPatch(exePatches, info.Point(release), encodePoints(key(kMisc, "Point")));

    if (settingsOn) {
        addPatch(savPatches, kQuickRaceOffset, encodeQuickRace(key(kMisc, "Quick")));
        addPatch(exePatches, info.OneAsNull(release), encodeOneAsNull(key(kMisc, "0as1")));
        addPatch(exePatches, info.Level(release), encodeYear(key(kMisc, "Year")));
        if (auto saveLap = encodeSaveLap(key(kMisc, "SaveLap"))) {
            exePatches.push_back({static_cast<std::uint64_t>(info.SaveLapTime()), saveLap->first});
            exePatches.push_back({static_cast<std::uint64_t>(info.SaveLapTime2()), saveLap->second});
        }
        addPatch(exePatches, info.Help(), encodeAids(key(kMisc, "Aids")));
        addPatch(exePatches, info.PQPower(), encodeInt16(key(kPlayer, "QPower")));
        addPatch(exePatches, info.PRPower(), encodeInt16(key(kPlayer, "RPower")));
        addPatch(exePatches, info.PGrip(), encodeUInt16(key(kPlayer, "Grip")));
        addPatch(exePatches, info.PWeight(), encodeInt16(key(kPlayer, "Weight")));
        addPatch(exePatches, info.CWeight(), encodeInt16(key(kMisc, "CWeight")));
        addPatch(exePatches, info.NoPitSpeed(), encodeNoSpeed(key(kPlayer, "NoSpeed")));
        addPatch(exePatches, info.PitSpeed(), encodePitSpeed(key(kPlayer, "Speed")));
        addPatch(exePatches, info.UseTeam(), encodeUseTeam(key(kPlayer, "UseTeam")));
    }

    if (dosOn) {
        try {
            AddGP2EditLine(ctx, doc, gp2EditLines);
        } catch (const Error& e) {
            problems.push_back("The GP2Edit file cannot be run: " + e.description());
        }
    }
    if (timesOn || settingsOn) {
        try {
            checksumLines = ChecksumBlock(ctx, *savPath, false, kCloseWindowNow, kGameState);
        } catch (const Error& e) {
            problems.push_back(e.description());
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
    if (exeSize > 0 && !fits(exePatches, exeSize)) {
        problems.push_back("gp2.exe is too short: it ends before the data areas of its release.");
    }
    if (savPath && !savPatches.empty()) {
        std::error_code ec;
        if (!fits(savPatches, fs::file_size(*savPath, ec)) || ec) {
            problems.push_back("f1gstate.sav is too short: it ends before the lap records.");
        }
    }
    std::set<fs::path> circuitFolders;
    for (const CircuitCopy& c : copies) {
        std::error_code ec;
        if (fs::is_directory(c.target, ec)) problems.push_back(c.target.string() + " is a folder, not a circuit file.");
        circuitFolders.insert(c.target.parent_path());
    }
    for (const fs::path& folder : circuitFolders) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            problems.push_back("The folder " + folder.string() + " was not found.");
        } else if (access(folder.c_str(), W_OK) != 0) {
            problems.push_back("The folder " + folder.string() + " cannot be written.");
        }
    }

    if (!problems.empty()) {
        r.status = ExportStatus::CheckFailed;
        r.message = "Nothing was exported to GP2:" + joinLines(problems);
        ctx.prompter.message(r.message, Buttons::OK, Icon::Exclamation, kMessageTitle);
        return r;
    }

    // The DOS utilities the user has to supply.
    const fs::path utils = ctx.appFolder / "GP2Utils";
    auto askGoOn = [&](const std::string& name, const std::string& purpose) {
        Answer a = ctx.prompter.message(name + " was not found in " + utils.string() +
                                            ".\r\nLapforge does not come with this DOS utility: put " + name +
                                            " into that folder " + purpose + ".\r\n\r\n" + kGoOnWithout,
                                        Buttons::YesNo, Icon::Exclamation, kMessageTitle);
        return a == Answer::Yes;
    };
    const bool lfcheckInGp2 = findInFolder(ctx.gp2Folder, "lfcheck.exe").has_value();
    const fs::path lfcheckSource = FindUtility(ctx, "lfcheck.exe");
    if (!checksumLines.empty() && !lfcheckInGp2 && lfcheckSource.empty()) {
        if (!askGoOn("lfcheck.exe", "so that GP2 accepts the changed f1gstate.sav")) {
            r.status = ExportStatus::Stopped;
            r.message = "The export was stopped: lfcheck.exe is missing.";
            return r;
        }
        checksumLines.clear();
        r.warnings.push_back("f1gstate.sav was changed, but its checksum was not repaired: lfcheck.exe is missing.");
    }
    const bool hipicInGp2 = findInFolder(ctx.gp2Folder, "gp2hipic.exe").has_value();
    const fs::path hipicSource = FindUtility(ctx, "gp2hipic.exe");
    if (!pictureLines.empty() && !hipicInGp2 && hipicSource.empty()) {
        if (!askGoOn("gp2hipic.exe", "to export menu pictures")) {
            r.status = ExportStatus::Stopped;
            r.message = "The export was stopped: gp2hipic.exe is missing.";
            return r;
        }
        pictureLines.clear();
        r.warnings.push_back("The menu pictures were not exported: gp2hipic.exe is missing.");
    }

    std::vector<std::string> batch = pictureLines;
    batch.insert(batch.end(), gp2EditLines.begin(), gp2EditLines.end());
    batch.insert(batch.end(), checksumLines.begin(), checksumLines.end());

    // Every check passed: from here on the export writes.
    try {
        clearWriteProtection(exePath);
        if (savPath) clearWriteProtection(*savPath);
        for (int n = 1; n <= kSlotCount; ++n) {
            if (auto c = findInFolder(ctx.gp2Folder, "Circuits/F1ct" + twoDigits(n) + ".dat")) clearWriteProtection(*c);
        }
        // Both files are opened before anything is written, so a file that
        // cannot be written stops the export with nothing changed.
        std::optional<Gp2File> exe, sav;
        if (!exePatches.empty() || !savPatches.empty()) exe.emplace(exePath, Gp2File::Mode::ReadWrite);
        if (!savPatches.empty()) sav.emplace(*savPath, Gp2File::Mode::ReadWrite);

        if (options.chkPicture && !hipicInGp2 && !hipicSource.empty()) {
            fs::path target = joinPath(ctx.gp2Folder, "gp2hipic.exe");
            copyFileAtomic(hipicSource, target);
            r.written.push_back(target);
        }
        if (!lfcheckInGp2 && !lfcheckSource.empty()) {
            fs::path target = joinPath(ctx.gp2Folder, "lfcheck.exe");
            copyFileAtomic(lfcheckSource, target);
            r.written.push_back(target);
        }
        {
            // The batch of an earlier export never runs again.
            std::error_code ec;
            fs::remove(joinPath(ctx.batFolder(), "Export.bat"), ec);
        }
        if (exe) {
            for (const Patch& p : exePatches) exe->write(p.offset, p.bytes);
            exe->close();
            if (!exePatches.empty()) r.written.push_back(exePath);
        }
        if (sav) {
            for (const Patch& p : savPatches) sav->write(p.offset, p.bytes);
            sav->close();
            r.written.push_back(*savPath);
        }
        for (const CircuitCopy& c : copies) {
            writeFileAtomic(c.target, c.bytes);
            r.written.push_back(c.target);
        }
        if ((dosOn || timesOn || settingsOn || options.chkPicture) && !batch.empty()) {
            r.batchFile = WriteBatch(ctx, "Export.bat", batch);
            r.batchLines = batch;
            r.written.push_back(r.batchFile);
            if (options.startBatch) r.batchStarted = ctx.shell.runBatch(r.batchFile);
        }
    } catch (const Error& e) {
        r.status = ExportStatus::WriteFailed;
        r.message = e.description();
        ReportError(ctx, "cmdExport_Click", e);
    }
    return r;
}

}  // namespace lapforge
