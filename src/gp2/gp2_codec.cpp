// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/gp2_codec.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lapforge {
namespace {

// Converts season key text to and from the raw bytes of fixed areas in GP2's files. Each public
// encoder parses its key, clamps or fits the value to its field and packs it low byte first with
// littleEndian. Each decoder reads the bytes back with fromLittleEndian or signedValue and formats
// them as text. The helpers in the unnamed namespace keep no state except kRecordEpoch, which is
// computed once at static initialisation, so the functions can be called in any order.
constexpr double kFeetPerMetre = 3.28212677519917;

// True only for a non-empty run of ASCII digits, with no sign, blank or dot. Callers that split
// text on ':', '.' or '-' therefore reject an empty part through it.
bool allDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Every range limit is applied to the 64-bit value before any narrowing cast.
std::int64_t clampTo(std::int64_t value, std::int64_t low, std::int64_t high) { return std::clamp(value, low, high); }

// Rounds to the nearest integer, halves to the even neighbour.
std::int64_t roundHalfEven(double value) {
    double whole = std::floor(value);
    double rest = value - whole;
    if (rest > 0.5) return static_cast<std::int64_t>(whole) + 1;
    if (rest < 0.5) return static_cast<std::int64_t>(whole);
    // The exact half way case. 2.5 has whole 2, which is even, so it gives 2; 3.5 gives 4. -2.5
    // floors to -3, which is odd (-3 % 2 is -1), so it gives -2.
    auto w = static_cast<std::int64_t>(whole);
    return (w % 2 == 0) ? w : w + 1;
}

// Shared by the plain numeric fields. A key that is no whole number leaves the area unchanged; any
// other value is clamped to [low, high] and written in width bytes. For example, -1 in a 2-byte
// field becomes 0xFFFFFFFF, cut to FF FF.
std::optional<std::string> encodeNumber(const std::string& key, std::int64_t low, std::int64_t high, int width) {
    auto number = parseWholeNumber(key);
    if (!number) return std::nullopt;
    std::int64_t v = clampTo(*number, low, high);
    return littleEndian(static_cast<std::uint32_t>(v), width);
}

// Reads the area as two's complement of its own width. FF as one byte reads -1, FF 7F reads 32767
// and FF FF reads -1. An empty area gives 0, and only the first four bytes of a longer area count.
std::int64_t signedValue(const std::string& bytes) {
    std::uint32_t raw = fromLittleEndian(bytes);
    switch (bytes.size()) {
        case 1: return static_cast<std::int8_t>(raw);
        case 2: return static_cast<std::int16_t>(raw);
        default: return static_cast<std::int32_t>(raw);
    }
}

// Days from 1970-01-01 to a proleptic Gregorian date (Howard Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counts years from March so that the leap day falls last in the year; era is the 400-year
    // cycle, floored for negative years. Worked: 1978-01-01 gives y 1977, era 4, yoe 377, doy 306
    // and doe 138002, and 4*146097 + 138002 - 719468 = 2922.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    // The inverse of daysFromCivil. It splits the day count into a 400-year era and a day within
    // that era, then recovers the year, the month counted from March, and the day. 2922 gives back
    // 1978-01-01.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysInMonth(std::int64_t y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Expects m in 1..12, since kDays has only twelve entries; encodeRecordDate checks the month
    // before calling.
    return (m == 2 && isLeap(y)) ? 29 : kDays[m - 1];
}

// Day number of 1978-01-01 on the daysFromCivil scale (2922), used as the zero point of the stored
// record dates.
const std::int64_t kRecordEpoch = daysFromCivil(1978, 1, 1);

}  // namespace

