// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trackfile/track_info.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lapforge {

// One circuit file that carries no #GP2INFO block but is known by its exact
// size: the sixteen circuits that come with GP2 and a few widely spread
// add-on circuits.  An empty optional is not assigned.
struct KnownCircuit {
    int row;                       // 1..27, the order in which sizes are tested
    std::uintmax_t size;           // file size in bytes
    std::optional<char> tieBreak;  // byte at offset 40809 that selects this row ("Z")
    std::string Name;
    std::string Country;
    std::string Laps;  // "" for a few add-ons: assigned as empty text
    std::string LengthMeters;
    std::optional<std::string> Tyre;
    std::optional<std::string> LapRecordQualify;
    std::optional<std::string> LapRecord;
    bool original;  // also receives SetOriginalDefaults
    bool year1996;  // also sets the year label to "Year: 1996"
};

// Size shared by two add-ons; the byte at kTieBreakOffset tells them apart.
inline constexpr std::uintmax_t kTieBreakSize = 40812;
inline constexpr std::uintmax_t kTieBreakOffset = 40809;  // 0x9F69

// The known-circuit table in row order.
const std::vector<KnownCircuit>& knownCircuits();

struct RecognisedTrack {
    bool recognised = false;
    int row = 0;            // 1..27 when recognised
    std::string yearLabel;  // "Year: 1996" for the rows of that year, else ""
    explicit operator bool() const { return recognised; }
};

// Recognises a track file by its size and assigns that row's values to
// `info`.  Nothing is assigned when no row matches.  Throws lapforge::Error
// when the file's size or the tie-break byte cannot be read.
RecognisedTrack RecogniseOriginalTrack(const std::filesystem::path& path, TrackFileInfo& info);

// Year "1994", Event "Formula 1", Author "Microprose", Desc "Original GP2 Track".
void SetOriginalDefaults(TrackFileInfo& info);

// The nationality adjective GP2 uses in race names ("Brazil" -> "Brazilian"),
// "" for an unknown country.  Blanks around the name and letter case do not
// matter.
std::string CountryAdjective(const std::string& country);

}  // namespace lapforge
