// SPDX-License-Identifier: GPL-3.0-or-later
// lapforge-cli season: create, read, change and show season files.

#include "app/cli/cli.h"
#include "app/cli/cli_session.h"
#include "app/cli/json_output.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/text.h"
#include "program/misc.h"
#include "season/aids.h"
#include "season/season_check.h"
#include "season/season_file.h"

#include <array>
#include <cctype>
#include <functional>
#include <sstream>
#include <system_error>

namespace lapforge::cli {
namespace {
namespace fs = std::filesystem;

using Parsed = Arguments;

// Keys whose values are paths: native bytes, shown and stored as they are.
bool isPathKey(const std::string& key) {
    // The comparison is made on lowerCase of the key, so "TPath", "TPATH" and "tpath" all count as
    // path keys.
    const std::string lower = lowerCase(key);
    return lower == "tpath" || lower == "bpic" || lower == "spic" || lower == "exepath";
}

// A value for the terminal: paths as they are, texts from Windows-1252.
std::string shown(const std::string& key, const std::string& value) {
    // Path values keep their bytes. Every other value is read as Windows-1252 and converted to
    // UTF-8.
    return isPathKey(key) ? value : cp1252ToUtf8(value);
}

// Pads a Windows-1252 text to `width` characters before it becomes UTF-8, so
// that columns stay aligned for accented names.
std::string cell(const std::string& text, std::size_t width) {
    // Windows-1252 uses one byte per character, so padding before conversion counts characters.
    // For example, "Zürich" has 6 bytes in Windows-1252 and gets 18 blanks for width 24, while its
    // 7 UTF-8 bytes would have given only 17. Text longer than the width is kept whole.
    std::string padded = text;
    if (padded.size() < width) padded.append(width - padded.size(), ' ');
    return cp1252ToUtf8(padded);
}

// Right-aligns in the same way as cell. "7" with width 4 becomes three blanks and 7, and longer
// text is not cut.
std::string right(const std::string& text, std::size_t width) {
    std::string padded = text.size() < width ? std::string(width - text.size(), ' ') + text : text;
    return cp1252ToUtf8(padded);
}

// Checks and writes without its own try; the registrar wraps it in guarded. fs::exists with an
// error_code treats a path it cannot query as absent. newSeason must come before saveSeason, which
// stores that new document to FILE.
int runNew(Invocation& inv, const Parsed& p) {
    const bool force = p.has("--force");
    const fs::path file = p.operands[0];
    std::error_code ec;
    if (!force && fs::exists(file, ec)) return failure(inv, file.string() + " exists; use --force to replace it");
    CliSession session(inv);
    session.newSeason();
    session.saveSeason(file);
    return kOk;
}

// Reads one value without a CliSession, through a Misc built on a fresh SettingsStore. Section and
// key are converted to Windows-1252 first so that they match the file's bytes, and the value
// printed is what shown makes of ReadINI's result.
int runGet(Invocation& inv, const Parsed& p) {
    const fs::path file = p.operands[0];
    if (const std::string problem = fileProblem(file); !problem.empty()) return failure(inv, problem);
    SettingsStore reg;
    Misc misc(reg);
    const std::string key = utf8ToCp1252(p.operands[2]);
    inv.out << shown(key, misc.ReadINI(utf8ToCp1252(p.operands[1]), key, file)) << "\n";
    return kOk;
}

// Converts and checks all operands before touching the file. It then takes one of three routes: a
// missing FILE is created, a profile file that is not a season is edited in place, and a season
// goes through the session and is saved as a whole.
int runSet(Invocation& inv, const Parsed& p) {
    const fs::path file = p.operands[0];
    std::string section, key, value;
    try {
        // The strict conversion throws an Error for text it cannot convert, which is turned into a
        // usage error below instead of a failure.
        section = utf8ToCp1252Strict(p.operands[1]);
        key = utf8ToCp1252Strict(p.operands[2]);
        // A path value keeps the bytes it was given, matching how shown prints path keys
        // unchanged.
        value = isPathKey(key) ? p.operands[3] : utf8ToCp1252Strict(p.operands[3]);
    } catch (const Error& e) {
        return usageError(inv, "season set: " + e.description());
    }
    if (section.empty() || key.empty()) return usageError(inv, "season set: SECTION and KEY must not be empty");
    // A bracket, an equals sign or a line break in a section or key would change how the line is
    // split when the file is read again.
    for (const std::string* name : {&section, &key}) {
        if (name->find_first_of("[]=\r\n") != std::string::npos)
            return usageError(inv, "season set: SECTION and KEY must not hold [, ], = or a line break");
    }
    if (value.find_first_of("\r\n") != std::string::npos)
        return usageError(inv, "season set: VALUE must not hold a line break");
    std::error_code ec;
    // This route is taken only when nothing is at the path; notAFileKind returning text means
    // something of another kind is there, and that case falls through to fileProblem.
    if (!fs::exists(file, ec) && notAFileKind(file).empty()) {
        // As the profile writer does: a missing file is created, in a folder
        // that exists.
        const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
        if (!fs::is_directory(folder, ec)) return failure(inv, "Folder not found: " + folder.string());
        SettingsStore reg;
        Misc(reg).WriteINI(section, key, value, file);
        // Whether WriteINI succeeded is judged by looking for the file afterwards.
        if (!isExistingFile(file)) return failure(inv, "Could not write " + file.string());
        return kOk;
    }
    if (const std::string problem = fileProblem(file); !problem.empty()) return failure(inv, problem);
    // notASeason gives an empty string for a season, so non-empty text sends any other profile
    // file to this branch.
    if (!notASeason(file).empty()) {
        // Any other profile file is changed in place, key by key as the
        // season would be.
        ProfileDocument profile(readFileBytes(file));
        profile.write(section, key, value);
        // The whole rewritten document replaces the file in one atomic write.
        writeFileAtomic(file, profile.bytes());
        return kOk;
    }
    CliSession session(inv);
    SeasonDocument& doc = session.openSeason(file);
    // The value goes into the document's working copy first; saveSeason then stores that copy, so
    // the order of these two calls matters.
    session.ctx().misc.WriteINI(section, key, value, doc.WorkingCopy);
    session.saveSeason();
    return kOk;
}

// The keys of season show --json, as the season file names them.
using S = SlotData;
using G = GlobalSettings;
// seasonKey maps each member to the key the season file uses, so the JSON keys are the file's own
// names, such as TPath or Ware.
const char* const kShowSlotKeys[] = {
    seasonKey(&S::name),           seasonKey(&S::country),        seasonKey(&S::adjective),
    seasonKey(&S::laps),           seasonKey(&S::length),         seasonKey(&S::tyreWear),
    seasonKey(&S::trackFile),      seasonKey(&S::qualifyingTime), seasonKey(&S::qualifyingDriver),
    seasonKey(&S::qualifyingTeam), seasonKey(&S::qualifyingDate), seasonKey(&S::raceTime),
    seasonKey(&S::raceDriver),     seasonKey(&S::raceTeam),       seasonKey(&S::raceDate)};
// The points and GP2Edit entries have no GlobalSettings member and are named by their key
// constants.
const char* const kShowMiscKeys[] = {seasonKey(&G::year),
                                     seasonKey(&G::quickRaceLaps),
                                     seasonKey(&G::computerCarWeight),
                                     seasonKey(&G::showCar1As0),
                                     seasonKey(&G::saveLapTimes),
                                     seasonKey(&G::aids),
                                     kPointsKey,
                                     kGP2EditPathKey,
                                     kGP2EditChoiceKey};
const char* const kShowPlayerKeys[] = {
    seasonKey(&G::racePower),    seasonKey(&G::qualifyingPower), seasonKey(&G::grip),        seasonKey(&G::carWeight),
    seasonKey(&G::pitLaneSpeed), seasonKey(&G::noSpeedLimit),    seasonKey(&G::useTeamPower)};

// The text of one setting as the file holds it.
template <class Member>
std::string settingValueText(const std::function<std::string(const std::string&, const std::string&)>& get,
                             Member member) {
    // settingField gives the section and key a member is stored under, and get reads the raw text
    // there.
    const SettingField& field = settingField(member);
    return get(field.section, field.key);
}

// Prints sixteen slot records, using the section trackSection gives for slots 1 to 16, then one
// settings record. The settings record nests each section's keys under the section's name through
// record[section][key]. Every value passes through shown.
void showJson(Invocation& inv, const std::function<std::string(const std::string&, const std::string&)>& get) {
    for (int n = 1; n <= 16; ++n) {
        const std::string s = trackSection(n);
        Json record;
        record["record"] = "slot";
        record["slot"] = n;
        for (const char* key : kShowSlotKeys) record[key] = shown(key, get(s, key));
        printJson(inv.out, record);
    }
    Json record;
    record["record"] = "settings";
    for (const auto& [section, keys] :
         {std::pair{kMiscSection, std::vector<const char*>(std::begin(kShowMiscKeys), std::end(kShowMiscKeys))},
          std::pair{kPlayerSection,
                    std::vector<const char*>(std::begin(kShowPlayerKeys), std::end(kShowPlayerKeys))}}) {
        for (const char* key : keys) record[section][key] = shown(key, get(section, key));
    }
    printJson(inv.out, record);
}

int runShow(Invocation& inv, const Parsed& p) {
    // InputFile takes the operand, which may be "-" for standard input. named() puts that name
    // into each message.
    const InputFile input(p.operands[0]);
    const fs::path& file = input.path();
    if (const std::string problem = fileProblem(file); !problem.empty()) return failure(inv, input.named(problem));
    // A file of the wrong size is refused before any of its bytes are read.
    if (const std::string why = notASeasonBySize(file); !why.empty())
        return failure(inv, input.named(terminalText(why)));
    // Read once: the test and every value below use the one document.
    const std::string bytes = readFileBytes(file);
    const ProfileDocument season(bytes);
    // The season test uses the bytes and the document already read, so it sees exactly what the
    // values below come from.
    if (const std::string why = notASeason(file, bytes, season); !why.empty())
        return failure(inv, input.named(terminalText(why)));
    // Every value shown, in the JSON output and in the tables, is read through this one lambda
    // from the parsed document.
    auto get = [&](const std::string& section, const std::string& key) { return season.read(section, key); };
    if (p.has("--json")) {
        showJson(inv, get);
        return kOk;
    }
    std::ostringstream out;
    out << "Season " << input.name() << "\n\n";
    out << "Slot  " << cell("Name", 24) << "  " << cell("Country", 16) << "  " << cell("Adjective", 12) << "  "
        << "Laps  Length   Ware  Track file\n";
    // The slots are loaded once and used by both the slot table and the lap-record table.
    std::array<SlotData, 16> slots;
    for (int n = 1; n <= 16; ++n)
        loadSlotFields(get, trackSection(n), slots[static_cast<std::size_t>(n - 1)], slotFields());
    for (int n = 1; n <= 16; ++n) {
        const SlotData& s = slots[static_cast<std::size_t>(n - 1)];
        out << right(std::to_string(n), 4) << "  " << cell(s.name, 24) << "  " << cell(s.country, 16) << "  "
            << cell(s.adjective, 12) << "  " << right(s.laps, 4) << "  " << right(s.length, 6) << "  "
            << right(s.tyreWear, 5) << "  " << s.trackFile << "\n";
    }
    out << "\nLap records\n";
    for (int n = 1; n <= 16; ++n) {
        const SlotData& s = slots[static_cast<std::size_t>(n - 1)];
        out << right(std::to_string(n), 4) << "  Qual " << cell(s.qualifyingTime, 8) << "  "
            << cell(s.qualifyingDriver, 23) << "  " << cell(s.qualifyingTeam, 12) << "  " << cell(s.qualifyingDate, 10)
            << "  Race " << cell(s.raceTime, 8) << "  " << cell(s.raceDriver, 23) << "  " << cell(s.raceTeam, 12)
            << "  " << cp1252ToUtf8(s.raceDate) << "\n";
    }
    auto setting = [&](auto member) { return settingValueText(get, member); };
    out << "\nGlobal settings\n"
        << "  Year " << setting(&G::year) << ", quick race " << setting(&G::quickRaceLaps) << "%, computer car weight "
        << setting(&G::computerCarWeight) << " lb, show car 1 as 0 " << setting(&G::showCar1As0)
        << ", always save track record " << setting(&G::saveLapTimes) << "\n";
    // The text is parsed and formatted again before it is cut. The code takes five blocks of seven
    // characters, at offsets 0, 7, 14, 21 and 28, for Rookie up to Ace.
    std::string aids = AidsToText(TextToAids(setting(&G::aids)));
    out << "  Aids   Rookie " << aids.substr(0, 7) << "  Amateur " << aids.substr(7, 7) << "  Semi-Pro "
        << aids.substr(14, 7) << "  Pro " << aids.substr(21, 7) << "  Ace " << aids.substr(28, 7) << "\n";
    std::string point = get(kMiscSection, kPointsKey);
    out << "  Points";
    // Two characters per position, with at most 26 pairs because i stays below 52. For a value
    // "1006" the line is Points, a blank, 10, a blank, 06. An odd last character is not printed.
    for (std::size_t i = 0; i + 1 < point.size() && i < 52; i += 2) out << " " << cp1252ToUtf8(point.substr(i, 2));
    out << "\n";
    out << "  GP2Edit patch " << get(kMiscSection, kGP2EditPathKey) << " "
        << cp1252ToUtf8(get(kMiscSection, kGP2EditChoiceKey)) << "\n";
    out << "\nPlayer car\n"
        << "  Power race " << setting(&G::racePower) << ", power qualifying " << setting(&G::qualifyingPower)
        << ", grip " << setting(&G::grip) << ", weight " << setting(&G::carWeight) << " lb, pit speed limit "
        << setting(&G::pitLaneSpeed) << " mph, no speed limit " << setting(&G::noSpeedLimit) << ", use team power "
        << setting(&G::useTeamPower) << "\n";
    // Empty cells at the end of a row leave no trailing blanks.
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        // For a line of blanks only, find_last_not_of returns npos, and npos + 1 wraps to 0, so
        // the line is emptied.
        line.erase(line.find_last_not_of(' ') + 1);
        inv.out << line << "\n";
    }
    return kOk;
}

// Errors of the season files end the command with their description.
int guarded(Invocation& inv, const Parsed& p, int (*run)(Invocation&, const Parsed&)) {
    // Each season subcommand runs through here, so an Error from a session, a read or a write ends
    // as a failure with its terminal text.
    try {
        return run(inv, p);
    } catch (const Error& e) {
        return failure(inv, terminalText(e.description()));
    }
}

// Shared operand definitions for get and set.
const OperandDef kFile{"FILE", "the season file (or any profile file)"};
const OperandDef kSection{"SECTION", "the section, e.g. \"Track 1\" or Misc"};
const OperandDef kKey{"KEY", "the key, e.g. Laps"};

// The season group has no handler of its own. Each subcommand's lambda passes its run function to
// guarded.
const Registrar registrar{
    Command{"season",
            "create, read, change and show season files",
            "",
            {},
            {},
            nullptr,
            {
                {"new",
                 "write a new season file made from the template Mall.lda",
                 "An existing FILE is replaced only with --force.",
                 {{"--force", "", "replace an existing FILE"}},
                 {{"FILE", "the new season file"}},
                 [](Invocation& inv, const Parsed& p) { return guarded(inv, p, runNew); },
                 {}},
                {"get",
                 "print the value of KEY in SECTION (an empty line when it is missing)",
                 "",
                 {},
                 {kFile, kSection, kKey},
                 [](Invocation& inv, const Parsed& p) { return guarded(inv, p, runGet); },
                 {}},
                {"set",
                 "write VALUE as KEY in SECTION",
                 "E.g. season set s.lfs \"Track 1\" Laps 53.  A missing FILE is created\n"
                 "(its folder must exist).  '--' ends the options, so that a VALUE may begin with a dash.",
                 {},
                 {kFile, kSection, kKey, {"VALUE", "the new value"}},
                 [](Invocation& inv, const Parsed& p) { return guarded(inv, p, runSet); },
                 {}},
                {"show",
                 "print the sixteen slots and the settings of the season",
                 "FILE - reads standard input.  With --json: sixteen objects with record \"slot\",\n"
                 "slot (1-16) and the slot's keys as the season file names them (Name,\n"
                 "Country, Adjective, Laps, Length, Ware, TPath, QTime, QDriver, QTeam, QDate,\n"
                 "RTime, RDriver, RTeam, RDate), then one with record \"settings\" and the\n"
                 "objects Misc (Year, Quick, CWeight, 0as1, SaveLap, Aids, Point, ExePath,\n"
                 "Exe) and Player (RPower, QPower, Grip, Weight, Speed, NoSpeed, UseTeam).\n"
                 "Values are strings.",
                 {jsonOption("record, slot, the season's own keys (see below)")},
                 {{"FILE", "the season file (- for standard input)"}},
                 [](Invocation& inv, const Parsed& p) { return guarded(inv, p, runShow); },
                 {}},
            }}};

}  // namespace
}  // namespace lapforge::cli
