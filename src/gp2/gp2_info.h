// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "season/season_model.h"

#include <cstdint>

namespace lapforge {

// Where the data areas of gp2.exe lie.  The first six differ between the
// seven language releases (1..7, see gp2_release.h); asking for a release
// outside 1..7 throws lapforge::Error 5.  The others are the same in every
// release.  Every offset is a 0-based byte offset from the start of gp2.exe.
class GP2Info {
public:
    std::int32_t Laps(int release) const;       // 16 bytes, one per slot
    std::int32_t Text(int release) const;       // the TextBlock (text_block.h)
    std::int32_t Point(int release) const;      // 26 bytes
    std::int32_t Length(int release) const;     // 16 x 16-bit, 7 bytes apart
    std::int32_t Level(int release) const;      // 4 bytes, the season's year
    std::int32_t OneAsNull(int release) const;  // 1 byte, just before Laps

    std::int32_t Help() const;          // 5 bytes, driving aids
    std::int32_t Ware() const;          // 16 x 16-bit
    std::int32_t SaveLapTime() const;   // 2 bytes
    std::int32_t SaveLapTime2() const;  // 2 bytes
    std::int32_t NoPitSpeed() const;    // 1 byte
    std::int32_t UseTeam() const;       // 1 byte
    std::int32_t PQPower() const;       // 16-bit
    std::int32_t PRPower() const;       // 16-bit
    std::int32_t CWeight() const;       // 16-bit
    std::int32_t PGrip() const;         // unsigned 16-bit
    std::int32_t PWeight() const;       // 16-bit
    std::int32_t PitSpeed() const;      // 32-bit
};

// Widths of the areas in bytes.
inline constexpr int kLapsWidth = 16;
inline constexpr int kPointWidth = 26;
inline constexpr int kLevelWidth = 4;
inline constexpr int kHelpWidth = 5;
inline constexpr int kLengthStride = 7;  // one 16-bit value per slot, 5 untouched bytes between
inline constexpr int kWareStride = 2;
inline constexpr int kSlotCount = 16;

// The offset of one slot's value (slot 1..16) inside the per-slot areas.
std::int32_t lapsOffset(const GP2Info& info, int release, int slot);
std::int32_t lengthOffset(const GP2Info& info, int release, int slot);
std::int32_t wareOffset(const GP2Info& info, int slot);

// f1gstate.sav, the same for every release.
inline constexpr std::int32_t kQuickRaceOffset = 647;
inline constexpr std::int32_t kLapRecordFirst = 649;
inline constexpr std::int32_t kLapRecordSize = 88;
// The smallest f1gstate.sav that holds every area (slot 16's block ends at 2056).
inline constexpr std::int32_t kGameStateMinSize = kLapRecordFirst + kSlotCount * kLapRecordSize;

// Layout of one slot's lap-record block.
inline constexpr int kRecordDriverWidth = 22;
inline constexpr int kRecordTeamWidth = 12;
struct LapRecordLayout {
    int driver;  // 22 bytes, NUL padded
    int team;    // 12 bytes, NUL padded
    int time;    // 32-bit milliseconds
    int date;    // 16-bit days since 1978-01-01
};
LapRecordLayout lapRecordLayout(RecordKind kind);
// Offset of slot n's (1..16) block in f1gstate.sav.
std::int32_t lapRecordOffset(int slot);

}  // namespace lapforge
