// lapforge-cli laptimes: list, add and delete the lap times of Time.lda.

#include "app/cli/cli.h"
#include "app/cli/cli_session.h"
#include "laptimes/lap_time_database.h"
#include "laptimes/lap_time_record.h"
#include "platform/cp1252.h"
#include "platform/error.h"

#include <algorithm>
#include <sstream>

namespace lapforge::cli {
namespace {

// A text field of the add command: its option and its limit in characters.
struct AddField {
    const char* option;
    std::size_t limit;
    std::string LapTimeRecord::*member;
    const char* help;
};

constexpr AddField kAddFields[] = {
    {"--track", 30, &LapTimeRecord::track, "the track"},
    {"--time", 8, &LapTimeRecord::time, "the lap time, as 1:24.145"},
    {"--driver", 23, &LapTimeRecord::driver, "the driver"},
    {"--team", 12, &LapTimeRecord::team, "the team"},
    {"--date", 10, &LapTimeRecord::date, "the date, as 1999-06-19"},
};

// Pads a Windows-1252 text to `width` characters before it becomes UTF-8, so
// that columns stay aligned for accented names.
std::string cell(const std::string& text, std::size_t width) {
    std::string padded = text;
    if (padded.size() < width) padded.append(width - padded.size(), ' ');
    return cp1252ToUtf8(padded);
}

// A failure of the database names its file.
int databaseFailure(Invocation& inv, CliSession& session, const Error& e) {
    return failure(inv, timeDatabasePath(session.ctx().appFolder).string() + ": " + terminalText(e.description()));
}

int runList(Invocation& inv, const Arguments&) {
    CliSession session(inv);
    std::vector<LapTimeRow> rows;
    try {
        rows = LoadTimeData(session.ctx().appFolder);
    } catch (const Error& e) {
        return databaseFailure(inv, session, e);
    }
    const std::size_t posWidth = std::max<std::size_t>(4, std::to_string(rows.size()).size());
    std::ostringstream out;
    out << cell("Pos.", posWidth) << "  " << cell("Track", 30) << "  " << cell("Driver", 23) << "  "
        << cell("Time", 8) << "  Type\n";
    for (const LapTimeRow& row : rows) {
        std::string line = cell(row.pos(), posWidth) + "  " + cell(row.track, 30) + "  " + cell(row.driver, 23) +
                           "  " + cell(row.time, 8) + "  " + cp1252ToUtf8(row.type);
        line.erase(line.find_last_not_of(' ') + 1);  // a line that is no record shows only its position
        out << line << "\n";
    }
    inv.out << out.str();
    return kOk;
}

int runAdd(Invocation& inv, const Arguments& args) {
    LapTimeRecord record;
    record.type = kQualType;
    for (const auto& [option, value] : args.values) {
        std::string text;
        try {
            text = utf8ToCp1252Strict(value);
        } catch (const Error& e) {
            return usageError(inv, "laptimes add: " + option + ": " + e.description());
        }
        if (text.find_first_of("\r\n") != std::string::npos) {
            return usageError(inv, "laptimes add: " + option + " must not hold a line break");
        }
        if (option == "--type") {
            if (text != kQualType && text != kRaceType) return usageError(inv, "laptimes add: --type is Qual or Race");
            record.type = text;
            continue;
        }
        const auto field = std::find_if(std::begin(kAddFields), std::end(kAddFields),
                                        [&](const AddField& f) { return option == f.option; });
        if (text.size() > field->limit) {
            return usageError(inv, "laptimes add: " + option + " is at most " + std::to_string(field->limit) +
                                       " characters");
        }
        record.*(field->member) = text;
    }
    CliSession session(inv);
    try {
        AddNewTime(session.ctx().appFolder, record);
    } catch (const Error& e) {
        return databaseFailure(inv, session, e);
    }
    return kOk;
}

int runDelete(Invocation& inv, const Arguments& args) {
    const std::string& text = args.operands[0];
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        })) {
        return usageError(inv, "laptimes delete: POS is a position number as list shows it");
    }
    const int pos = std::stoi(text);
    CliSession session(inv);
    try {
        const std::size_t count = LoadTimeData(session.ctx().appFolder).size();
        if (pos < 1 || static_cast<std::size_t>(pos) > count) {
            return failure(inv, "there is no lap time at position " + text + " (the database holds " +
                                    std::to_string(count) + (count == 1 ? " record)" : " records)"));
        }
        DeleteTime(session.ctx().appFolder, pos);
    } catch (const Error& e) {
        return databaseFailure(inv, session, e);
    }
    return kOk;
}

std::vector<OptionSpec> addOptions() {
    std::vector<OptionSpec> options = {{"--type", "Qual|Race", "the type of the lap time (default: Qual)"}};
    for (const AddField& f : kAddFields) {
        options.push_back({f.option, "TEXT", std::string(f.help) + ", at most " + std::to_string(f.limit) + " characters"});
    }
    return options;
}

const Registrar registrar{Command{
    "laptimes", "list, add and delete the lap times of Time.lda", "The lap-time database Time.lda of the application folder.",
    {}, {}, nullptr,
    {
        {"list", "print Pos., track, driver, time and type of every record", "", {}, {}, runList, {}},
        {"add", "append a record; every field not given is empty", "", addOptions(), {}, runAdd, {}},
        {"delete", "delete the record shown at position POS by list", "", {},
         {{"POS", "the position number as list shows it"}}, runDelete, {}},
    }}};

}  // namespace
}  // namespace lapforge::cli
