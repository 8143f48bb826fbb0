// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/checksum.h"
#include "gp2/gp2_export_presenter.h"
#include "gp2/gp2_import_presenter.h"
#include "gp2/text_block.h"

#include "gp2export_harness.h"
#include "platform/dos_path.h"
#include "platform/ini_file.h"
#include "safety/restore_point.h"
#include "support/failing_file_layer.h"
#include "support/gp2_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <functional>
#include <map>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// Where the areas lie, per release 1..7 (index 0 unused).
struct ReleaseAreas {
    std::uint64_t oneAsNull, laps, length, point, level, text;
};
const ReleaseAreas kAreas[8] = {
    {},
    {1951847, 1951848, 1953837, 1954061, 5661256, 5682444},
    {1951847, 1951848, 1953837, 1954061, 5661256, 5682445},
    {1951895, 1951896, 1953885, 1954109, 5661381, 5684786},
    {1951899, 1951900, 1953889, 1954113, 5661631, 5685991},
    {1951931, 1951932, 1953921, 1954145, 5671246, 5687337},
    {1951895, 1951896, 1953885, 1954109, 5661834, 5686683},
    {1951959, 1951960, 1953949, 1954173, 5661502, 5686490},
};

std::string le(std::uint32_t v, int width) {
    std::string b;
    for (int i = 0; i < width; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}
std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
std::string reversed(std::string s) {
    std::reverse(s.begin(), s.end());
    return s;
}
std::string padded(std::string s, std::size_t width) {
    s.resize(width, '\0');
    return s;
}
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Every file below `folder` with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = readFile(e.path());
    }
    return files;
}

const char* kLfcheckBytes = "MZ lfcheck stand-in";
const char* kHipicBytes = "MZ gp2hipic stand-in";

struct ExportEnv : ExportHarness {
    Gp2Fixture fx;
    SeasonDocument doc;
    fs::path tracks = dir / "Tracks";

    // By default f1gstate.sav carries a checksum the program cannot repair,
    // so lfcheck.exe does it through Export.bat.
    explicit ExportEnv(int release = 1, InstallNameCase nameCase = InstallNameCase::Mixed, bool gameState = true,
                       bool validChecksum = false) {
        SyntheticInstallOptions o;
        o.release = release;
        o.nameCase = nameCase;
        o.withGameState = gameState;
        fx = makeGp2Fixture(dir / "GP2", o);
        if (!validChecksum) giveForeignChecksum(fx);
        ctx.gp2Folder = fx.folder();
        fs::create_directories(ctx.appFolder / "GP2Utils");
        writeFile(ctx.appFolder / "GP2Utils" / "lfcheck.exe", kLfcheckBytes);
        writeFile(ctx.appFolder / "GP2Utils" / "GP2HIPIC.EXE", kHipicBytes);
        fs::create_directories(tracks);
        doc.WorkingCopy = ctx.appFolder / "File" / "lf1442.lda";
        writeFile(doc.WorkingCopy, seasonText());
    }

    fs::path trackFile(int n) const { return tracks / ("Track " + two(n) + ".dat"); }
    std::string trackBytes(int n) const { return "track file " + std::to_string(n) + std::string("\0\x01\xFF", 3); }

    // A season whose every value differs from the installed one; the texts
    // have the installed lengths, so the rebuilt block fills the same room.
    std::string seasonText() {
        const SyntheticValues& v = syntheticValues();
        std::string s = "#LF14\r\n";
        for (int n = 1; n <= 16; ++n) {
            auto i = static_cast<std::size_t>(n - 1);
            writeFile(trackFile(n), trackBytes(n));
            std::string adjective = v.adjectives[i].substr(0, v.adjectives[i].size() - 1);
            s += "[Track " + std::to_string(n) + "]\r\n";
            s += "TPath=" + trackFile(n).string() + "\r\n";
            s += "Name=" + reversed(v.names[i]) + "\r\n";
            s += "Country=" + reversed(v.countries[i]) + "\r\n";
            s += "Adjective=" + reversed(adjective) + "\r\n";
            s += "Laps=" + std::string(n == 1 ? "2" : n == 2 ? "200" : std::to_string(10 + n)) + "\r\n";
            s += "Length=" + std::string(n % 2 ? "5000" : "9999") + "\r\n";
            s += "Ware=" + std::to_string(n == 16 ? 40000 : 1000 * n) + "\r\n";
            s += "QTime=0:59.999\r\nQDriver=" + std::string(n == 1 ? "ABCDEFGHIJKLMNOPQRSTUV" : "Q Driver " + two(n)) +
                 "\r\nQTeam=Q Team\r\nQDate=1977-12-31\r\n";
            s += "RTime=1:23.456\r\nRDriver=R Driver " + two(n) + "\r\nRTeam=R Team " + two(n) +
                 "\r\nRDate=1978-01-11\r\n";
            s += "BPic=\r\nSPic=\r\n";
        }
        s += "[Misc]\r\nPoint=2625242322212019181716151413121110090807060504030201\r\nQuick=50\r\n0as1=1\r\n"
             "Year=1998\r\nSaveLap=1\r\nAids=10000001000000000000000000000000000\r\nCWeight=1300\r\n"
             "ExePath=\r\nExe=\r\n";
        s += "[Player]\r\nQPower=800\r\nRPower=700\r\nGrip=500\r\nWeight=1400\r\nNoSpeed=1\r\nSpeed=50\r\n"
             "UseTeam=1\r\n";
        return s;
    }

    void set(const std::string& section, const std::string& key, const std::string& value) {
        writeProfileString(section, key, value, doc.WorkingCopy);
    }

    // Pictures for slot 3 and a GP2Edit patch program, for the batch lines.
    void addPicturesAndPatch() {
        writeFile(dir / "Pics" / "Big3.bmp", "b");
        writeFile(dir / "Pics" / "Small3.bmp", "s");
        set("Track 3", "BPic", (dir / "Pics" / "Big3.bmp").string());
        set("Track 3", "SPic", (dir / "Pics" / "Small3.bmp").string());
        std::string patch(49300, '\0');
        patch.replace(45444, 12, "Quorbelindra");
        writeFile(dir / "Patch" / "season.exe", patch);
        set("Misc", "ExePath", (dir / "Patch" / "season.exe").string());
        set("Misc", "Exe", "TD PD ");
    }

    std::vector<std::string> checksumLines() const {
        return {"@echo off", "cd " + dosShortPath(ctx.gp2Folder),  "C:", "lfcheck f1gstate.sav",
                "cls",       "echo You can close this window now."};
    }
    std::vector<std::string> pictureLines(bool slot3) const {
        std::string g = lower(dosShortPath(ctx.gp2Folder));
        std::vector<std::string> lines;
        if (slot3) {
            lines.push_back(g + "\\gp2hipic.exe -q #3 " + g + "\\bitmaps\\f1pcsvga.bin " +
                            lower(dosShortPath(dir / "Pics" / "Big3.bmp")));
            lines.push_back(g + "\\gp2hipic.exe -q #19 " + g + "\\bitmaps\\f1pcsvga.bin " +
                            lower(dosShortPath(dir / "Pics" / "Small3.bmp")));
        }
        lines.push_back(g + "\\gp2hipic.exe -d " + g + "\\bitmaps\\f1pcsvga.bin");
        return lines;
    }
    std::string gp2EditLine() const {
        return dosShortPath(dir / "Patch" / "season.exe") + " " + dosShortPath(ctx.gp2Folder) + " TD PD";
    }
};

ExportOptions everything() {
    ExportOptions o;
    o.tyreWear = o.lapTimes = o.menuPictures = o.points = o.gp2Settings = o.gp2EditFile = true;
    return o;
}

