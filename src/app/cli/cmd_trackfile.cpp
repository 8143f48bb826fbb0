// SPDX-License-Identifier: GPL-3.0-or-later
// lapforge-cli trackinfo, gp2info, ccsetup and jamcheck: what the program
// reads from and writes into GP2 track files.

#include "app/cli/cli.h"
#include "app/cli/cli_session.h"
#include "app/cli/json_output.h"
#include "archive/archive_reader.h"
#include "gp2/batch_runner.h"
#include "gp2/checksum.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/files.h"
#include "trackfile/cc_setup.h"
#include "trackfile/gp2info_writer.h"
#include "trackfile/jam_check.h"
#include "trackfile/track_info.h"
#include "trackfile/track_messages.h"
#include "trackfile/track_presenter.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>

namespace lapforge::cli {
namespace {
namespace fs = std::filesystem;

// Help text for trackinfo, passed as the details of its registered command below, so the output
// described here and the code in runTrackInfo have to be changed together.
constexpr const char* kTrackInfoDetails =
    "Reads each track file as the track file browser does: from its #GP2INFO\n"
    "block, else by the size of a known circuit, else by its end.  Prints for\n"
    "each file, in the order given, the twelve fields as \"Field: value\" lines\n"
    "(Name, Country, Year, Author, Laps, Tyre, LengthMeters, LapRecord,\n"
    "LapRecordQualify, Slot, Event, Desc; line breaks in Desc shown as \\n) and\n"
    "then \"Accepted: yes\" or \"Accepted: no\", which ends the file's lines.\n"
    "With several files each file's lines begin with \"File: PATH\".  A file\n"
    "that is no GP2 track file or cannot be read prints no lines, only its\n"
    "message on standard error, and makes the status 1.  FILE - reads standard\n"
    "input.  With --json each file is one object: file, the twelve fields by\n"
    "the names above (Desc with its line breaks), accepted and checksumValid\n"
    "(true or false).\n";

// Help text for the gp2info write subcommand; the limits it names are enforced by runGP2Info
// through kInfoOptions and by SaveGP2Info.
constexpr const char* kGP2InfoDetails =
    "Writes a new #GP2INFO block into the first 3900 bytes of the track file.\n"
    "When the file's checksum was valid, the program writes the new checksum\n"
    "itself in the same write; a checksum that did not verify before is left to\n"
    "lfcheck.exe (gp2info.bat, run under DOSBox).  A field that is not\n"
    "given keeps the value read from the file; the author cannot be changed.\n"
    "\\n in --desc is a line break.  An empty lap record is written as\n"
    "\"None Entered\".  A block longer than 3900 characters is refused.\n";

// Help text for ccsetup set; this file only checks digits and box lengths, so a value such as 99
// for a wing is accepted here.
constexpr const char* kCCSetupSetDetails =
    "Changes the given values, brings every value into its range (wings 0-20,\n"
    "grip, acceleration, air resistance 0-100, brake balance -32 (rear) to 32\n"
    "(front), fuel 0-32767; an empty value gives grip 100, the others 0), writes\n"
    "the setup into the track file and prints the values written.  When the\n"
    "file's checksum was valid, the program writes the new checksum itself in\n"
    "the same write; a checksum that did not verify before is left to\n"
    "lfcheck.exe (Setup.bat, run under DOSBox).\n";

// Help text for jamcheck; the Found and Not Found!!! words and the summary line come from
// JamCheck's result, not from this file.
constexpr const char* kJamCheckDetails =
    "Checks that the texture (jam) files the track file names are installed in\n"
    "the GP2 folder (--gp2, else the stored GP2 folder).  Prints one line per jam\n"
    "file: its name, a tab and \"Found\" or \"Not Found!!!\", then \"All files\n"
    "found!\" or \"Failed!!\".  Status 1 when a file is missing or the track has no\n"
    "jam list.  --json prints one object per jam file instead, without the\n"
    "summary line.\n";

// True for the empty string, so callers that need at least one digit test for emptiness
// themselves, as boxNumber and the --gears parser do. For example "12" gives true and "-3" gives
// false.
bool isDigits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Line breaks of a Windows text box shown as the two characters \n.
std::string escapeLineBreaks(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR LF pair becomes a single \n and a lone CR or LF also becomes \n, so "a\r\nb\rc"
        // gives a\nb\nc; a pair is never counted twice.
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
        // Each backslash followed by n becomes CR LF, so "x\ny" gives x, CR, LF, y. A lone
        // trailing backslash is copied as is, and a backslash is never treated as an escape for
        // itself.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += "\r\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Runs f and turns Error and Unanswered into a printed failure and its status; any other exception
// passes through unchanged.
int guarded(Invocation& inv, const std::function<int()>& f) {
    try {
        return f();
    } catch (const Error& e) {
        return failure(inv, terminalText(e.description()));
    } catch (const Unanswered& e) {
        return failure(inv, e.what());
    }
}

// ---- trackinfo -------------------------------------------------------------

void printInfo(std::ostream& out, const TrackFileInfo& info) {
    // Fields are printed in trackInfoFields order. Desc has its line breaks escaped before the
    // CP1252 to UTF-8 conversion, so each field stays on one line.
    for (const TrackInfoField& field : trackInfoFields()) {
        std::string value = info.*field.member;
        if (field.member == &TrackFileInfo::Desc) value = escapeLineBreaks(value);
        out << field.key << ": " << cp1252ToUtf8(value) << "\n";
    }
}

// A save asks whether to go on without lfcheck.exe only where the checksum
// needs it: --yes says yes.
void answerMissingLfcheck(CliSession& session, bool yes) {
    // Answers the go-on-without-lfcheck question in advance. Without --yes, the prompter is told
    // instead that this question needs the --yes option.
    if (yes) {
        session.prompter().answer(kGoOnWithout, Answer::Yes);
    } else {
        session.prompter().needsOption(kGoOnWithout, "--yes");
    }
}

// What a save adds for the user: why lfcheck.exe repairs the checksum, what
// was left out, and the restore point.
// `missing` is the command line's own warning about a missing lfcheck.exe.
void printSaveNotes(Invocation& inv, const TrackSaveResult& saved, const std::string& missing) {
    // When the command line has its own warning about lfcheck.exe, that warning takes the place of
    // the save's note and warning. The restore point is printed in either case.
    if (!missing.empty()) {
        warning(inv, terminalText(missing));
    } else {
        if (!saved.note.empty()) note(inv, terminalText(saved.note));
        if (!saved.warning.empty()) warning(inv, terminalText(saved.warning));
    }
    if (!saved.restorePoint.empty()) inv.out << "restore point " << saved.restorePoint << "\n";
}

// Every check that refuses the whole run happens before any file is read: standard input with
// --add-gp2info, archive operands, then lfcheck.exe for each operand's folder. After that the
// prompts are answered and each file is handled on its own.
int runTrackInfo(Invocation& inv, const Arguments& args) {
    return guarded(inv, [&] {
        CliSession session(inv);
        if (args.has("--add-gp2info") &&
            std::find(args.operands.begin(), args.operands.end(), "-") != args.operands.end())
            return usageError(inv, "trackinfo: --add-gp2info changes files; it cannot take standard input");
        if (args.has("--add-gp2info")) {
            for (const std::string& operand : args.operands) {
                std::error_code ec;
                // An operand counts as an archive path only when it does not exist on disk and
                // splitArchiveOperand accepts it. The error_code form keeps fs::exists from
                // throwing.
                if (!fs::exists(operand, ec) && splitArchiveOperand(operand))
                    return usageError(inv, "trackinfo: --add-gp2info changes files; it cannot change " + operand +
                                               " inside its archive");
            }
        }
        if (args.has("--add-gp2info") && !args.has("--yes")) {
            // A block is added only where lfcheck.exe can repair the checksum.
            for (const std::string& operand : args.operands) {
                // Without --yes, the first operand whose folder lacks lfcheck.exe stops the run
                // before any block is added.
                const fs::path folder = fs::absolute(operand).parent_path();
                if (std::string missing = session.missingLfcheck(folder, operand, false); !missing.empty())
                    return failure(inv, missing);
            }
        }
        // The add-block question is answered Yes only with --add-gp2info, so a plain trackinfo
        // leaves every file unchanged.
        session.prompter().answer("Do you want to add GP2Info to this Track File?",
                                  args.has("--add-gp2info") ? Answer::Yes : Answer::No);
        answerMissingLfcheck(session, args.has("--yes"));
        // The message is given here, with the file it is about.
        session.prompter().answer(kMsgNotATrackFile, Answer::OK);
        const bool several = args.operands.size() > 1;
        const bool json = args.has("--json");
        int result = kOk;
        for (const std::string& operand : args.operands) {
            // A file that cannot be read, or is no track, prints no record:
            // only the message that names it.
            const InputFile input(operand);
            // The try covers a single operand, so an Error for one file prints its message, sets
            // status 1 and lets the remaining files still be printed.
            try {
                const fs::path& file = input.path();
                if (const std::string problem = input.problem(); !problem.empty())
                    throw Error(kErrFileNotFound, problem);
                TrackFileInfo info;
                // ExamineTrackFile fills info and reports where the fields came from and whether
                // the track was accepted.
                const TrackReadResult read = ExamineTrackFile(session.ctx(), file, info);
                if (read.source == TrackInfoSource::NotATrack) {
                    failure(inv, input.name() + ": " + kMsgNotATrackFile);
                    result = kFailed;
                    continue;
                }
                // Reads the whole file again to verify its checksum. Validity is only reported and
                // does not change the status.
                const bool valid = checksum::verify(readFileBytes(file));
                if (json) {
                    Json record;
                    record["file"] = input.name();
                    for (const TrackInfoField& field : trackInfoFields())
                        record[field.key] = cp1252ToUtf8(info.*field.member);
                    record["accepted"] = read.accepted;
                    record["checksumValid"] = valid;
                    printJson(inv.out, record);
                } else {
                    if (several) inv.out << "File: " << input.name() << "\n";
                    printInfo(inv.out, info);
                    inv.out << "Accepted: " << (read.accepted ? "yes" : "no") << "\n";
                    inv.out << "Checksum: " << (valid ? "valid" : "invalid") << "\n";
                }
                // A record that was not accepted is still printed in full but makes the status 1.
                if (!read.accepted) result = kFailed;
            } catch (const Error& e) {
                failure(inv, terminalText(input.named(e.description())));
                result = kFailed;
            }
        }
        return result;
    });
}

// ---- gp2info ---------------------------------------------------------------

struct TextOption {
    // Ties one gp2info option to the TrackFileInfo member it overwrites, along with its digit
    // rule, its length limit and its help text.
    const char* option;
    std::string TrackFileInfo::*member;
    bool digitsOnly;
    std::size_t limit;  // the box's length limit; 0: none
    const char* help;
};

// The order of this table sets the order of the checks in runGP2Info and of the options in
// gp2InfoOptions. Author has no entry, so it can never be changed.
const TextOption kInfoOptions[] = {
    {"--name", &TrackFileInfo::Name, false, 0, "the track name"},
    {"--country", &TrackFileInfo::Country, false, 0, "the country"},
    {"--year", &TrackFileInfo::Year, false, 4, "the year"},
    {"--event", &TrackFileInfo::Event, false, 0, "the event"},
    {"--desc", &TrackFileInfo::Desc, false, 0, "the description (\\n is a line break)"},
    {"--laps", &TrackFileInfo::Laps, true, 3, "the number of laps (digits only)"},
    {"--slot", &TrackFileInfo::Slot, false, 2, "the slot (any two characters)"},
    {"--tyre", &TrackFileInfo::Tyre, true, 5, "the tyre wear (digits only)"},
    {"--length", &TrackFileInfo::LengthMeters, true, 4, "the length in metres (digits only)"},
    {"--race-record", &TrackFileInfo::LapRecord, false, 8, "the race lap record"},
    {"--qual-record", &TrackFileInfo::LapRecordQualify, false, 8, "the qualifying lap record"},
};

int runGP2Info(Invocation& inv, const Arguments& parsed) {
    // Works on a copy because the option values are rewritten to CP1252 in place before the file
    // is opened.
    Arguments copy = parsed;
    Arguments* args = &copy;
    for (const TextOption& o : kInfoOptions) {
        const auto it = args->values.find(o.option);
        if (it == args->values.end()) continue;
        // Digits are checked on the value as typed. An empty value passes and then clears the
        // field.
        if (o.digitsOnly && !isDigits(it->second))
            return usageError(inv, std::string("gp2info write: ") + o.option + " takes digits only");
    }
    for (const TextOption& o : kInfoOptions) {
        const auto it = args->values.find(o.option);
        if (it == args->values.end()) continue;
        try {
            // After the strict conversion, each character takes one byte, so the limit counts
            // characters. For example, Zürich is 7 bytes in UTF-8 but 6 after conversion.
            it->second = utf8ToCp1252Strict(it->second);
        } catch (const Error& e) {
            return usageError(inv, std::string("gp2info write: ") + o.option + ": " + e.description());
        }
        // The length limit of the field's box in the window.
        if (o.limit > 0 && it->second.size() > o.limit) {
            return usageError(inv, std::string("gp2info write: ") + o.option + " takes at most " +
                                       std::to_string(o.limit) + (o.digitsOnly ? " digits" : " characters"));
        }
    }
    const fs::path file = args->operands[0];
    // A missing or unreadable file is reported before the session is created.
    if (const std::string problem = fileProblem(file); !problem.empty()) return failure(inv, problem);
    return guarded(inv, [&] {
        CliSession session(inv);
        // write answers No to adding a block, so a file without a block is never given one while
        // it is being read.
        session.prompter().answer("Do you want to add GP2Info to this Track File?", Answer::No);
        TrackFileInfo info;
        session.prompter().answer(kMsgNotATrackFile, Answer::OK);  // said here, with the file
        const TrackReadResult read = ExamineTrackFile(session.ctx(), file, info);
        if (read.source == TrackInfoSource::NotATrack) return failure(inv, file.string() + ": " + kMsgNotATrackFile);
        // The not-accepted case returns 1 without printing its own message here.
        if (!read.accepted) return kFailed;
        // Only the options actually given overwrite fields; every other field keeps the value read
        // from the file. Desc has \n turned into CR LF at this point, after the length check.
        for (const TextOption& o : kInfoOptions) {
            const auto it = args->values.find(o.option);
            if (it == args->values.end()) continue;
            std::string value = it->second;
            if (o.member == &TrackFileInfo::Desc) value = unescapeLineBreaks(value);
            info.*o.member = value;
        }
        const fs::path folder = fs::absolute(file).parent_path();
        // missingLfcheck is told about --yes. Without --yes, any message it returns stops the
        // command before anything is written.
        const std::string missing = session.missingLfcheck(folder, file, args->has("--yes"));
        if (!missing.empty() && !args->has("--yes")) return failure(inv, missing);
        answerMissingLfcheck(session, args->has("--yes"));
        // Messages of the save (a block that does not fit, a folder DOS
        // cannot take) are printed on standard error.
        const GP2InfoSaveResult saved = SaveGP2Info(session.ctx(), file, info, !args->has("--no-run"));
        // The lfcheck warning is passed only when the block was written, so a failed save does not
        // warn about the checksum.
        printSaveNotes(inv, saved, saved.written ? missing : "");
        // Without DOSBox the shell says which batch file to run by hand.
        return saved.written ? kOk : kFailed;
    });
}

// ---- ccsetup ---------------------------------------------------------------

void printSetup(std::ostream& out, const CCSetupBoxes& b) {
    out << "Front Wing: " << b.txtFWing << "\n";
    out << "Rear Wing: " << b.txtRWing << "\n";
    // There are always six gear boxes, each printed under its label from ccGearLabels.
    for (std::size_t g = 0; g < 6; ++g) out << ccGearLabels()[g] << " " << b.txtGear[g] << "\n";
    // cboTire is used as an index into kCCCompounds.
    out << "Tyre Compound: " << kCCCompounds[static_cast<std::size_t>(b.cboTire)] << "\n";
    out << "Acceleration: " << b.txtAcce << "\n";
    out << "Track Grip: " << b.txtGrip << "\n";
    out << "Air Resistance: " << b.txtAir << "\n";
    out << "Brake balance: " << b.txtBrack << "\n";
    out << "Fuel Consumption: " << b.txtFuel << "\n";
}

// A box of the setup as a JSON number; null when it holds none.
Json boxNumber(const std::string& box) {
    // Strips a single leading minus, then accepts 1 to 9 digits. Nine digits stay within int
    // range, so stoi cannot overflow. For example "-12" gives -12, while "", "-" and "1a" give
    // null.
    const std::string digits = !box.empty() && box[0] == '-' ? box.substr(1) : box;
    if (digits.empty() || !isDigits(digits) || digits.size() > 9) return nullptr;
    return std::stoi(box);
}

Json setupJson(const std::string& file, const CCSetupBoxes& b) {
    // The keys are written in the order listed in kCCSetupJsonKeys, which is the help text for
    // --json.
    Json record;
    record["file"] = file;
    record["frontWing"] = boxNumber(b.txtFWing);
    record["rearWing"] = boxNumber(b.txtRWing);
    Json gears = Json::array();
    for (const std::string& g : b.txtGear) gears.push_back(boxNumber(g));
    record["gears"] = std::move(gears);
    record["compound"] = kCCCompounds[static_cast<std::size_t>(b.cboTire)];
    record["acceleration"] = boxNumber(b.txtAcce);
    record["grip"] = boxNumber(b.txtGrip);
    record["airResistance"] = boxNumber(b.txtAir);
    record["brakeBalance"] = boxNumber(b.txtBrack);
    record["fuel"] = boxNumber(b.txtFuel);
    return record;
}

constexpr const char* kCCSetupJsonKeys =
    "file, frontWing, rearWing, gears (six), compound (A-D), acceleration, grip, airResistance, brakeBalance, fuel";

// Opens the setup like the dialog; nullopt after message 127 or 128.
std::optional<CCSetupDialog> openSetup(CliSession& session, const fs::path& file) {
    // Any message explaining why the setup cannot be opened comes from OpenCCSetup, so callers
    // only return status 1.
    return OpenCCSetup(session.ctx(), file);
}

int runCCSetupShow(Invocation& inv, const Arguments& args) {
    // The file is checked before the session is created, as in runGP2Info.
    if (const std::string problem = fileProblem(args.operands[0]); !problem.empty()) return failure(inv, problem);
    return guarded(inv, [&] {
        CliSession session(inv);
        const auto dialog = openSetup(session, args.operands[0]);
        if (!dialog) return kFailed;
        if (args.has("--json")) {
            printJson(inv.out, setupJson(args.operands[0], dialog->boxes));
        } else {
            printSetup(inv.out, dialog->boxes);
        }
        return kOk;
    });
}

int runCCSetupSet(Invocation& inv, const Arguments& args) {
    // Every option is checked before the file is opened, so a bad value leaves the file untouched.
    if (const std::string problem = fileProblem(args.operands[0]); !problem.empty()) return failure(inv, problem);
    // The dialog's boxes take digits only, each up to its length limit.
    const struct {
        const char* option;
        std::string CCSetupBoxes::*box;
        std::size_t limit;
    } numbers[] = {
        {"--front-wing", &CCSetupBoxes::txtFWing, 2},  {"--rear-wing", &CCSetupBoxes::txtRWing, 2},
        {"--grip", &CCSetupBoxes::txtGrip, 3},         {"--brake-balance", &CCSetupBoxes::txtBrack, 3},
        {"--acceleration", &CCSetupBoxes::txtAcce, 3}, {"--air-resistance", &CCSetupBoxes::txtAir, 3},
        {"--fuel", &CCSetupBoxes::txtFuel, 5},
    };
    // An empty value is an empty box: leaving it gives the box its default.
    // The brake balance is signed and may begin with a minus.
    for (const auto& n : numbers) {
        const auto it = args.values.find(n.option);
        if (it == args.values.end()) continue;
        // Only the brake balance may begin with a minus. A lone "-" is refused, while an empty
        // value is allowed and means an empty box.
        const bool signedBox = n.box == &CCSetupBoxes::txtBrack;
        const std::string digits = signedBox && !it->second.empty() && it->second[0] == '-' ? it->second.substr(1)
                                                                                            : it->second;
        if (!isDigits(digits) || (signedBox && digits.empty() && !it->second.empty()))
            return usageError(inv, std::string("ccsetup set: ") + n.option + " takes digits only");
        // The limit counts the whole value, minus sign included. So "-32" (3 characters) passes
        // for the brake balance, and "-100" (4) is refused.
        if (it->second.size() > n.limit) {
            return usageError(inv, std::string("ccsetup set: ") + n.option + " takes at most " +
                                       std::to_string(n.limit) + " digits");
        }
    }
    std::optional<std::array<std::string, 6>> gears;
    if (const auto it = args.values.find("--gears"); it != args.values.end()) {
        std::array<std::string, 6> list;
        std::size_t count = 0;
        std::size_t start = 0;
        const std::string& text = it->second;
        // Splits on commas. An empty item (as in "1,,2" or a trailing comma), a non-digit item, an
        // item over two digits or a seventh item is refused as soon as it is reached.
        while (true) {
            const std::size_t comma = text.find(',', start);
            const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (count >= 6 || item.empty() || !isDigits(item) || item.size() > 2)
                return usageError(inv, "ccsetup set: --gears takes six numbers of at most 2 digits");
            list[count++] = item;
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        // Fewer than six items are refused here. For example "10,12,14,16,18,20" gives count 6 and
        // is accepted.
        if (count != 6) return usageError(inv, "ccsetup set: --gears takes six numbers of at most 2 digits");
        gears = list;
    }
    std::optional<int> compound;
    if (const auto it = args.values.find("--compound"); it != args.values.end()) {
        // The letter must match one of the four kCCCompounds entries exactly, and its index
        // becomes cboTire.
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
            // Given values replace the boxes as typed, so an empty value leaves an empty box for
            // SaveCCSetup.
            if (it != args.values.end()) dialog->boxes.*n.box = it->second;
        }
        if (gears) dialog->boxes.txtGear = *gears;
        if (compound) dialog->boxes.cboTire = *compound;

        // The folder is taken from the path the dialog opened, not from the operand as typed.
        const fs::path folder = fs::absolute(dialog->path).parent_path();
        const std::string missing = session.missingLfcheck(folder, dialog->path, args.has("--yes"));
        if (!missing.empty() && !args.has("--yes")) return failure(inv, missing);
        answerMissingLfcheck(session, args.has("--yes"));
        const CCSetupSaveResult saved = SaveCCSetup(session.ctx(), *dialog, !args.has("--no-run"));
        if (!saved.written) return kFailed;  // the message said why
        // Prints the boxes as they stand after SaveCCSetup.
        printSetup(inv.out, dialog->boxes);
        printSaveNotes(inv, saved, missing);
        return kOk;
    });
}

// ---- jamcheck --------------------------------------------------------------

int runJamCheck(Invocation& inv, const Arguments& args) {
    // The GP2 folder is checked first, then the track file, and only then is the jam list read.
    const fs::path file = args.operands[0];
    return guarded(inv, [&] {
        CliSession session(inv);
        if (const std::string problem = session.gp2FolderProblem(); !problem.empty()) return failure(inv, problem);
        std::error_code ec;
        if (const std::string problem = fileProblem(file); !problem.empty()) return failure(inv, problem);
        const JamCheckResult result = JamCheck(session.ctx(), file);
        // A track without a readable jam list is a failure with no rows.
        if (!result.listRead) return failure(inv, file.string() + " has no jam list in its last 2000 bytes");
        const bool json = args.has("--json");
        for (const JamRow& row : result.rows) {
            // Rows keyed Top or Space are left out of both the text output and the JSON output.
            if (row.key == "Top" || row.key == "Space") continue;
            if (json) {
                // found is true only when the row's status is exactly "Found".
                printJson(inv.out, Json{{"jam", cp1252ToUtf8(row.text)}, {"found", row.status == "Found"}});
            } else {
                inv.out << cp1252ToUtf8(row.text) << "\t" << row.status << "\n";
            }
        }
        if (!json) inv.out << result.summary() << "\n";
        // The status comes from the result's missing count, not from the rows printed.
        return result.missing == 0 ? kOk : kFailed;
    });
}

std::vector<OptionDef> gp2InfoOptions() {
    // Built from kInfoOptions so that the help and the accepted options stay in step. Digit-only
    // options show N as their value.
    std::vector<OptionDef> options;
    for (const TextOption& o : kInfoOptions) options.push_back({o.option, o.digitsOnly ? "N" : "TEXT", o.help});
    options.push_back({"--no-run", "", "write gp2info.bat but do not start it"});
    options.push_back(
        {"--yes", "", "write the block also when lfcheck.exe is missing (the checksum is then not repaired)"});
    return options;
}

// The help for ccsetup set; the option names here must match those looked up in runCCSetupSet.
const OptionDef kCCSetupOptions[] = {
    {"--front-wing", "N", "front wing, 0-20"},
    {"--rear-wing", "N", "rear wing, 0-20"},
    {"--gears", "N,N,N,N,N,N", "the six gears"},
    {"--compound", "A..D", "tyre compound"},
    {"--grip", "N", "track grip, 0-100"},
    {"--brake-balance", "N", "brake balance, -32 (rear) to 32 (front)"},
    {"--acceleration", "N", "acceleration, 0-100"},
    {"--air-resistance", "N", "air resistance, 0-100"},
    {"--fuel", "N", "fuel consumption, 0-32767"},
    {"--no-run", "", "write Setup.bat but do not start it"},
    {"--yes", "", "write the setup also when lfcheck.exe is missing (the checksum is then not repaired)"},
};

// The single operand shared by gp2info write, ccsetup show and set, and jamcheck.
const OperandDef kTrackFile{"FILE", "the track file"};

// Registers trackinfo during static initialisation. Its FILE operand takes several files, as
// runTrackInfo loops over them.
const Registrar trackInfoRegistrar{Command{
    "trackinfo",
    "show the #GP2INFO fields of track files",
    kTrackInfoDetails,
    {{"--add-gp2info", "",
      "give a track file without a block an empty #GP2INFO block and repair its checksum "
      "(without it no file is changed)"},
     {"--yes", "",
      "with --add-gp2info: add blocks also when lfcheck.exe is missing (checksums are then not "
      "repaired)"},
     jsonOption("file, Name, Country, Year, Author, Laps, Tyre, LengthMeters, LapRecord, LapRecordQualify, "
                "Slot, Event, Desc, accepted, checksumValid")},
    {{"FILE", "the track files (- for standard input, ARCHIVE//PATH/INSIDE.dat for a track in an archive)", -1}},
    runTrackInfo,
    {}}};
// gp2info has no runner of its own; only its write subcommand does work.
const Registrar gp2InfoRegistrar{Command{"gp2info",
                                         "write the #GP2INFO block of a track file",
                                         "",
                                         {},
                                         {},
                                         nullptr,
                                         {{"write",
                                           "write a new #GP2INFO block into the track file",
                                           kGP2InfoDetails,
                                           gp2InfoOptions(),
                                           {kTrackFile},
                                           runGP2Info,
                                           {}}}}};
// ccsetup is a group of two subcommands, show and set, each with its own runner.
const Registrar ccSetupRegistrar{
    Command{"ccsetup",
            "show and change the computer cars' setup of a track file",
            "",
            {},
            {},
            nullptr,
            {
                {"show",
                 "print the computer cars' setup as the Advanced Track Settings dialog shows it",
                 "--json prints one object; the values are numbers (null for an empty box),\n"
                 "the compound a letter.",
                 {jsonOption(kCCSetupJsonKeys)},
                 {kTrackFile},
                 runCCSetupShow,
                 {}},
                {"set",
                 "change the computer cars' setup",
                 kCCSetupSetDetails,
                 std::vector<OptionDef>(std::begin(kCCSetupOptions), std::end(kCCSetupOptions)),
                 {kTrackFile},
                 runCCSetupSet,
                 {}},
            }}};
// Registers jamcheck with a single track file operand and --json.
const Registrar jamCheckRegistrar{Command{"jamcheck",
                                          "check that the jam files of a track file are installed",
                                          kJamCheckDetails,
                                          {jsonOption("jam (the file name), found (true or false)")},
                                          {kTrackFile},
                                          runJamCheck,
                                          {}}};
}  // namespace
}  // namespace lapforge::cli
