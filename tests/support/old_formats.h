// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace lapforge::test {

// Builders for the fixed-layout files of older versions and of WinTrackMan
// 1.5.  Each gives the whole file's bytes; unset slots are filled the way
// their writer left empty slots.

// One WinTrackMan 1.5 slot: length-prefixed strings and 16-bit numbers.
struct WinTrackManSlot {
    std::string path, name, country, adjective, bigPic, smallPic;
    std::uint8_t lengthLo = 0, lengthHi = 0;
    std::uint16_t laps = 0, ware = 0;
};
// 16 records of 896 bytes; slots not given are all zero bytes.
class WinTrackManFile {
public:
    WinTrackManFile();
    WinTrackManFile& slot(int n, const WinTrackManSlot& s);
    // Puts a raw byte into record n (1-based) at `offset`.
    WinTrackManFile& poke(int n, std::size_t offset, std::uint8_t byte);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// One slot of the fixed-width seasons (versions 1.0/1.1 and 1.2): the text of
// each field before it is padded with blanks to its width.
struct FixedSlot {
    std::string path, country, adjective, name, laps, ware, smallPic, bigPic, length;
};
// Versions 1.0/1.1: 16 records of 893 bytes.  Empty slots hold the markers
// "No Data" and "No" and blank picture paths.
class Season10File {
public:
    Season10File();
    Season10File& slot(int n, const FixedSlot& s);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};
// Version 1.2: 17 records of 578 bytes.  Empty slots hold "NoLf" ("NoL" for
// the laps); record 17 is filled with "X".
class Season12File {
public:
    Season12File();
    Season12File& slot(int n, const FixedSlot& s);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// One record of the lap-time database database.tdb of version 1.3.
struct OldLapRecord {
    std::string track, qualTime, raceTime, qualTeam, raceTeam, qualDriver, raceDriver, qualDate, raceDate;
};
// 126 bytes, each field padded with blanks.
std::string oldLapRecordBytes(const OldLapRecord& r);

// Pseudo-random bytes from a fixed seed.
std::string noiseBytes(std::size_t size, std::uint32_t seed);

}  // namespace lapforge::test
