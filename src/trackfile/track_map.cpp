// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackfile/track_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <utility>

namespace lapforge {

namespace {

constexpr std::size_t kTrackDataPointer = 0x1010;  // 32-bit, counted from 0x1020
constexpr std::size_t kPointerBase = 0x1020;
constexpr std::size_t kHeaderPitsFlags = 14;  // bit 0x200: command 0xC5 takes 8 arguments, else 7
constexpr std::size_t kSectorAttributes = 8;  // after the length byte and the zero byte
constexpr std::size_t kHeaderKerbType = 18;   // 4: three-colour kerbs
constexpr std::size_t kHeaderTwoColourKerbs = 28;
constexpr std::size_t kHeaderThreeColourKerbs = 32;
// Header lengths tried when the documented one does not close.  GP2's own
// Adelaide has a 36-byte header: eight words after the kerb-type word where
// the documented layout has four (two-colour kerbs) or six (three-colour).
// The public notes on the format give no rule that predicts it, so such a
// header is found by the loop check, and only when no other length closes.
constexpr std::size_t kShortestHeader = 28;
constexpr std::size_t kLongestHeader = 40;

// How many arguments each sector command has, argument 0 (the byte before
// the command byte) included, after the GP2 track-editing command library;
// 0 for a byte that is no known command.  0xC5 depends on the header.
constexpr std::array<std::uint8_t, 256> commandArguments() {
    std::array<std::uint8_t, 256> n{};
    const std::uint8_t first[] = {
        // 0x80 .. 0xAC
        2, 2, 2, 1, 1, 3, 1, 1, 2, 2, 6, 6, 2, 2, 3, 3,  // 0x80
        2, 2, 2, 2, 2, 2, 1, 1, 2, 2, 3, 1, 1, 1, 1, 1,  // 0x90
        1, 1, 1, 1, 1, 1, 3, 3, 1, 2, 4, 3, 5,           // 0xA0 .. 0xAC
    };
    for (std::size_t i = 0; i < std::size(first); ++i) n[0x80 + i] = first[i];
    n[0xAF] = 3;
    n[0xB0] = 2;
    n[0xB4] = 3;
    n[0xB5] = 3;
    n[0xB8] = 14;
    const std::uint8_t b9[] = {2, 3, 5, 8, 3, 3, 3,                             // 0xB9 .. 0xBF
                               2, 2, 3, 3, 4, 7, 2, 3, 8, 9, 5, 5, 3, 4, 2, 2,  // 0xC0 .. 0xCF
                               3, 1, 2, 2, 1, 2, 1, 1, 1, 2, 2, 1, 2, 1, 4, 4,  // 0xD0 .. 0xDF
                               2};                                              // 0xE0
    for (std::size_t i = 0; i < std::size(b9); ++i) n[0xB9 + i] = b9[i];
    return n;
}

constexpr std::array<std::uint8_t, 256> kCommandArguments = commandArguments();

std::uint32_t u32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t u16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::optional<std::size_t> trackDataStart(std::string_view bytes) {
    if (bytes.size() < kTrackDataPointer + 4) return std::nullopt;
    const std::uint64_t start = std::uint64_t{u32(bytes, kTrackDataPointer)} + kPointerBase;
    if (start + 32 > bytes.size()) return std::nullopt;
    return static_cast<std::size_t>(start);
}

// A step of at most this much turning when a curved sector is drawn.
constexpr double kStepTurns = 1.0 / 180;

}  // namespace

std::optional<std::vector<TrackSector>> ReadTrackSectors(std::string_view bytes, std::size_t headerLength) {
    const auto start = trackDataStart(bytes);
    if (!start) return std::nullopt;
    const bool longC5 = (u16(bytes, *start + kHeaderPitsFlags) & 0x200) != 0;
    std::vector<TrackSector> sectors;
    std::size_t p = *start + headerLength;
    while (true) {
        if (p + 2 > bytes.size()) return std::nullopt;
        const auto arg0 = static_cast<unsigned char>(bytes[p]);
        const auto command = static_cast<unsigned char>(bytes[p + 1]);
        p += 2;
        if (arg0 == 0xFF && command == 0xFF) break;
        if (command != 0) {
            const int count = command == 0xC5 ? (longC5 ? 8 : 7) : kCommandArguments[command];
            if (count == 0) return std::nullopt;
            p += 2 * static_cast<std::size_t>(count - 1);
            continue;
        }
        if (p + kSectorAttributes > bytes.size()) return std::nullopt;
        sectors.push_back({arg0, static_cast<std::int16_t>(u16(bytes, p))});
        p += kSectorAttributes;
    }
    if (sectors.empty()) return std::nullopt;
    return sectors;
}

TrackOutline IntegrateTrackOutline(const std::vector<TrackSector>& sectors, double startTurns) {
    constexpr double kTau = 2 * std::numbers::pi;
    TrackOutline outline;
    outline.sectors = sectors;
    double x = 0, y = 0;
    // Heading in radians, anticlockwise from east; a right turn lowers it.
    double heading = -startTurns * kTau;
    double turns = 0;
    outline.points.push_back({x, y});
    for (const TrackSector& s : sectors) {
        const double length = s.length * kMetresPerTrackUnit;
        const double turn = -static_cast<double>(s.length) * s.curvature / 65536.0;  // full turns, left positive
        const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(turn) / kStepTurns)));
        const double stepLength = length / steps;
        const double stepTurn = turn * kTau / steps;
        for (int i = 0; i < steps; ++i) {
            if (stepTurn == 0) {
                x += stepLength * std::cos(heading);
                y += stepLength * std::sin(heading);
            } else {
                // An arc of constant curvature.
                const double radius = stepLength / stepTurn;
                x += radius * (std::sin(heading + stepTurn) - std::sin(heading));
                y -= radius * (std::cos(heading + stepTurn) - std::cos(heading));
            }
            heading += stepTurn;
            outline.points.push_back({x, y});
        }
        outline.lengthMetres += length;
        turns += turn;
    }
    outline.turns = turns;
    outline.gapMetres = std::hypot(x, y);
    outline.closed = IsClosedLoop(outline.turns, outline.gapMetres, outline.lengthMetres) &&
                     (std::round(outline.turns) != 0 || OutlineCrossesItself(outline.points));
    return outline;
}

