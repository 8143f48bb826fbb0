// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/file_converter.h"

#include "laptimes/cls_db.h"
#include "laptimes/lap_time_database.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "season/season_document.h"
#include "season/season_schema.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string_view>
#include <system_error>

namespace lapforge {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kWinTrackManRecord = 896;
constexpr std::size_t kSeason10Record = 893;
constexpr std::size_t kSeason12Record = 578;

bool isLapDatabaseName(const fs::path& input) { return lowerCase(input.filename().string()) == "database.tdb"; }

// A profile value is one line of text handed over as a C string: it ends at
// a NUL byte (as the value of an unfilled fixed-width field does), and a line
// break inside it would start new lines in the season file.
std::string profileValue(std::string_view raw) {
    std::string value(raw.substr(0, std::min(raw.find('\0'), raw.size())));
    std::replace(value.begin(), value.end(), '\r', ' ');
    std::replace(value.begin(), value.end(), '\n', ' ');
    return value;
}

void checkSize(const std::string& bytes, std::uintmax_t size, const char* what) {
    if (bytes.size() != size) {
        throw Error(kErrBadFileFormat, std::string("Not a ") + what + ": the file has " + std::to_string(bytes.size()) +
                                           " bytes instead of " + std::to_string(size) + ".");
    }
}

// A length-prefixed string of WinTrackMan: a length byte and the characters.
// A length beyond the field's room is cut to the room.
std::string lengthPrefixed(std::string_view record, std::size_t offset, std::size_t room) {
    std::size_t length = static_cast<unsigned char>(record[offset]);
    length = std::min(length, room);
    return profileValue(record.substr(offset + 1, length));
}

unsigned word(std::string_view record, std::size_t offset) {
    return static_cast<unsigned char>(record[offset]) + 256u * static_cast<unsigned char>(record[offset + 1]);
}

struct FixedField {
    std::size_t offset;
    std::size_t width;
    const char* key;
    const char* emptyMarker;
};

// One record of a fixed-width season: each field trimmed of blanks, a field
// equal to its empty marker left out.  Only blanks are trimmed and compared:
// a field that holds NUL bytes (a field its writer never filled) is no
// marker, and its value ends at the first of them.
SlotValues readFixedRecord(std::string_view record, const FixedField* fields, std::size_t count) {
    SlotValues slot;
    for (std::size_t i = 0; i < count; ++i) {
        const FixedField& f = fields[i];
        const std::string trimmed = trimBlanks(std::string(record.substr(f.offset, f.width)));
        if (trimmed == f.emptyMarker) continue;
        slot.emplace_back(f.key, profileValue(trimmed));
    }
    return slot;
}

void writeSeason(AppContext& ctx, const fs::path& output, const SeasonValues& season) {
    std::error_code ec;
    if (!fs::is_regular_file(output, ec)) {
        throw Error(kErrFileNotFound, "File not found: " + output.string());
    }
    // Read once and written once, when the session ends.
    ProfileSession session(ctx.misc);
    for (int n = 1; n <= 16; ++n) {
        for (const auto& [key, value] : season[static_cast<std::size_t>(n - 1)]) {
            ctx.misc.WriteINI(trackSection(n), key, value, output);
        }
    }
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    return fs::weakly_canonical(fs::absolute(a, ec), ec) == fs::weakly_canonical(fs::absolute(b, ec), ec);
}

}  // namespace

OldFileKind RecogniseOldFile(const fs::path& input) {
    std::error_code ec;
    if (!fs::is_regular_file(input, ec)) throw Error(kErrFileNotFound, "File not found: " + input.string());
    if (isLapDatabaseName(input)) return OldFileKind::LapDatabase13;
    const std::uintmax_t size = fs::file_size(input, ec);
    if (ec) throw Error(kErrFileIO, "Cannot read " + input.string());
    if (size == kSeason10Size) return OldFileKind::Season10;
    if (size == kWinTrackManSize) return OldFileKind::WinTrackMan15;
    if (size == kSeason12Size) return OldFileKind::Season12;
    std::ifstream in(input, std::ios::binary);
    if (!in) throw Error(kErrFileIO, "Cannot read " + input.string());
    char head[5] = {};
    in.read(head, sizeof head);
    if (in.gcount() == 5 && lowerCase(std::string(head, 5)) == "#lf14") return OldFileKind::Season14;
    return OldFileKind::Unknown;
}