// gp2.exe as an export of the whole ExportEnv season must leave it.
std::string expectedExe(const ExportEnv& e, int release) {
    const SyntheticValues& v = syntheticValues();
    const ReleaseAreas& a = kAreas[release];
    std::string exe = e.fx.exeBytes;
    auto put = [&](std::uint64_t offset, const std::string& bytes) { exe.replace(offset, bytes.size(), bytes); };
    std::string names, countries, adjectives;
    for (int n = 1; n <= 16; ++n) {
        auto i = static_cast<std::size_t>(n - 1);
        put(a.laps + i, le(n == 1 ? 3 : n == 2 ? 126 : static_cast<std::uint32_t>(10 + n), 1));
        put(a.length + 7 * i, le(n % 2 ? 16411 : 32818, 2));
        put(1280584 + 2 * i, le(n == 16 ? 40000 : static_cast<std::uint32_t>(1000 * n), 2));
        names += reversed(v.names[i]) + '\0';
        countries += reversed(v.countries[i]) + '\0';
        adjectives += reversed(v.adjectives[i].substr(0, v.adjectives[i].size() - 1)) + " " + '\0';
    }
    const std::string nuls(16, '\0');
    std::string block = names + nuls;
    for (int copy = 0; copy < 5; ++copy) block += countries + nuls;
    block += adjectives + nuls;
    put(a.text, block);
    std::string points;
    for (int i = 26; i >= 1; --i) points += static_cast<char>(i);
    put(a.point, points);
    put(a.oneAsNull, "\xFF");
    put(a.level, "1998");
    put(1029529, "\x64\x90");
    put(1078954, "\x90\x90");
    put(1224468, std::string("\x01\x01\x00\x00\x00", 5));
    put(678559, le(800, 2));
    put(678552, le(700, 2));
    put(1282272, le(500, 2));
    put(1282248, le(1400, 2));
    put(1282252, le(1300, 2));
    put(596851, "\xEB");
    put(1280068, le(16592, 4));
    put(678539, std::string(1, '\0'));
    return exe;
}

std::string expectedGameState(const ExportEnv& e) {
    std::string sav = e.fx.gameStateBytes;
    auto put = [&](std::uint64_t offset, const std::string& bytes) { sav.replace(offset, bytes.size(), bytes); };
    put(647, "\x32");
    for (int n = 1; n <= 16; ++n) {
        std::uint64_t b = 649 + 88 * static_cast<std::uint64_t>(n - 1);
        put(b + 0, padded(n == 1 ? "ABCDEFGHIJKLMNOPQRSTUV" : "Q Driver " + two(n), 22));
        put(b + 24, padded("Q Team", 12));
        put(b + 38, le(59999, 4));
        put(b + 42, le(0, 2));
        put(b + 44, padded("R Driver " + two(n), 22));
        put(b + 68, padded("R Team " + two(n), 12));
        put(b + 82, le(83456, 4));
        put(b + 86, le(10, 2));
    }
    return sav;
}

class ExportPerRelease : public ::testing::TestWithParam<int> {};

