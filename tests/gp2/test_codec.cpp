// SPDX-License-Identifier: GPL-3.0-or-later
// How each season value is stored: the encoders and decoders of every area.
#include "gp2/gp2_codec.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace lapforge {
namespace {

using Bytes = std::optional<std::string>;
const Bytes kUnchanged = std::nullopt;

std::string b(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes += static_cast<char>(v);
    return bytes;
}

struct EncodeCase {
    const char* area;
    std::function<Bytes(const std::string&)> encode;
    std::string key;
    Bytes expected;
};

std::string show(const Bytes& bytes) {
    if (!bytes) return "unchanged";
    std::string text;
    for (char c : *bytes) text += std::to_string(static_cast<unsigned char>(c)) + " ";
    return text;
}

TEST(Encoders, KeyTextGivesTheAreasBytes) {
    const auto name22 = [](const std::string& k) { return encodeName(k, 22); };
    const auto name12 = [](const std::string& k) { return encodeName(k, 12); };
    const EncodeCase cases[] = {
        {"Laps", encodeLaps, "2", b({3})},
        {"Laps", encodeLaps, "200", b({126})},
        {"Laps", encodeLaps, "-5", b({3})},
        {"Laps", encodeLaps, "71", b({71})},
        {"Laps", encodeLaps, " 45 ", b({45})},
        {"Laps", encodeLaps, "", kUnchanged},
        {"Laps", encodeLaps, "lots", kUnchanged},
        {"Length", encodeLength, "5000", b({0x1B, 0x40})},  // 16411
        {"Length", encodeLength, "9999", b({0x32, 0x80})},  // 32818, above 32767
        {"Length", encodeLength, "0", b({0, 0})},
        {"Length", encodeLength, "30000", b({0xFF, 0xFF})},  // clamped to 65535
        {"Length", encodeLength, "-1", b({0, 0})},
        {"Length", encodeLength, "", kUnchanged},
        {"Length", encodeLength, "5 km", kUnchanged},
        {"Ware", encodeWare, "40000", b({0x40, 0x9C})},
        {"Ware", encodeWare, "70000", b({0xFF, 0xFF})},
        {"Ware", encodeWare, "", kUnchanged},
        {"0as1", encodeOneAsNull, "1", b({255})},
        {"0as1", encodeOneAsNull, "0", b({254})},
        {"0as1", encodeOneAsNull, "7", b({7})},
        {"0as1", encodeOneAsNull, "300", b({255})},
        {"0as1", encodeOneAsNull, "yes", kUnchanged},
        {"Year", encodeYear, "1998", std::string("1998")},
        {"Year", encodeYear, "98", std::string("98  ")},
        {"Year", encodeYear, "19987", std::string("1998")},
        {"Year", encodeYear, "", kUnchanged},
        {"Aids", encodeAids, "10000001000000000000000000000000000", b({1, 1, 0, 0, 0})},
        {"Aids", encodeAids, "11111111111111111111111111111111111", b({127, 127, 127, 127, 127})},
        {"Aids", encodeAids, "0000001", b({64, 0, 0, 0, 0})},   // short: the rest is off
        {"Aids", encodeAids, "1x1", b({5, 0, 0, 0, 0})},        // anything but "1" is off
        {"Aids", encodeAids, "", b({127, 126, 126, 114, 66})},  // empty: GP2's default aids
        {"CWeight", encodeInt16, "1313", b({0x21, 0x05})},
        {"CWeight", encodeInt16, "-2", b({0xFE, 0xFF})},
        {"CWeight", encodeInt16, "40000", b({0xFF, 0x7F})},
        {"CWeight", encodeInt16, "", kUnchanged},
        {"Grip", encodeUInt16, "198", b({198, 0})},
        {"Grip", encodeUInt16, "-1", b({0, 0})},
        {"Grip", encodeUInt16, "", kUnchanged},
        {"Quick", encodeQuickRace, "100", b({100})},
        {"Quick", encodeQuickRace, "999", b({255})},
        {"Quick", encodeQuickRace, "x", kUnchanged},
        {"NoSpeed", encodeNoSpeed, "1", b({0xEB})},
        {"NoSpeed", encodeNoSpeed, "0", b({0x74})},
        {"NoSpeed", encodeNoSpeed, "2", b({0x74})},
        {"NoSpeed", encodeNoSpeed, "", kUnchanged},
        {"Speed", encodePitSpeed, "50", b({0xD0, 0x40, 0, 0})},  // 16592
        {"Speed", encodePitSpeed, "1", b({0xCC, 0x02, 0, 0})},   // 716
        {"Speed", encodePitSpeed, "99999999999", b({0xFF, 0xFF, 0xFF, 0x7F})},
        {"Speed", encodePitSpeed, "fast", kUnchanged},
        {"UseTeam", encodeUseTeam, "0", b({255})},
        {"UseTeam", encodeUseTeam, "1", b({0})},
        {"UseTeam", encodeUseTeam, "9", b({9})},
        {"UseTeam", encodeUseTeam, "", kUnchanged},
        {"QDriver", name22, "Damon", std::string("Damon") + std::string(17, '\0')},
        {"QDriver", name22, "Abcdefghijklmnopqrstuv", std::string("Abcdefghijklmnopqrstuv")},
        {"QDriver", name22, "Abcdefghijklmnopqrstuvwxyz", std::string("Abcdefghijklmnopqrstuv")},
        {"QDriver", name22, "", kUnchanged},
        {"QTeam", name12, "Williams", std::string("Williams") + std::string(4, '\0')},
        {"QTeam", name12, "Scuderia Ferrari", std::string("Scuderia Fer")},
        {"QTime", encodeLapTime, "1:23.456", b({0x00, 0x46, 0x01, 0x00})},  // 83456
        {"QTime", encodeLapTime, "0:59.999", b({0x5F, 0xEA, 0x00, 0x00})},  // 59999
        {"QTime", encodeLapTime, "1:05.5", b({0xDC, 0xFF, 0x00, 0x00})},    // 65500
        {"QTime", encodeLapTime, "", kUnchanged},
        {"QTime", encodeLapTime, "83.456", kUnchanged},
        {"QTime", encodeLapTime, "1:2x.000", kUnchanged},
        {"QDate", encodeRecordDate, "1978-01-01", b({0, 0})},
        {"QDate", encodeRecordDate, "1977-12-31", b({0, 0})},
        {"QDate", encodeRecordDate, "1999-06-19", b({0x9F, 0x1E})},  // 7839 days
        {"QDate", encodeRecordDate, "2099-12-31", b({0xFF, 0x7F})},  // 44559 days: clamped to 32767
        {"QDate", encodeRecordDate, "", kUnchanged},
        {"QDate", encodeRecordDate, "1999-02-30", kUnchanged},
        {"QDate", encodeRecordDate, "19.6.1999", kUnchanged},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " \"" + c.key + "\"");
        EXPECT_EQ(show(c.encode(c.key)), show(c.expected));
    }
}