std::string converterCaption(OldFileKind kind) {
    switch (kind) {
        case OldFileKind::LapDatabase13: return "File Converter - Lapforge v1.3 Lap Time Database";
        case OldFileKind::Season10: return "File Converter - Lapforge v1.0/1.1 file";
        case OldFileKind::WinTrackMan15: return "File Converter - WinTrackMan 1.5 file";
        case OldFileKind::Season12: return "File Converter - Lapforge v1.2 file";
        case OldFileKind::Season14: return "File Converter - Lapforge v1.4";
        case OldFileKind::Unknown: break;
    }
    return "File Converter - Unknown file";
}

bool isConvertible(OldFileKind kind) { return kind != OldFileKind::Season14 && kind != OldFileKind::Unknown; }

fs::path ProposeOutputPath(const fs::path& input, OldFileKind kind) {
    const fs::path folder = input.parent_path();
    const std::string name = input.filename().string();
    if (kind == OldFileKind::WinTrackMan15) {
        const std::string renamed = input.stem().string() + ".lfs";
        // The input itself is never the proposal.
        if (lowerCase(renamed) != lowerCase(name)) return joinPath(folder, renamed);
    }
    return joinPath(folder, "lf14" + name);
}

bool matchesConverterPattern(const std::string& fileName) {
    const std::string name = lowerCase(fileName);
    auto endsWith = [&](const std::string& tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return name == "database.tdb" || endsWith(".lfs") || endsWith(".set");
}

ConverterSelection SelectConverterFile(const fs::path& input, const fs::path& appFolder) {
    ConverterSelection s;
    s.kind = RecogniseOldFile(input);
    s.caption = converterCaption(s.kind);
    s.convertEnabled = isConvertible(s.kind);
    s.outputEnabled = s.kind != OldFileKind::LapDatabase13;
    s.output = s.kind == OldFileKind::LapDatabase13 ? timeDatabasePath(appFolder) : ProposeOutputPath(input, s.kind);
    return s;
}

SeasonValues ReadWinTrackManSeason(const std::string& bytes) {
    checkSize(bytes, kWinTrackManSize, "WinTrackMan 1.5 season file");
    SeasonValues season;
    for (std::size_t n = 0; n < 16; ++n) {
        const std::string_view r = std::string_view(bytes).substr(n * kWinTrackManRecord, kWinTrackManRecord);
        const unsigned lo = static_cast<unsigned char>(r[364]);
        const unsigned hi = static_cast<unsigned char>(r[365]);
        // The length is kept in two bytes of its own scale; the constants are
        // those WinTrackMan seasons have always been read with.
        const double length = lo / 3.33333 + hi * 78.0;
        season[n] = {
            {seasonKey(&SlotData::trackFile), lengthPrefixed(r, 0, 255)},
            {seasonKey(&SlotData::name), lengthPrefixed(r, 256, 26)},
            {seasonKey(&SlotData::adjective), lengthPrefixed(r, 337, 26)},
            {seasonKey(&SlotData::country), lengthPrefixed(r, 283, 53)},
            {seasonKey(&SlotData::laps), std::to_string(word(r, 366))},
            {seasonKey(&SlotData::tyreWear), std::to_string(word(r, 368))},
            {seasonKey(&SlotData::bigPicture), lengthPrefixed(r, 380, 255)},
            {seasonKey(&SlotData::smallPicture), lengthPrefixed(r, 640, 255)},
            // Whole metres, as the window's length box holds and saves them.
            {seasonKey(&SlotData::length), std::to_string(std::lround(length))},
        };
    }
    return season;
}

SeasonValues ReadSeason10(const std::string& bytes) {
    checkSize(bytes, kSeason10Size, "season file of version 1.0 or 1.1");
    static const FixedField fields[] = {
        {220, 20, seasonKey(&SlotData::adjective), "No Data"},
        {200, 20, seasonKey(&SlotData::country), "No Data"},
        {270, 3, seasonKey(&SlotData::laps), "No"},
        {240, 30, seasonKey(&SlotData::name), "No Data"},
        {273, 200, seasonKey(&SlotData::smallPicture), ""},
        {473, 200, seasonKey(&SlotData::bigPicture), ""},
        {0, 200, seasonKey(&SlotData::trackFile), "No Data"},
        {673, 4, seasonKey(&SlotData::length), "No"},
    };
    SeasonValues season;
    for (std::size_t n = 0; n < 16; ++n) {
        season[n] = readFixedRecord(std::string_view(bytes).substr(n * kSeason10Record, kSeason10Record), fields,
                                    std::size(fields));
    }
    return season;
}

SeasonValues ReadSeason12(const std::string& bytes) {
    checkSize(bytes, kSeason12Size, "season file of version 1.2");
    static const FixedField fields[] = {
        {0, 22, seasonKey(&SlotData::name), "NoLf"},          {22, 22, seasonKey(&SlotData::country), "NoLf"},
        {44, 22, seasonKey(&SlotData::adjective), "NoLf"},    {66, 3, seasonKey(&SlotData::laps), "NoL"},
        {69, 5, seasonKey(&SlotData::tyreWear), "NoLf"},      {74, 100, seasonKey(&SlotData::smallPicture), "NoLf"},
        {174, 100, seasonKey(&SlotData::bigPicture), "NoLf"}, {274, 100, seasonKey(&SlotData::trackFile), "NoLf"},
        {474, 4, seasonKey(&SlotData::length), "NoLf"},
    };
    SeasonValues season;
    // Records 1 to 16 are the slots; record 17 is not read.
    for (std::size_t n = 0; n < 16; ++n) {
        season[n] = readFixedRecord(std::string_view(bytes).substr(n * kSeason12Record, kSeason12Record), fields,
                                    std::size(fields));
    }
    return season;
}

void ConvertWinTrackMan(AppContext& ctx, const fs::path& input, const fs::path& output) {
    writeSeason(ctx, output, ReadWinTrackManSeason(readFileBytes(input)));
}

void ConvertSeason10(AppContext& ctx, const fs::path& input, const fs::path& output) {
    writeSeason(ctx, output, ReadSeason10(readFileBytes(input)));
}

void ConvertSeason12(AppContext& ctx, const fs::path& input, const fs::path& output) {
    writeSeason(ctx, output, ReadSeason12(readFileBytes(input)));
}

std::string ProgramDate(const std::string& field) {
    const std::string text = trimBlanks(field);
    char separator = 0;
    std::vector<int> parts;
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if ((c == '/' || c == '.') && !digits.empty() && digits.size() <= 2 &&
                   (separator == 0 || separator == c)) {
            separator = c;
            parts.push_back(std::stoi(digits));
            digits.clear();
        } else {
            return field;
        }
    }
    if (separator == 0 || parts.size() != 2 || digits.size() != 4) return field;
    const int year = std::stoi(digits);
    int month = parts[0], day = parts[1];
    if (separator == '.' || (month > 12 && day <= 12)) std::swap(month, day);
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok()) return field;
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", year, month, day);
    std::string converted = out;
    if (converted.size() < field.size()) converted.resize(field.size(), ' ');
    return converted;
}

