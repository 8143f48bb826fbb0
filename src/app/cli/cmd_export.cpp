// lapforge-cli export: writes a season into the GP2 installation.

#include "app/cli/cli.h"
#include "app/cli/cli_session.h"
#include "gp2/gp2_export.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "trackfile/track_info.h"

#include <map>
#include <system_error>

namespace lapforge::cli {
namespace {
namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage: lapforge-cli [--gp2 DIR] export SEASON [KINDS] [--slots LIST] [--no-run] [--yes]\n"
    "\n"
    "Writes the season file SEASON into the GP2 installation (--gp2, else the\n"
    "stored GP2 folder).  Everything is checked first; when a check fails,\n"
    "nothing is written.\n"
    "\n"
    "KINDS (default: --track --names --laps --length):\n"
    "  --track     copy each slot's track file over GP2's circuit file\n"
    "  --names     track names, countries and adjectives\n"
    "  --laps      number of laps\n"
    "  --length    track length\n"
    "  --ware      tyre wear\n"
    "  --times     lap records (into f1gstate.sav)\n"
    "  --pictures  menu pictures (through gp2hipic.exe)\n"
    "  --points    points table\n"
    "  --settings  game and player car settings\n"
    "  --gp2edit   run the season's GP2Edit patch file\n"
    "  --all       all of the above\n"
    "\n"
    "  --slots LIST  only these slots, e.g. --slots 1,3,16 (default: all sixteen)\n"
    "  --no-run      write Export.bat but do not start it\n"
    "  --yes         go on without lfcheck.exe or gp2hipic.exe when GP2Utils lacks them,\n"
    "                and copy a slot's file that is no GP2 track file all the same\n"
    "\n"
    "Before the first byte of GP2 changes, a copy of every file about to change\n"
    "is kept as a restore point (see restore).\n";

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

int runExport(Invocation& inv) {
    const std::map<std::string, bool ExportOptions::*> kinds = {
        {"--track", &ExportOptions::chkTheTrack},      {"--names", &ExportOptions::chkTrackName},
        {"--laps", &ExportOptions::chkLap},            {"--length", &ExportOptions::chkTrackLength},
        {"--ware", &ExportOptions::chkWare},           {"--times", &ExportOptions::chkTimes},
        {"--pictures", &ExportOptions::chkPicture},    {"--points", &ExportOptions::chkPoint},
        {"--settings", &ExportOptions::chkSettings},   {"--gp2edit", &ExportOptions::chkDosPath},
    };
    ExportOptions options;
    ExportOptions chosen;
    for (const auto& [name, member] : kinds) chosen.*member = false;
    bool anyKind = false, yes = false;
    std::vector<std::string> operands;
    bool optionsDone = false;
    for (std::size_t i = 0; i < inv.args.size(); ++i) {
        const std::string& a = inv.args[i];
        if (optionsDone || a.size() < 2 || a[0] != '-') {
            operands.push_back(a);
        } else if (a == "--") {
            optionsDone = true;
        } else if (auto k = kinds.find(a); k != kinds.end()) {
            chosen.*(k->second) = true;
            anyKind = true;
        } else if (a == "--all") {
            for (const auto& [name, member] : kinds) chosen.*member = true;
            anyKind = true;
        } else if (a == "--slots") {
            if (i + 1 >= inv.args.size()) return usageError(inv, "export: --slots needs a list such as 1,3,16");
            auto slots = parseSlots(inv.args[++i]);
            if (!slots) return usageError(inv, "export: --slots takes slot numbers 1..16 separated by commas");
            options.chkTrack = *slots;
        } else if (a == "--no-run") {
            options.startBatch = false;
        } else if (a == "--yes") {
            yes = true;
        } else {
            return usageError(inv, "export: unknown option " + a);
        }
    }
    if (operands.size() != 1) return usageError(inv, "export needs SEASON");
    if (anyKind) {
        for (const auto& [name, member] : kinds) options.*member = chosen.*member;
    }
    const fs::path season = operands[0];
    std::error_code ec;
    if (!fs::is_regular_file(season, ec)) return failure(inv, "File not found: " + season.string());

    try {
        CliSession session(inv);
        if (const std::string problem = session.gp2FolderProblem(); !problem.empty()) return failure(inv, problem);
        SeasonDocument& doc = session.openSeason(season);
        if (yes) {
            session.prompter().answer(kGoOnWithout, Answer::Yes);
            session.prompter().answer(kNotATrackCopyAnyway, Answer::Yes);
        } else {
            session.prompter().needsOption(kGoOnWithout, "--yes");
            session.prompter().needsOption(kNotATrackCopyAnyway, "--yes");
        }
        options.isTrackFile = IsGP2TrackFile;
        ExportResult r = ExportGP2(session.ctx(), doc, options);
        for (const std::string& w : r.warnings) inv.err << "warning: " << terminalText(w) << "\n";
        // The messages of a failed check, an unknown release and an error
        // were shown through the prompter already.
        if (r.status != ExportStatus::Exported) {
            if (r.status == ExportStatus::Stopped) inv.err << "lapforge-cli: " << terminalText(r.message) << "\n";
            return kFailed;
        }
        for (const fs::path& p : r.written) inv.out << "wrote " << p.string() << "\n";
        if (!r.restorePoint.empty()) inv.out << "restore point " << r.restorePoint << "\n";
        if (!r.batchFile.empty()) {
            inv.out << (r.batchStarted ? "started " : options.startBatch ? "could not start " : "not started: ")
                    << r.batchFile.string() << "\n";
        }
        return kOk;
    } catch (const Unanswered& e) {
        return failure(inv, e.what());
    } catch (const Error& e) {
        return failure(inv, terminalText(e.description()));
    }
}

const Registrar registrar{Command{"export", "write a season into the GP2 installation", kUsage, runExport}};

}  // namespace
}  // namespace lapforge::cli
