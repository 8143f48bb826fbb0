// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/demo_installation.h"

#include "demo/sample_tracks.h"
#include "demo/synthetic_install.h"
#include "platform/error.h"
#include "platform/files.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace lapforge {
namespace fs = std::filesystem;
namespace {

// One row of kTracks. Every field is kept as text because each is copied into a TrackFileInfo text
// field; `length` is also parsed as a number to size the sample circuit.
struct DemoTrack {
    const char* file;
    const char* name;
    const char* country;
    const char* year;
    const char* laps;
    const char* tyre;
    const char* length;
    const char* raceRecord;
    const char* qualRecord;
    const char* event;
};

// Invented tracks with invented authors; lengths in metres.  Names of at
// most nine characters and countries of at most seven (with adjectives of at
// most seven), so that any sixteen of them fit into the room of the installed
// texts of the demo's gp2.exe.
constexpr std::array<DemoTrack, 22> kTracks = {{
    {"Aurora.dat", "Aurora", "USA", "1997", "69", "21000", "4421", "1:21.334", "1:19.870", "Grand Prix of the North"},
    {"Baltic.dat", "Baltica", "Sweden", "1998", "58", "19500", "5012", "1:34.902", "1:32.115", "Baltic Grand Prix"},
    {"Cedar.dat", "Cedar Run", "USA", "1996", "72", "23000", "3874", "1:12.480", "1:10.902", "Valley 200"},
    {"Dunmore.dat", "Dunmore", "England", "1995", "61", "24000", "4660", "1:28.015", "1:26.440", "Dunmore Trophy"},
    {"Eldorado.dat", "Eldorado", "Mexico", "1997", "71", "26000", "4309", "1:17.551", "1:15.909",
     "Gran Premio Eldorado"},
    {"Fjord.dat", "Fjordring", "Finland", "1998", "66", "18000", "4510", "1:24.733", "1:23.002", "Nordic Grand Prix"},
    {"Granada.dat", "Granada", "Spain", "1994", "65", "30000", "4728", "1:25.618", "1:23.887",
     "Gran Premio de Granada"},
    {"Highland.dat", "Highland", "England", "1996", "62", "20000", "4843", "1:29.071", "1:27.355", "Highland Trophy"},
    {"Isola.dat", "Isola", "Italy", "1997", "53", "25000", "5793", "1:27.450", "1:25.212", "Gran Premio d'Isola"},
    {"Jutland.dat", "Jutland", "Holland", "1995", "70", "17000", "3921", "1:16.205", "1:14.580", "Lowlands Grand Prix"},
    {"Kestrel.dat", "Kestrel", "China", "1998", "58", "27000", "5302", "1:31.908", "1:29.630", "Eastern Cup"},
    {"Lagoon.dat", "Lagoon", "Mexico", "1994", "69", "28000", "4421", "1:19.993", "1:18.207", "Gran Premio del Lago"},
    {"Meridian.dat", "Meridian", "France", "1996", "60", "22000", "5140", "1:26.334", "1:24.881", "Meridian 300"},
    {"Nordberg.dat", "Nordberg", "Germany", "1997", "67", "24500", "4556", "1:22.119", "1:20.664",
     "Grosser Preis von Nordberg"},
    {"Orchid.dat", "Orchid", "China", "1999", "56", "31000", "5548", "1:40.211", "1:37.980", "Orchid Bay 250"},
    {"Pampas.dat", "Pampas", "Spain", "1995", "72", "26500", "4259", "1:28.664", "1:26.021", "Gran Premio Pampas"},
    {"Quarry.dat", "Quarry", "Belgium", "1996", "75", "16000", "3659", "1:09.876", "1:08.440", "Quarry Sprint"},
    {"Riviera.dat", "Riviera", "Monaco", "1994", "78", "33000", "3328", "1:23.552", "1:21.207",
     "Grand Prix de la Riviera"},
    {"Sakura.dat", "Sakura", "China", "1998", "53", "29000", "5864", "1:39.330", "1:37.512", "Sakura Grand Prix"},
    {"Tundra.dat", "Tundra", "Finland", "1997", "80", "14000", "3105", "1:05.880", "1:04.914", "Midnight Sun Race"},
    {"Uluru.dat", "Red Rock", "USA", "1999", "64", "27500", "4780", "1:26.003", "1:24.337", "Desert 300"},
    {"Vltava.dat", "Vltava", "Germany", "1998", "71", "21500", "4304", "1:23.912", "1:22.060", "Moldau Grand Prix"},
}};

// Jam names relative to the GP2 folder with backslash separators. buildDemoInstallation writes
// these four files into the GP2 folder.
constexpr std::array<const char*, 4> kJamsPresent = {"gamejams\\grass.jam", "gamejams\\kerb.jam",
                                                     "gamejams\\tarmac.jam", "gamejams\\sky.jam"};
// These three are only listed in jamFilesMissing and named by some tracks; no file is ever written
// for them.
constexpr std::array<const char*, 3> kJamsMissing = {"gamejams\\demo\\stands.jam", "gamejams\\demo\\trees.jam",
                                                     "gamejams\\demo\\banner.jam"};

// Every demo file is written through this one helper.
void writeNew(const fs::path& file, const std::string& bytes) { writeFileAtomic(file, bytes); }

// Writes `v` little-endian into two existing bytes; `at + 1` must be inside `s`, since the string
// is not grown.
void put16(std::string& s, std::size_t at, std::uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

// Writes `v` little-endian into four existing bytes at `at`..`at + 3`, lowest byte first.
void put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

// The bitmap is built in one zero-filled string: a 14-byte file header, a 40-byte info header, a
// 256-entry palette, then one palette index per pixel.
std::string makeDemoBitmap(int width, int height, int hue) {
    // Each pixel row is padded to a multiple of four bytes, for example width 5 gives (5 + 3) & ~3
    // = 8. The 640 and 440 widths used here need no padding.
    const std::uint32_t rowSize = (static_cast<std::uint32_t>(width) + 3u) & ~3u;
    const std::uint32_t pixels = rowSize * static_cast<std::uint32_t>(height);
    // For 640 x 480 the pixels start at byte 1078, and the file size stored at byte 2 is 1078 +
    // 307200 = 308278.
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    std::string bmp(offset + pixels, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(bmp, 2, offset + pixels);
    put32(bmp, 10, offset);
    put32(bmp, 14, 40);
    put32(bmp, 18, static_cast<std::uint32_t>(width));
    // A positive height means the rows are stored bottom-up, so y = 0 is the bottom row.
    put32(bmp, 22, static_cast<std::uint32_t>(height));
    put16(bmp, 26, 1);
    put16(bmp, 28, 8);
    put32(bmp, 34, pixels);
    put32(bmp, 46, 256);
    // A palette of one hue from dark to light.
    for (int i = 0; i < 256; ++i) {
        const std::size_t at = 54 + static_cast<std::size_t>(i) * 4;
        // `hue` is read as 0xRRGGBB. Palette index i gets i/255 of each channel, so index 0 is
        // black and index 255 is the full hue. The palette is stored in blue, green, red order.
        const int r = (i * ((hue >> 16) & 0xFF)) / 255;
        const int g = (i * ((hue >> 8) & 0xFF)) / 255;
        const int b = (i * (hue & 0xFF)) / 255;
        bmp[at] = static_cast<char>(b);
        bmp[at + 1] = static_cast<char>(g);
        bmp[at + 2] = static_cast<char>(r);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A border four pixels wide uses index 255. When the width or height is below 8, the
            // whole image is border.
            const bool frame = x < 4 || y < 4 || x >= width - 4 || y >= height - 4;
            // The inside pixels shade diagonally from index 40 up to just under 200. For 640 x
            // 480, the pixel (4, 4) gets 40 + 160*8/1120 = 41.
            const int shade = frame ? 255 : 40 + (160 * (x + y)) / (width + height);
            bmp[offset + static_cast<std::size_t>(y) * rowSize + static_cast<std::size_t>(x)] =
                static_cast<char>(shade);
        }
    }
    return bmp;
}

DemoInstallation buildDemoInstallation(const fs::path& dir) {
    DemoInstallation demo;
    demo.gp2Folder = dir / "GP2";
    demo.tracksFolder = dir / "Tracks";
    std::error_code ec;
    // Both folders are checked before anything is created, so a refusal leaves `dir` as it was.
    for (const fs::path& p : {demo.gp2Folder, demo.tracksFolder}) {
        if (fs::exists(p, ec)) {
            throw Error(kErrInvalidArgument, p.string() + " already exists; choose an empty folder for the demo",
                        "buildDemoInstallation");
        }
    }
    // This creates `dir` and the Tracks folder. The GP2 folder itself is made by
    // buildSyntheticInstall.
    fs::create_directories(demo.tracksFolder, ec);
    if (ec)
        throw Error(kErrPathNotFound, "Cannot create " + demo.tracksFolder.string() + ": " + ec.message(),
                    "buildDemoInstallation");

    SyntheticInstallOptions options;
    options.release = 1;
    buildSyntheticInstall(demo.gp2Folder, options);

    for (const char* jam : kJamsPresent) {
        std::string rel = jam;
        // The backslash names are turned into '/' paths only for writing the files.
        // jamFilesPresent keeps the backslash form.
        for (char& c : rel) c = c == '\\' ? '/' : c;
        fs::create_directories((demo.gp2Folder / rel).parent_path(), ec);
        // The content is placeholder text that names the jam file.
        writeNew(demo.gp2Folder / rel, std::string("demo texture ") + jam);
        demo.jamFilesPresent.push_back(jam);
    }
    for (const char* jam : kJamsMissing) demo.jamFilesMissing.push_back(jam);

    int index = 0;
    for (const DemoTrack& t : kTracks) {
        SampleTrack track;
        TrackFileInfo info;
        info.Name = t.name;
        info.Country = t.country;
        info.Year = t.year;
        info.Author = "Lapforge demo";
        info.Laps = t.laps;
        info.Tyre = t.tyre;
        info.LengthMeters = t.length;
        info.LapRecord = t.raceRecord;
        info.LapRecordQualify = t.qualRecord;
        // Slots cycle 1..16 over the 22 tracks. Index 16 goes back to slot 1 and index 21 gets
        // slot 6, so slots 1 to 6 are used twice.
        info.Slot = std::to_string(index % 16 + 1);
        info.Event = t.event;
        info.Desc = std::string("A made-up circuit for trying GP2 Lapforge.\r\nNot drivable in GP2.");
        track.info = info;
        // Every fourth track needs jam files the installation lacks.
        track.jamNames = {kJamsPresent[0], kJamsPresent[1], kJamsPresent[2]};
        // Indices 3, 7, 11, 15 and 19 take kJamsMissing[index / 4 % 3]. That gives stands, trees,
        // banner, stands, trees.
        if (index % 4 == 3)
            track.jamNames.push_back(kJamsMissing[static_cast<std::size_t>(index / 4) % kJamsMissing.size()]);
        // Fuel values run from 6000 up to 6000 + 37*21 = 6777, which stays well inside int16.
        track.fuel = static_cast<std::int16_t>(6000 + 37 * index);
        // A closed circuit of the stated length, so the track map shows.
        track.sectors = SampleCircuit(index, std::atof(t.length));
        // The product wraps modulo 65536 in the cast. Index 14 gives 70000, which becomes 4464.
        track.startAngle = static_cast<std::uint16_t>(index * 5000);
        fs::path file = demo.tracksFolder / t.file;
        writeNew(file, MakeSampleTrack(track));
        demo.trackFiles.push_back(file);
        ++index;
    }

    // The odd files live in a folder of their own, so that a season drawn
    // from DIR/Tracks gets sixteen named tracks.
    demo.oddFolder = demo.tracksFolder / "Odd";
    fs::create_directories(demo.oddFolder, ec);
    if (ec)
        throw Error(kErrPathNotFound, "Cannot create " + demo.oddFolder.string() + ": " + ec.message(),
                    "buildDemoInstallation");
    // The info of `bare` is left at its defaults, and it lists only two jams that are present.
    SampleTrack bare;
    bare.jamNames = {kJamsPresent[0], kJamsPresent[3]};
    demo.trackWithoutBlock = demo.oddFolder / "NoInfo.dat";
    writeNew(demo.trackWithoutBlock, MakeSampleTrack(bare));

    demo.notATrack = demo.oddFolder / "Readme.dat";
    // This is plain text with a .dat name, with no track structure.
    writeNew(demo.notATrack, "This file only looks like a track file by its name.\r\n");

    // The hues are packed 0xRRGGBB values, as makeDemoBitmap reads them. The pictures are named
    // after three of the tracks and written into the Tracks folder, not into Odd.
    const std::array<std::pair<const char*, int>, 3> pictures = {
        {{"Aurora", 0x3060C0}, {"Granada", 0xC08030}, {"Sakura", 0xD04080}}};
    for (const auto& [name, hue] : pictures) {
        fs::path big = demo.tracksFolder / (std::string(name) + "_big.bmp");
        fs::path small = demo.tracksFolder / (std::string(name) + "_small.bmp");
        // The big and small pictures of a track share one hue and differ only in size.
        writeNew(big, makeDemoBitmap(640, 480, hue));
        writeNew(small, makeDemoBitmap(440, 330, hue));
        demo.bigPictures.push_back(big);
        demo.smallPictures.push_back(small);
    }
    // trackFiles follows the order of kTracks. The picture lists follow the order of `pictures`,
    // big and small at the same index.
    return demo;
}

}  // namespace lapforge