// Emits width bytes, lowest first: 0x1234 at width 2 gives 34 12. At width 1 only the low byte
// survives, which is why callers clamp first.
std::string littleEndian(std::uint32_t value, int width) {
    std::string bytes;
    for (int i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// Inverse of littleEndian for up to four bytes. Each byte is widened through unsigned char, so
// 0xFF counts as 255 and not as a sign-extended -1.
std::uint32_t fromLittleEndian(const std::string& bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return value;
}

// One byte clamped to 3..126, so 200 is stored as 126 and 0 as 3.
std::optional<std::string> encodeLaps(const std::string& key) { return encodeNumber(key, 3, 126, 1); }
std::string decodeLaps(const std::string& bytes) { return std::to_string(fromLittleEndian(bytes)); }

std::optional<std::string> encodeLength(const std::string& key) {
    auto metres = parseWholeNumber(key);
    if (!metres) return std::nullopt;
    // Clamp the metres first so the product stays a small, exact double.
    std::int64_t m = clampTo(*metres, 0, 100000);
    // Worked: 1000 metres times the factor is 3282.13, stored as 3282 feet. 100000 metres would
    // give 328213, which is cut to 65535, the top of the 16-bit field.
    std::int64_t feet = clampTo(roundHalfEven(static_cast<double>(m) * kFeetPerMetre), 0, 65535);
    return littleEndian(static_cast<std::uint32_t>(feet), 2);
}

std::string decodeLength(const std::string& bytes) {
    // Divides by the same factor. 3282 feet gives 999.96, which rounds to 1000, so this example
    // survives a round trip unchanged.
    return std::to_string(roundHalfEven(static_cast<double>(fromLittleEndian(bytes)) / kFeetPerMetre));
}

std::optional<std::string> encodeWare(const std::string& key) { return encodeNumber(key, 0, 65535, 2); }
std::string decodeWare(const std::string& bytes) { return std::to_string(fromLittleEndian(bytes)); }

std::optional<std::string> encodeOneAsNull(const std::string& key) {
    auto number = parseWholeNumber(key);
    if (!number) return std::nullopt;
    // 1 and 0 get their own bytes, 255 and 254. Any other number is clamped to 0..255 and written
    // as that byte.
    if (*number == 1) return std::string(1, '\xFF');
    if (*number == 0) return std::string(1, '\xFE');
    return littleEndian(static_cast<std::uint32_t>(clampTo(*number, 0, 255)), 1);
}

// Only 255 reads as "1"; 254 and every other byte read as "0".
std::string decodeOneAsNull(const std::string& bytes) { return fromLittleEndian(bytes) == 255 ? "1" : "0"; }

std::optional<std::string> encodePoints(const std::string& key) {
    // A blank key leaves the table alone. Otherwise the untrimmed key is cut into 26 two-character
    // places: "10 6 4" gives "10", " 6" and " 4", read as 10, 6 and 4, and the other 23 places
    // become 0.
    if (trimBlanks(key).empty()) return std::nullopt;
    std::string bytes;
    for (std::size_t place = 0; place < 26; ++place) {
        std::string pair = 2 * place < key.size() ? key.substr(2 * place, 2) : std::string();
        pair = trimBlanks(pair);
        // An empty place (blanks, or past the end of a short key) gives no points.
        if (pair.empty()) {
            bytes += '\0';
            continue;
        }
        // Any non-digit in a place, such as "-1" or "a5", rejects the whole key and nothing is
        // written. Two digits keep each byte at 99 or below.
        if (!allDigits(pair)) return std::nullopt;
        bytes += static_cast<char>(std::stoi(pair));
    }
    return bytes;
}

std::string decodePoints(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        auto v = static_cast<unsigned char>(c);
        // Each byte becomes two digits, so 7 reads "07". The byte 101 reads as "00", and any other
        // byte of 100 or more reads as three digits.
        if (v == 101) text += "00";
        else if (v < 10) text += "0" + std::to_string(v);
        else text += std::to_string(v);
    }
    return text;
}

std::optional<std::string> encodeYear(const std::string& key) {
    if (key.empty()) return std::nullopt;
    // Always exactly four characters: "1995x" gives "1995", and "95" gives "95" followed by two
    // blanks.
    std::string text = key.substr(0, 4);
    text.resize(4, ' ');
    return text;
}

std::string decodeYear(const std::string& bytes) {
    // A NUL ends the text, as it ends a profile string.
    return bytes.substr(0, bytes.find('\0'));
}

std::optional<SaveLapBytes> encodeSaveLap(const std::string& key) {
    auto number = parseWholeNumber(key);
    if (!number) return std::nullopt;
    // A key of 1 selects the first pair of byte patterns. Any other whole number, 0 included,
    // selects the second pair.
    if (*number == 1) return SaveLapBytes{std::string("\x64\x90", 2), std::string("\x90\x90", 2)};
    return SaveLapBytes{std::string("\x5C\x72", 2), std::string("\x72\x5C", 2)};
}

std::string decodeSaveLap(const std::string& first, const std::string& second) {
    // Reads "1" only when both areas hold exactly the first pair. Anything else, a mix of the two
    // pairs included, reads "0".
    return first == std::string("\x64\x90", 2) && second == std::string("\x90\x90", 2) ? "1" : "0";
}

std::optional<std::string> encodeAids(const std::string& key) {
    // An empty key is replaced by kDefaultAidsText. A short key leaves the switches past its end
    // off.
    const std::string aids = key.empty() ? std::string(kDefaultAidsText) : key;
    std::string bytes(5, '\0');
    for (std::size_t group = 0; group < 5; ++group) {
        unsigned value = 0;
        for (std::size_t k = 0; k < 7; ++k) {
            // Character group*7+k sets bit k of byte group, and only a '1' does so; "1010000"
            // makes byte 0 equal to 5. Bit 7 is never set.
            std::size_t i = group * 7 + k;
            if (i < aids.size() && aids[i] == '1') value |= 1u << k;
        }
        bytes[group] = static_cast<char>(value);
    }
    return bytes;
}

std::string decodeAids(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        auto v = static_cast<unsigned char>(c);
        // A byte with bit 7 set reads as all switches off. Every byte gives seven characters,
        // lowest bit first.
        if (v >= 128) v = 0;
        for (int k = 0; k < 7; ++k) text += (v >> k) & 1 ? '1' : '0';
    }
    return text;
}