TEST_P(ExportPerRelease, WritesEveryAreaAtItsOffsetAndNothingElse) {
    const int release = GetParam();
    ExportEnv e(release, InstallNameCase::Mixed, true, true);  // f1gstate.sav carries a valid checksum
    e.addPicturesAndPatch();

    ExportResult r = ExportGP2(e.ctx, e.doc, everything());

    ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;
    EXPECT_EQ(e.ctx.gp2Release, release);
    const std::string exe = readFile(e.fx.install.exe);
    const std::string wanted = expectedExe(e, release);
    EXPECT_TRUE(exe == wanted) << describeDifferences(wanted, exe);
    const std::string sav = readFile(e.fx.install.gameState);
    // Its checksum is repaired in the same write: no lfcheck.exe, no checksum block.
    const std::string wantedSav = checksum::repaired(expectedGameState(e));
    EXPECT_TRUE(checksum::verify(sav));
    EXPECT_TRUE(sav == wantedSav) << describeDifferences(wantedSav, sav);
    for (int n = 1; n <= 16; ++n) {
        EXPECT_EQ(readFile(e.fx.install.circuits[static_cast<std::size_t>(n - 1)]), e.trackBytes(n)) << n;
    }
    EXPECT_FALSE(fs::exists(e.ctx.gp2Folder / "lfcheck.exe"));
    EXPECT_EQ(readFile(e.ctx.gp2Folder / "gp2hipic.exe"), kHipicBytes);

    std::vector<std::string> lines = e.pictureLines(true);
    lines.push_back(e.gp2EditLine());
    EXPECT_EQ(r.batchLines, lines);
    const fs::path bat = e.ctx.batFolder() / "Export.bat";
    EXPECT_EQ(r.batchFile, bat);
    EXPECT_EQ(readFile(bat), crlfOnDrives(e.ctx, lines));
    ASSERT_EQ(e.shell.started.size(), 1u);
    EXPECT_EQ(e.shell.started[0].target, bat.string());
    EXPECT_EQ(e.shell.started[0].contents, crlfOnDrives(e.ctx, lines));
    EXPECT_TRUE(r.batchStarted);

    std::vector<fs::path> written = {e.ctx.gp2Folder / "gp2hipic.exe", e.fx.install.exe, e.fx.install.gameState};
    for (const auto& c : e.fx.install.circuits) written.push_back(c);
    written.push_back(bat);
    EXPECT_EQ(r.written, written);
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_TRUE(e.prompter.messages.empty());

    // Import gives back what was exported (laps clamped, the date before
    // 1978 as its first day).
    SeasonDocument back;
    back.WorkingCopy = e.ctx.appFolder / "File" / "lf14499.lda";
    writeFile(back.WorkingCopy, "#LF14\r\n");
    ASSERT_EQ(ImportGP2(e.ctx, back, ImportOptions::all()).status, ImportStatus::Done);
    auto exported = [&](const std::string& s, const std::string& k) {
        return readProfileString(s, k, e.doc.WorkingCopy);
    };
    auto imported = [&](const std::string& s, const std::string& k) {
        return readProfileString(s, k, back.WorkingCopy);
    };
    for (int n = 1; n <= 16; ++n) {
        const std::string s = "Track " + std::to_string(n);
        for (const char* k : {"Name", "Country", "Adjective", "Length", "Ware", "QTime", "QDriver", "QTeam", "RTime",
                              "RDriver", "RTeam", "RDate"}) {
            EXPECT_EQ(imported(s, k), exported(s, k)) << s << " " << k;
        }
        EXPECT_EQ(imported(s, "Laps"), n == 1 ? "3" : n == 2 ? "126" : exported(s, "Laps"));
        EXPECT_EQ(imported(s, "QDate"), "1978-01-01");
    }
    for (const char* k : {"Point", "Quick", "0as1", "Year", "SaveLap", "Aids", "CWeight"}) {
        EXPECT_EQ(imported("Misc", k), exported("Misc", k)) << k;
    }
    for (const char* k : {"QPower", "RPower", "Grip", "Weight", "NoSpeed", "Speed", "UseTeam"}) {
        EXPECT_EQ(imported("Player", k), exported("Player", k)) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(AllReleases, ExportPerRelease, ::testing::Range(1, 8));

TEST(Export, OnlySlot3KeepsTheOtherSlotsAsInstalled) {
    ExportEnv e(4);
    ExportOptions o;
    o.tracks.fill(false);
    o.tracks[2] = true;
    e.set("Track 3", "Name", "  Bahrain  ");  // trimmed; shorter than "Imola"? no: fits the room
    e.set("Track 3", "Country", "");          // empty: the installed country stays
    e.set("Track 3", "Adjective", "Sakhir");

    ExportResult r = ExportGP2(e.ctx, e.doc, o);
    ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;

    // Built independently: installed texts, slot 3 from the season.
    const SyntheticValues& v = syntheticValues();
    std::string names, countries, adjectives;
    for (std::size_t i = 0; i < 16; ++i) {
        names += (i == 2 ? std::string("Bahrain") : v.names[i]) + '\0';
        countries += v.countries[i] + '\0';
        adjectives += (i == 2 ? std::string("Sakhir ") : v.adjectives[i]) + '\0';
    }
    const std::string nuls(16, '\0');
    std::string block = names + nuls;
    for (int copy = 0; copy < 5; ++copy) block += countries + nuls;
    block += adjectives + nuls;

    std::string wanted = e.fx.exeBytes;
    wanted.replace(kAreas[4].text, block.size(), block);
    wanted[kAreas[4].laps + 2] = static_cast<char>(13);
    wanted.replace(kAreas[4].length + 14, 2, le(16411, 2));
    const std::string exe = readFile(e.fx.install.exe);
    EXPECT_TRUE(exe == wanted) << describeDifferences(wanted, exe);
    EXPECT_EQ(readFile(e.fx.install.gameState), e.fx.gameStateBytes);
    for (int n = 1; n <= 16; ++n) {
        std::string circuit = readFile(e.fx.install.circuits[static_cast<std::size_t>(n - 1)]);
        EXPECT_EQ(circuit == e.trackBytes(n), n == 3) << n;
    }
    EXPECT_TRUE(e.shell.started.empty());
    EXPECT_FALSE(fs::exists(e.ctx.batFolder() / "Export.bat"));
}

// The names block may shrink and grow back up to the longest block ever
// installed; a shorter block leaves no trace of the longer one.
TEST(Export, TheNamesBlockGrowsBackToTheLongestBlockSeen) {
    ExportEnv e;
    const SyntheticValues& v = syntheticValues();
    const std::uint64_t text = kAreas[1].text;
    const std::size_t original = buildTextBlock(v.names, v.countries, v.adjectives).size();
    ExportOptions o;
    o.lapData = o.trackLength = o.trackFiles = false;
    auto setNames = [&](const std::function<std::string(int)>& name) {
        for (int n = 1; n <= 16; ++n) e.set("Track " + std::to_string(n), "Name", name(n));
    };
    auto blockWith = [&](const std::function<std::string(int)>& name) {
        std::array<std::string, 16> names, countries, adjectives;
        for (std::size_t i = 0; i < 16; ++i) {
            names[i] = name(static_cast<int>(i) + 1);
            countries[i] = reversed(v.countries[i]);
            adjectives[i] = reversed(v.adjectives[i].substr(0, v.adjectives[i].size() - 1)) + " ";
        }
        return buildTextBlock(names, countries, adjectives);
    };

    // Short names: the rest of the old block becomes NUL bytes.
    auto shortName = [](int n) { return "X" + std::to_string(n); };
    setNames(shortName);
    ASSERT_EQ(ExportGP2(e.ctx, e.doc, o).status, ExportStatus::Exported);
    std::string exe = readAllBytes(e.fx.install.exe);
    const std::string shortBlock = blockWith(shortName);
    ASSERT_LT(shortBlock.size(), original);
    EXPECT_EQ(exe.substr(text, original), padded(shortBlock, original));
    EXPECT_EQ(exe.substr(text + original, 64), e.fx.exeBytes.substr(text + original, 64));

    // GP2's own names again: they fit the room remembered from the first export.
    auto gp2Name = [&](int n) { return v.names[static_cast<std::size_t>(n - 1)]; };
    setNames(gp2Name);
    ExportResult again = ExportGP2(e.ctx, e.doc, o);
    ASSERT_EQ(again.status, ExportStatus::Exported) << again.message;
    exe = readAllBytes(e.fx.install.exe);
    EXPECT_EQ(exe.substr(text, original), blockWith(gp2Name));

    // Longer names that use the whole room, also after a short block again.
    setNames(shortName);
    ASSERT_EQ(ExportGP2(e.ctx, e.doc, o).status, ExportStatus::Exported);
    // Track 1 three characters longer than GP2's name, Track 2 three shorter.
    auto longName = [&](int n) {
        const std::string name = gp2Name(n);
        return n == 1 ? name + "+++" : n == 2 ? name.substr(0, name.size() - 3) : name;
    };
    ASSERT_EQ(blockWith(longName).size(), original);
    setNames(longName);
    ASSERT_EQ(ExportGP2(e.ctx, e.doc, o).status, ExportStatus::Exported);
    EXPECT_EQ(readAllBytes(e.fx.install.exe).substr(text, original), blockWith(longName));

    // One byte more than the room is refused, with nothing written.
    e.set("Track 1", "Name", longName(1) + "+");
    const auto before = snapshot(e.ctx.gp2Folder);
    ExportResult refused = ExportGP2(e.ctx, e.doc, o);
    EXPECT_EQ(refused.status, ExportStatus::CheckFailed);
    EXPECT_NE(refused.message.find("are 1 characters too long for gp2.exe"), std::string::npos) << refused.message;
    EXPECT_EQ(snapshot(e.ctx.gp2Folder), before);
}

TEST(Export, WithoutTrackNameTheTextAreaIsUntouched) {
    ExportEnv e(2);
    e.set("Track 1", "Name", "A name far too long to fit into the room of the installed block at all");
    ExportOptions o;
    o.trackNames = false;
    o.lapData = o.trackLength = o.trackFiles = false;
    o.points = true;

    ExportResult r = ExportGP2(e.ctx, e.doc, o);

    ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;
    std::string wanted = e.fx.exeBytes;
    std::string points;
    for (int i = 26; i >= 1; --i) points += static_cast<char>(i);
    wanted.replace(kAreas[2].point, 26, points);
    const std::string exe = readFile(e.fx.install.exe);
    EXPECT_TRUE(exe == wanted) << describeDifferences(wanted, exe);
    EXPECT_TRUE(e.shell.started.empty());
}

struct FailCase {
    const char* name;
    void (*prepare)(ExportEnv&);
    ExportOptions options;
    std::vector<Answer> answers;
    ExportStatus status;
    std::string (*message)(const ExportEnv&);
};

TEST(Export, AFailedCheckLeavesEveryFileAsItWas) {
    static const FailCase cases[] = {
        {"missing track file",
         [](ExportEnv& e) { fs::remove(e.trackFile(3)); },
         ExportOptions{},
         {},
         ExportStatus::CheckFailed,
         [](const ExportEnv& e) {
             return "Nothing was exported to GP2:\r\nTrack 3: the track file " + e.trackFile(3).string() +
                    " was not found.";
         }},
        {"texts too long",
         [](ExportEnv& e) {
             e.set("Track 2", "Name", "ITC tiucriC++");  // 3 longer than "TI Circuit"
             e.set("Track 5", "Country", "niapSS");      // 1 longer, five copies
             e.set("Track 9", "Adjective", "namreGG");   // 1 longer
             e.set("Track 10", "Name", "Hungaro");       // 4 shorter
         },
         ExportOptions{},
         {},
         ExportStatus::CheckFailed,
         [](const ExportEnv&) {
             return std::string(
                 "Nothing was exported to GP2:\r\nThe track names, countries and adjectives are 5 "
                 "characters too long for gp2.exe; shorten them. Longer than the installed texts: "
                 "Track 2 (name), Track 5 (country), Track 9 (adjective).");
         }},
        {"missing patch program",
         [](ExportEnv& e) { e.set("Misc", "ExePath", (e.dir / "gone.exe").string()); },
         [] {
             ExportOptions o;
             o.gp2EditFile = true;
             return o;
         }(),
         {},
         ExportStatus::CheckFailed,
         [](const ExportEnv& e) {
             return "Nothing was exported to GP2:\r\nThe GP2Edit file cannot be run: File not found: " +
                    (e.dir / "gone.exe").string();
         }},
        {"section keys with a batch metacharacter",
         [](ExportEnv& e) {
             e.addPicturesAndPatch();
             e.set("Misc", "Exe", "TD & PD");
         },
         [] {
             ExportOptions o;
             o.gp2EditFile = true;
             return o;
         }(),
         {},
         ExportStatus::CheckFailed,
         [](const ExportEnv&) {
             return std::string(
                 "Nothing was exported to GP2:\r\nThe GP2Edit file cannot be run: The section keys "
                 "\"TD & PD\" cannot be written into a batch file.");
         }},
        {"picture with a batch metacharacter",
         [](ExportEnv& e) {
             writeFile(e.dir / "R&B.bmp", "x");
             e.set("Track 4", "SPic", (e.dir / "R&B.bmp").string());
         },
         [] {
             ExportOptions o;
             o.menuPictures = true;
             return o;
         }(),
         {},
         ExportStatus::CheckFailed,
         [](const ExportEnv& e) {
             return "Nothing was exported to GP2:\r\nTrack 4: The path " + (e.dir / "R&B.bmp").string() +
                    " cannot be written into a batch file: DOS reads the character & in it as a command symbol. "
                    "Please rename the file or folder.";
         }},
        {"unknown release",
         [](ExportEnv& e) {
             std::string exe = readFile(e.fx.install.exe);
             exe[5673613] = 'X';  // the Dutch signature
             writeFile(e.fx.install.exe, exe);
         },
         ExportOptions{},
         {},
         ExportStatus::ReleaseNotFound,
         [](const ExportEnv&) {
             return std::string(
                 "Sorry but Lapforge was not able to find your GP2 Version, please reinstall GP2 "
                 "if you want this program to work.");
         }},
        {"no lfcheck, stopped",
         [](ExportEnv& e) { fs::remove(e.ctx.appFolder / "GP2Utils" / "lfcheck.exe"); },
         [] {
             ExportOptions o;
             o.lapTimes = true;
             return o;
         }(),
         {Answer::No},
         ExportStatus::Stopped,
         [](const ExportEnv& e) {
             return "lfcheck.exe was not found in " + (e.ctx.appFolder / "GP2Utils").string() +
                    ".\r\nLapforge does not come with this DOS utility: put lfcheck.exe into that folder so that "
                    "GP2 accepts the changed f1gstate.sav.\r\n\r\nDo you want to go on without it?";
         }},
        {"no gp2hipic, stopped",
         [](ExportEnv& e) {
             fs::remove(e.ctx.appFolder / "GP2Utils" / "GP2HIPIC.EXE");
             e.addPicturesAndPatch();
         },
         [] {
             ExportOptions o;
             o.menuPictures = true;
             return o;
         }(),
         {Answer::No},
         ExportStatus::Stopped,
         [](const ExportEnv& e) {
             return "gp2hipic.exe was not found in " + (e.ctx.appFolder / "GP2Utils").string() +
                    ".\r\nLapforge does not come with this DOS utility: put gp2hipic.exe into that folder to "
                    "export menu pictures.\r\n\r\nDo you want to go on without it?";
         }},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExportEnv e(3);
        c.prepare(e);
        writeFile(e.ctx.batFolder() / "Export.bat", "earlier export\r\n");
        auto before = snapshot(e.ctx.gp2Folder);
        for (Answer a : c.answers) e.prompter.answers.push_back(a);

        ExportResult r = ExportGP2(e.ctx, e.doc, c.options);

        EXPECT_EQ(r.status, c.status);
        ASSERT_EQ(e.prompter.messages.size(), 1u);
        EXPECT_EQ(e.prompter.messages[0].text, c.message(e));
        EXPECT_EQ(e.prompter.messages[0].title, "GP2 Lapforge");
        if (c.status == ExportStatus::CheckFailed) {
            EXPECT_EQ(r.message, c.message(e));
            EXPECT_EQ(e.prompter.messages[0].icon, Icon::Exclamation);
            EXPECT_EQ(e.prompter.messages[0].buttons, Buttons::OK);
        }
        EXPECT_TRUE(snapshot(e.ctx.gp2Folder) == before);
        EXPECT_EQ(readFile(e.ctx.batFolder() / "Export.bat"), "earlier export\r\n");
        EXPECT_TRUE(e.shell.started.empty());
        EXPECT_TRUE(r.written.empty());
    }
}

struct BatchCase {
    const char* name;
    ExportOptions options;
    bool withPicturesAndPatch;
    bool gameState;
    std::vector<std::string> (*lines)(const ExportEnv&);  // empty: no batch file
};

ExportOptions with(void (*tick)(ExportOptions&)) {
    ExportOptions o;
    tick(o);
    return o;
}

TEST(Export, BatchFileHoldsPicturesPatchAndChecksumAndStartsOnlyWhenNeeded) {
    static const BatchCase cases[] = {
        {"lap data and track", with([](ExportOptions& o) { o.trackNames = o.trackLength = false; }), false, true,
         [](const ExportEnv&) { return std::vector<std::string>{}; }},
        {"points alone", with([](ExportOptions& o) {
             o.trackFiles = o.trackNames = o.lapData = o.trackLength = false;
             o.points = true;
         }),
         false, true, [](const ExportEnv&) { return std::vector<std::string>{}; }},
        {"lap times", with([](ExportOptions& o) { o.lapTimes = true; }), false, true,
         [](const ExportEnv& e) { return e.checksumLines(); }},
        {"settings", with([](ExportOptions& o) { o.gp2Settings = true; }), false, true,
         [](const ExportEnv& e) { return e.checksumLines(); }},
        {"lap times without f1gstate.sav", with([](ExportOptions& o) { o.lapTimes = o.gp2Settings = true; }), false,
         false, [](const ExportEnv&) { return std::vector<std::string>{}; }},
        {"pictures, slot 16 not ticked", with([](ExportOptions& o) {
             o.menuPictures = true;
             o.tracks[15] = false;
         }),
         true, true,
         [](const ExportEnv& e) {
             auto l = e.pictureLines(true);
             l.pop_back();
             return l;
         }},
        {"pictures and patch", with([](ExportOptions& o) { o.menuPictures = o.gp2EditFile = true; }), true, true,
         [](const ExportEnv& e) {
             auto l = e.pictureLines(true);
             l.push_back(e.gp2EditLine());
             return l;
         }},
        {"patch ticked but none attached", with([](ExportOptions& o) { o.gp2EditFile = true; }), false, true,
         [](const ExportEnv&) { return std::vector<std::string>{}; }},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExportEnv e(1, InstallNameCase::Mixed, c.gameState);
        if (c.withPicturesAndPatch) e.addPicturesAndPatch();

        ExportResult r = ExportGP2(e.ctx, e.doc, c.options);

        ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;
        std::vector<std::string> lines = c.lines(e);
        fs::path bat = e.ctx.batFolder() / "Export.bat";
        EXPECT_EQ(r.batchLines, lines);
        if (lines.empty()) {
            EXPECT_FALSE(fs::exists(bat));
            EXPECT_TRUE(e.shell.started.empty());
        } else {
            EXPECT_EQ(readFile(bat), crlfOnDrives(e.ctx, lines));
            EXPECT_EQ(e.shell.batchCount("Export.bat"), 1);
            EXPECT_EQ(e.shell.started.size(), 1u);
        }
        if (!c.gameState) {
            EXPECT_FALSE(fs::exists(e.ctx.gp2Folder / "f1gstate.sav"));
        }
    }
}

TEST(Export, TwoExportsGiveTwoSeparateBatchFiles) {
    ExportEnv e;
    e.addPicturesAndPatch();
    ExportOptions first;
    first.menuPictures = true;
    ExportOptions second;
    second.lapTimes = true;

    ExportResult r1 = ExportGP2(e.ctx, e.doc, first);
    ExportResult r2 = ExportGP2(e.ctx, e.doc, second);

    ASSERT_EQ(r1.status, ExportStatus::Exported);
    ASSERT_EQ(r2.status, ExportStatus::Exported);
    ASSERT_EQ(e.shell.started.size(), 2u);
    EXPECT_EQ(e.shell.started[0].contents, crlfOnDrives(e.ctx, e.pictureLines(true)));
    // The GP2 folder is drive C: of its own.
    const std::string checksumBatch =
        "@echo off\r\ncd C:\\\r\nC:\r\nlfcheck f1gstate.sav\r\ncls\r\necho You can close this window now.\r\n";
    EXPECT_EQ(e.shell.started[1].contents, checksumBatch);
    EXPECT_EQ(readFile(e.ctx.batFolder() / "Export.bat"), checksumBatch);
}

TEST(Export, NoRunWritesTheBatchWithoutStartingIt) {
    ExportEnv e;
    ExportOptions o;
    o.lapTimes = true;
    o.startBatch = false;
    ExportResult r = ExportGP2(e.ctx, e.doc, o);
    ASSERT_EQ(r.status, ExportStatus::Exported);
    EXPECT_EQ(readFile(e.ctx.batFolder() / "Export.bat"), crlfOnDrives(e.ctx, e.checksumLines()));
    EXPECT_FALSE(r.batchStarted);
    EXPECT_TRUE(e.shell.started.empty());
}

TEST(Export, GoingOnWithoutAMissingUtilityLeavesItsLinesOut) {
    ExportEnv e;
    e.addPicturesAndPatch();
    fs::remove(e.ctx.appFolder / "GP2Utils" / "lfcheck.exe");
    fs::remove(e.ctx.appFolder / "GP2Utils" / "GP2HIPIC.EXE");
    e.prompter.answers = {Answer::Yes, Answer::Yes};
    ExportOptions o;
    o.lapTimes = o.menuPictures = o.gp2EditFile = true;

    ExportResult r = ExportGP2(e.ctx, e.doc, o);

    ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;
    ASSERT_EQ(e.prompter.messages.size(), 2u);
    EXPECT_EQ(e.prompter.messages[0].buttons, Buttons::YesNo);
    EXPECT_EQ(e.prompter.messages[0].icon, Icon::Exclamation);
    EXPECT_EQ(e.prompter.messages[0].text.substr(0, 30), "lfcheck.exe was not found in /");
    EXPECT_EQ(e.prompter.messages[1].text.substr(0, 31), "gp2hipic.exe was not found in /");
    EXPECT_EQ(r.warnings, (std::vector<std::string>{
                              "f1gstate.sav was changed, but its checksum was not repaired: lfcheck.exe is missing.",
                              "The menu pictures were not exported: gp2hipic.exe is missing."}));
    EXPECT_EQ(r.batchLines, std::vector<std::string>{e.gp2EditLine()});
    EXPECT_EQ(e.shell.batchCount("Export.bat"), 1);
    EXPECT_NE(readFile(e.fx.install.gameState), e.fx.gameStateBytes);
    EXPECT_FALSE(fs::exists(e.ctx.gp2Folder / "lfcheck.exe"));
    EXPECT_FALSE(fs::exists(e.ctx.gp2Folder / "gp2hipic.exe"));
}

TEST(Export, AMissingPictureIsLeftOutAndReported) {
    ExportEnv e;
    e.addPicturesAndPatch();
    fs::remove(e.dir / "Pics" / "Small3.bmp");
    ExportOptions o;
    o.menuPictures = true;

    ExportResult r = ExportGP2(e.ctx, e.doc, o);

    ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;
    EXPECT_EQ(r.missingPictures, std::vector<std::string>{(e.dir / "Pics" / "Small3.bmp").string()});
    EXPECT_EQ(r.warnings,
              std::vector<std::string>{"Track 3: the menu picture " + (e.dir / "Pics" / "Small3.bmp").string() +
                                       " was not found and is left out."});
    auto lines = e.pictureLines(true);
    lines.erase(lines.begin() + 1);
    EXPECT_EQ(r.batchLines, lines);
}

TEST(Export, FindsUpperCaseFilesAndCreatesAMissingCircuitWithItsOwnSpelling) {
    ExportEnv e(7, InstallNameCase::Upper);
    const fs::path circuits = e.ctx.gp2Folder / "CIRCUITS";
    fs::remove(circuits / "F1CT05.DAT");
    // Slot 6 already names its circuit file, in another letter case: no copy onto itself.
    e.set("Track 6", "TPath", (e.ctx.gp2Folder / "Circuits" / "f1ct06.dat").string());
    const std::string circuit6 = readFile(circuits / "F1CT06.DAT");
    ExportOptions o;
    o.lapTimes = true;

    ExportResult r = ExportGP2(e.ctx, e.doc, o);

    ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;
    EXPECT_EQ(readFile(circuits / "F1ct05.dat"), e.trackBytes(5));
    EXPECT_FALSE(fs::exists(circuits / "F1CT05.DAT"));
    EXPECT_EQ(readFile(circuits / "F1CT06.DAT"), circuit6);
    EXPECT_EQ(readFile(circuits / "F1CT07.DAT"), e.trackBytes(7));
    EXPECT_NE(readFile(e.fx.install.exe), e.fx.exeBytes);
    EXPECT_NE(readFile(e.fx.install.gameState), e.fx.gameStateBytes);
    EXPECT_FALSE(fs::exists(e.ctx.gp2Folder / "gp2.exe"));
    EXPECT_FALSE(fs::exists(e.ctx.gp2Folder / "f1gstate.sav"));
    EXPECT_EQ(std::count(r.written.begin(), r.written.end(), circuits / "F1CT06.DAT"), 0);
}

TEST(Export, SlotsThatSwapGP2sOwnCircuitsGetTheOldContents) {
    ExportEnv e;
    const std::string one = readFile(e.fx.install.circuits[0]);
    const std::string two = readFile(e.fx.install.circuits[1]);
    e.set("Track 1", "TPath", e.fx.install.circuits[1].string());
    e.set("Track 2", "TPath", e.fx.install.circuits[0].string());
    ASSERT_NE(one, two);

    ExportResult r = ExportGP2(e.ctx, e.doc, ExportOptions{});

    ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;
    EXPECT_EQ(readFile(e.fx.install.circuits[0]), two);
    EXPECT_EQ(readFile(e.fx.install.circuits[1]), one);
}

TEST(Export, AFailedWriteIsReportedAndLoggedAndGP2IsLeftAsItWas) {
    ExportEnv e;
    FailingFileLayer layer(3);  // lfcheck.exe and gp2.exe went through, f1gstate.sav fails
    e.ctx.fileLayer = &layer;
    const auto before = snapshot(e.ctx.gp2Folder);
    ExportOptions o;
    o.lapTimes = true;

    ExportResult r = ExportGP2(e.ctx, e.doc, o);

    EXPECT_EQ(r.status, ExportStatus::WriteFailed);
    const std::string description = "Cannot write " + e.fx.install.gameState.string() +
                                    ": No space left on device. GP2 was left as it was.";
    EXPECT_EQ(r.message, description);
    ASSERT_EQ(e.prompter.messages.size(), 1u);
    EXPECT_EQ(e.prompter.messages[0].title, "Error");
    EXPECT_EQ(e.prompter.messages[0].icon, Icon::Critical);
    EXPECT_NE(readFile(e.ctx.logFile()).find(" ExportToGP2, Error Number: 75, Error Description: " + description),
              std::string::npos);
    EXPECT_TRUE(r.written.empty());
    EXPECT_EQ(snapshot(e.ctx.gp2Folder), before);
    EXPECT_FALSE(fs::exists(e.ctx.batFolder() / "Export.bat"));  // its checksum run would meet the old file
    EXPECT_TRUE(e.shell.started.empty());
}

TEST(Export, ABatchFileThatCannotBeWrittenStopsTheExportBeforeGP2Changes) {
    ExportEnv e;
    // Export.bat cannot be written: a folder of that name is in the way.
    fs::create_directories(e.ctx.batFolder() / "Export.bat" / "x");
    const auto before = snapshot(e.ctx.gp2Folder);
    ExportOptions o;
    o.lapTimes = true;

    ExportResult r = ExportGP2(e.ctx, e.doc, o);

    EXPECT_EQ(r.status, ExportStatus::WriteFailed);
    EXPECT_EQ(r.message, "Permission denied: " + (e.ctx.batFolder() / "Export.bat").string() + " is a folder");
    EXPECT_TRUE(r.written.empty());
    EXPECT_EQ(snapshot(e.ctx.gp2Folder), before);
    EXPECT_TRUE(e.shell.started.empty());
}

// Every way an export can be refused or fail leaves GP2 byte for byte as it
// was, and the message names the cause.
TEST(Export, EveryRefusalAndFailureLeavesGP2AsItWas) {
    struct Case {
        const char* name;
        std::function<void(ExportEnv&, ExportOptions&)> arrange;
        ExportStatus status;
        std::function<std::string(ExportEnv&)> cause;
    };
    auto readOnly = [](const fs::path& f) {
        fs::permissions(f, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    };
    FailingFileLayer failing(5);  // in the middle of the sixteen circuit files
    const Case cases[] = {
        {"read-only circuit", [&](ExportEnv& e, ExportOptions&) { readOnly(e.fx.install.circuits[9]); },
         ExportStatus::CheckFailed, [](ExportEnv& e) { return e.fx.install.circuits[9].string() + " is read-only"; }},
        {"read-only f1gstate.sav",
         [&](ExportEnv& e, ExportOptions& o) {
             o.lapTimes = true;
             readOnly(e.fx.install.gameState);
         },
         ExportStatus::CheckFailed, [](ExportEnv& e) { return e.fx.install.gameState.string() + " is read-only"; }},
        {"missing track", [](ExportEnv& e, ExportOptions&) { fs::remove(e.trackFile(4)); }, ExportStatus::CheckFailed,
         [](ExportEnv& e) { return "Track 4: the track file " + e.trackFile(4).string() + " was not found."; }},
        {"no track file",
         [](ExportEnv& e, ExportOptions& o) {
             o.isTrackFile = [f = e.trackFile(3)](const fs::path& p) { return p != f; };
             e.prompter.answers.push_back(Answer::No);
         },
         ExportStatus::Stopped,
         [](ExportEnv& e) { return "Track 3: " + e.trackFile(3).string() + " is not a GP2 track file."; }},
        {"too short gp2.exe", [](ExportEnv& e, ExportOptions&) { fs::resize_file(e.fx.install.exe, 5682000); },
         ExportStatus::CheckFailed, [](ExportEnv& e) { return e.fx.install.exe.string() + " is too short"; }},
        {"too short f1gstate.sav",
         [](ExportEnv& e, ExportOptions& o) {
             o.lapTimes = true;
             fs::resize_file(e.fx.install.gameState, 700);
         },
         ExportStatus::CheckFailed, [](ExportEnv& e) { return e.fx.install.gameState.string() + " is too short"; }},
        {"write failing in the middle", [&](ExportEnv& e, ExportOptions&) { e.ctx.fileLayer = &failing; },
         ExportStatus::WriteFailed, [](ExportEnv&) { return ": No space left on device. GP2 was left as it was."; }},
    };
    for (const Case& c : cases) {
        ExportEnv e;
        ExportOptions o;
        c.arrange(e, o);
        const auto before = snapshot(e.ctx.gp2Folder);

        ExportResult r = ExportGP2(e.ctx, e.doc, o);

        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.message;
        EXPECT_NE(r.message.find(c.cause(e)), std::string::npos) << c.name << ": " << r.message;
        EXPECT_EQ(snapshot(e.ctx.gp2Folder), before) << c.name;
        EXPECT_TRUE(r.written.empty()) << c.name;
        EXPECT_FALSE(fs::exists(e.ctx.batFolder() / "Export.bat")) << c.name;
        EXPECT_TRUE(e.shell.started.empty()) << c.name;
    }
}

TEST(Export, AFileThatIsNoTrackIsCopiedWhenTheUserSaysSo) {
    ExportEnv e;
    ExportOptions o;
    std::vector<fs::path> asked;
    o.isTrackFile = [&](const fs::path& p) { return p != e.trackFile(3); };
    e.prompter.answers.push_back(Answer::Yes);

    ExportResult r = ExportGP2(e.ctx, e.doc, o);

    ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;
    ASSERT_EQ(e.prompter.messages.size(), 1u);
    EXPECT_EQ(e.prompter.messages[0].text,
              "Track 3: " + e.trackFile(3).string() + " is not a GP2 track file. Copy it into GP2 all the same?");
    EXPECT_EQ(e.prompter.messages[0].buttons, Buttons::YesNo);
    EXPECT_EQ(readFile(e.fx.install.circuits[2]), e.trackBytes(3));
}

TEST(Export, AFileThatIsNoTrackIsNamedOnceItWasCopied) {
    ExportEnv e;
    ExportOptions o;
    o.isTrackFile = [&](const fs::path& p) { return p != e.trackFile(3) && p != e.trackFile(12); };
    e.prompter.answers = {Answer::Yes, Answer::Yes};

    ExportResult r = ExportGP2(e.ctx, e.doc, o);

    ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;
    EXPECT_EQ(r.warnings,
              (std::vector<std::string>{
                  "Track 3: " + e.trackFile(3).string() + " is not a GP2 track file; it was copied over " +
                      e.fx.install.circuits[2].string() + " as asked.",
                  "Track 12: " + e.trackFile(12).string() + " is not a GP2 track file; it was copied over " +
                      e.fx.install.circuits[11].string() + " as asked."}));
}

TEST(Export, WithoutTheSettingsFileSaysWhatWasNotWritten) {
    struct Case {
        bool times, settings;
        std::string what;  // "" when nothing is left out
    };
    const Case cases[] = {
        {true, false, "the lap records"},
        {false, true, "the GP2 settings (the quick-race length among them)"},
        {true, true, "the lap records and the GP2 settings (the quick-race length among them)"},
        {false, false, ""},
    };
    for (const Case& c : cases) {
        ExportEnv e(1, InstallNameCase::Mixed, false);
        ExportOptions o;
        o.lapTimes = c.times;
        o.gp2Settings = c.settings;
        ExportResult r = ExportGP2(e.ctx, e.doc, o);
        ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;
        const std::vector<std::string> expected =
            c.what.empty() ? std::vector<std::string>{}
                           : std::vector<std::string>{"f1gstate.sav was not found in " + e.ctx.gp2Folder.string() +
                                                      ": " + c.what + " were not written."};
        EXPECT_EQ(r.warnings, expected) << c.what;
        EXPECT_FALSE(fs::exists(e.ctx.gp2Folder / "f1gstate.sav"));
    }
}

TEST(Export, ThenRestoreGivesByteIdenticalFiles) {
    ExportEnv e;
    const auto before = snapshot(e.ctx.gp2Folder);
    ExportOptions o;
    o.lapTimes = o.gp2Settings = o.points = o.tyreWear = true;

    ExportResult r = ExportGP2(e.ctx, e.doc, o);
    ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;
    EXPECT_EQ(r.restorePoint, "2026-12-14_09-30-15");
    ASSERT_NE(snapshot(e.ctx.gp2Folder), before);

    // lfcheck.exe has run: it repaired the checksum and stays in the folder.
    std::string sav = readFile(e.fx.install.gameState);
    sav.replace(sav.size() - 4, 4, "\x11\x22\x33\x44");
    writeFile(e.fx.install.gameState, sav);

    const RestoreOutcome out = RestoreFromPoint(e.ctx, r.restorePoint, false);
    ASSERT_TRUE(out.restored) << out.message;
    EXPECT_EQ(snapshot(e.ctx.gp2Folder), before);
}

TEST(Export, AnExportThatChangesNothingMakesNoRestorePointAndSaysSo) {
    ExportEnv e;
    ExportOptions o;
    o.lapTimes = o.gp2Settings = o.points = o.tyreWear = true;
    o.startBatch = false;
    ExportResult first = ExportGP2(e.ctx, e.doc, o);
    ASSERT_EQ(first.status, ExportStatus::Exported) << first.message;
    const auto exported = snapshot(e.ctx.gp2Folder);
    e.clock.time.minute = 31;

    ExportResult again = ExportGP2(e.ctx, e.doc, o);

    EXPECT_EQ(again.status, ExportStatus::Exported) << again.message;
    EXPECT_TRUE(again.changedNothing);
    EXPECT_EQ(again.message, "Nothing was changed: GP2 already holds what this export writes.");
    EXPECT_EQ(again.restorePoint, "");
    EXPECT_TRUE(again.written.empty());
    EXPECT_FALSE(fs::exists(e.ctx.batFolder() / "Export.bat"));
    EXPECT_EQ(snapshot(e.ctx.gp2Folder), exported);
    const std::vector<RestorePoint> points = ListRestorePoints(e.ctx);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].id, first.restorePoint);

    // Only what changes is written and kept: one circuit of another track.
    writeFile(e.trackFile(7), "another track 7");
    ExportResult one = ExportGP2(e.ctx, e.doc, o);
    ASSERT_EQ(one.status, ExportStatus::Exported) << one.message;
    EXPECT_EQ(one.written, std::vector<fs::path>{e.fx.install.circuits[6]});
    ASSERT_EQ(ListRestorePoints(e.ctx).at(0).files.size(), 1u);
}

// A stop in the middle of an export that runs no clean-up of the program's:
// it is no lapforge::Error, so no handler of the program sees it.
struct Killed {};

// An export failing at each of its writes in turn (the restore point's
// copies and manifest included) leaves GP2 as it was.  Stopped there, it
// leaves each GP2 file as it was or as exported, with nothing stray, and
// restore gives back the files as they were, byte for byte; the next export
// then goes through.
void stopOrFailAtEachWrite(bool kill) {
    ExportOptions o;
    o.lapTimes = o.gp2Settings = o.points = o.tyreWear = true;
    o.tracks = {true,  false, true,  false, false, false, false, false,
                false, false, false, false, false, false, false, true};  // three circuits are enough
    o.startBatch = false;
    std::map<std::string, std::string> before, exported;
    int writes = 0;
    {
        ExportEnv e;
        before = snapshot(e.ctx.gp2Folder);
        FailingFileLayer counting(0, true);
        e.ctx.fileLayer = &counting;
        ASSERT_EQ(ExportGP2(e.ctx, e.doc, o).status, ExportStatus::Exported);
        exported = snapshot(e.ctx.gp2Folder);
        writes = counting.writes();
    }
    ASSERT_NE(before, exported);
    ASSERT_GT(writes, 10);
    // Each file holds what it held before or what the export writes, and nothing else is there.
    auto eachAsBeforeOrExported = [&](const std::map<std::string, std::string>& now) {
        for (const auto& [name, bytes] : now) {
            const auto b = before.find(name), x = exported.find(name);
            if (!((b != before.end() && b->second == bytes) || (x != exported.end() && x->second == bytes)))
                return false;
        }
        for (const auto& [name, bytes] : before)
            if (!now.count(name) && exported.count(name)) return false;
        return true;
    };
    {
        for (int n = 1; n <= writes; ++n) {
            const std::string round = (kill ? "stopped at write " : "failing at write ") + std::to_string(n);
            ExportEnv e;
            FailingFileLayer layer(n, true);
            if (kill) layer.atFailingWrite = [](const fs::path&, const std::string&) { throw Killed{}; };
            e.ctx.fileLayer = &layer;
            ExportResult r;
            try {
                r = ExportGP2(e.ctx, e.doc, o);
            } catch (const Killed&) {
                ASSERT_TRUE(kill) << round;
            }
            e.ctx.fileLayer = nullptr;
            const auto now = snapshot(e.ctx.gp2Folder);
            if (!kill) {
                if (r.status == ExportStatus::Exported) {
                    // A hard link that fails is a file system without them: the copy is made instead.
                    EXPECT_EQ(now, exported) << round;
                    EXPECT_EQ(ListRestorePoints(e.ctx).size(), 1u) << round;
                } else {
                    EXPECT_EQ(r.status, ExportStatus::WriteFailed) << round;
                    EXPECT_EQ(now, before) << round;
                    EXPECT_TRUE(ListRestorePoints(e.ctx).empty()) << round;
                }
                continue;
            }
            EXPECT_TRUE(eachAsBeforeOrExported(now)) << round;
            if (now != before) {
                const RestoreOutcome out = RestoreFromPoint(e.ctx, "", false);
                EXPECT_TRUE(out.restored) << round << ": " << out.message;
            }
            EXPECT_EQ(snapshot(e.ctx.gp2Folder), before) << round;
            // The next export finds its way, and restore still undoes it.
            ExportResult next = ExportGP2(e.ctx, e.doc, o);
            ASSERT_EQ(next.status, ExportStatus::Exported) << round << ": " << next.message;
            EXPECT_EQ(snapshot(e.ctx.gp2Folder), exported) << round;
            EXPECT_TRUE(RestoreFromPoint(e.ctx, next.restorePoint, false).restored) << round;
            EXPECT_EQ(snapshot(e.ctx.gp2Folder), before) << round;
        }
    }
}

TEST(Export, FailingAtAnyWriteLeavesGP2AsItWas) { stopOrFailAtEachWrite(false); }

TEST(Export, StoppedAtAnyWriteEachFileIsAsItWasOrExportedAndRestoreGivesGP2Back) { stopOrFailAtEachWrite(true); }

// Stopped at any write, each byte patch of gp2.exe and f1gstate.sav one
// write of its own: the next export puts the stopped one back first (and
// says so) and then leaves GP2 exactly as exported; a restore instead puts
// GP2 back as it was, without --force.
void stopAtEachWriteAndPatch(
    const std::function<void(FailingFileLayer&, int n, ExportEnv&, const ExportOptions&)>& stop,
    const std::function<bool(int n, int writes)>& which) {
    ExportOptions o;
    o.lapTimes = o.gp2Settings = o.points = o.tyreWear = true;
    o.tracks = {true,  false, true,  false, false, false, false, false,
                false, false, false, false, false, false, false, true};
    o.startBatch = false;
    std::map<std::string, std::string> before, exported;
    int writes = 0;
    {
        ExportEnv e;
        before = snapshot(e.ctx.gp2Folder);
        FailingFileLayer counting(0, true);
        counting.eachPatch = true;
        e.ctx.fileLayer = &counting;
        ASSERT_EQ(ExportGP2(e.ctx, e.doc, o).status, ExportStatus::Exported);
        exported = snapshot(e.ctx.gp2Folder);
        writes = counting.writes();
    }
    ASSERT_GT(writes, 40) << writes;  // the patches of gp2.exe and f1gstate.sav each count
    for (int n = 1; n <= writes; ++n) {
        if (!which(n, writes)) continue;
        const std::string round = "stopped at write " + std::to_string(n);
        ExportEnv e;
        FailingFileLayer layer(n, true);
        layer.eachPatch = true;
        stop(layer, n, e, o);
        e.ctx.fileLayer = nullptr;
        const auto now = snapshot(e.ctx.gp2Folder);
        if (n % 2) {
            const ExportResult next = ExportGP2(e.ctx, e.doc, o);
            ASSERT_EQ(next.status, ExportStatus::Exported) << round << ": " << next.message;
            EXPECT_EQ(snapshot(e.ctx.gp2Folder), exported) << round;
            const bool told = std::any_of(e.prompter.messages.begin(), e.prompter.messages.end(), [](const auto& m) {
                return m.text.rfind(
                           "\"Export to GP2\" of 2026-12-14 09:30:15 stopped part-way. Lapforge put its "
                           "files back as they were before it (restore point 2026-12-14_09-30-15):",
                           0) == 0;
            });
            if (now != before && now != exported) {
                EXPECT_TRUE(told) << round;
            }
        } else if (now != before) {
            const RestoreOutcome out = RestoreFromPoint(e.ctx, "", false);
            EXPECT_TRUE(out.restored) << round << ": " << out.message;
            EXPECT_EQ(snapshot(e.ctx.gp2Folder), before) << round;
        }
    }
}

// Every write, in three shards (write n with n % 3 == shard) to keep each short.
class StoppedAtAnyWriteOrPatch : public ::testing::TestWithParam<int> {};

TEST_P(StoppedAtAnyWriteOrPatch, TheNextExportOrRestoreGivesGP2BackWhole) {
    const int shard = GetParam();
    stopAtEachWriteAndPatch(
        [](FailingFileLayer& layer, int, ExportEnv& e, const ExportOptions& o) {
            layer.atFailingWrite = [](const fs::path&, const std::string&) { throw Killed{}; };
            e.ctx.fileLayer = &layer;
            EXPECT_THROW(ExportGP2(e.ctx, e.doc, o), Killed);
        },
        [shard](int n, int) { return n % 3 == shard; });
}

INSTANTIATE_TEST_SUITE_P(Export, StoppedAtAnyWriteOrPatch, ::testing::Range(0, 3));

TEST(Export, KilledAtSomeWritesTheNextExportOrRestoreGivesGP2BackWhole) {
    stopAtEachWriteAndPatch(
        [](FailingFileLayer& layer, int n, ExportEnv& e, const ExportOptions& o) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                layer.atFailingWrite = [](const fs::path&, const std::string&) { raise(SIGKILL); };
                e.ctx.fileLayer = &layer;
                ExportGP2(e.ctx, e.doc, o);
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "write " << n;
        },
        [](int n, int writes) {
            return n == 9 || n == writes / 3 || n == writes / 2 || n == writes - 3 || n == writes - 4;
        });
}

