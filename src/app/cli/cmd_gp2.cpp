// SPDX-License-Identifier: GPL-3.0-or-later
// lapforge-cli detect, import, quick-export, quick-import: the GP2 folder and
// its release, reading the installed season back, and the settings tab's
// two quick buttons.

#include "app/cli/cli.h"
#include "app/cli/cli_session.h"
#include "app/cli/json_output.h"
#include "gp2/gp2_import_presenter.h"
#include "gp2/gp2_release_presenter.h"
#include "gp2/quick_settings.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "trackfile/track_info.h"

#include <algorithm>
#include <iterator>
#include <system_error>

namespace lapforge::cli {
namespace {
namespace fs = std::filesystem;

constexpr const char* kDetectDetails =
    "Prints the language release of the GP2 installation's gp2.exe (--gp2, else\n"
    "the stored GP2 folder) as its number and name, e.g. \"1 American\".\n";

constexpr const char* kImportDetails =
    "Reads the season installed in GP2 into the season file SEASON (made from the\n"
    "template when it does not exist) and saves it.  The kinds default to\n"
    "--names --laps --length --ware --points.\n";

// The kinds of data an import reads, as options.
struct ImportKind {
    const char* option;
    // Member pointer to the ImportOptions flag this option turns on; runImport sets every kind
    // through it, and importOptions builds the help from the same table, so one entry here adds
    // both the option and its effect.
    bool ImportOptions::*member;
    const char* help;
};
const ImportKind kImportKinds[] = {
    {"--names", &ImportOptions::trackNames,
     "track names, countries, adjectives; the slots get GP2's circuits (or the files gp2lap.cfg names)"},
    {"--laps", &ImportOptions::lapData, "number of laps"},
    {"--length", &ImportOptions::trackLength, "track length"},
    {"--ware", &ImportOptions::tyreWear, "tyre wear"},
    {"--points", &ImportOptions::points, "points table"},
    {"--times", &ImportOptions::lapTimes, "lap records (from f1gstate.sav)"},
    {"--settings", &ImportOptions::gp2Settings, "game and player car settings"},
};

constexpr const char* kQuickExportDetails =
    "Writes the game and player car settings of SEASON into GP2 (gp2.exe, and\n"
    "the quick race length into f1gstate.sav, whose checksum lfcheck then fixes;\n"
    "without lfcheck.exe in GP2Utils a warning says the checksum was left alone).\n"
    "A copy of the files about to change is kept as a restore point (see restore).\n";

constexpr const char* kQuickImportDetails = "Reads GP2's game and player car settings into the season file SEASON.\n";

// The GP2 folder must be known and its gp2.exe one of the seven releases;
// otherwise message 107 and false.
bool detect(Invocation& inv, CliSession& session, int& status) {
    AppContext& ctx = session.ctx();
    // An unknown or unusable GP2 folder is reported with the session's own text before the release
    // is looked at; status carries the failure code back to the caller.
    if (const std::string problem = session.gp2FolderProblem(); !problem.empty()) {
        status = failure(inv, problem);
        return false;
    }
    if (!DetectGP2Release(ctx)) {
        // Said of the file it is about: a folder without gp2.exe holds no GP2
        // at all, and an unknown gp2.exe is named.
        const fs::path exe = gp2ExePath(ctx.gp2Folder);
        std::error_code ec;
        // An empty path from gp2ExePath counts as a missing gp2.exe; ec keeps a filesystem error
        // from throwing, and such an error also reads as no gp2.exe.
        if (exe.empty() || !fs::exists(exe, ec)) {
            status = failure(inv, ctx.gp2Folder.string() + " holds no GP2 installation: there is no gp2.exe in it");
        } else {
            status = failure(inv, exe.string() + ": " + kMsgReleaseNotFound);
        }
        return false;
    }
    return true;
}

// A GP2 folder named relative to the current folder becomes a full path, so
// that the circuit paths an import writes and the stored "GP2Path" stay valid
// wherever the season is opened later.
void makeGp2FolderFull(AppContext& ctx) {
    // An empty folder is left empty rather than becoming the current folder, and an absolute one
    // is kept as it is.
    if (ctx.gp2Folder.empty() || ctx.gp2Folder.is_absolute()) return;
    std::error_code ec;
    const fs::path full = fs::absolute(ctx.gp2Folder, ec);
    // If absolute fails the relative folder stays unchanged. lexically_normal drops "." and ".."
    // parts first: "../GP2/./" under /home/u/x becomes "/home/u/GP2/" before normalizeGp2Folder
    // sees it.
    if (!ec) ctx.gp2Folder = normalizeGp2Folder(full.lexically_normal().string());
}

std::string trimmedLabel(int release) {
    std::string label = releaseLabel(release);
    // Blanks on both sides of the label are cut, so "  American " gives "American"; an empty or
    // all-blank label gives "" because begin is npos.
    auto begin = label.find_first_not_of(' ');
    auto end = label.find_last_not_of(' ');
    return begin == std::string::npos ? "" : label.substr(begin, end - begin + 1);
}

void warnLoadProblem(Invocation& inv, const std::optional<BadSetting>& problem) {
    if (problem) warning(inv, terminalText(problem->message()));
}

int runDetect(Invocation& inv, const Arguments& args) {
    int status = kOk;
    // With --store the folder is first stored as the GP2 folder, then checked by detect below, so
    // a stored folder is always the one whose release is printed.
    const bool store = args.has("--store");
    try {
        CliSession session(inv);
        AppContext& ctx = session.ctx();
        // Made full before any storing, so a folder given relative to the current folder is kept
        // as an absolute path.
        makeGp2FolderFull(ctx);
        if (store && !ctx.gp2Folder.empty()) {
            // SetGP2Dir as the menu runs it, with the folder already chosen.
            session.prompter().answerFolder(kSelectGp2Title, ctx.gp2Folder);
            session.prompter().answer(kMsgGp2ExeNotFound, Answer::Cancel);
            if (SetGP2Dir(ctx, true) != SetDirResult::Stored)
                return failure(inv, std::string(kMsgGp2ExeNotFound) + ": " + ctx.gp2Folder.string());
            // SetGP2Dir can report Stored while the settings store failed to write; that write
            // error still ends the command as a failure.
            if (const std::string& why = ctx.store.writeError(); !why.empty()) return failure(inv, why);
        }
        if (!detect(inv, session, status)) return status;
        if (args.has("--json")) {
            Json record;
            record["release"] = ctx.gp2Release;
            record["name"] = trimmedLabel(ctx.gp2Release);
            record["folder"] = ctx.gp2Folder.string();
            record["stored"] = store;
            printJson(inv.out, record);
            return kOk;
        }
        inv.out << ctx.gp2Release << " " << trimmedLabel(ctx.gp2Release) << "\n";
        if (store) inv.out << "GP2 folder: " << ctx.gp2Folder.string() << "\n";
        return kOk;
    } catch (const Unanswered& e) {
        return failure(inv, e.what());
    } catch (const Error& e) {
        return failure(inv, terminalText(e.description()));
    }
}

int runImport(Invocation& inv, const Arguments& args) {
    ImportOptions options;
    const bool all = args.has("--all");
    // With no kind option and no --all, options keeps its defaults, which the help text gives as
    // names, laps, length, ware and points. Naming any kind switches every unnamed one off:
    // "--laps" alone imports only the number of laps.
    const bool anyKind = all || std::any_of(std::begin(kImportKinds), std::end(kImportKinds),
                                            [&](const ImportKind& k) { return args.has(k.option); });
    if (anyKind) {
        for (const ImportKind& k : kImportKinds) options.*k.member = all || args.has(k.option);
    }
    std::optional<fs::path> tracksTo;
    // --tracks-to is checked before a session opens: it needs trackNames, set by default, by
    // --names or by --all, and an existing directory.
    if (const std::string* t = args.value("--tracks-to")) {
        if (!options.trackNames) return usageError(inv, "import: --tracks-to needs --names");
        tracksTo = fs::path(*t);
        std::error_code ec;
        if (!fs::is_directory(*tracksTo, ec)) return failure(inv, "Folder not found: " + tracksTo->string());
    }
    const fs::path season = args.operands[0];

    try {
        CliSession session(inv);
        AppContext& ctx = session.ctx();
        if (const std::string problem = session.gp2FolderProblem(); !problem.empty()) return failure(inv, problem);
        makeGp2FolderFull(ctx);
        std::error_code ec;
        // A directory named as SEASON is refused; any other path that is not a regular file,
        // including a missing one, gets a new season from the template.
        if (fs::is_directory(season, ec)) return failure(inv, fileProblem(season));
        const bool exists = fs::is_regular_file(season, ec);
        SeasonDocument& doc = exists ? session.openSeason(season) : session.newSeason();

        options.isTrackFile = IsGP2TrackFile;
        ImportResult r = ImportGP2(ctx, doc, options);
        // An unrecognised release shows the prompter's release message instead of a failure text
        // and ends with kFailed.
        if (r.status == ImportStatus::ReleaseNotRecognised) {
            showReleaseNotFound(ctx.prompter);
            return kFailed;
        }
        // The error box went to standard error through the prompter.
        if (r.status == ImportStatus::Failed) return failure(inv, "nothing was saved to " + season.string());
        for (const std::string& w : r.warnings) inv.err << "warning: " << terminalText(w) << "\n";
        warnLoadProblem(inv, r.loadProblem);

        // The import leaves the season untitled; here it is saved to SEASON.
        doc.SeasonPath = season.string();
        doc.SeasonTitle = season.filename().string();
        // With copied circuits and --tracks-to, answers are prepared for the copy that saving
        // performs: OK to the imported-data notice, DIR as the track folder, and No to replacing,
        // so files already in DIR stay. Without --tracks-to ImportedTracks is cleared and the
        // slots keep naming files in the GP2 folder.
        if (doc.ImportedTracks && tracksTo) {
            session.prompter().answer("You have imported data in this file", Answer::OK);
            session.prompter().answerFolder("Select Track Directory", *tracksTo);
            // Files already in DIR are kept; the slots concerned are named.
            session.prompter().answer("already exists. Do you want to replace it?", Answer::No);
        } else if (doc.ImportedTracks) {
            doc.ImportedTracks = false;
        }
        // Read before saving, since the message after the save depends on whether circuits were
        // copied.
        const bool copiedTracks = doc.ImportedTracks;
        session.saveSeason();
        inv.out << "imported GP2 " << trimmedLabel(ctx.gp2Release) << " into " << season.string() << "\n";
        if (copiedTracks) {
            inv.out << "copied the circuit files to " << tracksTo->string() << "\n";
        } else if (options.trackNames) {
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

int runQuick(Invocation& inv, const Arguments& args, bool exporting) {
    int status = kOk;
    const bool startBatch = !args.has("--no-run");
    const fs::path season = args.operands[0];
    std::error_code ec;
    // A season that is not a usable file ends the command before a session opens, so the quick
    // commands never create a season file.
    if (const std::string problem = fileProblem(season); !problem.empty()) return failure(inv, problem);

    try {
        CliSession session(inv);
        SeasonDocument& doc = session.openSeason(season);
        // A problem in loading the season is only a warning; the command goes on with what was
        // read.
        warnLoadProblem(inv, session.loadProblem());
        if (!detect(inv, session, status)) return status;
        AppContext& ctx = session.ctx();
        if (exporting) {
            // Only a changed f1gstate.sav needs its checksum repaired.
            if (const fs::path sav = gameStatePath(ctx.gp2Folder); !sav.empty()) {
                // Without --yes a missing lfcheck.exe stops the export before anything is written;
                // with --yes it continues and f1gstate.sav is written with its checksum left
                // unrepaired, as the option's help says.
                const std::string missing = session.missingLfcheck(ctx.gp2Folder, sav, args.has("--yes"));
                if (!missing.empty() && !args.has("--yes")) return failure(inv, missing);
            }
            QuickExportResult r = QuickExportSettings(ctx, doc, startBatch);
            for (const std::string& w : r.warnings) warning(inv, terminalText(w));
            inv.out << "wrote the settings into " << gp2ExePath(ctx.gp2Folder).string() << "\n";
            if (r.quickRaceWritten)
                inv.out << "wrote the quick race length into " << gameStatePath(ctx.gp2Folder).string() << "\n";
            if (!r.restorePoint.empty()) inv.out << "restore point " << r.restorePoint << "\n";
            // The batch file is named either as started or, with --no-run, as not started; a batch
            // file left unstarted for another reason prints no line here.
            if (r.checksumStarted) inv.out << "started " << r.batchFile.string() << "\n";
            else if (!r.batchFile.empty() && !startBatch) inv.out << "not started: " << r.batchFile.string() << "\n";
            return kOk;
        }
        // A problem in reading the settings is only a warning: the season is saved whatever it
        // holds.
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

// The kinds keep their table order in the help and take no argument, followed by --all and
// --tracks-to DIR.
std::vector<OptionDef> importOptions() {
    std::vector<OptionDef> options;
    for (const ImportKind& k : kImportKinds) options.push_back({k.option, "", k.help});
    options.push_back({"--all", "", "all of the kinds above"});
    options.push_back({"--tracks-to", "DIR",
                       "with --names: copy GP2's circuit files into DIR, named after the tracks, and use those "
                       "copies (without it the slots name the circuit files inside the GP2 folder)"});
    return options;
}

// The single SEASON operand shared by import, quick-export and quick-import; their runs read it as
// operands[0].
const OperandDef kSeason{"SEASON", "the season file"};

const Registrar detectRegistrar{
    Command{"detect",
            "show the GP2 version of the GP2 folder",
            kDetectDetails,
            {{"--store", "", "also keep the folder as the GP2 folder of later calls (it must hold gp2.exe)"},
             jsonOption("release (number), name, folder, stored (true with --store)")},
            {},
            runDetect,
            {}}};
const Registrar importRegistrar{Command{"import",
                                        "read the season installed in GP2 into a season file",
                                        kImportDetails,
                                        importOptions(),
                                        {kSeason},
                                        runImport,
                                        {}}};
// Both quick commands share runQuick; the last argument picks export (true) or import (false).
const Registrar quickExportRegistrar{
    Command{"quick-export",
            "write a season's game settings into GP2",
            kQuickExportDetails,
            {{"--no-run", "", "write Export.bat but do not start it"},
             {"--yes", "", "write f1gstate.sav also when lfcheck.exe is missing (its checksum is then not repaired)"}},
            {kSeason},
            [](Invocation& inv, const Arguments& args) { return runQuick(inv, args, true); },
            {}}};
const Registrar quickImportRegistrar{
    Command{"quick-import",
            "read GP2's game settings into a season file",
            kQuickImportDetails,
            {},
            {kSeason},
            [](Invocation& inv, const Arguments& args) { return runQuick(inv, args, false); },
            {}}};

}  // namespace
}  // namespace lapforge::cli