std::vector<std::string> ReadLapDatabase13(const std::string& bytes) {
    const std::size_t whole = bytes.size() / kLapDatabaseRecordSize;
    const std::size_t rest = bytes.size() % kLapDatabaseRecordSize;
    std::size_t count = whole;
    if (2 * rest > kLapDatabaseRecordSize || (2 * rest == kLapDatabaseRecordSize && whole % 2 == 1)) ++count;

    std::vector<std::string> lines;
    lines.reserve(2 * count);
    for (std::size_t n = 0; n < count; ++n) {
        std::string record = bytes.substr(n * kLapDatabaseRecordSize, kLapDatabaseRecordSize);
        record.resize(kLapDatabaseRecordSize, ' ');
        // One record is one line of Time.lda: bytes that would end or break
        // the line count as blanks, so the fixed widths stay.
        for (char& c : record) {
            if (c == '\0' || c == '\r' || c == '\n') c = ' ';
        }
        auto field = [&](std::size_t offset, std::size_t width) { return record.substr(offset, width); };
        const std::string track = trimBlanks(field(0, 22));
        // The dates in the program's own form, once, here.
        lines.push_back(field(22, 8) + ";" + ProgramDate(field(106, 10)) + ";Qual;" + trimBlanks(field(62, 22)) + ";" +
                        trimBlanks(field(38, 12)) + ";" + track);
        lines.push_back(field(30, 8) + ";" + ProgramDate(field(116, 10)) + ";Race;" + trimBlanks(field(84, 22)) + ";" +
                        trimBlanks(field(50, 12)) + ";" + track);
    }
    return lines;
}