TEST(Export, WarnsOfTheMissingChecksumRepairOnlyAfterWriting) {
    for (bool writable : {true, false}) {
        ExportEnv e;
        fs::remove(e.ctx.appFolder / "GP2Utils" / "lfcheck.exe");
        if (!writable) {
            fs::permissions(e.fx.install.exe, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        }
        e.prompter.answers.push_back(Answer::Yes);  // go on without lfcheck.exe
        ExportOptions o;
        o.lapTimes = true;
        ExportResult r = ExportGP2(e.ctx, e.doc, o);
        if (writable) {
            EXPECT_EQ(r.status, ExportStatus::Exported);
            EXPECT_EQ(r.warnings,
                      std::vector<std::string>{
                          "f1gstate.sav was changed, but its checksum was not repaired: lfcheck.exe is missing."});
        } else {
            EXPECT_EQ(r.status, ExportStatus::CheckFailed);
            EXPECT_TRUE(r.warnings.empty());
            EXPECT_EQ(readAllBytes(e.fx.install.gameState), e.fx.gameStateBytes);
        }
    }
}

TEST(Export, DialogEnablesLapTimesAndSettingsOnlyWithTheSettingsFile) {
    for (bool gameState : {true, false}) {
        ExportEnv e(1, InstallNameCase::Mixed, gameState);
        ExportDialogState s = ActivateExportDialog(e.ctx, e.doc);
        EXPECT_EQ(s.timesEnabled, gameState);
        EXPECT_EQ(s.settingsEnabled, gameState);
        EXPECT_EQ(s.noteVisible, !gameState);
        EXPECT_FALSE(s.dosPathEnabled);
        e.addPicturesAndPatch();
        EXPECT_TRUE(ActivateExportDialog(e.ctx, e.doc).dosPathEnabled);
    }
}

// The check and plan alone: it writes nothing, asks nothing, and lists the
// questions the write waits for, with what each answer leads to.
TEST(Export, PlanTouchesNothingAndListsItsQuestions) {
    ExportEnv e;
    fs::remove(e.ctx.appFolder / "GP2Utils" / "lfcheck.exe");
    ExportOptions o;
    o.lapTimes = true;
    o.isTrackFile = [&](const fs::path& p) { return p != e.trackFile(3); };
    const auto before = snapshot(e.ctx.gp2Folder);

    ExportPlan plan = planExport(e.ctx, e.doc, o);

    ASSERT_FALSE(plan.refused()) << plan.refusal;
    EXPECT_EQ(snapshot(e.ctx.gp2Folder), before);
    EXPECT_FALSE(fs::exists(e.ctx.batFolder() / "Export.bat"));
    EXPECT_TRUE(e.prompter.messages.empty());
    ASSERT_EQ(plan.questions.size(), 2u);
    const std::string file = "Track 3: " + e.trackFile(3).string();
    EXPECT_EQ(plan.questions[0].kind, ExportQuestion::Kind::CopyNonTrackFile);
    EXPECT_EQ(plan.questions[0].question.text, file + " is not a GP2 track file. Copy it into GP2 all the same?");
    EXPECT_EQ(plan.questions[0].question.icon, Icon::Exclamation);
    EXPECT_EQ(plan.questions[0].ifNo, "Nothing was exported to GP2: " + file + " is not a GP2 track file.");
    EXPECT_EQ(plan.questions[0].ifYes, file + " is not a GP2 track file; it was copied over " +
                                           e.fx.install.circuits[2].string() + " as asked.");
    EXPECT_EQ(plan.questions[1].kind, ExportQuestion::Kind::GoOnWithoutLfcheck);
    EXPECT_EQ(plan.questions[1].question.text,
              "lfcheck.exe was not found in " + (e.ctx.appFolder / "GP2Utils").string() +
                  ".\r\nLapforge does not come with this DOS utility: put lfcheck.exe into that folder so that GP2 "
                  "accepts the changed f1gstate.sav.\r\n\r\nDo you want to go on without it?");
    EXPECT_EQ(plan.questions[1].ifNo, "The export was stopped: lfcheck.exe is missing.");
    // gp2.exe, f1gstate.sav and the sixteen circuit files, in that order.
    ASSERT_EQ(plan.changes.changes.size(), 18u);
    EXPECT_EQ(plan.changes.changes[0].target, e.fx.install.exe);
    EXPECT_EQ(plan.changes.changes[1].target, e.fx.install.gameState);
    EXPECT_TRUE(plan.changes.changes[1].checksumRepairedLater);
}

// The export's questions answered by the caller's decisions: nothing is
// shown through the prompter, and a No stops the export with its reason.
TEST(Export, DecisionsAnswerTheQuestionsWithoutThePrompter) {
    struct Case {
        bool copy, goOn;
        ExportStatus status;
        std::string message;  // "" for an export that went through
        std::size_t asked;
    };
    for (const Case& c :
         {Case{false, true, ExportStatus::Stopped, "not a GP2 track file.", 1},
          Case{true, false, ExportStatus::Stopped, "The export was stopped: lfcheck.exe is missing.", 2},
          Case{true, true, ExportStatus::Exported, "", 2}}) {
        ExportEnv e;
        fs::remove(e.ctx.appFolder / "GP2Utils" / "lfcheck.exe");
        ExportOptions o;
        o.lapTimes = true;
        o.isTrackFile = [&](const fs::path& p) { return p != e.trackFile(3); };
        const auto before = snapshot(e.ctx.gp2Folder);
        std::vector<std::string> asked;
        ExportDecisions d;
        d.copyNonTrackFile = [&](const Question& q) {
            asked.push_back(q.text);
            return c.copy;
        };
        d.goOnWithoutUtility = [&](const Question& q) {
            asked.push_back(q.text);
            return c.goOn;
        };

        ExportResult r = exportToGP2(e.ctx, e.doc, o, d);

        EXPECT_EQ(r.status, c.status) << r.message;
        EXPECT_EQ(asked.size(), c.asked);
        EXPECT_TRUE(e.prompter.messages.empty());
        EXPECT_TRUE(r.outcome.empty());
        if (c.status == ExportStatus::Stopped) {
            EXPECT_TRUE(r.message.ends_with(c.message)) << r.message;
            EXPECT_EQ(snapshot(e.ctx.gp2Folder), before);
        } else {
            EXPECT_EQ(readFile(e.fx.install.circuits[2]), e.trackBytes(3));
            EXPECT_EQ(r.warnings.back(), "Track 3: " + e.trackFile(3).string() +
                                             " is not a GP2 track file; it was copied over " +
                                             e.fx.install.circuits[2].string() + " as asked.");
        }
    }
}

// A refused export says why in its outcome, for the caller to show.
TEST(Export, ARefusedExportTellsWhyInItsOutcome) {
    ExportEnv e;
    fs::remove(e.trackFile(2));

    ExportResult r = exportToGP2(e.ctx, e.doc, ExportOptions{}, ExportDecisions{});

    EXPECT_EQ(r.status, ExportStatus::CheckFailed);
    EXPECT_TRUE(e.prompter.messages.empty());
    ASSERT_EQ(r.outcome.notices.size(), 1u);
    EXPECT_TRUE(r.outcome.failed);
    EXPECT_EQ(r.outcome.notices[0].text,
              "Nothing was exported to GP2:\r\nTrack 2: the track file " + e.trackFile(2).string() + " was not found.");
    EXPECT_EQ(r.outcome.notices[0].icon, Icon::Exclamation);
    EXPECT_EQ(r.outcome.notices[0].title, kMessageTitle);
}

}  // namespace
}  // namespace lapforge::test