bool IsClosedLoop(double turns, double gapMetres, double lengthMetres) {
    if (!(lengthMetres > 0) || !std::isfinite(turns) || !std::isfinite(gapMetres)) return false;
    const double whole = std::round(turns);
    return std::abs(whole) <= 1 && std::abs(turns - whole) <= 0.005 && gapMetres <= 0.005 * lengthMetres;
}

bool OutlineCrossesItself(const std::vector<TrackPoint>& points) {
    const std::size_t n = points.size();
    if (n < 4) return false;
    // Segment i runs from point i to point i + 1; the last one closes the
    // outline back to point 0.
    // Which side of the line through a and b the point c lies on; 0 within
    // a micrometre of it, so that rounding where the outline only touches
    // itself (at the start line) is no crossing.
    constexpr double kOnLine = 1e-6;
    auto side = [](const TrackPoint& a, const TrackPoint& b, const TrackPoint& c) {
        const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        const double tolerance = kOnLine * std::hypot(b.x - a.x, b.y - a.y);
        return cross > tolerance ? 1 : cross < -tolerance ? -1 : 0;
    };
    auto at = [&](std::size_t i) -> const TrackPoint& { return points[i % n]; };
    for (std::size_t i = 0; i < n; ++i) {
        const TrackPoint& a = at(i);
        const TrackPoint& b = at(i + 1);
        const double minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
        const double minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through point 0
            const TrackPoint& c = at(j);
            const TrackPoint& d = at(j + 1);
            if (std::max(c.x, d.x) < minX || std::min(c.x, d.x) > maxX || std::max(c.y, d.y) < minY ||
                std::min(c.y, d.y) > maxY)
                continue;
            const int s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
            if (s1 * s2 < 0 && s3 * s4 < 0) return true;
        }
    }
    return false;
}

