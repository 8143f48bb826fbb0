// SPDX-License-Identifier: GPL-3.0-or-later
// lapforge-cli laptimes: list, add and delete the lap times of Time.lda.

#include "app/cli/cli.h"
#include "app/cli/cli_session.h"
#include "app/cli/json_output.h"
#include "laptimes/cls_db.h"
#include "laptimes/lap_time_database.h"
#include "laptimes/lap_time_record.h"
#include "platform/cp1252.h"
#include "platform/error.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <vector>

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

// A failure of the database names its file.
int databaseFailure(Invocation& inv, CliSession& session, const Error& e) {
    return failure(inv, timeDatabasePath(session.ctx().appFolder).string() + ": " + terminalText(e.description()));
}

// True when the text holds no byte above 127, so that it is the same in
// Windows-1252 and UTF-8.  Eight bytes at a step.
bool isAscii(std::string_view text) {
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        seen |= word;
    }
    for (; i < text.size(); ++i) seen |= static_cast<unsigned char>(text[i]);
    return (seen & 0x8080808080808080ULL) == 0;
}

// Copies n <= 32 bytes with a few fixed-size moves, which the compiler
// turns into plain loads and stores.
void copyShort(char* out, const char* in, std::size_t n) {
    if (n >= 16) {
        std::memcpy(out, in, 16);
        std::memcpy(out + n - 16, in + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(out, in, 8);
        std::memcpy(out + n - 8, in + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(out, in, 4);
        std::memcpy(out + n - 4, in + n - 4, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) out[i] = in[i];
    }
}

// The numbers 1, 2, 3, ... as text, counted up in place.
class Counter {
public:
    Counter() { std::fill(std::begin(digits_), std::end(digits_), '0'); }
    void next() {
        std::size_t i = kDigits - 1;
        while (digits_[i] == '9') digits_[i--] = '0';
        ++digits_[i];
        first_ = std::min(first_, i);
    }
    std::string_view text() const { return std::string_view(digits_ + first_, kDigits - first_); }

private:
    static constexpr std::size_t kDigits = 24;  // more than any std::size_t has
    char digits_[kDigits];
    std::size_t first_ = kDigits - 1;
};

// The list's text, written in large blocks to a stream: the whole list is
// never held in memory, whatever the size of the database.
class ListWriter {
public:
    // Cells up to this width, and ASCII texts up to this length, take the
    // short way.
    static constexpr std::size_t kShort = 32;

    explicit ListWriter(std::ostream& out) : out_(out), buffer_(kBlock) {}

    // Room for `bytes` more bytes at the end of the buffer.
    void reserve(std::size_t bytes) {
        bytes += kShort;  // a short cell writes its blanks whole
        if (buffer_.size() - used_ >= bytes) return;
        flush();
        if (buffer_.size() < bytes) buffer_.resize(bytes);  // a line longer than a block
    }
    // A Windows-1252 text in UTF-8, padded with blanks to `width` characters
    // (the padding counts characters, so accented names keep the columns).
    // `ascii`: the text is known to be plain ASCII.
    void cell(std::string_view text, std::size_t width, bool ascii = false) {
        char* const start = buffer_.data() + used_;
        if (ascii && text.size() <= kShort && width <= kShort) {
            std::memcpy(start, kBlanks, kShort);
            copyShort(start, text.data(), text.size());
            used_ += std::max(text.size(), width);
            return;
        }
        char* end = copyCp1252AsUtf8(start, text);
        if (text.size() < width) end = std::fill_n(end, width - text.size(), ' ');
        used_ = static_cast<std::size_t>(end - buffer_.data());
    }
    void text(std::string_view text) {
        std::memcpy(buffer_.data() + used_, text.data(), text.size());
        used_ += text.size();
    }
    // Ends the line that began at `lineStart`, without its trailing blanks.
    void endLine(std::size_t lineStart) {
        while (used_ > lineStart && buffer_[used_ - 1] == ' ') --used_;
        buffer_[used_++] = '\n';
    }
    std::size_t used() const { return used_; }
    void flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
        used_ = 0;
    }

private:
    static constexpr std::size_t kBlock = std::size_t{128} << 10;
    static constexpr char kBlanks[kShort + 1] = "                                ";
    std::ostream& out_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

// laptimes list --json: one object per line of the database, as it is read.
int listJson(Invocation& inv, CliSession& session) {
    try {
        const std::filesystem::path file = timeDatabasePath(session.ctx().appFolder);
        const clsDB db;
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) db.RecCount(file);  // creates the empty database
        std::size_t pos = 0;
        db.forEachLine(file, [&](std::string_view line) {
            Json record;
            record["pos"] = ++pos;
            const std::optional<LapTimeFields> f = splitLapTimeRecord(line);
            record["track"] = f ? cp1252ToUtf8(std::string(f->track)) : "";
            record["driver"] = f ? cp1252ToUtf8(std::string(f->driver)) : "";
            record["team"] = f ? cp1252ToUtf8(std::string(f->team)) : "";
            record["time"] = f ? cp1252ToUtf8(std::string(f->time)) : "";
            record["date"] = f ? cp1252ToUtf8(std::string(f->date)) : "";
            record["type"] = f ? cp1252ToUtf8(std::string(f->type)) : "";
            record["valid"] = f.has_value();
            printJson(inv.out, record);
        });
    } catch (const Error& e) {
        return databaseFailure(inv, session, e);
    }
    return kOk;
}

int runList(Invocation& inv, const Arguments& args) {
    CliSession session(inv);
    if (args.has("--json")) return listJson(inv, session);
    using Column = LapTimeTable::Column;
    constexpr std::size_t kTrackWidth = 30, kDriverWidth = 23, kTimeWidth = 8;
    ListWriter out(inv.out);
    try {
        // Two passes over the file, piece by piece: the count sets the width
        // of "Pos.", then each record is written while its piece is fresh.
        const std::filesystem::path file = timeDatabasePath(session.ctx().appFolder);
        const clsDB db;
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) db.RecCount(file);  // creates the empty database
        const std::size_t count = db.countLines(file);
        const std::size_t posWidth = std::max<std::size_t>(4, std::to_string(count).size());
        const std::size_t blanks = posWidth + kTrackWidth + kDriverWidth + kTimeWidth + 4 * 2 + 1;

        out.reserve(blanks);
        std::size_t lineStart = out.used();
        out.cell(LapTimeTable::heading(Column::Pos), posWidth);
        out.text("  ");
        out.cell(LapTimeTable::heading(Column::Track), kTrackWidth);
        out.text("  ");
        out.cell(LapTimeTable::heading(Column::Driver), kDriverWidth);
        out.text("  ");
        out.cell(LapTimeTable::heading(Column::Time), kTimeWidth);
        out.text("  ");
        out.cell(LapTimeTable::heading(Column::Type), 0);
        out.endLine(lineStart);

        Counter pos;
        db.forEachLine(file, [&](std::string_view line) {
            pos.next();
            const auto fields = splitLapTimeRecord(line);
            const bool ascii = isAscii(line);
            // The fields lie in the line, so its length bounds their text.
            out.reserve(blanks + kMaxUtf8PerCp1252 * (line.size() + 16));
            const std::size_t start = out.used();
            out.cell(pos.text(), posWidth, true);
            out.text("  ");
            if (!fields) {
                // A damaged line is shown as it is, never as shifted fields.
                out.cell(damagedLineText(line), 0, ascii);
                out.endLine(start);
                return;
            }
            const LapTimeFields& f = *fields;
            out.cell(f.track, kTrackWidth, ascii);
            out.text("  ");
            out.cell(f.driver, kDriverWidth, ascii);
            out.text("  ");
            out.cell(f.time, kTimeWidth, ascii);
            out.text("  ");
            out.cell(f.type, 0, ascii);
            out.endLine(start);
        });
    } catch (const Error& e) {
        out.flush();
        return databaseFailure(inv, session, e);
    }
    out.flush();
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
    if (const auto problem = lapTimeRecordProblem(record)) return usageError(inv, "laptimes add: " + *problem);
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
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return usageError(inv, "laptimes delete: POS is a position number as list shows it");
    }
    const int pos = std::stoi(text);
    CliSession session(inv);
    try {
        // Counted and deleted piece by piece: memory stays the same whatever
        // the size of the database.
        const std::size_t count = CountTimeRecords(session.ctx().appFolder);
        if (pos < 1 || static_cast<std::size_t>(pos) > count) {
            return failure(inv, "there is no lap time at position " + text + " (the database holds " +
                                    std::to_string(count) + (count == 1 ? " record)" : " records)"));
        }
        DeleteTimeRecord(session.ctx().appFolder, pos);
    } catch (const Error& e) {
        return databaseFailure(inv, session, e);
    }
    return kOk;
}

std::vector<OptionDef> addOptions() {
    std::vector<OptionDef> options = {{"--type", "Qual|Race", "the type of the lap time (default: Qual)"}};
    for (const AddField& f : kAddFields) {
        options.push_back(
            {f.option, "TEXT", std::string(f.help) + ", at most " + std::to_string(f.limit) + " characters"});
    }
    return options;
}

const Registrar registrar{
    Command{"laptimes",
            "list, add and delete the lap times of Time.lda",
            "The lap-time database Time.lda of the application folder.",
            {},
            {},
            nullptr,
            {
                {"list",
                 "print Pos., track, driver, time and type of every record",
                 "--json prints one object per line of the database; valid is false for a\n"
                 "line that is no record (its texts are then empty).",
                 {jsonOption("pos, track, driver, team, time, date, type, valid")},
                 {},
                 runList,
                 {}},
                {"add", "append a record; every field not given is empty", "", addOptions(), {}, runAdd, {}},
                {"delete",
                 "delete the record shown at position POS by list",
                 "",
                 {},
                 {{"POS", "the position number as list shows it"}},
                 runDelete,
                 {}},
            }}};

}  // namespace
}  // namespace lapforge::cli