std::optional<std::string> encodeInt16(const std::string& key) { return encodeNumber(key, -32768, 32767, 2); }
std::string decodeInt16(const std::string& bytes) { return std::to_string(signedValue(bytes)); }

std::optional<std::string> encodeUInt16(const std::string& key) { return encodeNumber(key, 0, 65535, 2); }
std::string decodeUInt16(const std::string& bytes) { return std::to_string(fromLittleEndian(bytes)); }

std::optional<std::string> encodeQuickRace(const std::string& key) { return encodeNumber(key, 0, 255, 1); }
std::string decodeQuickRace(const std::string& bytes) { return std::to_string(fromLittleEndian(bytes)); }

std::optional<std::string> encodeNoSpeed(const std::string& key) {
    auto number = parseWholeNumber(key);
    if (!number) return std::nullopt;
    // 1 stores 235; any other whole number stores 116.
    return std::string(1, *number == 1 ? '\xEB' : '\x74');
}

std::optional<std::string> decodeNoSpeed(const std::string& bytes) {
    std::uint32_t v = fromLittleEndian(bytes);
    if (v == 235) return "1";
    if (v == 116) return "0";
    // A byte that is neither known value leaves the key as it is.
    return std::nullopt;
}

std::optional<std::string> encodePitSpeed(const std::string& key) {
    auto speed = parseWholeNumber(key);
    if (!speed) return std::nullopt;
    // There are two clamps. The first keeps s*324 well inside 64 bits. The second keeps the result
    // within a signed 32-bit field, because 10,000,000*324+392 would not fit. Worked: speed 80
    // gives 80*324+392 = 26312.
    std::int64_t s = clampTo(*speed, -10'000'000, 10'000'000);
    std::int64_t value = clampTo(s * 324 + 392, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max());
    return littleEndian(static_cast<std::uint32_t>(static_cast<std::int32_t>(value)), 4);
}

std::string decodePitSpeed(const std::string& bytes) {
    // Reads the field as signed 32-bit and reverses the mapping: 26312 gives (26312-392)/324 = 80.
    return std::to_string(roundHalfEven(static_cast<double>(signedValue(bytes) - 392) / 324.0));
}

std::optional<std::string> encodeUseTeam(const std::string& key) {
    auto number = parseWholeNumber(key);
    if (!number) return std::nullopt;
    // The sense is reversed: 0 stores 255 and 1 stores 0. Other numbers are clamped to a byte.
    if (*number == 0) return std::string(1, '\xFF');
    if (*number == 1) return std::string(1, '\0');
    return littleEndian(static_cast<std::uint32_t>(clampTo(*number, 0, 255)), 1);
}

std::optional<std::string> decodeUseTeam(const std::string& bytes) {
    std::uint32_t v = fromLittleEndian(bytes);
    if (v == 255) return "0";
    if (v == 0) return "1";
    // Any byte other than 255 or 0 leaves the key unchanged.
    return std::nullopt;
}

std::optional<std::string> encodeName(const std::string& key, std::size_t width) {
    if (key.empty()) return std::nullopt;
    // At width 12, "Team A" becomes its 6 characters followed by 6 NUL bytes. A longer name loses
    // everything past the width.
    std::string bytes = key.substr(0, width);
    bytes.resize(width, '\0');
    return bytes;
}