struct DecodeCase {
    const char* area;
    std::function<std::optional<std::string>(const std::string&)> decode;
    std::string bytes;
    std::optional<std::string> expected;  // nullopt: the key is left alone
};

TEST(Decoders, AreaBytesGiveTheKeyText) {
    const DecodeCase cases[] = {
        {"Laps", decodeLaps, b({126}), "126"},
        {"Length", decodeLength, b({0x1B, 0x40}), "5000"},
        {"Length", decodeLength, b({0x32, 0x80}), "9999"},
        {"Length", decodeLength, b({0xFF, 0xFF}), "19967"},
        {"Ware", decodeWare, b({0x40, 0x9C}), "40000"},
        {"0as1", decodeOneAsNull, b({255}), "1"},
        {"0as1", decodeOneAsNull, b({254}), "0"},
        {"0as1", decodeOneAsNull, b({7}), "0"},
        {"Year", decodeYear, std::string("1998"), "1998"},
        {"Year", decodeYear, std::string("98\0\0", 4), "98"},
        {"Aids", decodeAids, b({1, 1, 0, 0, 0}), "10000001000000000000000000000000000"},
        {"Aids", decodeAids, b({127, 126, 126, 114, 66}), "11111110111111011111101001110100001"},
        {"Aids", decodeAids, b({128, 255, 0, 0, 64}), "00000000000000000000000000000000001"},
        {"CWeight", decodeInt16, b({0x21, 0x05}), "1313"},
        {"CWeight", decodeInt16, b({0xFE, 0xFF}), "-2"},
        {"Grip", decodeUInt16, b({0xFE, 0xFF}), "65534"},
        {"Quick", decodeQuickRace, b({5}), "5"},
        {"NoSpeed", decodeNoSpeed, b({235}), "1"},
        {"NoSpeed", decodeNoSpeed, b({116}), "0"},
        {"NoSpeed", decodeNoSpeed, b({117}), std::nullopt},
        {"Speed", decodePitSpeed, b({0xD0, 0x40, 0, 0}), "50"},
        {"Speed", decodePitSpeed, b({0xD8, 0x40, 0, 0}), "50"},  // 16600
        {"Speed", decodePitSpeed, b({0xB6, 0x42, 0, 0}), "52"},  // 17078 = 51.5 x 324 + 392: to even
        {"Speed", decodePitSpeed, b({0xFA, 0x43, 0, 0}), "52"},  // 17402 = 52.5 x 324 + 392: to even
        {"UseTeam", decodeUseTeam, b({255}), "0"},
        {"UseTeam", decodeUseTeam, b({0}), "1"},
        {"UseTeam", decodeUseTeam, b({9}), std::nullopt},
        {"QDriver", decodeName, std::string("Damon\0\0\0", 8), "Damon"},
        {"QDriver", decodeName, std::string("Abcdefghijklmnopqrstuv"), "Abcdefghijklmnopqrstuv"},
        {"QDriver", decodeName, std::string("Ann\0Bob\0", 8), "Ann"},
        {"QTime", decodeLapTime, b({0x00, 0x46, 0x01, 0x00}), "1:23.456"},
        {"QTime", decodeLapTime, b({0xE8, 0xFD, 0x00, 0x00}), "1:05.000"},  // 65000
        {"QTime", decodeLapTime, b({0x54, 0xEC, 0x00, 0x00}), "1:00.500"},  // 60500
        {"QTime", decodeLapTime, b({0x5F, 0xEA, 0x00, 0x00}), "0:59.999"},
        {"QTime", decodeLapTime, b({0xFF, 0xFF, 0xFF, 0xFF}), "0:00.000"},
        {"QDate", decodeRecordDate, b({0, 0}), "1978-01-01"},
        {"QDate", decodeRecordDate, b({0x9F, 0x1E}), "1999-06-19"},
        {"QDate", decodeRecordDate, b({0xFF, 0x7F}), "2067-09-18"},  // 32767 days
        {"QDate", decodeRecordDate, b({0xFF, 0xFF}), "1977-12-31"},  // the field is signed
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " " + show(c.bytes));
        EXPECT_EQ(c.decode(c.bytes), c.expected);
    }
}

