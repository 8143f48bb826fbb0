// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/error.h"
#include "program/app_context.h"
#include "trackfile/track_save.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace lapforge {

// The computer cars' setup inside a track file: 25 bytes at a position S
// found by markers near the end of the file, then 2 bytes that are never
// touched and the fuel consumption (16-bit signed, little-endian) at S + 27.
//   S+0 kept | S+1 front wing | S+2 rear wing | S+3..8 gears 1-6
//   (wings and gears stored as value + 151) | S+9 tyre compound ('4'..'7'
//   for A..D) | S+10 brake balance (signed, -32 rear to 32 front) | S+11
//   kept | S+12 track grip | S+13..19 kept | S+20 acceleration | S+21 kept |
//   S+22 air resistance | S+23,24 kept
// Grip, acceleration and air resistance are the high bytes of 16-bit values
// whose low bytes (S+11, S+19, S+21) are kept as they are.  The brake
// balance is the signed byte after the compound, as in GP2's own setup
// files; the byte at S+14, once taken for it, is kept as it is.
inline constexpr std::size_t kCCSetupSize = 25;
inline constexpr std::uintmax_t kCCFuelOffset = 27;
using CCSetupBytes = std::array<unsigned char, kCCSetupSize>;

struct CCSetupRecord {
    std::uintmax_t position = 0;  // S, the record's file offset
    CCSetupBytes bytes{};
    std::int16_t fuel = 0;
};

// Looks in the 4000 bytes before the file's last byte for the first
// "gamejams\" (any case); the record starts right after the first "pdh"
// (any case) before it, or else on the last NUL of the first run of 98 NUL
// bytes before it.  nullopt when the markers are missing, or when the record
// and fuel value would run past the end of the file.  Throws
// lapforge::Error when the file cannot be read or is shorter than 4001
// bytes.
std::optional<CCSetupRecord> FindCCSetup(const std::filesystem::path& path);

// Writes the 25 bytes at S and the fuel consumption at S + 27, in place, in
// one write (the two bytes between them are written back as they are).
// Throws lapforge::Error (53 missing file, 70 read-only file, 75 cannot
// write, 5 when the record would not lie inside the file); the file is then
// unchanged.
void WriteCCSetup(const std::filesystem::path& path, std::uintmax_t S, const CCSetupBytes& bytes, std::int16_t fuel);

// The boxes of the "Advanced Track Settings" dialog (frmCCSetup) as text.
struct CCSetupBoxes {
    std::string txtFWing;                // "Front Wing:"     0..20, empty -> 0
    std::string txtRWing;                // "Rear Wing:"      0..20, empty -> 0
    std::array<std::string, 6> txtGear;  // txt1..txt6, no range, stays empty
    int cboTire = 0;                     // 0..3 = "A".."D"
    std::string txtGrip;                 // "Track Grip:"     0..100, empty -> 100
    std::string txtBrack;                // "Brake balance:"  -32..32, empty -> 0
    std::string txtAcce;                 // "Acceleration:"   0..100, empty -> 0
    std::string txtAir;                  // "Air Resistance:" 0..100, empty -> 0
    std::string txtFuel;                 // "Fuel Consumption:" 0..32767, empty -> 0

    bool operator==(const CCSetupBoxes&) const = default;
};

// The boxes that have a range, for LeaveCCBox.
enum class CCBox { FrontWing, RearWing, Grip, BrakeBalance, Acceleration, AirResistance, Fuel };

// The labels of the gear boxes: "1st Gear:" .. "6th Gear:".
const std::array<const char*, 6>& ccGearLabels();

// "A".."D"
inline constexpr std::array<const char*, 4> kCCCompounds = {"A", "B", "C", "D"};

// A box brought into range: an empty box takes its default, a number above
// the range becomes the top and one below it the bottom (0; -32 for the
// brake balance) (numeric comparison; text that is no number counts as 0).
// Returns the box's new text.  The dialog fills an empty box so on leaving
// it, and refuses a number out of range (CCBoxRangeProblem) instead.
std::string LeaveCCBox(CCBox box, const std::string& text);
// LeaveCCBox on every box with a range; the gear boxes stay as they are.
void LeaveCCBoxes(CCSetupBoxes& boxes);

// What the dialog says of a box holding a number outside its range, naming
// the box: "Front Wing must be a number from 0 to 20."; nullopt when the box
// is empty (it takes its default) or in range.
std::optional<std::string> CCBoxRangeProblem(CCBox box, const std::string& text);

// The first box, in the dialog's order, whose number is outside its range,
// and what is said of it: the dialog refuses to save until it is corrected.
struct CCBoxProblem {
    CCBox box;
    std::string message;
};
std::optional<CCBoxProblem> CCBoxOutOfRange(const CCSetupBoxes& boxes);

// The boxes as the dialog fills them from a record: wings and gears as
// byte - 151 (signed), the compound index as byte - 52, the brake balance
// as a signed byte, the other physics values as the byte, the fuel in
// decimal.  nullopt when the compound byte is not
// '4'..'7' (message 128).
std::optional<CCSetupBoxes> ShowCCSetup(const CCSetupRecord& record);

// The 25 bytes for boxes that are in range: every byte that is not shown is
// copied from `original`.  Throws lapforge::Error 5 naming the gear when a
// gear box is empty or holds a value that does not fit the byte.
CCSetupBytes BuildCCSetup(const CCSetupBytes& original, const CCSetupBoxes& boxes);
// The fuel box as the 16-bit value (after LeaveCCBox it is 0..32767).
std::int16_t ccFuelValue(const std::string& txtFuel);

// The open dialog: the file, the record found when it opened and the boxes.
struct CCSetupDialog {
    std::filesystem::path path;
    std::string caption;  // "Advanced Track Settings [" + file name + "]"
    CCSetupRecord record;
    CCSetupBoxes boxes;
};

// Opening the dialog for a track file: the dialog, or nullopt and the
// outcome that says why not.  Missing markers give message 127 and a
// compound byte outside '4'..'7' message 128 (information icon); the dialog
// then closes.  Other failures (a file shorter than 4001 bytes, a file that
// cannot be read) throw lapforge::Error for ReportCCSetupLoadError.
struct CCSetupOpening {
    std::optional<CCSetupDialog> dialog;
    Outcome outcome;
};
CCSetupOpening openCCSetup(const std::filesystem::path& path);

using CCSetupSaveResult = TrackSaveResult;

// Save: brings the boxes into range (as LeaveCCBox does; the dialog refuses a
// number out of range first, see CCBoxOutOfRange), refuses an
// empty gear box with a message naming the gear, writes the record at the
// position found when the dialog opened and runs Setup.bat, which repairs the
// file's checksum with lfcheck.exe.  Record and fuel value go into the file
// in one write, after the checks of saveTrackPatches.  A failure comes back
// in the result's outcome and leaves the file as it was.
CCSetupSaveResult saveCCSetup(AppContext& ctx, CCSetupDialog& dialog, const TrackSaveDecisions& decisions,
                              bool startBatch = true);

}  // namespace lapforge
