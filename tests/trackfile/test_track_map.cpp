// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackfile/track_map.h"

#include "demo/demo_installation.h"
#include "demo/sample_tracks.h"
#include "gp2/checksum.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

namespace lapforge::test {
namespace {

constexpr double kUnit = kMetresPerTrackUnit;  // 4.8768 m

// A right-hand corner of a quarter turn: 8 units x 2048 = 65536 / 4.
const TrackSector kRightQuarter{8, 2048};
// Its radius: an arc of 8 units turning a quarter of a circle.
const double kQuarterRadius = 8 * kUnit / (std::numbers::pi / 2);

const std::vector<TrackSector> kRectangle = {{40, 0}, kRightQuarter, {20, 0}, kRightQuarter,
                                             {40, 0}, kRightQuarter, {20, 0}, kRightQuarter};
// Two straights joined by two hairpins of half a turn each (16 x 2048).
const std::vector<TrackSector> kOval = {{60, 0}, {16, 2048}, {60, 0}, {16, 2048}};
// A figure of eight whose straights cross at right angles: a straight, three
// quarters of a turn to the left, the crossing straight, three quarters to
// the right and the straight back to the start.
const std::vector<TrackSector> kEight = {{14, 0}, {66, -745}, {28, 0}, {66, 745}, {14, 0}};
// Two full circles, one to the right and one to the left: they only touch at
// the start, and a loop that turns 0 times must cross itself.
const std::vector<TrackSector> kTouchingCircles = {{32, 2048}, {32, -2048}};
// The rectangle without its last straight: it turns a full turn but does not close.
const std::vector<TrackSector> kOpen = {{40, 0}, kRightQuarter, {20, 0},      kRightQuarter,
                                        {40, 0}, kRightQuarter, kRightQuarter};

struct Box {
    double minX, maxX, minY, maxY;
};

Box boundsOf(const TrackOutline& o) {
    Box b{0, 0, 0, 0};
    for (const TrackPoint& p : o.points) {
        b.minX = std::min(b.minX, p.x);
        b.maxX = std::max(b.maxX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

TEST(TrackMap, RectangleIsAClockwiseLoopWithRoundedCorners) {
    const TrackOutline o = IntegrateTrackOutline(kRectangle);
    EXPECT_TRUE(o.closed);
    EXPECT_NEAR(o.turns, -1.0, 1e-12);
    EXPECT_NEAR(o.gapMetres, 0.0, 1e-6);
    EXPECT_NEAR(o.lengthMetres, 152 * kUnit, 1e-9);
    // Heading east from the start line, then turning right (south).
    ASSERT_GE(o.points.size(), 2u);
    EXPECT_NEAR(o.points[1].x, 40 * kUnit, 1e-9);
    EXPECT_NEAR(o.points[1].y, 0.0, 1e-9);
    const Box b = boundsOf(o);
    EXPECT_NEAR(b.minX, -kQuarterRadius, 1e-6);
    EXPECT_NEAR(b.maxX, 40 * kUnit + kQuarterRadius, 1e-6);
    EXPECT_NEAR(b.maxY, 0.0, 1e-9);
    EXPECT_NEAR(b.minY, -(20 * kUnit + 2 * kQuarterRadius), 1e-6);
}

TEST(TrackMap, OvalHasHairpinsOfTheRightRadius) {
    const TrackOutline o = IntegrateTrackOutline(kOval);
    const double radius = 16 * kUnit / std::numbers::pi;
    EXPECT_TRUE(o.closed);
    EXPECT_NEAR(o.turns, -1.0, 1e-12);
    EXPECT_NEAR(o.lengthMetres, 152 * kUnit, 1e-9);
    const Box b = boundsOf(o);
    EXPECT_NEAR(b.maxX - b.minX, 60 * kUnit + 2 * radius, 1e-3);
    EXPECT_NEAR(b.maxY - b.minY, 2 * radius, 1e-3);
}

TEST(TrackMap, MirroredOvalTurnsAnticlockwise) {
    const TrackOutline o = IntegrateTrackOutline({{60, 0}, {16, -2048}, {60, 0}, {16, -2048}});
    EXPECT_TRUE(o.closed);
    EXPECT_NEAR(o.turns, 1.0, 1e-12);
    EXPECT_GT(boundsOf(o).maxY, 1.0);  // the left turn goes north
}

TEST(TrackMap, StartAngleRotatesTheOutline) {
    // A quarter turn clockwise: the first straight heads south.
    const TrackOutline o = IntegrateTrackOutline(kRectangle, 0.25);
    EXPECT_NEAR(o.points[1].x, 0.0, 1e-9);
    EXPECT_NEAR(o.points[1].y, -40 * kUnit, 1e-9);
    EXPECT_TRUE(o.closed);
}

TEST(TrackMap, LoopCheckOfHandBuiltFigures) {
    struct Case {
        const char* name;
        std::vector<TrackSector> sectors;
        bool closed;
        double turns;
    };
    const Case cases[] = {
        {"rectangle", kRectangle, true, -1},
        {"oval", kOval, true, -1},
        {"figure of eight", kEight, true, 0},
        {"two circles that only touch", kTouchingCircles, false, 0},
        {"rectangle without its last straight", kOpen, false, -1},
        {"two full circles the same way", {{32, 2048}, {32, 2048}}, false, -2},
        {"a turn and a quarter", {{40, 2048}}, false, -1.25},
        {"one straight", {{40, 0}}, false, 0},
    };
    for (const Case& c : cases) {
        const TrackOutline o = IntegrateTrackOutline(c.sectors);
        EXPECT_EQ(o.closed, c.closed) << c.name;
        EXPECT_NEAR(o.turns, c.turns, 1e-12) << c.name;
    }
}

TEST(TrackMap, LoopCheckTolerances) {
    struct Case {
        double turns, gap, length;
        bool closed;
    };
    const Case cases[] = {
        {1.0, 0.0, 1000, true},     {-1.0, 0.0, 1000, true},    {0.0, 0.0, 1000, true},
        {-1.0023, 4.8, 3326, true},  // as GP2's Monaco reads
        {1.0049, 4.9, 1000, true},  {1.0051, 0.0, 1000, false}, {1.0, 5.1, 1000, false},
        {1.009, 0.0, 1000, false},  {1.0, 8.6, 1000, false},  // what a 1% check let through
        {5.35, 617, 6900, false},                             // a misread track: many turns and a wide gap
        {2.0, 0.0, 1000, false},    {1.0, 0.0, 0.0, false},     {std::nan(""), 0.0, 1000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsClosedLoop(c.turns, c.gap, c.length), c.closed) << c.turns << " " << c.gap << " " << c.length;
}

TEST(TrackMap, ReadsTheSectorsOfATrackFile) {
    SampleTrack track;
    track.sectors = kRectangle;
    const std::string bytes = MakeSampleTrack(track);
    EXPECT_EQ(ReadTrackSectors(bytes, 28), kRectangle);

    const auto map = TrackMapOf(bytes);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->sectors, kRectangle);
    EXPECT_TRUE(map->closed);
    EXPECT_NEAR(map->lengthMetres, 152 * kUnit, 1e-9);
}

TEST(TrackMap, LongSectorsAreSplitAndStillAddUp) {
    SampleTrack track;
    track.sectors = {{600, 0}, {16, 2048}, {600, 0}, {16, 2048}};
    const auto map = TrackMapOf(MakeSampleTrack(track));
    ASSERT_TRUE(map);
    EXPECT_NEAR(map->lengthMetres, 1232 * kUnit, 1e-9);
}

TEST(TrackMap, FindsTheSectorsBehindALongerKerbColourList) {
    SampleTrack track;
    track.sectors = kRectangle;
    std::string bytes = MakeSampleTrack(track);
    // Four more kerb colours make the header 36 bytes long, as on some of
    // GP2's own tracks; read with a 28-byte header the data do not close.
    const std::size_t header = 0x1000 + 28 + 4;
    bytes.insert(header + 28, std::string("\x39\x00\x39\x00\x9c\x00\x9c\x00", 8));
    EXPECT_FALSE(ReadTrackSectors(bytes, 28) && IntegrateTrackOutline(*ReadTrackSectors(bytes, 28)).closed);
    const auto map = TrackMapOf(bytes);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->sectors, kRectangle);
}

TEST(TrackMap, FigureOfEightCrossesItselfAndTouchingCirclesDoNot) {
    const TrackOutline eight = IntegrateTrackOutline(kEight);
    EXPECT_TRUE(OutlineCrossesItself(eight.points));
    EXPECT_LT(eight.gapMetres, 0.005 * eight.lengthMetres);
    EXPECT_FALSE(OutlineCrossesItself(IntegrateTrackOutline(kTouchingCircles).points));
    EXPECT_FALSE(OutlineCrossesItself(IntegrateTrackOutline(kRectangle).points));
    EXPECT_FALSE(OutlineCrossesItself({{0, 0}, {1, 0}, {1, 1}}));
    // A square drawn as a bow tie: its two diagonals cross.
    EXPECT_TRUE(OutlineCrossesItself({{0, 0}, {1, 1}, {1, 0}, {0, 1}}));
}

// A track file whose track data have the header and first command given,
// byte for byte, from header offset 18 (the kerb-type byte) on, followed by
// the sectors of `sectors`, each after a view-distance command; the
// checksum is valid, as on a file a track editor wrote.
std::string trackWithHeaderTail(const std::vector<TrackSector>& sectors, const std::string& fromKerbType) {
    constexpr std::size_t kHeader = 28 + 4;  // after the offsets and the empty object list
    std::string data = MakeTrackData(sectors);
    data.replace(kHeader + 18, 10, fromKerbType);  // the documented 28-byte header ends 10 bytes after it
    SampleTrack track;
    track.sectors = sectors;
    track.size = 60000;
    std::string bytes = MakeSampleTrack(track);
    bytes.replace(0x1000, data.size(), data);
    return checksum::repaired(bytes);
}

std::string word(int value) { return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)}; }

// A sector's ten bytes: length, 0, curvature, height, flags, two verges.
// Height, flags and verges are 0xF7 bytes, so that no reading that starts
// among them finds a command or a sector there.
std::string sectorBytes(int length, int curvature) {
    return std::string(1, static_cast<char>(length)) + '\0' + word(curvature) + std::string(6, '\xF7');
}

TEST(TrackMap, ColourBytesReadAsSectorsDoNotFoolTheMap) {
    // Read with the documented 32-byte header (three-colour kerbs), the
    // track starts with command 0x8A, whose five arguments are colours.
    // Read with a 28-byte header, the last colour word and that command
    // are the arguments of a command 0x85, and the five colour words are a
    // sector: a circle of 255 units to the left (1243 m, one turn), which
    // with the circuit's turn to the right turns 0 times in all, or a
    // straight of 5 units, which leaves a gap of 0.83% of the length.
    const std::vector<TrackSector> circuit = SampleCircuit(0, 2906);
    const double length = IntegrateTrackOutline(circuit).lengthMetres;
    const std::string circle = sectorBytes(255, -257);
    const std::string phantom = sectorBytes(5, 0);
    auto fooled = [](int kerbType, char command, const std::string& colours) {
        return std::string(1, static_cast<char>(kerbType)) + '\0' + word(8) + word(0x1F) + word(0x39) + word(8) +
               std::string("\x00\x85", 2) + word(0x9C) + std::string(1, '\0') + command + colours;
    };
    struct Case {
        const char* name;
        std::string tail;
        bool map;  // true: the map is the circuit itself
    };
    const Case cases[] = {
        {"circle, three-colour kerbs", fooled(4, '\x8A', circle), true},
        {"phantom straight, three-colour kerbs", fooled(4, '\x8A', phantom), true},
        // The documented reading ends at an unknown command: only the
        // misreading is left, and it does not pass the loop check.
        {"circle, unknown command", fooled(4, '\xF7', circle), false},
        {"phantom straight, unknown command", fooled(4, '\xF7', phantom), false},
        // The kerb-type byte says two colours: the documented reading is
        // the misreading, which fails, and one other length closes.
        {"circle, two-colour kerbs", fooled(3, '\x8A', circle), true},
        {"phantom straight, two-colour kerbs", fooled(3, '\x8A', phantom), true},
    };
    for (const Case& c : cases) {
        const std::string bytes = trackWithHeaderTail(circuit, c.tail);
        const auto map = TrackMapOf(bytes);
        ASSERT_EQ(map.has_value(), c.map) << c.name;
        if (!map) continue;
        EXPECT_EQ(map->sectors, circuit) << c.name;
        EXPECT_NEAR(map->lengthMetres, length, 1e-9) << c.name;
    }
}

TEST(TrackMap, TheDocumentedHeaderLengthComesFromTheKerbType) {
    const std::vector<TrackSector> circuit = SampleCircuit(1, 3874);
    const std::string head = word(8) + word(0x1F) + word(0x39) + word(8);
    const std::string two = trackWithHeaderTail(circuit, std::string(1, '\3') + '\0' + head);
    const std::string three = trackWithHeaderTail(circuit,
                                                  std::string(1, '\4') + '\0' + head + word(0x1F) + word(0x39));
    EXPECT_EQ(DocumentedTrackHeaderLength(two, 0x1020), 28u);
    EXPECT_EQ(DocumentedTrackHeaderLength(three, 0x1020), 32u);
    EXPECT_EQ(ReadTrackSectors(three, 32), circuit);
    ASSERT_TRUE(TrackMapOf(three));
    EXPECT_EQ(TrackMapOf(three)->sectors, circuit);
}

TEST(TrackMap, NoMapWhenTwoOtherHeaderLengthsReadDifferentClosedLoops) {
    // The documented 28-byte reading meets an unknown command (0xF7).  A
    // 30-byte header reads command 0x8A, whose five arguments hide the rest;
    // a 32-byte header reads its arguments as a sector of length 0 and
    // continues with the same circuit.  Two different readings close: no
    // single one stands out, so none is believed.
    const std::vector<TrackSector> circuit = SampleCircuit(2, 5012);
    const std::string head = std::string(1, '\3') + '\0' + word(8) + word(0x1F) + word(0x39) + word(8);
    std::string tail = head + std::string("\x00\xF7", 2) + std::string("\x00\x8A", 2) + word(0);
    for (int i = 0; i < 4; ++i) tail += std::string("\x00\xF7", 2);
    EXPECT_FALSE(TrackMapOf(trackWithHeaderTail(circuit, tail)));

    // When only one longer header reads a closed circuit (a 30-byte header:
    // command 0xB8 with 13 arguments, among which every other reading
    // meets an unknown command), that one is the map.
    std::string single = head + std::string("\x00\xF7", 2) + std::string("\x00\xB8", 2);
    for (int i = 0; i < 13; ++i) single += std::string("\x00\xF7", 2);
    const auto map = TrackMapOf(trackWithHeaderTail(circuit, single));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->sectors, circuit);

