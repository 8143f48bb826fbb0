// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lapforge {

// The outline of the circuit that a GP2 track file describes, for a map.
//
// Layout, as the track-editing community documents it: at 0x1010 a 32-bit
// offset, counted from 0x1020, to the track data; the track data begin with a
// header (start angle, start position, widths, kerb colours: 28 bytes or
// more) followed by the track sectors.  Each sector is a run of commands
// (argument 0 as a byte, the command byte >= 0x80, then 16-bit arguments)
// closed by its attributes (length in units of 16 feet, a zero byte, the
// 16-bit curvature, height, flags and two verge widths); 0xFF 0xFF ends the
// list.  A sector turns the heading by length x curvature / 65536 of a full
// turn, to the right for a positive curvature.  The header is 28 bytes long,
// 32 when its kerb-type byte (offset 18) is 4 (three-colour kerbs); a few
// tracks have a longer kerb colour list, so the outline is trusted only when
// it closes.

// One sector's attributes as the outline uses them.
struct TrackSector {
    int length = 0;     // units of 16 feet
    int curvature = 0;  // 65536 = one full turn per length unit; positive turns right

    bool operator==(const TrackSector&) const = default;
};

inline constexpr double kMetresPerTrackUnit = 16 * 0.3048;

struct TrackPoint {
    double x = 0;  // metres, east
    double y = 0;  // metres, north
};

struct TrackOutline {
    std::vector<TrackSector> sectors;
    std::vector<TrackPoint> points;  // from the start line round to where the data end
    double lengthMetres = 0;
    double turns = 0;      // net turning in full turns; positive is anticlockwise
    double gapMetres = 0;  // from the last point back to the first
    bool closed = false;   // the loop check passed; a loop of 0 turns also crosses itself
};

// The sectors of the track data when the header is `headerLength` bytes
// long; nullopt when the data run off the file, hold an unknown command or
// hold no sector.
std::optional<std::vector<TrackSector>> ReadTrackSectors(std::string_view bytes, std::size_t headerLength);

// Integrates the sectors into an outline that starts at (0, 0) heading in
// the direction `startTurns` (0 = east, a positive value turns clockwise as a
// positive curvature does), and runs the loop check.  Curved sectors are
// drawn in steps of a few degrees.
TrackOutline IntegrateTrackOutline(const std::vector<TrackSector>& sectors, double startTurns = 0);

// The numeric part of the loop check: the net turning lies within 0.005 of
// -1, 0 or 1 turn and the end meets the start within 0.5% of the length.
// GP2's own tracks close within 0.0023 turns and 0.21% of their length.
bool IsClosedLoop(double turns, double gapMetres, double lengthMetres);

// Whether the outline, closed from its last point back to its first, crosses
// itself: two segments that are not neighbours cross properly (touching is
// not crossing).  A loop that turns 0 times is only a circuit when it does:
// a figure of eight crosses at its bridge.
bool OutlineCrossesItself(const std::vector<TrackPoint>& points);

// The documented length of the header of the track data that start at
// `trackData`: 32 when the kerb-type byte is 4, else 28.
std::size_t DocumentedTrackHeaderLength(std::string_view bytes, std::size_t trackData);

// The track map of a track file's bytes, read with the documented header
// length.  When that reading does not close, another header length (28 to
// 40 bytes) is used only when exactly one of them closes.  nullopt otherwise:
// no map is better than a wrong one.
std::optional<TrackOutline> TrackMapOf(std::string_view bytes);

// TrackMapOf on a file's content; nullopt also when the file cannot be read.
std::optional<TrackOutline> TrackMapOfFile(const std::filesystem::path& path);

// The outline as an SVG picture: the circuit as a closed line, scaled into
// a square of `size` pixels, the start line marked.
std::string TrackMapSvg(const TrackOutline& outline, int size = 512);

}  // namespace lapforge
