#include "demo/sample_tracks.h"

#include "gp2/checksum.h"

#include "platform/error.h"
#include "trackfile/gp2info_writer.h"

namespace lapforge {

namespace {

constexpr std::size_t kHeaderSize = 3900;  // the block, or filler where it would be
constexpr std::size_t kBodyMinimum = 2000;
constexpr std::size_t kNulRun = 98;
constexpr std::size_t kChecksumSize = 4;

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

CCSetupBytes SampleTrack::defaultSetup() {
    CCSetupBytes b{};
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(0x20 + i);  // kept bytes
    b[1] = 151 + 12;
    b[2] = 151 + 14;
    const int gears[6] = {24, 31, 37, 42, 47, 52};
    for (int g = 0; g < 6; ++g) b[3 + g] = static_cast<unsigned char>(151 + gears[g]);
    b[9] = 52 + 2;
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

    const std::size_t fixed = head.size() + setup.size() + jams.size() + checksum.size();
    std::size_t body = kBodyMinimum;
    if (track.size > fixed + body) body = static_cast<std::size_t>(track.size) - fixed;
    // The file ends with the checksum GP2 checks, so it is valid as made.
    return checksum::repaired(head + filler(body, 2) + setup + jams + checksum);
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
    throw Error(kErrInvalidArgument, "No known circuit has the row number " + std::to_string(row), "MakeKnownCircuitFile");
}

}  // namespace lapforge
