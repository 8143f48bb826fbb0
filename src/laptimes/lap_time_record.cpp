// SPDX-License-Identifier: GPL-3.0-or-later
#include "laptimes/lap_time_record.h"

#include "platform/byte_search.h"

#include <utility>

namespace lapforge {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// `text` has the shape of `form`, where '9' stands for a digit and any other
// character for itself.
bool hasForm(std::string_view text, std::string_view form) {
    if (text.size() != form.size()) return false;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form[i] == '9' ? !isDigit(text[i]) : text[i] != form[i]) return false;
    }
    return true;
}

constexpr std::string_view kTimeForm = "9:99.999";
constexpr std::string_view kDateForm = "9999-99-99";

// `text` could still become `form` by typing on: each character typed so far
// fits the form.
bool beginsForm(std::string_view text, std::string_view form) {
    return text.size() < form.size() && hasForm(text, form.substr(0, text.size()));
}

int number(std::string_view digits) {
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

std::string formatLapTimeRecord(const LapTimeRecord& record) {
    std::string line;
    line.reserve(record.time.size() + record.date.size() + record.type.size() + record.driver.size() +
                 record.team.size() + record.track.size() + 5);
    line += record.time;
    line += ';';
    line += record.date;
    line += ';';
    line += record.type;
    line += ';';
    line += record.driver;
    line += ';';
    line += record.team;
    line += ';';
    line += record.track;
    return line;
}

std::optional<LapTimeFields> splitLapTimeRecord(std::string_view line) {
    std::string_view parts[5];
    std::size_t from = 0;
    for (std::string_view& part : parts) {
        const std::size_t end = findByte(line, ';', from);
        if (end == std::string_view::npos) return std::nullopt;
        part = line.substr(from, end - from);
        from = end + 1;
    }
    LapTimeFields fields{parts[0], parts[1], parts[2], parts[3], parts[4], line.substr(from)};
    if (!fields.time.empty() && !hasForm(fields.time, kTimeForm)) return std::nullopt;
    if (!fields.date.empty() && !hasForm(fields.date, kDateForm)) return std::nullopt;
    // By position the type is four characters; what is not "Qual" counts as a race.
    if (fields.type.size() != 4) return std::nullopt;
    return fields;
}

std::optional<LapTimeRecord> parseLapTimeRecord(std::string_view line) {
    const auto fields = splitLapTimeRecord(line);
    if (!fields) return std::nullopt;
    return LapTimeRecord{std::string(fields->time),   std::string(fields->date), std::string(fields->type),
                         std::string(fields->driver), std::string(fields->team), std::string(fields->track)};
}

std::string damagedLineText(std::string_view line) {
    if (line.empty()) return "(blank line)";
    return "(damaged) " + std::string(line);
}

std::optional<std::string> lapTimeProblem(std::string_view time) {
    if (time.empty()) return std::nullopt;
    if (beginsForm(time, kTimeForm)) {
        return "The time " + quoted(time) + " is incomplete: a lap time is m:ss.sss, as in 1:24.145.";
    }
    if (!hasForm(time, kTimeForm)) {
        return "The time " + quoted(time) + " is no lap time: a lap time is m:ss.sss, as in 1:24.145.";
    }
    if (number(time.substr(2, 2)) >= 60) {
        return "The time " + quoted(time) + " is impossible: the seconds go up to 59.999.";
    }
    return std::nullopt;
}

std::optional<std::string> lapDateProblem(std::string_view date) {
    if (date.empty()) return std::nullopt;
    if (beginsForm(date, kDateForm)) {
        return "The date " + quoted(date) + " is incomplete: a date is yyyy-mm-dd, as in 1999-06-19.";
    }
    if (!hasForm(date, kDateForm)) {
        return "The date " + quoted(date) + " is no date: a date is yyyy-mm-dd, as in 1999-06-19.";
    }
    const int year = number(date.substr(0, 4));
    const int month = number(date.substr(5, 2));
    const int day = number(date.substr(8, 2));
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return "The date " + quoted(date) + " is impossible: there is no month " + std::to_string(month) + ".";
    }
    const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day < 1 || day > days) {
        return "The date " + quoted(date) + " is impossible: month " + std::to_string(month) + " of " +
               std::to_string(year) + " has " + std::to_string(days) + " days.";
    }
    return std::nullopt;
}

std::optional<std::string> lapTimeRecordProblem(const LapTimeRecord& record) {
    const std::pair<const char*, const std::string*> fields[] = {{"time", &record.time}, {"date", &record.date},
                                                                 {"type", &record.type}, {"driver", &record.driver},
                                                                 {"team", &record.team}, {"track", &record.track}};
    for (const auto& [name, text] : fields) {
        if (text->find_first_of("\r\n") != std::string::npos) {
            return std::string("The ") + name + " cannot hold a line break.";
        }
    }
    if (auto problem = lapTimeProblem(record.time)) return problem;
    if (auto problem = lapDateProblem(record.date)) return problem;
    if (record.type != kQualType && record.type != kRaceType) return std::string("The type is Qual or Race.");
    for (const auto& [name, text] : {std::pair{"driver", &record.driver}, std::pair{"team", &record.team}}) {
        if (text->find(';') != std::string::npos) {
            return std::string("The ") + name + " cannot hold \";\": it separates the fields of a record.";
        }
    }
    // Whatever the checks above miss: the record must come back as it went in.
    if (parseLapTimeRecord(formatLapTimeRecord(record)) != record) {
        return std::string("The record would not read back as it was written.");
    }
    return std::nullopt;
}

}  // namespace lapforge
