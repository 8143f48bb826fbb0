// SPDX-License-Identifier: GPL-3.0-or-later
// lapforge-cli export: writes a season into the GP2 installation.

#include "app/cli/cli.h"
#include "app/cli/cli_session.h"
#include "gp2/gp2_export_presenter.h"
#include "platform/cp1252.h"
#include "platform/dos_path.h"
#include "platform/error.h"
#include "platform/files.h"
#include "season/season_check.h"
#include "trackfile/track_info.h"

#include <algorithm>
#include <array>
#include <optional>
#include <system_error>

namespace lapforge::cli {
namespace {
namespace fs = std::filesystem;

constexpr const char* kDetails =
    "Writes the season file SEASON into the GP2 installation (--gp2, else the\n"
    "stored GP2 folder).  Everything is checked first; when a check fails,\n"
    "nothing is written.  The kinds default to --track --names --laps --length.\n"
    "Before the first byte of GP2 changes, a copy of every file about to change\n"
    "is kept as a restore point (see restore).  With --gp2lap the track files go\n"
    "into GP2Lap's gp2lap.cfg (those outside the GP2 folder or without 8.3 names\n"
    "copied into its folder LFTRACKS) and GP2's circuit files stay as they are.\n";

// The kinds of data, as options, with the box of the export dialog each ticks.
struct Kind {
    const char* option;
    bool ExportOptions::*member;
    const char* help;
};
const Kind kKinds[] = {
    {"--track", &ExportOptions::trackFiles, "copy each slot's track file over GP2's circuit file"},
    {"--names", &ExportOptions::trackNames, "track names, countries and adjectives"},
    {"--laps", &ExportOptions::lapData, "number of laps"},
    {"--length", &ExportOptions::trackLength, "track length"},
    {"--ware", &ExportOptions::tyreWear, "tyre wear"},
    {"--times", &ExportOptions::lapTimes, "lap records (into f1gstate.sav)"},
    {"--pictures", &ExportOptions::menuPictures, "menu pictures (through gp2hipic.exe)"},
    {"--points", &ExportOptions::points, "points table"},
    {"--settings", &ExportOptions::gp2Settings, "game and player car settings"},
    {"--gp2edit", &ExportOptions::gp2EditFile, "run the season's GP2Edit patch file"},
};

// The slots of "1,3,16"; nullopt when the list is not valid.
std::optional<std::array<bool, 16>> parseSlots(const std::string& list) {
    std::array<bool, 16> slots{};
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (item.empty() || item.size() > 2 || item.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        int n = std::stoi(item);
        if (n < 1 || n > 16) return std::nullopt;
        slots[static_cast<std::size_t>(n - 1)] = true;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return slots;
}

int runExport(Invocation& inv, const Arguments& args) {
    ExportOptions options;
    const bool all = args.has("--all");
    const bool anyKind = all || std::any_of(std::begin(kKinds), std::end(kKinds),
                                            [&](const Kind& k) { return args.has(k.option); });
    if (anyKind) {
        for (const Kind& k : kKinds) options.*k.member = all || args.has(k.option);
    }
    if (const std::string* list = args.value("--slots")) {
        auto slots = parseSlots(*list);
        if (!slots) return usageError(inv, "export: --slots takes slot numbers 1..16 separated by commas");
        options.tracks = *slots;
    }
    if (args.has("--gp2lap")) {
        // The track set takes the place of the circuit copies.
        options.gp2LapTrackSet = true;
        options.trackFiles = true;
    } else if (args.has("--no-catch-track-infos")) {
        return usageError(inv, "export: --no-catch-track-infos needs --gp2lap");
    }
    options.catchTrackInfos = !args.has("--no-catch-track-infos");
    options.startBatch = !args.has("--no-run");
    const bool yes = args.has("--yes");
    const std::vector<std::string>& operands = args.operands;
    const fs::path season = operands[0];
    std::error_code ec;
    if (const std::string problem = fileProblem(season); !problem.empty()) return failure(inv, problem);
    // An empty or unreadable season would export the template's defaults.
    try {
        if (readFileBytes(season).find_first_not_of(" \t\r\n") == std::string::npos) {
            return failure(inv, season.string() + " is empty: it holds no season. Nothing was exported to GP2.");
        }
        if (const std::string why = notASeason(season); !why.empty()) {
            return failure(inv, terminalText(why) + " Nothing was exported to GP2.");
        }
    } catch (const Error& e) {
        return failure(inv, "The season file " + season.string() + " cannot be read (" + terminalText(e.description()) +
                                "). Nothing was exported to GP2.");
    }

    try {
        CliSession session(inv);
        if (const std::string problem = session.gp2FolderProblem(); !problem.empty()) return failure(inv, problem);
        SeasonDocument& doc = session.openSeason(season);
        // The dialog's "GP2Edit File" box is enabled only with a patch file.
        if (options.gp2EditFile && !ActivateExportDialog(session.ctx(), doc).dosPathEnabled) {
            if (args.has("--gp2edit")) {
                return failure(inv, season.string() +
                                        " has no GP2Edit patch file attached, so --gp2edit has nothing to run.");
            }
            options.gp2EditFile = false;  // --all: there is nothing to run
        }
        // Each question has its own option: --yes is only for the utilities.
        if (yes) {
            session.prompter().answer(kGoOnWithout, Answer::Yes);
        } else {
            session.prompter().needsOption(kGoOnWithout, "--yes");
        }
        if (args.has("--copy-non-track")) {
            session.prompter().answer(kNotATrackCopyAnyway, Answer::Yes);
        } else {
            session.prompter().needsOption(kNotATrackCopyAnyway, "--copy-non-track");
        }
        options.isTrackFile = IsGP2TrackFile;
        // The DOS forms the export works out read each folder once.
        const DosListingScope listings;
        ExportResult r = ExportGP2(session.ctx(), doc, options);
        for (const std::string& w : r.warnings) warning(inv, terminalText(w));
        // The messages of a failed check, an unknown release and an error
        // were shown through the prompter already.
        if (r.status != ExportStatus::Exported) {
            if (r.status == ExportStatus::Stopped) inv.err << "lapforge-cli: " << terminalText(r.message) << "\n";
            return kFailed;
        }
        if (r.changedNothing) {
            inv.out << terminalText(r.message) << "\n";
            return kOk;
        }
        for (const fs::path& p : r.written) inv.out << "wrote " << p.string() << "\n";
        for (const std::string& note : r.notes) inv.out << terminalText(note) << "\n";
        if (!r.restorePoint.empty()) inv.out << "restore point " << r.restorePoint << "\n";
        if (!r.batchFile.empty()) {
            inv.out << (r.batchStarted       ? "started "
                        : options.startBatch ? "could not start "
                                             : "not started: ")
                    << r.batchFile.string() << "\n";
        }
        return kOk;
    } catch (const Unanswered& e) {
        return failure(inv, e.what());
    } catch (const Error& e) {
        return failure(inv, terminalText(e.description()));
    }
}

std::vector<OptionDef> exportOptions() {
    std::vector<OptionDef> options;
    for (const Kind& k : kKinds) options.push_back({k.option, "", k.help});
    options.push_back({"--all", "", "all of the kinds above"});
    options.push_back({"--gp2lap", "",
                       "the tracks as a track set for GP2Lap: named in gp2lap.cfg, GP2's circuit files left alone "
                       "(implies --track)"});
    options.push_back({"--no-catch-track-infos", "", "with --gp2lap: leave CatchTrackInfos in gp2lap.cfg alone"});
    options.push_back({"--slots", "LIST", "only these slots, e.g. --slots 1,3,16 (default: all sixteen)"});
    options.push_back({"--no-run", "", "write Export.bat but do not start it"});
    options.push_back({"--yes", "", "go on without lfcheck.exe or gp2hipic.exe when GP2Utils lacks them"});
    options.push_back({"--copy-non-track", "",
                       "copy a slot's file that is no GP2 track file over its circuit file all the same (each one "
                       "copied is named)"});
    return options;
}

const Registrar registrar{Command{"export",
                                  "write a season into the GP2 installation",
                                  kDetails,
                                  exportOptions(),
                                  {{"SEASON", "the season file"}},
                                  runExport,
                                  {}}};

}  // namespace
}  // namespace lapforge::cli
