// lapforge-cli trackinfo, gp2info, ccsetup and jamcheck: what the program
// reads from and writes into GP2 track files.

#include "app/cli/cli.h"
#include "app/cli/cli_session.h"
#include "gp2/batch_runner.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "trackfile/cc_setup.h"
#include "trackfile/gp2info_writer.h"
#include "trackfile/jam_check.h"
#include "trackfile/track_info.h"
#include "trackfile/track_messages.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>

namespace lapforge::cli {
namespace {
namespace fs = std::filesystem;

constexpr const char* kTrackInfoUsage =
    "Usage: lapforge-cli trackinfo [--add-gp2info] [--yes] FILE...\n"
    "\n"
    "Reads each track file as the track file browser does: from its #GP2INFO\n"
    "block, else by the size of a known circuit, else by its end.  Prints for\n"
    "each file, in the order given, the twelve fields as \"Field: value\" lines\n"
    "(Name, Country, Year, Author, Laps, Tyre, LengthMeters, LapRecord,\n"
    "LapRecordQualify, Slot, Event, Desc; line breaks in Desc shown as \\n) and\n"
    "then \"Accepted: yes\" or \"Accepted: no\", which ends the file's lines.\n"
    "With several files each file's lines begin with \"File: PATH\".\n"
    "Status 1 when a file is not a GP2 track file or cannot be read.\n"
    "\n"
    "  --add-gp2info  give a track file without a block an empty #GP2INFO block\n"
    "  --yes          add it even without lfcheck.exe (the checksum is then not repaired)\n"
    "                 and repair its checksum (without it no file is changed)\n";

constexpr const char* kGP2InfoUsage =
    "Usage: lapforge-cli gp2info write FILE [--name T] [--country T] [--year T]\n"
    "           [--event T] [--desc T] [--laps N] [--slot N] [--tyre N]\n"
    "           [--length N] [--race-record T] [--qual-record T] [--no-run] [--yes]\n"
    "\n"
    "Writes a new #GP2INFO block into the first 3900 bytes of the track file and\n"
    "has its checksum repaired by lfcheck.exe (gp2info.bat).  A field that is not\n"
    "given keeps the value read from the file; the author cannot be changed.\n"
    "\\n in --desc is a line break.  An empty lap record is written as\n"
    "\"None Entered\".  A block longer than 3900 characters is refused.  The file's\n"
    "bytes before the change are kept as a restore point (see restore).\n"
    "\n"
    "  --no-run  write gp2info.bat but do not start it\n"
    "  --yes     write the block even without lfcheck.exe (the checksum is then\n"
    "            not repaired)\n";

constexpr const char* kCCSetupUsage =
    "Usage: lapforge-cli ccsetup show FILE\n"
    "       lapforge-cli ccsetup set FILE [--front-wing N] [--rear-wing N]\n"
    "           [--gears N,N,N,N,N,N] [--compound A..D] [--grip N]\n"
    "           [--brake-balance N] [--acceleration N] [--air-resistance N]\n"
    "           [--fuel N] [--no-run] [--yes]\n"
    "\n"
    "  show  prints the computer cars' setup stored in the track file as the\n"
    "        Advanced Track Settings dialog shows it\n"
    "  set   changes the given values, brings every value into its range (wings\n"
    "        0-20, grip, brake balance, acceleration, air resistance 0-100, fuel\n"
    "        0-32767; an empty value gives grip 100, the others 0), writes the\n"
    "        setup into the track file, has its checksum\n"
    "        repaired by lfcheck.exe (Setup.bat) and prints the values written;\n"
    "        the file's bytes before the change are kept as a restore point\n"
    "\n"
    "  --no-run  write Setup.bat but do not start it\n"
    "  --yes     write the setup even without lfcheck.exe (the checksum is then\n"
    "            not repaired)\n";

constexpr const char* kJamCheckUsage =
    "Usage: lapforge-cli [--gp2 DIR] jamcheck FILE\n"
    "\n"
    "Checks that the texture (jam) files the track file names are installed in\n"
    "the GP2 folder.  Prints one line per jam file: its name, a tab and \"Found\"\n"
    "or \"Not Found!!!\", then \"All files found!\" or \"Failed!!\".\n"
    "Status 1 when a file is missing or the track has no jam list.\n";

// Options with a value ("--name T") or without one, and operands; "--"
// ends the options.
struct Arguments {
    std::map<std::string, std::string> values;
    std::vector<std::string> flags;
    std::vector<std::string> operands;
};

std::optional<Arguments> parseArguments(Invocation& inv, const std::vector<std::string>& args,
                                        const std::vector<std::string>& valueOptions,
                                        const std::vector<std::string>& flagOptions, const std::string& command,
                                        int& status) {
    Arguments a;
    bool optionsDone = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
            if (std::find(valueOptions.begin(), valueOptions.end(), arg) != valueOptions.end()) {
                if (i + 1 >= args.size()) {
                    status = usageError(inv, command + ": " + arg + " needs a value");
                    return std::nullopt;
                }
                a.values[arg] = args[++i];
            } else if (std::find(flagOptions.begin(), flagOptions.end(), arg) != flagOptions.end()) {
                a.flags.push_back(arg);
            } else {
                status = usageError(inv, command + ": unknown option " + arg);
                return std::nullopt;
            }
        } else {
            a.operands.push_back(arg);
        }
    }
    return a;
}