    // Readings that only skip a command before the first sector are one
    // reading: a run of argument-less commands (0x83) after the unknown one.
    std::string run = head + std::string("\x00\xF7", 2);
    for (int i = 0; i < 5; ++i) run += std::string("\x00\x83", 2);
    ASSERT_TRUE(TrackMapOf(trackWithHeaderTail(circuit, run)));
    EXPECT_EQ(TrackMapOf(trackWithHeaderTail(circuit, run))->sectors, circuit);
}

TEST(TrackMap, NoMapForAnOpenFigureOrBrokenData) {
    SampleTrack open;
    open.sectors = kOpen;
    EXPECT_FALSE(TrackMapOf(MakeSampleTrack(open)));

    SampleTrack none;
    none.sectors.clear();
    EXPECT_FALSE(TrackMapOf(MakeSampleTrack(none)));

    std::string unknownCommand = MakeSampleTrack(SampleTrack{});
    // The command byte before the second sector: no command has this number.
    unknownCommand[0x1000 + 32 + 28 + 14 + 1] = '\xF7';
    EXPECT_FALSE(TrackMapOf(unknownCommand));

    const std::string whole = MakeSampleTrack(SampleTrack{});
    EXPECT_FALSE(TrackMapOf(whole.substr(0, 0x1000 + 100)));  // cut off inside the sectors
    EXPECT_FALSE(TrackMapOf(whole.substr(0, 0x1012)));        // cut off inside the offsets
    EXPECT_FALSE(TrackMapOf(""));
    std::string farPointer = whole;
    farPointer[0x1013] = '\x7F';  // the track data would lie far beyond the end
    EXPECT_FALSE(TrackMapOf(farPointer));
}

TEST(TrackMap, SampleCircuitsCloseAtTheirLength) {
    for (int variant = 0; variant < 3; ++variant) {
        for (double length : {2906.0, 3874.0, 5012.0, 7004.0}) {
            const TrackOutline o = IntegrateTrackOutline(SampleCircuit(variant, length));
            EXPECT_TRUE(o.closed) << variant << " " << length;
            EXPECT_NEAR(o.gapMetres, 0.0, 1e-6);
            EXPECT_NEAR(o.lengthMetres, length, 2 * kUnit) << variant;
        }
    }
}

TEST(TrackMap, EveryDemoTrackHasAMapOfItsStatedLength) {
    TempDir dir;
    const DemoInstallation demo = buildDemoInstallation(dir / "demo");
    ASSERT_FALSE(demo.trackFiles.empty());
    for (const auto& file : demo.trackFiles) {
        const auto map = TrackMapOfFile(file);
        ASSERT_TRUE(map) << file;
        const std::string bytes = [&] {
            std::ifstream in(file, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }();
        const std::size_t at = bytes.find("|LengthMeters|") + 14;
        const double stated = std::stod(bytes.substr(at, bytes.find('|', at) - at));
        EXPECT_NEAR(map->lengthMetres, stated, 0.01 * stated) << file;
    }
    EXPECT_TRUE(TrackMapOfFile(demo.trackWithoutBlock));
    EXPECT_FALSE(TrackMapOfFile(demo.notATrack));
    EXPECT_FALSE(TrackMapOfFile(dir / "missing.dat"));
}

TEST(TrackMap, SvgDrawsTheClosedOutline) {
    const TrackOutline o = IntegrateTrackOutline(kRectangle);
    const std::string svg = TrackMapSvg(o, 200);
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                        "width=\"200\" height=\"200\" viewBox=\"0 0 200 200\">\n<title>Track map, 741 m</title>\n",
                        0),
              0u);
    EXPECT_NE(svg.find("<polygon fill=\"none\""), std::string::npos);
    EXPECT_NE(svg.find("<circle"), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

}  // namespace
}  // namespace lapforge::test
