// lapforge-cli random, points and convert: the Tools of the program and the
// file converter.

#include "app/cli/cli.h"
#include "app/cli/cli_session.h"
#include "gp2/batch_runner.h"
#include "laptimes/lap_time_database.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "tools/file_converter.h"
#include "tools/point_editor.h"
#include "tools/random_season.h"

#include <functional>
#include <optional>
#include <system_error>

namespace lapforge::cli {
namespace {
namespace fs = std::filesystem;

constexpr const char* kRandomUsage =
    "Usage: lapforge-cli random [--add-gp2info] [--yes] SEASON FOLDER\n"
    "\n"
    "Fills the sixteen slots of the season file SEASON with sixteen different\n"
    "track files (*.dat) drawn at random from FOLDER (16 or more needed) and\n"
    "saves the season.  Each track is read like a dropped track: its name,\n"
    "country, laps, length, tyre wear and lap records go into its slot, the\n"
    "record drivers, teams and dates are emptied, the menu pictures stay.\n"
    "A file that is not a GP2 track file leaves its slot as it was.\n"
    "\n"
    "  --add-gp2info  add a #GP2INFO block to a drawn track file that has none\n"
    "  --yes          add it even without lfcheck.exe (the checksum is then not repaired)\n"
    "                 (without it such files are used as they are)\n";

constexpr const char* kPointsUsage =
    "Usage: lapforge-cli points show SEASON\n"
    "       lapforge-cli points set SEASON P1 ... P26\n"
    "       lapforge-cli points preset SEASON f1|cart\n"
    "\n"
    "  show    prints the points of finishing positions 1 to 26\n"
    "  set     stores the 26 points (each 0 to 99) and saves the season\n"
    "  preset  stores the Formula 1 (10 6 4 3 2 1) or Cart (20 16 14 12 10 8\n"
    "          6 5 4 3 2 1) table and saves the season\n";

constexpr const char* kConvertUsage =
    "Usage: lapforge-cli convert INPUT [--output FILE]\n"
    "\n"
    "Converts a season of versions 1.0/1.1 (14288 bytes) or 1.2 (9826 bytes)\n"
    "or a WinTrackMan 1.5 season (14336 bytes) into a new season file made from\n"
    "the template Mall.lda, and appends a lap-time database database.tdb of\n"
    "version 1.3 to the lap-time database Time.lda of the application folder.\n"
    "\n"
    "  --output FILE  the new season file (replaced when it exists); by default\n"
    "                 lf14<INPUT's name> beside INPUT, for WinTrackMan <name>.lfs\n";

using Parsed = SplitArguments;

template <typename F>
int guarded(Invocation& inv, F&& f) {
    try {
        return f();
    } catch (const Error& e) {
        return failure(inv, terminalText(e.description()));
    }
}

// ---- random ----------------------------------------------------------------

int runRandom(Invocation& inv) {
    bool addInfo = false, yes = false;
    Parsed p = splitArguments(inv.args);
    for (const std::string& o : p.options) {
        if (o == "--add-gp2info") addInfo = true;
        else if (o == "--yes") yes = true;
        else return usageError(inv, "random: unknown option " + o);
    }
    if (p.operands.size() != 2) return usageError(inv, "random needs SEASON FOLDER");
    const fs::path season = p.operands[0];
    if (!isExistingFile(season)) return failure(inv, "File not found: " + season.string());
    std::error_code ec;
    if (!fs::is_directory(p.operands[1], ec)) return failure(inv, "Path not found: " + p.operands[1]);
    // The slots keep full paths, as the file browser gives them.
    const fs::path folder = fs::absolute(p.operands[1], ec).lexically_normal();

    return guarded(inv, [&] {
        CliSession session(inv);
        session.prompter().answer("Do you want to add GP2Info to this Track File?", addInfo ? Answer::Yes : Answer::No);
        if (yes) session.prompter().answer(kGoOnWithout, Answer::Yes);
        else session.prompter().needsOption(kGoOnWithout, "--yes");
        SeasonDocument& doc = session.openSeason(season);
        const RandomSeasonResult result = RandomSeason(session.ctx(), doc, folder);
        if (!result.drawn) return kFailed;  // the message said why; nothing was saved
        session.saveSeason();
        for (const RandomDraw& d : result.draws) {
            std::string n = std::to_string(d.slot);
            inv.out << std::string(4 - n.size(), ' ') << n << "  " << d.path.string();
            if (!d.written) inv.out << "  (not a GP2 track file: the slot keeps its track)";
            inv.out << "\n";
        }
        return kOk;
    });
}

// ---- points ----------------------------------------------------------------

// A box of the point editor takes up to two digits; an empty box counts 0.
bool isPointText(const std::string& text) {
    if (text.size() > 2) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

int runPointsShow(Invocation& inv, const Parsed& p) {
    if (p.operands.size() != 1) return usageError(inv, "points show needs SEASON");
    const fs::path season = p.operands[0];
    if (!isExistingFile(season)) return failure(inv, "File not found: " + season.string());
    return guarded(inv, [&] {
        CliSession session(inv);
        const PointFields fields = LoadPoints(session.ctx(), session.openSeason(season));
        for (std::size_t i = 0; i < fields.txtPoint.size(); ++i) {
            std::string label = pointLabels()[i];
            label.resize(6, ' ');
            std::string value = fields.txtPoint[i];
            if (value.size() < 2) value.insert(0, 2 - value.size(), ' ');
            std::string line = label + cp1252ToUtf8(value);
            line.erase(line.find_last_not_of(' ') + 1);
            inv.out << line << "\n";
        }
        return kOk;
    });
}

int storePoints(Invocation& inv, const fs::path& season, const std::function<void(PointFields&, SeasonDocument&)>& fill) {
    if (!isExistingFile(season)) return failure(inv, "File not found: " + season.string());
    return guarded(inv, [&] {
        CliSession session(inv);
        SeasonDocument& doc = session.openSeason(season);
        PointFields fields = LoadPoints(session.ctx(), doc);
        fill(fields, doc);
        StorePoints(session.ctx(), doc, fields);
        session.saveSeason();
        return kOk;
    });
}

int runPointsSet(Invocation& inv, const Parsed& p) {
    if (p.operands.size() != 27) return usageError(inv, "points set needs SEASON and 26 points");
    for (std::size_t i = 1; i < p.operands.size(); ++i) {
        if (!isPointText(p.operands[i])) {
            return usageError(inv, "points set: the points of position " + std::to_string(i) +
                                       " must be a number from 0 to 99: '" + p.operands[i] + "'");
        }
    }
    return storePoints(inv, p.operands[0], [&](PointFields& fields, SeasonDocument&) {
        for (std::size_t i = 0; i < fields.txtPoint.size(); ++i) fields.txtPoint[i] = p.operands[i + 1];
    });
}

int runPointsPreset(Invocation& inv, const Parsed& p) {
    if (p.operands.size() != 2) return usageError(inv, "points preset needs SEASON and f1 or cart");
    PointPreset preset;
    if (p.operands[1] == "f1") preset = PointPreset::Formula1;
    else if (p.operands[1] == "cart") preset = PointPreset::Cart;
    else return usageError(inv, "points preset: unknown preset '" + p.operands[1] + "' (f1 or cart)");
    return storePoints(inv, p.operands[0],
                       [&](PointFields& fields, SeasonDocument& doc) { ApplyPointPreset(preset, fields, doc); });
}

int runPoints(Invocation& inv) {
    if (inv.args.empty()) return usageError(inv, "points needs a subcommand: show, set or preset");
    const std::string sub = inv.args[0];
    Parsed p = splitArguments(std::vector<std::string>(inv.args.begin() + 1, inv.args.end()));
    if (!p.options.empty()) return usageError(inv, "points " + sub + ": unknown option " + p.options[0]);
    if (sub == "show") return runPointsShow(inv, p);
    if (sub == "set") return runPointsSet(inv, p);
    if (sub == "preset") return runPointsPreset(inv, p);
    return usageError(inv, "unknown points subcommand '" + sub + "'");
}

// ---- convert ---------------------------------------------------------------

const char* kindText(OldFileKind kind) {
    switch (kind) {
        case OldFileKind::WinTrackMan15: return "WinTrackMan 1.5 season";
        case OldFileKind::Season10: return "season of version 1.0/1.1";
        case OldFileKind::Season12: return "season of version 1.2";
        case OldFileKind::LapDatabase13: return "lap-time database of version 1.3";
        case OldFileKind::Season14: return "season file of the present version";
        case OldFileKind::Unknown: break;
    }
    return "unknown file";
}

int runConvert(Invocation& inv) {
    std::optional<fs::path> output;
    std::vector<std::string> operands;
    bool optionsDone = false;
    for (std::size_t i = 0; i < inv.args.size(); ++i) {
        const std::string& a = inv.args[i];
        if (!optionsDone && a == "--") {
            optionsDone = true;
        } else if (!optionsDone && a == "--output") {
            if (i + 1 >= inv.args.size()) return usageError(inv, "convert: --output needs a file");
            output = fs::path(inv.args[++i]);
        } else if (!optionsDone && a.size() > 1 && a[0] == '-') {
            return usageError(inv, "convert: unknown option " + a);
        } else {
            operands.push_back(a);
        }
    }
    if (operands.size() != 1) return usageError(inv, "convert needs INPUT");
    const fs::path input = operands[0];
    if (!isExistingFile(input)) return failure(inv, "File not found: " + input.string());

    return guarded(inv, [&] {
        const OldFileKind kind = RecogniseOldFile(input);
        if (!isConvertible(kind)) {
            return failure(inv, input.string() + " cannot be converted: " +
                                    (kind == OldFileKind::Season14 ? "it is already a season file of this version."
                                                                   : "it is no file the converter knows."));
        }
        if (kind == OldFileKind::LapDatabase13 && output) {
            return usageError(inv, "convert: --output is not used for a lap-time database; its times go to Time.lda");
        }
        CliSession session(inv);
        const char* added = "The times are now added to the new database file.";
        session.prompter().answer(added, Answer::OK);  // said on standard output below
        const ConvertResult r = ConvertFile(session.ctx(), input, output ? *output : ProposeOutputPath(input, kind));
        if (kind == OldFileKind::LapDatabase13) {
            inv.out << added << "\n"
                    << r.records << (r.records == 1 ? " record (" : " records (") << 2 * r.records
                    << " lap times) added to "
                    << timeDatabasePath(session.ctx().appFolder).string() << "\n";
        } else {
            inv.out << "Converted the " << kindText(kind) << " " << input.string() << " into " << r.output.string()
                    << "\n";
        }
        return kOk;
    });
}

const Registrar randomRegistrar{
    Command{"random", "fill a season with sixteen track files drawn at random", kRandomUsage, runRandom}};
const Registrar pointsRegistrar{Command{"points", "show and set the points table of a season", kPointsUsage, runPoints}};
const Registrar convertRegistrar{
    Command{"convert", "convert old season files and lap-time databases", kConvertUsage, runConvert}};

}  // namespace
}  // namespace lapforge::cli