LapDatabaseAdded ConvertLapDatabase(AppContext& ctx, const fs::path& input) {
    const std::vector<std::string> lines = ReadLapDatabase13(readFileBytes(input));
    const fs::path database = timeDatabasePath(ctx.appFolder);
    std::set<std::string> present;
    std::error_code ec;
    if (fs::is_regular_file(database, ec)) {
        const std::string text = readFileBytes(database);
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            present.insert(std::move(line));
            at = end + 1;
        }
    }
    clsDB db;
    LapDatabaseAdded added;
    for (std::size_t n = 0; n + 1 < lines.size(); n += 2) {
        bool any = false;
        for (const std::string& line : {lines[n], lines[n + 1]}) {
            if (!present.insert(line).second) continue;
            db.SaveNew(database, line);
            any = true;
        }
        ++(any ? added.records : added.alreadyPresent);
    }
    return added;
}

std::string LapTimesAddedMessage(const fs::path& database, const LapDatabaseAdded& added) {
    auto records = [](int n) { return std::to_string(n) + (n == 1 ? " record" : " records"); };
    std::string text = records(added.records) + " (" + std::to_string(2 * added.records) +
                       " lap times) added to the lap-time database " + database.string() + ".";
    if (added.alreadyPresent > 0) {
        text += " " + records(added.alreadyPresent) +
                (added.alreadyPresent == 1 ? " already in it was" : " already in it were") + " not added again.";
    }
    return text;
}

ConvertResult convertFile(AppContext& ctx, const fs::path& input, const fs::path& output) {
    ConvertResult result;
    result.kind = RecogniseOldFile(input);
    if (!isConvertible(result.kind)) {
        throw Error(kErrBadFileFormat,
                    "This file cannot be converted (" + converterCaption(result.kind) + "): " + input.string());
    }
    if (result.kind == OldFileKind::LapDatabase13) {
        const LapDatabaseAdded added = ConvertLapDatabase(ctx, input);
        result.records = added.records;
        result.message = LapTimesAddedMessage(timeDatabasePath(ctx.appFolder), added);
        result.outcome.done(result.message);
        return result;
    }

    if (output.empty() || output.filename().empty()) {
        throw Error(kErrInvalidArgument, "No output file is given.");
    }
    if (sameFile(input, output)) {
        throw Error(kErrInvalidArgument,
                    "The output file is the input file; choose another name for the new season file.");
    }
    const auto templateFile = findNoCase(ctx.appFolder, "mall.lda");
    if (!templateFile || !fs::is_regular_file(*templateFile)) {
        throw Error(kErrFileNotFound, "File not found: " + joinPath(ctx.appFolder, "mall.lda").string());
    }
    const std::string templateBytes = readFileBytes(*templateFile);
    const std::string oldBytes = readFileBytes(input);

    SeasonValues season;
    switch (result.kind) {
        case OldFileKind::WinTrackMan15: season = ReadWinTrackManSeason(oldBytes); break;
        case OldFileKind::Season10: season = ReadSeason10(oldBytes); break;
        default: season = ReadSeason12(oldBytes); break;
    }

    // Built beside the output, so a missing folder fails before any work;
    // the final write refuses a folder or a read-only file as output.
    const fs::path folder = output.parent_path().empty() ? fs::path(".") : output.parent_path();
    const fs::path temp = folder / ("." + output.filename().string() + ".lapforge-convert");
    try {
        writeFileAtomic(temp, templateBytes);
        writeSeason(ctx, temp, season);
        // The finished file replaces the output as every whole file does.
        writeFileAtomic(output, readFileBytes(temp));
    } catch (...) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw;
    }
    std::error_code ec;
    fs::remove(temp, ec);
    result.output = output;
    return result;
}

}  // namespace lapforge