// Stops at the first NUL; a field with no NUL reads whole.
std::string decodeName(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

std::optional<std::int64_t> parseLapTime(const std::string& text) {
    // Worked: " 1:23.4 " trims to "1:23.4", giving minutes "1", seconds "23" and fraction "4". The
    // fraction is padded to "400", so the result is 60000 + 23000 + 400 = 83400 ms.
    const std::string t = trimBlanks(text);
    auto colon = t.find(':');
    if (colon == std::string::npos) return std::nullopt;
    std::string minutes = t.substr(0, colon);
    std::string rest = t.substr(colon + 1);
    std::string seconds = rest, fraction;
    if (auto dot = rest.find('.'); dot != std::string::npos) {
        seconds = rest.substr(0, dot);
        fraction = rest.substr(dot + 1);
        // A dot with no digits after it, or with more than three digits, rejects the text.
        if (!allDigits(fraction) || fraction.size() > 3) return std::nullopt;
    }
    // Empty minutes or seconds fail allDigits. Seconds are limited to two digits, not to 59. Four
    // minute digits keep the total far below the 32-bit limit.
    if (!allDigits(minutes) || minutes.size() > 4 || !allDigits(seconds) || seconds.size() > 2) return std::nullopt;
    fraction.resize(3, '0');
    return std::stoll(minutes) * 60000 + std::stoll(seconds) * 1000 + std::stoll(fraction);
}

std::string formatLapTime(std::int64_t ms) {
    // Negative input prints as 0:00.000. Worked: 83400 gives minutes 1, rest 23400, seconds 23 and
    // thousandths "400", so "1:23.400"; 5 ms pads to "0:00.005".
    if (ms < 0) ms = 0;
    std::int64_t minutes = ms / 60000;
    std::int64_t rest = ms % 60000;
    std::string thousandths = std::to_string(rest % 1000);
    thousandths.insert(0, 3 - thousandths.size(), '0');
    return std::to_string(minutes) + ":" + twoDigits(static_cast<int>(rest / 1000)) + "." + thousandths;
}

std::optional<std::string> encodeLapTime(const std::string& key) {
    if (key.empty()) return std::nullopt;
    auto ms = parseLapTime(key);
    if (!ms) return std::nullopt;
    // parseLapTime never returns a negative value, so only the upper clamp can act.
    std::int64_t v = clampTo(*ms, 0, std::numeric_limits<std::int32_t>::max());
    return littleEndian(static_cast<std::uint32_t>(v), 4);
}

// Read as signed, so a stored value with its top bit set becomes negative and prints as zero.
std::string decodeLapTime(const std::string& bytes) { return formatLapTime(signedValue(bytes)); }

std::optional<std::string> encodeRecordDate(const std::string& key) {
    const std::string t = trimBlanks(key);
    // Shorter text is rejected outright, so "1990-1-1" (8 characters) passes but "90-1-1" does
    // not.
    if (t.size() < 8) return std::nullopt;
    auto first = t.find('-');
    auto second = first == std::string::npos ? std::string::npos : t.find('-', first + 1);
    if (second == std::string::npos) return std::nullopt;
    std::string y = t.substr(0, first), m = t.substr(first + 1, second - first - 1), d = t.substr(second + 1);
    if (!allDigits(y) || y.size() > 4 || !allDigits(m) || m.size() > 2 || !allDigits(d) || d.size() > 2)
        return std::nullopt;
    std::int64_t year = std::stoll(y);
    auto month = static_cast<unsigned>(std::stoul(m));
    auto day = static_cast<unsigned>(std::stoul(d));
    // Month and day are checked against the real calendar, so 1996-02-29 passes and 1997-02-29
    // leaves the area alone.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    // Worked: 1978-01-31 is day 2952, and minus the epoch 2922 that gives 30. Any date before 1978
    // gives a negative count, which is stored as 0.
    std::int64_t days = clampTo(daysFromCivil(year, month, day) - kRecordEpoch, 0, 32767);
    return littleEndian(static_cast<std::uint32_t>(days), 2);
}

std::string decodeRecordDate(const std::string& bytes) {
    std::int64_t y = 0;
    unsigned m = 1, d = 1;
    // Read as signed 16-bit, so stored values of 0x8000 and above map to days before 1978. The
    // year is zero-padded to four digits.
    civilFromDays(kRecordEpoch + signedValue(bytes), y, m, d);
    std::string year = std::to_string(y);
    year.insert(0, year.size() < 4 ? 4 - year.size() : 0, '0');
    return year + "-" + twoDigits(static_cast<int>(m)) + "-" + twoDigits(static_cast<int>(d));
}

}  // namespace lapforge
