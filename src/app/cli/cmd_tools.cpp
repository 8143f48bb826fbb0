// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "tools/tools_presenter.h"
#include "trackfile/track_messages.h"

#include <functional>
#include <optional>
#include <system_error>

namespace lapforge::cli {
namespace {
namespace fs = std::filesystem;

// Details text of random. RandomSeason does what it describes; this file only passes the answers
// and options on.
constexpr const char* kRandomDetails =
    "Fills the sixteen slots of the season file SEASON with sixteen different\n"
    "track files (*.dat) drawn at random from FOLDER (16 or more needed) and\n"
    "saves the season.  Each track is read like a dropped track: its name,\n"
    "country, laps, length, tyre wear and lap records go into its slot, the\n"
    "record drivers, teams and dates are emptied, the menu pictures stay.\n"
    "A file that is not a GP2 track file leaves its slot as it was.\n";

// Details text of convert; RecogniseOldFile and ConvertFile do the work it describes.
constexpr const char* kConvertDetails =
    "Converts a season of versions 1.0/1.1 (14288 bytes) or 1.2 (9826 bytes)\n"
    "or a WinTrackMan 1.5 season (14336 bytes) into a new season file made from\n"
    "the template Mall.lda, and appends a lap-time database database.tdb of\n"
    "version 1.3 to the lap-time database Time.lda of the application folder.\n";

using Parsed = Arguments;

// Runs f and turns an Error it throws into a failure exit. f returns the exit code itself, so
// early returns inside it still count.
template <typename F>
int guarded(Invocation& inv, F&& f) {
    try {
        return f();
    } catch (const Error& e) {
        return failure(inv, terminalText(e.description()));
    }
}

// ---- random ----------------------------------------------------------------

int runRandom(Invocation& inv, const Parsed& p) {
    // Checks SEASON and FOLDER before any session. It then answers the prompts RandomSeason may
    // raise, draws, reports the skipped files and saves only when a draw was made. The slot table
    // goes to standard output, and problems go to standard error.
    const bool addInfo = p.has("--add-gp2info");
    const fs::path season = p.operands[0];
    if (const std::string problem = fileProblem(season); !problem.empty()) return failure(inv, problem);
    std::error_code ec;
    // The error_code form treats a FOLDER that cannot be queried as not a directory.
    if (!fs::is_directory(p.operands[1], ec)) return failure(inv, "Path not found: " + p.operands[1]);
    // The slots keep full paths, as the file browser gives them.
    const fs::path folder = fs::absolute(p.operands[1], ec).lexically_normal();

    return guarded(inv, [&] {
        CliSession session(inv);
        // The answers are set on the prompter before RandomSeason runs, because it asks these
        // questions while drawing.
        session.prompter().answer("Do you want to add GP2Info to this Track File?", addInfo ? Answer::Yes : Answer::No);
        // A block whose checksum needs lfcheck.exe is only added without it with --yes.
        if (p.has("--yes")) {
            session.prompter().answer(kGoOnWithout, Answer::Yes);
        } else {
            // Without --yes the question is tied to the --yes option instead of being answered.
            session.prompter().needsOption(kGoOnWithout, "--yes");
        }
        // Said below with the file it is about.
        session.prompter().answer(kMsgNotATrackFile, Answer::OK);
        SeasonDocument& doc = session.openSeason(season);
        const RandomSeasonResult result = RandomSeason(session.ctx(), doc, folder);
        for (const fs::path& skipped : result.skipped)
            inv.err << "lapforge-cli: " << skipped.string() << " is not a GP2 track file: left out\n";
        // When nothing was drawn, saveSeason is never reached, so the season file is untouched.
        if (!result.drawn) return kFailed;  // the message said why; nothing was saved
        session.saveSeason();
        for (const RandomDraw& d : result.draws) {
            std::string n = std::to_string(d.slot);
            // The slot number is right-aligned in four columns, so slot 7 gets three blanks.
            inv.out << std::string(4 - n.size(), ' ') << n << "  " << d.path.string();
            if (!d.written) inv.out << "  (not a GP2 track file: the slot keeps its track)";
            inv.out << "\n";
            // A draw that was not written is noted in the table and also reported on standard
            // error with the message's own text.
            if (!d.written) inv.err << "lapforge-cli: " << d.path.string() << ": " << kMsgNotATrackFile << "\n";
        }
        return kOk;
    });
}

// ---- points ----------------------------------------------------------------

// A box of the point editor takes up to two digits; an empty box counts 0.
bool isPointText(const std::string& text) {
    // An empty text passes and counts as 0. For example, "07" passes, while "100", "-1" and " 5"
    // fail.
    if (text.size() > 2) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Each line is a label padded or cut to six characters and the value right-aligned in two.
// Trailing blanks are removed, so an empty box prints the label alone.
int runPointsShow(Invocation& inv, const Parsed& p) {
    const fs::path season = p.operands[0];
    if (const std::string problem = fileProblem(season); !problem.empty()) return failure(inv, problem);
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

// The shared load, change, store and save sequence of set and preset. fill also gets the document
// because ApplyPointPreset needs it. Nothing is saved if an Error is thrown before saveSeason.
int storePoints(Invocation& inv, const fs::path& season,
                const std::function<void(PointFields&, SeasonDocument&)>& fill) {
    if (const std::string problem = fileProblem(season); !problem.empty()) return failure(inv, problem);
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

// All values are checked before the season is opened. Operand 0 is SEASON, so the index i is also
// the finishing position named in the message.
int runPointsSet(Invocation& inv, const Parsed& p) {
    for (std::size_t i = 1; i < p.operands.size(); ++i) {
        if (!isPointText(p.operands[i])) {
            return usageError(inv, "points set: the points of position " + std::to_string(i) +
                                       " must be a number from 0 to 99: '" + p.operands[i] + "'");
        }
    }
    return storePoints(inv, p.operands[0], [&](PointFields& fields, SeasonDocument&) {
        // Box i takes operand i + 1, one past SEASON.
        for (std::size_t i = 0; i < fields.txtPoint.size(); ++i) fields.txtPoint[i] = p.operands[i + 1];
    });
}

int runPointsPreset(Invocation& inv, const Parsed& p) {
    PointPreset preset;
    // Preset names are matched exactly, so "F1" is refused as unknown.
    if (p.operands[1] == "f1") preset = PointPreset::Formula1;
    else if (p.operands[1] == "cart") preset = PointPreset::Cart;
    else return usageError(inv, "points preset: unknown preset '" + p.operands[1] + "' (f1 or cart)");
    return storePoints(inv, p.operands[0],
                       [&](PointFields& fields, SeasonDocument& doc) { ApplyPointPreset(preset, fields, doc); });
}

// ---- convert ---------------------------------------------------------------

const char* kindText(OldFileKind kind) {
    // Unknown and any value outside the listed cases both fall through to "unknown file".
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

int runConvert(Invocation& inv, const Parsed& p) {
    std::optional<fs::path> output;
    if (const std::string* o = p.value("--output")) output = fs::path(*o);
    const std::vector<std::string>& operands = p.operands;
    const fs::path input = operands[0];
    if (const std::string problem = fileProblem(input); !problem.empty()) return failure(inv, problem);

    return guarded(inv, [&] {
        // The kind is found from the file itself. A file of the present version gets its own
        // message instead of the generic one.
        const OldFileKind kind = RecogniseOldFile(input);
        if (!isConvertible(kind)) {
            return failure(inv, input.string() + " cannot be converted: " +
                                    (kind == OldFileKind::Season14 ? "it is already a season file of this version."
                                                                   : "it is no file the converter knows."));
        }
        // A lap-time database is appended to Time.lda, so an output file makes no sense and is a
        // usage error.
        if (kind == OldFileKind::LapDatabase13 && output) {
            return usageError(inv, "convert: --output is not used for a lap-time database; its times go to Time.lda");
        }
        CliSession session(inv);
        // Said on standard output below.
        session.prompter().answer(" added to the lap-time database ", Answer::OK);
        // Without --output the target is the path ProposeOutputPath derives from the input and its
        // kind.
        const ConvertResult r = ConvertFile(session.ctx(), input, output ? *output : ProposeOutputPath(input, kind));
        // For a database the converter's message is printed. For a season a line names the kind,
        // the input and the file written.
        if (kind == OldFileKind::LapDatabase13) {
            inv.out << r.message << "\n";
        } else {
            inv.out << "Converted the " << kindText(kind) << " " << input.string() << " into " << r.output.string()
                    << "\n";
        }
        return kOk;
    });
}

const OperandDef kSeason{"SEASON", "the season file"};

const Registrar randomRegistrar{
    Command{"random",
            "fill a season with sixteen track files drawn at random",
            kRandomDetails,
            {{"--add-gp2info", "",
              "add a #GP2INFO block to a drawn track file that has none (without it such files are "
              "used as they are)"},
             {"--yes", "", "with --add-gp2info: add blocks also where lfcheck.exe would be needed and is missing"}},
            {kSeason, {"FOLDER", "the folder of track files"}},
            runRandom,
            {}}};
// The points group has no handler and works only through show, set and preset.
const Registrar pointsRegistrar{
    Command{"points",
            "show and set the points table of a season",
            "",
            {},
            {},
            nullptr,
            {
                {"show", "print the points of finishing positions 1 to 26", "", {}, {kSeason}, runPointsShow, {}},
                {"set",
                 "store the 26 points (each 0 to 99) and save the season",
                 "",
                 {},
                 {kSeason, {"POINTS", "the points of positions 1 to 26", 26}},
                 runPointsSet,
                 {}},
                {"preset",
                 "store the Formula 1 (10 6 4 3 2 1) or Cart (20 16 14 12 10 8 6 5 4 3 2 1) table and save the season",
                 "",
                 {},
                 {kSeason, {"PRESET", "f1 or cart"}},
                 runPointsPreset,
                 {}},
            }}};
// The one option of convert takes a FILE value that replaces the proposed output path.
const Registrar convertRegistrar{
    Command{"convert",
            "convert old season files and lap-time databases",
            kConvertDetails,
            {{"--output", "FILE",
              "the new season file (replaced when it exists); by default lf14<INPUT's name> beside "
              "INPUT, for WinTrackMan <name>.lfs"}},
            {{"INPUT", "the old file"}},
            runConvert,
            {}}};

}  // namespace
}  // namespace lapforge::cli