TEST(Points, TwoDigitsPerPlaceAndByte101ReadsAsZeroZero) {
    const std::string key = "1006040302010000000000000000000000000000000000000000";
    EXPECT_EQ(encodePoints(key), b({10, 6, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Blanks in a place are trimmed; a short key leaves the missing places empty.
    EXPECT_EQ(encodePoints(" 9 7"), b({9, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(encodePoints("10x6"), std::nullopt);
    EXPECT_EQ(encodePoints(""), std::nullopt);

    std::string bytes = b({10, 6, 4, 3, 2, 1, 7, 101});
    bytes.resize(26, '\0');
    EXPECT_EQ(decodePoints(bytes), "1006040302010700" + std::string(36, '0'));
}

TEST(SaveLap, TwoSwitchesOfTwoBytes) {
    auto on = encodeSaveLap("1");
    ASSERT_TRUE(on);
    EXPECT_EQ(on->first, b({0x64, 0x90}));
    EXPECT_EQ(on->second, b({0x90, 0x90}));
    auto off = encodeSaveLap("0");
    ASSERT_TRUE(off);
    EXPECT_EQ(off->first, b({0x5C, 0x72}));
    EXPECT_EQ(off->second, b({0x72, 0x5C}));
    EXPECT_FALSE(encodeSaveLap("on"));

    EXPECT_EQ(decodeSaveLap(b({0x64, 0x90}), b({0x90, 0x90})), "1");
    EXPECT_EQ(decodeSaveLap(b({0x64, 0x90}), b({0x90, 0x91})), "0");
    EXPECT_EQ(decodeSaveLap(b({0x5C, 0x72}), b({0x72, 0x5C})), "0");
}

TEST(RoundTrip, LengthsComeBackToTheNearestMetreAndOthersExactly) {
    for (int metres = 0; metres <= 9999; ++metres) {
        auto bytes = encodeLength(std::to_string(metres));
        ASSERT_TRUE(bytes);
        ASSERT_EQ(decodeLength(*bytes), std::to_string(metres)) << metres;
    }
    for (int speed = 1; speed <= 201; ++speed)
        ASSERT_EQ(decodePitSpeed(*encodePitSpeed(std::to_string(speed))), std::to_string(speed));
    for (const char* time : {"0:00.000", "0:59.999", "1:00.000", "1:24.145", "9:59.999"})
        EXPECT_EQ(decodeLapTime(*encodeLapTime(time)), time);
    for (const char* date : {"1978-01-01", "1994-03-27", "2000-02-29", "2026-12-14"})
        EXPECT_EQ(decodeRecordDate(*encodeRecordDate(date)), date);
}

TEST(Numbers, WholeNumbersOnly) {
    EXPECT_EQ(parseWholeNumber(" 42 "), 42);
    EXPECT_EQ(parseWholeNumber("-7"), -7);
    EXPECT_EQ(parseWholeNumber("+7"), 7);
    EXPECT_EQ(parseWholeNumber("4 2"), std::nullopt);
    EXPECT_EQ(parseWholeNumber("4.2"), std::nullopt);
    EXPECT_EQ(parseWholeNumber("-"), std::nullopt);
    EXPECT_EQ(parseWholeNumber(""), std::nullopt);
    EXPECT_GT(*parseWholeNumber("99999999999999999999999"), 1'000'000'000'000LL);
}

}  // namespace
}  // namespace lapforge
