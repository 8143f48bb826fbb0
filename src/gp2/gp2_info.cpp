// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/gp2_info.h"

#include "platform/error.h"

#include <array>
#include <string>

namespace lapforge {
namespace {

struct ReleaseAreas {
    std::int32_t oneAsNull, laps, length, point, level, text;
};

// Release 1..7 in order.
constexpr std::array<ReleaseAreas, 7> kReleaseAreas{{
    {1951847, 1951848, 1953837, 1954061, 5661256, 5682444},
    {1951847, 1951848, 1953837, 1954061, 5661256, 5682445},
    {1951895, 1951896, 1953885, 1954109, 5661381, 5684786},
    {1951899, 1951900, 1953889, 1954113, 5661631, 5685991},
    {1951931, 1951932, 1953921, 1954145, 5671246, 5687337},
    {1951895, 1951896, 1953885, 1954109, 5661834, 5686683},
    {1951959, 1951960, 1953949, 1954173, 5661502, 5686490},
}};

const ReleaseAreas& areasOf(int release) {
    if (release < 1 || release > 7)
        throw Error(kErrInvalidArgument, "Unknown GP2 release " + std::to_string(release), "GP2Info");
    return kReleaseAreas[static_cast<std::size_t>(release - 1)];
}

void checkSlot(int slot) {
    if (slot < 1 || slot > kSlotCount)
        throw Error(kErrInvalidArgument, "Slot " + std::to_string(slot) + " is outside 1..16", "GP2Info");
}

}  // namespace

std::int32_t GP2Info::Laps(int release) const { return areasOf(release).laps; }
std::int32_t GP2Info::Text(int release) const { return areasOf(release).text; }
std::int32_t GP2Info::Point(int release) const { return areasOf(release).point; }
std::int32_t GP2Info::Length(int release) const { return areasOf(release).length; }
std::int32_t GP2Info::Level(int release) const { return areasOf(release).level; }
std::int32_t GP2Info::OneAsNull(int release) const { return areasOf(release).oneAsNull; }

std::int32_t GP2Info::Help() const { return 1224468; }
std::int32_t GP2Info::Ware() const { return 1280584; }
std::int32_t GP2Info::SaveLapTime() const { return 1029529; }
std::int32_t GP2Info::SaveLapTime2() const { return 1078954; }
std::int32_t GP2Info::NoPitSpeed() const { return 596851; }
std::int32_t GP2Info::UseTeam() const { return 678539; }
std::int32_t GP2Info::PQPower() const { return 678559; }
std::int32_t GP2Info::PRPower() const { return 678552; }
std::int32_t GP2Info::CWeight() const { return 1282252; }
std::int32_t GP2Info::PGrip() const { return 1282272; }
std::int32_t GP2Info::PWeight() const { return 1282248; }
std::int32_t GP2Info::PitSpeed() const { return 1280068; }

std::int32_t lapsOffset(const GP2Info& info, int release, int slot) {
    checkSlot(slot);
    return info.Laps(release) + (slot - 1);
}

std::int32_t lengthOffset(const GP2Info& info, int release, int slot) {
    checkSlot(slot);
    return info.Length(release) + kLengthStride * (slot - 1);
}

std::int32_t wareOffset(const GP2Info& info, int slot) {
    checkSlot(slot);
    return info.Ware() + kWareStride * (slot - 1);
}

LapRecordLayout lapRecordLayout(RecordKind kind) {
    return kind == RecordKind::Qualifying ? LapRecordLayout{0, 24, 38, 42} : LapRecordLayout{44, 68, 82, 86};
}

std::int32_t lapRecordOffset(int slot) {
    checkSlot(slot);
    return kLapRecordFirst + kLapRecordSize * (slot - 1);
}

}  // namespace lapforge