std::size_t DocumentedTrackHeaderLength(std::string_view bytes, std::size_t trackData) {
    if (trackData + kHeaderKerbType >= bytes.size()) return kHeaderTwoColourKerbs;
    return static_cast<unsigned char>(bytes[trackData + kHeaderKerbType]) == 4 ? kHeaderThreeColourKerbs
                                                                               : kHeaderTwoColourKerbs;
}

std::optional<TrackOutline> TrackMapOf(std::string_view bytes) {
    const auto start = trackDataStart(bytes);
    if (!start) return std::nullopt;
    // The start angle: 65536 is a full turn, clockwise as the curvature.
    const double startTurns = u16(bytes, *start) / 65536.0;
    auto closedOutline = [&](std::size_t header) -> std::optional<TrackOutline> {
        const auto sectors = ReadTrackSectors(bytes, header);
        if (!sectors) return std::nullopt;
        TrackOutline outline = IntegrateTrackOutline(*sectors, startTurns);
        if (!outline.closed) return std::nullopt;
        return outline;
    };
    const std::size_t documented = DocumentedTrackHeaderLength(bytes, *start);
    if (auto outline = closedOutline(documented)) return outline;
    // Another length is believed only when it is the one reading that
    // closes: with two, colour bytes read as sectors may be what closes.  A
    // longer header that merely skips a command before the first sector
    // reads the same sectors and is the same reading.
    std::optional<TrackOutline> found;
    for (std::size_t header = kShortestHeader; header <= kLongestHeader; header += 2) {
        if (header == documented) continue;
        auto outline = closedOutline(header);
        if (!outline) continue;
        if (found && found->sectors != outline->sectors) return std::nullopt;
        if (!found) found = std::move(outline);
    }
    return found;
}

std::optional<TrackOutline> TrackMapOfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return TrackMapOf(bytes);
}

std::string TrackMapSvg(const TrackOutline& outline, int size) {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const TrackPoint& p : outline.points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double margin = size * 0.05;
    const double span = std::max({maxX - minX, maxY - minY, 1.0});
    const double scale = (size - 2 * margin) / span;
    const double offX = margin + ((size - 2 * margin) - (maxX - minX) * scale) / 2;
    const double offY = margin + ((size - 2 * margin) - (maxY - minY) * scale) / 2;
    // North is up: the picture's y axis points down.
    auto px = [&](const TrackPoint& p) { return offX + (p.x - minX) * scale; };
    auto py = [&](const TrackPoint& p) { return offY + (maxY - p.y) * scale; };

    std::ostringstream svg;
    svg.setf(std::ios::fixed);
    svg.precision(1);
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size << "\" height=\"" << size << "\" viewBox=\"0 0 "
        << size << ' ' << size << "\">\n"
        << "<title>Track map, " << static_cast<long>(std::lround(outline.lengthMetres)) << " m</title>\n"
        << "<polygon fill=\"none\" stroke=\"#202020\" stroke-width=\"" << std::max(2, size / 128)
        << "\" stroke-linejoin=\"round\" points=\"";
    for (std::size_t i = 0; i + 1 < outline.points.size(); ++i) {
        if (i) svg << ' ';
        svg << px(outline.points[i]) << ',' << py(outline.points[i]);
    }
    svg << "\"/>\n";
    if (!outline.points.empty()) {
        const TrackPoint& s = outline.points.front();
        svg << "<circle cx=\"" << px(s) << "\" cy=\"" << py(s) << "\" r=\"" << std::max(3, size / 64)
            << "\" fill=\"#d02020\"/>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace lapforge
