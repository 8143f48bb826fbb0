// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/sample_tracks.h"

#include "gp2/checksum.h"

#include "platform/error.h"
#include "trackfile/gp2info_writer.h"

#include <algorithm>
#include <cmath>

namespace lapforge {

namespace {

constexpr std::size_t kHeaderSize = 3900;  // the block, or filler where it would be
constexpr std::size_t kBodyMinimum = 2000;
constexpr std::size_t kNulRun = 98;
constexpr std::size_t kChecksumSize = 4;
constexpr std::size_t kOffsetsAt = 0x1000;
constexpr std::uint32_t kOffsetBase = 0x1020;

void putU16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void putU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    putU16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
    putU16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint32_t fromBase(std::uint32_t fileOffset) { return fileOffset >= kOffsetBase ? fileOffset - kOffsetBase : 0; }

// Deterministic filler without ASCII: a simple generator folded into 0x80..0xFF.
std::string filler(std::size_t count, std::uint32_t seed) {
    std::string bytes(count, '\0');
    std::uint32_t state = seed;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(0x80u | ((state >> 24) & 0x7Fu));
    }
    return bytes;
}

}  // namespace

std::vector<TrackSector> SampleCircuit(int variant, double lengthMetres) {
    // Each half turns right by half a turn in two corners (65536 x turns =
    // length x curvature) and has a chicane of a left and a right kink.
    struct Corner {
        int length;
        int curvature;
    };
    static constexpr Corner kFirst[] = {{32, 512}, {32, 256}, {48, 512}};
    static constexpr Corner kSecond[] = {{32, 512}, {48, 512}, {32, 256}};
    static constexpr double kStraightShare[][3] = {{0.45, 0.25, 0.30}, {0.30, 0.40, 0.30}, {0.50, 0.15, 0.35}};
    const std::size_t v = static_cast<std::size_t>(variant < 0 ? -variant : variant) % 3;
    const Corner first = kFirst[v], second = kSecond[v];
    const int fixedUnits = 2 * (first.length + second.length + 16);
    const int units = std::max(static_cast<int>(std::lround(lengthMetres / kMetresPerTrackUnit)), fixedUnits + 12);
    const int straightUnits = (units - fixedUnits) / 2;
    const int a = std::max(2, static_cast<int>(std::lround(straightUnits * kStraightShare[v][0])));
    const int b = std::max(2, static_cast<int>(std::lround(straightUnits * kStraightShare[v][1])));
    const int c = std::max(2, straightUnits - a - b);

    std::vector<TrackSector> half = {{a, 0}, {first.length, first.curvature},  {b, 0}, {8, -683}, {8, 683},
                                     {c, 0}, {second.length, second.curvature}};
    std::vector<TrackSector> sectors = half;
    sectors.insert(sectors.end(), half.begin(), half.end());
    return sectors;
}

std::string MakeTrackData(const std::vector<TrackSector>& sectors, std::uint16_t startAngle, std::uint32_t checksumAt,
                          std::uint32_t setupAt) {
    constexpr std::size_t kOffsetsSize = 7 * 4;
    constexpr std::size_t kObjectList = 4;  // no objects
    constexpr std::size_t kHeaderSize = 28;
    std::string data(kOffsetsSize + kObjectList + kHeaderSize, '\0');
    const auto trackAt = static_cast<std::uint32_t>(kOffsetsAt + kOffsetsSize + kObjectList);
    putU32(data, 0x08, fromBase(checksumAt));
    putU32(data, 0x0C, fromBase(static_cast<std::uint32_t>(kOffsetsAt + kOffsetsSize)));
    putU32(data, 0x10, fromBase(trackAt));
    putU32(data, 0x14, fromBase(setupAt));
    const std::size_t header = kOffsetsSize + kObjectList;
    putU16(data, header, startAngle);
    putU16(data, header + 10, 0x0700);  // track width
    data[header + 16] = 4;              // verge widths
    data[header + 17] = 4;
    data[header + 18] = 3;  // two-colour kerbs
    for (std::size_t i = 20; i < kHeaderSize; i += 2)
        data[header + i] = static_cast<char>(i == 20 || i == 26 ? 0x1F : 0x39);
    for (const TrackSector& sector : sectors) {
        for (int left = sector.length; left > 0;) {
            const int length = std::min(left, 255);
            left -= length;
            // A view-distance command (0x81) before each sector, as GP2's own tracks have.
            data += '\0';
            data += '\x81';
            data += "\x78";
            data += '\0';
            std::string attributes(10, '\0');
            attributes[0] = static_cast<char>(length);
            putU16(attributes, 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(sector.curvature)));
            attributes[8] = 4;
            attributes[9] = 4;
            data += attributes;
        }
    }
    data += "\xFF\xFF";
    return data;
}

