// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text.h"
#include "season/season_model.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lapforge {

// How every season value is stored in gp2.exe and f1gstate.sav.  Pure
// functions: an encoder turns a season key's text into the exact bytes of
// its area, a decoder turns the area's bytes back into the key's text.
//
// Encoders return nullopt when the area must stay as it is: an empty key
// where empty keys are skipped, or text that is not a number in a numeric
// key.  A number outside its field is clamped to the field's range; a name
// longer than its field is cut to it.  Encoders never give more or fewer
// bytes than the area holds.
//
// Decoders take exactly the area's bytes.  A decoder that returns nullopt
// leaves the key as it is.

// Number parsing shared by the encoders: parseWholeNumber (platform/text.h).

// Laps: one byte, 3..126.
std::optional<std::string> encodeLaps(const std::string& key);
std::string decodeLaps(const std::string& bytes);

// Length in metres: unsigned 16-bit feet, metres x 3.28212677519917 rounded
// half to even.
std::optional<std::string> encodeLength(const std::string& key);
std::string decodeLength(const std::string& bytes);

// Tyre wear: unsigned 16-bit.
std::optional<std::string> encodeWare(const std::string& key);
std::string decodeWare(const std::string& bytes);

// "0as1": 1 -> 255, 0 -> 254, any other number that byte; reads 255 as "1".
std::optional<std::string> encodeOneAsNull(const std::string& key);
std::string decodeOneAsNull(const std::string& bytes);

// Points table: 26 bytes from the 52-character key, two digits per place.
std::optional<std::string> encodePoints(const std::string& key);
std::string decodePoints(const std::string& bytes);

// Year: the text fitted to 4 characters (cut, or padded with blanks).
std::optional<std::string> encodeYear(const std::string& key);
std::string decodeYear(const std::string& bytes);

// "Always save track record": two 2-byte switches.
struct SaveLapBytes {
    std::string first;   // at SaveLapTime
    std::string second;  // at SaveLapTime2
};
std::optional<SaveLapBytes> encodeSaveLap(const std::string& key);
std::string decodeSaveLap(const std::string& first, const std::string& second);

// Driving aids: 35 characters to 5 bytes, bit 0 first.  An empty key
// stands for the GP2 default aids.  Decoding always gives 35 characters.
std::optional<std::string> encodeAids(const std::string& key);
std::string decodeAids(const std::string& bytes);

// Signed 16-bit values: CWeight, QPower, RPower, Weight.
std::optional<std::string> encodeInt16(const std::string& key);
std::string decodeInt16(const std::string& bytes);

// Unsigned 16-bit values: Grip (not skipped when empty, but an empty key is
// no number and leaves the area alone).
std::optional<std::string> encodeUInt16(const std::string& key);
std::string decodeUInt16(const std::string& bytes);

// Quick race length: one byte.
std::optional<std::string> encodeQuickRace(const std::string& key);
std::string decodeQuickRace(const std::string& bytes);

// No pit speed limit: 1 -> 235, any other number -> 116; reads 235 as "1",
// 116 as "0", anything else leaves the key alone.
std::optional<std::string> encodeNoSpeed(const std::string& key);
std::optional<std::string> decodeNoSpeed(const std::string& bytes);

// Pit speed: 32-bit Speed x 324 + 392; reads (value - 392) / 324 rounded
// half to even.
std::optional<std::string> encodePitSpeed(const std::string& key);
std::string decodePitSpeed(const std::string& bytes);

// Use selected team power: 0 -> 255, 1 -> 0, any other number that byte;
// reads 255 as "0", 0 as "1", anything else leaves the key alone.
std::optional<std::string> encodeUseTeam(const std::string& key);
std::optional<std::string> decodeUseTeam(const std::string& bytes);

// A name in a fixed field (driver 22, team 12): cut to the field, padded
// with NUL bytes; an empty name is not written.  Reads up to the first NUL.
std::optional<std::string> encodeName(const std::string& key, std::size_t width);
std::string decodeName(const std::string& bytes);

// Lap time "m:ss.sss" as 32-bit milliseconds.  A negative stored value
// reads as "0:00.000".
std::optional<std::string> encodeLapTime(const std::string& key);
std::string decodeLapTime(const std::string& bytes);
std::optional<std::int64_t> parseLapTime(const std::string& text);  // milliseconds
std::string formatLapTime(std::int64_t milliseconds);

// Record date "yyyy-mm-dd" as 16-bit days since 1978-01-01; dates before
// are stored as 0, dates more than 32767 days after as 32767 (the field is
// read as signed).
std::optional<std::string> encodeRecordDate(const std::string& key);
std::string decodeRecordDate(const std::string& bytes);

// Little-endian helpers.
std::string littleEndian(std::uint32_t value, int width);
std::uint32_t fromLittleEndian(const std::string& bytes);

}  // namespace lapforge
