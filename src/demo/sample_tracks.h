#pragma once

#include "trackfile/cc_setup.h"
#include "trackfile/original_tracks.h"
#include "trackfile/track_info.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lapforge {

// What a sample GP2 track file holds.  The file is not drivable; it has the
// parts this program reads: an optional #GP2INFO block in its first 3900
// bytes, the computer cars' setup before the jam list, the jam list at the
// end and four bytes in place of the checksum after it.
struct SampleTrack {
    std::optional<TrackFileInfo> info;  // written with GP2InfoBlock when set
    std::vector<std::string> jamNames = {"gamejams\\grass.jam", "gamejams\\kerb.jam", "gamejams\\tarmac.jam"};

    bool withSetup = true;
    enum class SetupMarker { Pdh, NulRun } marker = SetupMarker::Pdh;
    std::string pdhText = "pdh";  // how the marker is spelled (any case is found)
    CCSetupBytes setup = defaultSetup();
    std::int16_t fuel = 6874;

    // Total size in bytes; 0 (or a size too small for the parts) gives the
    // smallest file that holds them.
    std::uintmax_t size = 0;

    // Front wing 12, rear wing 14, gears 24 31 37 42 47 52, compound C,
    // grip 80, brake balance 55, acceleration 40, air resistance 30.
    static CCSetupBytes defaultSetup();
};

// The bytes of a sample track file.  Filler bytes lie in 0x80..0xFF, so no
// marker the readers look for appears by chance.
std::string MakeSampleTrack(const SampleTrack& track);

// A file of the size of a known circuit (row 1..27 of knownCircuits()) with
// no #GP2INFO block; the size 40812 gets its tie-break byte ("Z" for row 21,
// "z" for row 24).  Throws lapforge::Error 5 for another row number.
std::string MakeKnownCircuitFile(int row);

}  // namespace lapforge
