#include "trackfile/track_map.h"

#include "demo/demo_installation.h"
#include "demo/sample_tracks.h"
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
// Two full circles, one to the right and one to the left: a figure of eight.
const std::vector<TrackSector> kEight = {{32, 2048}, {32, -2048}};
// The rectangle without its last straight: it turns a full turn but does not close.
const std::vector<TrackSector> kOpen = {{40, 0}, kRightQuarter, {20, 0}, kRightQuarter,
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
        {1.0, 0.0, 1000, true},     {-1.0, 0.0, 1000, true},  {0.0, 0.0, 1000, true},
        {-1.0023, 4.8, 3326, true},  // as GP2's Monaco reads
        {1.009, 9.9, 1000, true},   {1.011, 0.0, 1000, false}, {1.0, 10.1, 1000, false},
        {5.35, 617, 6900, false},    // a misread track: many turns and a wide gap
        {2.0, 0.0, 1000, false},    {1.0, 0.0, 0.0, false},   {std::nan(""), 0.0, 1000, false},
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
    EXPECT_FALSE(TrackMapOf(whole.substr(0, 0x1012)));         // cut off inside the offsets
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