bool hasFlag(const Arguments& a, const std::string& flag) {
    return std::find(a.flags.begin(), a.flags.end(), flag) != a.flags.end();
}

bool isDigits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool isInteger(const std::string& text) {
    const std::size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
    return text.size() > start && text.size() <= 12 && isDigits(text.substr(start));
}

// Line breaks of a Windows text box shown as the two characters \n.
std::string escapeLineBreaks(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\\n";
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            out += "\\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

// \n typed on the command line becomes the CR LF of a Windows text box.
std::string unescapeLineBreaks(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += "\r\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

int guarded(Invocation& inv, const std::function<int()>& f) {
    try {
        return f();
    } catch (const Error& e) {
        return failure(inv, terminalText(e.description()));
    } catch (const Unanswered& e) {
        return failure(inv, e.what());
    }
}

// Without lfcheck.exe a save asks whether to go on: --yes says yes.
void answerMissingLfcheck(CliSession& session, bool yes) {
    if (yes) {
        session.prompter().answer(kGoOnWithout, Answer::Yes);
    } else {
        session.prompter().needsOption(kGoOnWithout, "--yes");
    }
}

void printRestorePoint(Invocation& inv, const std::string& id) {
    if (!id.empty()) inv.out << "restore point " << id << "\n";
}

// ---- trackinfo -------------------------------------------------------------

void printInfo(std::ostream& out, const TrackFileInfo& info) {
    for (const TrackInfoField& field : trackInfoFields()) {
        std::string value = info.*field.member;
        if (field.member == &TrackFileInfo::Desc) value = escapeLineBreaks(value);
        out << field.key << ": " << cp1252ToUtf8(value) << "\n";
    }
}

int runTrackInfo(Invocation& inv) {
    int status = kOk;
    const auto args = parseArguments(inv, inv.args, {}, {"--add-gp2info", "--yes"}, "trackinfo", status);
    if (!args) return status;
    if (args->operands.empty()) return usageError(inv, "trackinfo needs FILE");
    return guarded(inv, [&] {
        CliSession session(inv);
        session.prompter().answer("Do you want to add GP2Info to this Track File?",
                                  hasFlag(*args, "--add-gp2info") ? Answer::Yes : Answer::No);
        answerMissingLfcheck(session, hasFlag(*args, "--yes"));
        // The message is given here, with the file it is about.
        session.prompter().answer(kMsgNotATrackFile, Answer::OK);
        const bool several = args->operands.size() > 1;
        int result = kOk;
        for (const std::string& operand : args->operands) {
            TrackFileInfo info;
            if (several) inv.out << "File: " << operand << "\n";
            try {
                const TrackReadResult read = ReadTrackInfo(session.ctx(), operand, info);
                printInfo(inv.out, info);
                inv.out << "Accepted: " << (read.accepted ? "yes" : "no") << "\n";
                if (read.source == TrackInfoSource::NotATrack) inv.err << operand << ": " << kMsgNotATrackFile << "\n";
                if (!read.accepted) result = kFailed;
            } catch (const Error& e) {
                // Every file gets its twelve lines; the fields read before
                // the error keep their values.
                printInfo(inv.out, info);
                inv.out << "Accepted: no\n";
                failure(inv, terminalText(e.description()));
                result = kFailed;
            }
        }
        return result;
    });
}

// ---- gp2info ---------------------------------------------------------------

struct TextOption {
    const char* option;
    std::string TrackFileInfo::*member;
    bool digitsOnly;
};

const TextOption kInfoOptions[] = {
    {"--name", &TrackFileInfo::Name, false},
    {"--country", &TrackFileInfo::Country, false},
    {"--year", &TrackFileInfo::Year, false},
    {"--event", &TrackFileInfo::Event, false},
    {"--desc", &TrackFileInfo::Desc, false},
    {"--laps", &TrackFileInfo::Laps, true},
    {"--slot", &TrackFileInfo::Slot, true},
    {"--tyre", &TrackFileInfo::Tyre, true},
    {"--length", &TrackFileInfo::LengthMeters, true},
    {"--race-record", &TrackFileInfo::LapRecord, false},
    {"--qual-record", &TrackFileInfo::LapRecordQualify, false},
};

int runGP2Info(Invocation& inv) {
    if (inv.args.empty() || inv.args[0] != "write") return usageError(inv, "gp2info needs the word write");
    std::vector<std::string> valueOptions;
    for (const TextOption& o : kInfoOptions) valueOptions.emplace_back(o.option);
    int status = kOk;
    const std::vector<std::string> rest(inv.args.begin() + 1, inv.args.end());
    auto args = parseArguments(inv, rest, valueOptions, {"--no-run", "--yes"}, "gp2info write", status);
    if (!args) return status;
    if (args->operands.size() != 1) return usageError(inv, "gp2info write needs one FILE");
    for (const TextOption& o : kInfoOptions) {
        const auto it = args->values.find(o.option);
        if (o.digitsOnly && it != args->values.end() && !isDigits(it->second))
            return usageError(inv, std::string("gp2info write: ") + o.option + " takes digits only");
    }
    for (const TextOption& o : kInfoOptions) {
        const auto it = args->values.find(o.option);
        if (it == args->values.end()) continue;
        try {
            it->second = utf8ToCp1252Strict(it->second);
        } catch (const Error& e) {
            return usageError(inv, std::string("gp2info write: ") + o.option + ": " + e.description());
        }
    }
    const fs::path file = args->operands[0];
    return guarded(inv, [&] {
        CliSession session(inv);
        session.prompter().answer("Do you want to add GP2Info to this Track File?", Answer::No);
        TrackFileInfo info;
        if (!ReadTrackInfo(session.ctx(), file, info).accepted) return kFailed;  // message 108 said why
        for (const TextOption& o : kInfoOptions) {
            const auto it = args->values.find(o.option);
            if (it == args->values.end()) continue;
            std::string value = it->second;
            if (o.member == &TrackFileInfo::Desc) value = unescapeLineBreaks(value);
            info.*o.member = value;
        }
        answerMissingLfcheck(session, hasFlag(*args, "--yes"));
        // Messages of the save (a block that does not fit, a path DOS cannot
        // take) are printed on standard error.
        const GP2InfoSaveResult saved = SaveGP2Info(session.ctx(), file, info, !hasFlag(*args, "--no-run"));
        if (!saved.warning.empty()) inv.err << "warning: " << cp1252ToUtf8(saved.warning) << "\n";
        printRestorePoint(inv, saved.restorePoint);
        // Without DOSBox the shell says which batch file to run by hand.
        return saved.written ? kOk : kFailed;
    });
}

// ---- ccsetup ---------------------------------------------------------------

void printSetup(std::ostream& out, const CCSetupBoxes& b) {
    out << "Front Wing: " << b.txtFWing << "\n";
    out << "Rear Wing: " << b.txtRWing << "\n";
    for (std::size_t g = 0; g < 6; ++g) out << ccGearLabels()[g] << " " << b.txtGear[g] << "\n";
    out << "Tyre Compound: " << kCCCompounds[static_cast<std::size_t>(b.cboTire)] << "\n";
    out << "Acceleration: " << b.txtAcce << "\n";
    out << "Track Grip: " << b.txtGrip << "\n";
    out << "Air Resistance: " << b.txtAir << "\n";
    out << "Brackbalance: " << b.txtBrack << "\n";
    out << "Fuel Consumption: " << b.txtFuel << "\n";
}

// Opens the setup like the dialog; nullopt after message 127 or 128.
std::optional<CCSetupDialog> openSetup(CliSession& session, const fs::path& file) {
    return OpenCCSetup(session.ctx(), file);
}

int runCCSetupShow(Invocation& inv, const Arguments& args) {
    if (!args.flags.empty() || !args.values.empty()) return usageError(inv, "ccsetup show takes no options");
    if (args.operands.size() != 1) return usageError(inv, "ccsetup show needs one FILE");
    return guarded(inv, [&] {
        CliSession session(inv);
        const auto dialog = openSetup(session, args.operands[0]);
        if (!dialog) return kFailed;
        printSetup(inv.out, dialog->boxes);
        return kOk;
    });
}

int runCCSetupSet(Invocation& inv, const Arguments& args) {
    if (args.operands.size() != 1) return usageError(inv, "ccsetup set needs one FILE");
    const struct {
        const char* option;
        std::string CCSetupBoxes::*box;
    } numbers[] = {
        {"--front-wing", &CCSetupBoxes::txtFWing},   {"--rear-wing", &CCSetupBoxes::txtRWing},
        {"--grip", &CCSetupBoxes::txtGrip},          {"--brake-balance", &CCSetupBoxes::txtBrack},
        {"--acceleration", &CCSetupBoxes::txtAcce},  {"--air-resistance", &CCSetupBoxes::txtAir},
        {"--fuel", &CCSetupBoxes::txtFuel},
    };
    // An empty value is an empty box: leaving it gives the box its default.
    for (const auto& n : numbers) {
        const auto it = args.values.find(n.option);
        if (it != args.values.end() && !it->second.empty() && !isInteger(it->second))
            return usageError(inv, std::string("ccsetup set: ") + n.option + " takes a whole number");
    }
    std::optional<std::array<std::string, 6>> gears;
    if (const auto it = args.values.find("--gears"); it != args.values.end()) {
        std::array<std::string, 6> list;
        std::size_t count = 0;
        std::size_t start = 0;
        const std::string& text = it->second;
        while (true) {
            const std::size_t comma = text.find(',', start);
            const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (count >= 6 || !isInteger(item)) return usageError(inv, "ccsetup set: --gears takes six whole numbers");
            list[count++] = item;
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (count != 6) return usageError(inv, "ccsetup set: --gears takes six whole numbers");
        gears = list;
    }
    std::optional<int> compound;
    if (const auto it = args.values.find("--compound"); it != args.values.end()) {
        for (int i = 0; i < 4; ++i)
            if (it->second == kCCCompounds[static_cast<std::size_t>(i)]) compound = i;
        if (!compound) return usageError(inv, "ccsetup set: --compound takes A, B, C or D");
    }
    return guarded(inv, [&] {
        CliSession session(inv);
        auto dialog = openSetup(session, args.operands[0]);
        if (!dialog) return kFailed;
        for (const auto& n : numbers) {
            const auto it = args.values.find(n.option);
            if (it != args.values.end()) dialog->boxes.*n.box = it->second;
        }
        if (gears) dialog->boxes.txtGear = *gears;
        if (compound) dialog->boxes.cboTire = *compound;

        answerMissingLfcheck(session, hasFlag(args, "--yes"));
        const CCSetupSaveResult saved = SaveCCSetup(session.ctx(), *dialog, !hasFlag(args, "--no-run"));
        if (!saved.written) return kFailed;  // the message said why
        if (!saved.warning.empty()) inv.err << "warning: " << cp1252ToUtf8(saved.warning) << "\n";
        printSetup(inv.out, dialog->boxes);
        printRestorePoint(inv, saved.restorePoint);
        return kOk;
    });
}

int runCCSetup(Invocation& inv) {
    if (inv.args.empty() || (inv.args[0] != "show" && inv.args[0] != "set"))
        return usageError(inv, "ccsetup needs show or set");
    int status = kOk;
    const std::vector<std::string> rest(inv.args.begin() + 1, inv.args.end());
    const auto args = parseArguments(inv, rest,
                                     {"--front-wing", "--rear-wing", "--gears", "--compound", "--grip",
                                      "--brake-balance", "--acceleration", "--air-resistance", "--fuel"},
                                     {"--no-run", "--yes"}, "ccsetup " + inv.args[0], status);
    if (!args) return status;
    return inv.args[0] == "show" ? runCCSetupShow(inv, *args) : runCCSetupSet(inv, *args);
}

// ---- jamcheck --------------------------------------------------------------

int runJamCheck(Invocation& inv) {
    int status = kOk;
    const auto args = parseArguments(inv, inv.args, {}, {}, "jamcheck", status);
    if (!args) return status;
    if (args->operands.size() != 1) return usageError(inv, "jamcheck needs one FILE");
    const fs::path file = args->operands[0];
    return guarded(inv, [&] {
        CliSession session(inv);
        if (const std::string problem = session.gp2FolderProblem(); !problem.empty()) return failure(inv, problem);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) return failure(inv, "File not found: " + file.string());
        const JamCheckResult result = JamCheck(session.ctx(), file);
        if (!result.listRead) return failure(inv, file.string() + " has no jam list in its last 2000 bytes");
        for (const JamRow& row : result.rows) {
            if (row.key == "Top" || row.key == "Space") continue;
            inv.out << cp1252ToUtf8(row.text) << "\t" << row.status << "\n";
        }
        inv.out << result.summary() << "\n";
        return result.missing == 0 ? kOk : kFailed;
    });
}

const Registrar trackInfoRegistrar{
    Command{"trackinfo", "show the #GP2INFO fields of track files", kTrackInfoUsage, runTrackInfo}};
const Registrar gp2InfoRegistrar{
    Command{"gp2info", "write the #GP2INFO block of a track file", kGP2InfoUsage, runGP2Info}};
const Registrar ccSetupRegistrar{
    Command{"ccsetup", "show and change the computer cars' setup of a track file", kCCSetupUsage, runCCSetup}};
const Registrar jamCheckRegistrar{
    Command{"jamcheck", "check that a track's jam files are installed", kJamCheckUsage, runJamCheck}};

}  // namespace
}  // namespace lapforge::cli
