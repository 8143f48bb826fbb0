// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trackfile/cc_setup.h"
#include "trackfile/original_tracks.h"
#include "trackfile/track_info.h"
#include "trackfile/track_map.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lapforge {

// A closed circuit of about `lengthMetres` (at least 300 m): two equal
// halves of straights and right-hand corners, each half turning half a turn,
// so the loop closes exactly.  `variant` 0, 1, 2, ... picks the corners.
std::vector<TrackSector> SampleCircuit(int variant, double lengthMetres);

// What a sample GP2 track file holds.  The file is not drivable; it has the
// parts this program reads: an optional #GP2INFO block in its first 3900
// bytes, the offsets section at 0x1000 and the track data (header and
// sectors) after it, the computer cars' setup before the jam list, the jam
// list at the end and the checksum after it.
struct SampleTrack {
    std::optional<TrackFileInfo> info;  // written with GP2InfoBlock when set
    std::vector<std::string> jamNames = {"gamejams\\grass.jam", "gamejams\\kerb.jam", "gamejams\\tarmac.jam"};

    bool withSetup = true;
    enum class SetupMarker { Pdh, NulRun } marker = SetupMarker::Pdh;
    std::string pdhText = "pdh";  // how the marker is spelled (any case is found)
    CCSetupBytes setup = defaultSetup();
    std::int16_t fuel = 6874;

    // The circuit's sectors; the default is a closed loop of 2907 metres.
    std::vector<TrackSector> sectors = SampleCircuit(0, 2906);
    std::uint16_t startAngle = 0;  // 65536 = a full turn

    // Total size in bytes; 0 (or a size too small for the parts) gives the
    // smallest file that holds them.
    std::uintmax_t size = 0;

    // Front wing 12, rear wing 14, gears 24 31 37 42 47 52, compound C,
    // grip 80, brake balance 55, acceleration 40, air resistance 30.
    static CCSetupBytes defaultSetup();
};

// The track data as they stand from byte 0x1000 of a track file: the offsets
// section (offsets counted from 0x1020 to the checksum at `checksumAt`, the
// track data and the computer cars' setup at `setupAt`), an empty object
// list, a 28-byte header with the start angle, then the sectors (sectors
// longer than 255 units are split), each after a view-distance command, and
// 0xFF 0xFF.
std::string MakeTrackData(const std::vector<TrackSector>& sectors, std::uint16_t startAngle = 0,
                          std::uint32_t checksumAt = 0, std::uint32_t setupAt = 0);

// The bytes of a sample track file.  Filler bytes lie in 0x80..0xFF, so no
// marker the readers look for appears by chance.
std::string MakeSampleTrack(const SampleTrack& track);

// A file of the size of a known circuit (row 1..27 of knownCircuits()) with
// no #GP2INFO block; the size 40812 gets its tie-break byte ("Z" for row 21,
// "z" for row 24).  Throws lapforge::Error 5 for another row number.
std::string MakeKnownCircuitFile(int row);

}  // namespace lapforge
