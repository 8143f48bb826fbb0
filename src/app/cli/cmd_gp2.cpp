// lapforge-cli detect, import, quick-export, quick-import: the GP2 folder and
// its release, reading the installed season back, and the settings tab's
// two quick buttons.

#include "app/cli/cli.h"
#include "app/cli/cli_session.h"
#include "gp2/gp2_import.h"
#include "gp2/gp2_release.h"
#include "gp2/quick_settings.h"
#include "platform/cp1252.h"
#include "platform/error.h"

#include <algorithm>
#include <map>
#include <system_error>

namespace lapforge::cli {
namespace {
namespace fs = std::filesystem;

constexpr const char* kDetectUsage =
    "Usage: lapforge-cli [--gp2 DIR] detect [--store]\n"
    "\n"
    "Prints the language release of the GP2 installation's gp2.exe (--gp2, else\n"
    "the stored GP2 folder) as its number and name, e.g. \"1 American\".\n"
    "\n"
    "  --store  also keep the folder as the GP2 folder of later calls (it must\n"
    "           hold gp2.exe)\n";

constexpr const char* kImportUsage =
    "Usage: lapforge-cli [--gp2 DIR] import SEASON [KINDS] [--tracks-to DIR]\n"
    "\n"
    "Reads the season installed in GP2 into the season file SEASON (made from the\n"
    "template when it does not exist) and saves it.\n"
    "\n"
    "KINDS (default: --names --laps --length --ware --points):\n"
    "  --names     track names, countries, adjectives; the slots get GP2's circuits\n"
    "  --laps      number of laps\n"
    "  --length    track length\n"
    "  --ware      tyre wear\n"
    "  --points    points table\n"
    "  --times     lap records (from f1gstate.sav)\n"
    "  --settings  game and player car settings\n"
    "  --all       all of the above\n"
    "\n"
    "  --tracks-to DIR  with --names: copy GP2's circuit files into DIR, named\n"
    "                   after the tracks, and use those copies.  Without it the\n"
    "                   slots name the circuit files inside the GP2 folder.\n";

constexpr const char* kQuickExportUsage =
    "Usage: lapforge-cli [--gp2 DIR] quick-export SEASON [--no-run]\n"
    "\n"
    "Writes the game and player car settings of SEASON into GP2 (gp2.exe, and\n"
    "the quick race length into f1gstate.sav, whose checksum lfcheck then fixes;\n"
    "without lfcheck.exe in GP2Utils a warning says the checksum was left alone).\n"
    "A copy of the files about to change is kept as a restore point (see restore).\n"
    "\n"
    "  --no-run  write Export.bat but do not start it\n";

constexpr const char* kQuickImportUsage =
    "Usage: lapforge-cli [--gp2 DIR] quick-import SEASON\n"
    "\n"
    "Reads GP2's game and player car settings into the season file SEASON.\n";

// The operands and options of a command; "--" ends the options.
struct Args {
    std::vector<std::string> operands;
    std::vector<std::string> options;
    std::map<std::string, std::string> values;  // options with a value
};

std::optional<Args> split(Invocation& inv, const std::vector<std::string>& withValue, int& status) {
    Args a;
    bool optionsDone = false;
    for (std::size_t i = 0; i < inv.args.size(); ++i) {
        const std::string& arg = inv.args[i];
        if (optionsDone || arg.size() < 2 || arg[0] != '-') {
            a.operands.push_back(arg);
        } else if (arg == "--") {
            optionsDone = true;
        } else if (std::find(withValue.begin(), withValue.end(), arg) != withValue.end()) {
            if (i + 1 >= inv.args.size()) {
                status = usageError(inv, arg + " needs a value");
                return std::nullopt;
            }
            a.values[arg] = inv.args[++i];
        } else {
            a.options.push_back(arg);
        }
    }
    return a;
}

// The GP2 folder must be known and its gp2.exe one of the seven releases;
// otherwise message 107 and false.
bool detect(Invocation& inv, CliSession& session, int& status) {
    AppContext& ctx = session.ctx();
    if (const std::string problem = session.gp2FolderProblem(); !problem.empty()) {
        status = failure(inv, problem);
        return false;
    }
    if (!DetectGP2Release(ctx)) {
        showReleaseNotFound(ctx.prompter);
        status = kFailed;
        return false;
    }
    return true;
}

// A GP2 folder named relative to the current folder becomes a full path, so
// that the circuit paths an import writes and the stored "GP2Path" stay valid
// wherever the season is opened later.
void makeGp2FolderFull(AppContext& ctx) {
    if (ctx.gp2Folder.empty() || ctx.gp2Folder.is_absolute()) return;
    std::error_code ec;
    const fs::path full = fs::absolute(ctx.gp2Folder, ec);
    if (!ec) ctx.gp2Folder = normalizeGp2Folder(full.lexically_normal().string());
}

std::string trimmedLabel(int release) {
    std::string label = releaseLabel(release);
    auto begin = label.find_first_not_of(' ');
    auto end = label.find_last_not_of(' ');
    return begin == std::string::npos ? "" : label.substr(begin, end - begin + 1);
}

void warnLoadProblem(Invocation& inv, const std::optional<BadSetting>& problem) {
    if (problem) inv.err << "warning: " << terminalText(problem->message()) << "\n";
}

int runDetect(Invocation& inv) {
    int status = kOk;
    auto args = split(inv, {}, status);
    if (!args) return status;
    bool store = false;
    for (const std::string& o : args->options) {
        if (o == "--store") store = true;
        else return usageError(inv, "detect: unknown option " + o);
    }
    if (!args->operands.empty()) return usageError(inv, "detect takes no operands");
    try {
        CliSession session(inv);
        AppContext& ctx = session.ctx();
        makeGp2FolderFull(ctx);
        if (store && !ctx.gp2Folder.empty()) {
            // SetGP2Dir as the menu runs it, with the folder already chosen.
            session.prompter().answerFolder(kSelectGp2Title, ctx.gp2Folder);
            session.prompter().answer(kMsgGp2ExeNotFound, Answer::Cancel);
            if (SetGP2Dir(ctx, true) != SetDirResult::Stored)
                return failure(inv, std::string(kMsgGp2ExeNotFound) + ": " + ctx.gp2Folder.string());
        }
        if (!detect(inv, session, status)) return status;
        inv.out << ctx.gp2Release << " " << trimmedLabel(ctx.gp2Release) << "\n";
        if (store) inv.out << "GP2 folder: " << ctx.gp2Folder.string() << "\n";
        return kOk;
    } catch (const Unanswered& e) {
        return failure(inv, e.what());
    } catch (const Error& e) {
        return failure(inv, terminalText(e.description()));
    }
}

int runImport(Invocation& inv) {
    const std::map<std::string, bool ImportOptions::*> kinds = {
        {"--names", &ImportOptions::chkTrackName}, {"--laps", &ImportOptions::chkLap},
        {"--length", &ImportOptions::chkTrackLength}, {"--ware", &ImportOptions::chkWare},
        {"--points", &ImportOptions::chkPoint},     {"--times", &ImportOptions::chkTime},
        {"--settings", &ImportOptions::chkSettings},
    };
    int status = kOk;
    auto args = split(inv, {"--tracks-to"}, status);
    if (!args) return status;
    ImportOptions options;
    ImportOptions chosen = ImportOptions::none();
    bool anyKind = false;
    for (const std::string& o : args->options) {
        if (auto k = kinds.find(o); k != kinds.end()) {
            chosen.*(k->second) = true;
            anyKind = true;
        } else if (o == "--all") {
            chosen = ImportOptions::all();
            anyKind = true;
        } else {
            return usageError(inv, "import: unknown option " + o);
        }
    }
    if (anyKind) options = chosen;
    if (args->operands.size() != 1) return usageError(inv, "import needs SEASON");
    std::optional<fs::path> tracksTo;
    if (auto t = args->values.find("--tracks-to"); t != args->values.end()) {
        if (!options.chkTrackName) return usageError(inv, "import: --tracks-to needs --names");
        tracksTo = fs::path(t->second);
        std::error_code ec;
        if (!fs::is_directory(*tracksTo, ec)) return failure(inv, "Folder not found: " + tracksTo->string());
    }
    const fs::path season = args->operands[0];

    try {
        CliSession session(inv);
        AppContext& ctx = session.ctx();
        if (const std::string problem = session.gp2FolderProblem(); !problem.empty()) return failure(inv, problem);
        makeGp2FolderFull(ctx);
        std::error_code ec;
        const bool exists = fs::is_regular_file(season, ec);
        SeasonDocument& doc = exists ? session.openSeason(season) : session.newSeason();

        ImportResult r = ImportGP2(ctx, doc, options);
        if (r.status == ImportStatus::ReleaseNotRecognised) {
            showReleaseNotFound(ctx.prompter);
            return kFailed;
        }
        // The error box went to standard error through the prompter.
        if (r.status == ImportStatus::Failed) return failure(inv, "nothing was saved to " + season.string());
        warnLoadProblem(inv, r.loadProblem);

        // The import leaves the season untitled; here it is saved to SEASON.
        doc.SeasonPath = season.string();
        doc.SeasonTitle = season.filename().string();
        if (doc.ImportedTracks && tracksTo) {
            session.prompter().answer("You have imported data in this file", Answer::OK);
            session.prompter().answerFolder("Select Track Directory", *tracksTo);
            // Files already in DIR are kept; the slots concerned are named.
            session.prompter().answer("already exists. Do you want to replace it?", Answer::No);
        } else if (doc.ImportedTracks) {
            doc.ImportedTracks = false;
        }
        const bool copiedTracks = doc.ImportedTracks;
        session.saveSeason();
        inv.out << "imported GP2 " << trimmedLabel(ctx.gp2Release) << " into " << season.string() << "\n";
        if (copiedTracks) {
            inv.out << "copied the circuit files to " << tracksTo->string() << "\n";
        } else if (options.chkTrackName) {
            inv.out << "the slots use the circuit files in " << ctx.gp2Folder.string()
                    << "; --tracks-to DIR copies them out\n";
        }
        return kOk;
    } catch (const Unanswered& e) {
        return failure(inv, e.what());
    } catch (const Error& e) {
        return failure(inv, terminalText(e.description()));
    }
}

int runQuick(Invocation& inv, bool exporting) {
    int status = kOk;
    auto args = split(inv, {}, status);
    if (!args) return status;
    const std::string name = exporting ? "quick-export" : "quick-import";
    bool startBatch = true;
    for (const std::string& option : args->options) {
        if (exporting && option == "--no-run") startBatch = false;
        else return usageError(inv, name + ": unknown option " + option);
    }
    if (args->operands.size() != 1) return usageError(inv, name + " needs SEASON");
    const fs::path season = args->operands[0];
    std::error_code ec;
    if (!fs::is_regular_file(season, ec)) return failure(inv, "File not found: " + season.string());

    try {
        CliSession session(inv);
        SeasonDocument& doc = session.openSeason(season);
        warnLoadProblem(inv, session.loadProblem());
        if (!detect(inv, session, status)) return status;
        AppContext& ctx = session.ctx();
        if (exporting) {
            QuickExportResult r = QuickExportSettings(ctx, doc, startBatch);
            for (const std::string& w : r.warnings) inv.err << "warning: " << terminalText(w) << "\n";
            inv.out << "wrote the settings into " << gp2ExePath(ctx.gp2Folder).string() << "\n";
            if (r.quickRaceWritten) inv.out << "wrote the quick race length into " << gameStatePath(ctx.gp2Folder).string() << "\n";
            if (!r.restorePoint.empty()) inv.out << "restore point " << r.restorePoint << "\n";
            if (r.checksumStarted) inv.out << "started " << r.batchFile.string() << "\n";
            else if (!r.batchFile.empty() && !startBatch) inv.out << "not started: " << r.batchFile.string() << "\n";
            return kOk;
        }
        warnLoadProblem(inv, QuickImportSettings(ctx, doc));
        session.saveSeason();
        inv.out << "imported the settings of GP2 " << trimmedLabel(ctx.gp2Release) << " into " << season.string()
                << "\n";
        return kOk;
    } catch (const Unanswered& e) {
        return failure(inv, e.what());
    } catch (const Error& e) {
        return failure(inv, terminalText(e.description()));
    }
}

const Registrar detectRegistrar{Command{"detect", "show the GP2 version of the GP2 folder", kDetectUsage, runDetect}};
const Registrar importRegistrar{
    Command{"import", "read the season installed in GP2 into a season file", kImportUsage, runImport}};
const Registrar quickExportRegistrar{Command{"quick-export", "write a season's game settings into GP2",
                                             kQuickExportUsage, [](Invocation& inv) { return runQuick(inv, true); }}};
const Registrar quickImportRegistrar{Command{"quick-import", "read GP2's game settings into a season file",
                                             kQuickImportUsage, [](Invocation& inv) { return runQuick(inv, false); }}};

}  // namespace
}  // namespace lapforge::cli