CCSetupBytes SampleTrack::defaultSetup() {
    CCSetupBytes b{};
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(0x20 + i);  // kept bytes
    b[1] = 151 + 12;
    b[2] = 151 + 14;
    const int gears[6] = {24, 31, 37, 42, 47, 52};
    for (int g = 0; g < 6; ++g) b[3 + g] = static_cast<unsigned char>(151 + gears[g]);
    b[9] = 52 + 2;
    b[10] = 4;  // brake balance, signed
    b[12] = 80;
    b[14] = 55;
    b[20] = 40;
    b[22] = 30;
    return b;
}

std::string MakeSampleTrack(const SampleTrack& track) {
    std::string head = track.info ? GP2InfoBlock(*track.info) : filler(kHeaderSize, 1);

    std::string setup;
    if (track.withSetup) {
        CCSetupBytes bytes = track.setup;
        if (track.marker == SampleTrack::SetupMarker::Pdh) {
            setup = track.pdhText;
        } else {
            // The record starts on the last NUL of the run.
            setup.assign(kNulRun - 1, '\0');
            bytes[0] = 0;
        }
        setup.append(bytes.begin(), bytes.end());
        setup += "\x11\x22";  // two bytes after the record that nothing touches
        const auto fuel = static_cast<std::uint16_t>(track.fuel);
        setup += static_cast<char>(fuel & 0xFF);
        setup += static_cast<char>(fuel >> 8);
        setup += filler(16, 3);
    }

    std::string jams;
    for (const std::string& name : track.jamNames) {
        jams += name;
        jams += '\0';
    }
    const std::string checksum(kChecksumSize, '\0');

    // The track data stand at 0x1000, inside the filler after the head.
    const std::size_t dataSize = track.sectors.empty() ? 0 : MakeTrackData(track.sectors).size();
    const std::size_t fixed = head.size() + setup.size() + jams.size() + checksum.size();
    std::size_t body = std::max(kBodyMinimum, kOffsetsAt - head.size() + dataSize + 16);
    if (track.size > fixed + body) body = static_cast<std::size_t>(track.size) - fixed;
    std::string bytes = head + filler(body, 2) + setup + jams + checksum;
    if (!track.sectors.empty()) {
        const auto checksumAt = static_cast<std::uint32_t>(bytes.size() - kChecksumSize);
        const auto setupAt = static_cast<std::uint32_t>(
            track.withSetup ? head.size() + body +
                                  (track.marker == SampleTrack::SetupMarker::Pdh ? track.pdhText.size() : kNulRun - 1)
                            : 0);
        bytes.replace(kOffsetsAt, dataSize, MakeTrackData(track.sectors, track.startAngle, checksumAt, setupAt));
    }
    // The file ends with the checksum GP2 checks, so it is valid as made.
    return checksum::repaired(bytes);
}

std::string MakeKnownCircuitFile(int row) {
    for (const KnownCircuit& circuit : knownCircuits()) {
        if (circuit.row != row) continue;
        SampleTrack track;
        track.size = circuit.size;
        std::string bytes = MakeSampleTrack(track);
        if (circuit.size == kTieBreakSize) bytes[kTieBreakOffset] = circuit.tieBreak ? *circuit.tieBreak : 'z';
        return bytes;
    }
    throw Error(kErrInvalidArgument, "No known circuit has the row number " + std::to_string(row),
                "MakeKnownCircuitFile");
}

}  // namespace lapforge
