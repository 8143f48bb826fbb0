// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/gp2_export_presenter.h"
#include "gp2/gp2_import_presenter.h"
#include "gp2/gp2lap_config.h"
#include "gp2/gp2lap_export.h"

#include "gp2export_harness.h"
#include "platform/error.h"
#include "platform/ini_file.h"
#include "safety/restore_point.h"
#include "support/failing_file_layer.h"
#include "support/gp2_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <set>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// Zero-pads 1 to 9, so slot keys read f1ct01 to f1ct16.
std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Every file and folder below `folder`, files with their bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    // Maps each path relative to folder to its bytes, or to "<folder>" for a directory. Two
    // snapshots compare equal only when nothing was added, removed or changed.
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).string();
        entries[name] = e.is_directory() ? "<folder>" : readFile(e.path());
    }
    return entries;
}

// GP2Lap's own file, as users have it: comments, other sections, keys in
// capitals, slot 5 missing, CR LF line ends.
const std::string kConfig =
    "; GP2Lap configuration\r\n"
    "[At The Line]\r\n"
    "atlNoFastestLap = 1          ; don't show \"Fastest Lap by....\"\r\n"
    "\r\n"
    "[TRACK FILES]\r\n"
    "F1CT01 = \"circuits\\f1ct01.dat\"     ; Note: relative to your GP2 directory;\r\n"
    "F1CT02 = \"circuits\\f1ct02.dat\"     ;       currently not supporting long filenames\r\n"
    "f1ct03 = \"circuits\\f1ct03.dat\"\r\n"
    "f1ct04=circuits\\f1ct04.dat\r\n"
    "f1ct06 = \"circuits\\f1ct06.dat\"\r\n"
    "f1ct07 = \"circuits\\f1ct07.dat\"\r\n"
    "f1ct08 = \"circuits\\f1ct08.dat\"\r\n"
    "f1ct09 = \"circuits\\f1ct09.dat\"\r\n"
    "f1ct10 = \"circuits\\f1ct10.dat\"\r\n"
    "f1ct11 = \"circuits\\f1ct11.dat\"\r\n"
    "f1ct12 = \"circuits\\f1ct12.dat\"\r\n"
    "f1ct13 = \"circuits\\f1ct13.dat\"\r\n"
    "f1ct14 = \"circuits\\f1ct14.dat\"\r\n"
    "f1ct15 = \"circuits\\f1ct15.dat\"\r\n"
    "f1ct16 = \"circuits\\f1ct16.dat\"\r\n"
    "CATCHTRACKINFOS = 0          ; try catching GP2INFO's from custom track files\r\n"
    "MenuTrackMap = 0\r\n"
    "\r\n"
    "[Misc]\r\n"
    "f1ct01 = \"not a track key here\"\r\n"
    "SplitsInRace = 1             ; show split times during race\r\n";

// The track names of the slots: long ones, two alike, one with letters
// outside ASCII and blanks, and one without a name (the file's name counts).
const char* const kNames[16] = {"Interlagos",
                                "Autodromo Hermanos Rodriguez",
                                "Monza",
                                "Monza",
                                "S\xC3\xA3o Paulo 99",
                                "",
                                "Spa",
                                "Magny-Cours",
                                "Silverstone",
                                "Hockenheim",
                                "Hungaroring",
                                "Spa",
                                "Monza",
                                "Estoril",
                                "Jerez",
                                "Suzuka"};

// Environment for track-set exports. It provides a GP2 fixture with GP2LAP.EXE present, an
// optional Gp2Lap.Cfg, and a season whose sixteen slots point at files under "My Tracks" with
// names from kNames.
struct Gp2LapEnv : ExportHarness {
    Gp2Fixture fx;
    SeasonDocument doc;
    fs::path tracks = dir / "My Tracks";

    // Passing nullopt leaves the GP2 folder without any config file, for the tests of a freshly
    // written one.
    explicit Gp2LapEnv(const std::optional<std::string>& config = kConfig) {
        fx = makeGp2Fixture(dir / "GP2", 1);
        ctx.gp2Folder = fx.folder();
        writeFile(fx.folder() / "GP2LAP.EXE", "MZ gp2lap stand-in");
        if (config) writeFile(fx.folder() / "Gp2Lap.Cfg", *config);
        fs::create_directories(tracks);
        doc.WorkingCopy = ctx.appFolder / "File" / "lf1442.lda";
        std::string season = "#LF14\r\n";
        for (int n = 1; n <= 16; ++n) {
            // Each slot gets its own file and a [Track n] section with TPath and Name. Slot 6's
            // Name is empty, so its copy is named after the file instead.
            writeFile(trackFile(n), trackBytes(n));
            season += "[Track " + std::to_string(n) + "]\r\nTPath=" + trackFile(n).string() +
                      "\r\nName=" + kNames[n - 1] + "\r\n";
        }
        writeFile(doc.WorkingCopy, season);
    }

    // Long names with blanks, such as "Track number 06.dat", force the export to pick 8.3 names
    // for its copies.
    fs::path trackFile(int n) const { return tracks / ("Track number " + two(n) + ".dat"); }
    // Slots 3 and 13 hold the same track.
    std::string trackBytes(int n) const {
        // The bytes include a NUL, 0x01 and 0xFF, so a copy that stops at a NUL or alters bytes
        // fails the comparisons. Slot 13 reuses slot 3's bytes, so both can share one copy.
        return "track file " + std::to_string(n == 13 ? 3 : n) + std::string("\0\x01\xFF", 3);
    }
    // Points slot n at another file, for the cases that place tracks inside GP2.
    void setTrack(int n, const fs::path& file) {
        writeProfileString("Track " + std::to_string(n), "TPath", file.string(), doc.WorkingCopy);
    }
    fs::path config() const { return fx.folder() / "Gp2Lap.Cfg"; }

    ExportResult exportSet(const std::array<bool, 16>& slots, bool catchTrackInfos = true) {
        ExportOptions o;
        o.tracks = slots;
        // Track names, lap data and track length are switched off, so the result reflects only the
        // track-set work.
        o.trackNames = o.lapData = o.trackLength = false;
        o.gp2LapTrackSet = true;
        o.catchTrackInfos = catchTrackInfos;
        return ExportGP2(ctx, doc, o);
    }
};

std::array<bool, 16> allSlots() {
    std::array<bool, 16> s;
    s.fill(true);
    return s;
}

// Slots are 1-based here. The value-initialised array leaves every slot not listed false.
std::array<bool, 16> onlySlots(std::initializer_list<int> slots) {
    std::array<bool, 16> s{};
    for (int n : slots) s[static_cast<std::size_t>(n - 1)] = true;
    return s;
}

// The text without the lines of [Track Files] whose keys the export may change.
std::string withoutChangedKeys(const std::string& text, const std::array<bool, 16>& slots, bool catchTrackInfos) {
    std::string out;
    bool inSection = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Each line keeps its line end, and a last line without one runs to the end of the text.
        // Kept lines therefore concatenate back to the original bytes.
        std::size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(pos, end - pos);
        pos = end;
        std::string lower;
        for (char c : line) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Any line starting with "[" opens a new section. Only a head starting "[track files]" in
        // any letter case switches removal on.
        if (lower.rfind("[", 0) == 0) inSection = lower.rfind("[track files]", 0) == 0;
        bool changed = false;
        if (inSection) {
            for (int n = 1; n <= 16; ++n) {
                // Ticked slots' keys are matched by prefix on the lowered line. The f1ct01 line
                // under [Misc] survives because inSection is false there.
                if (slots[static_cast<std::size_t>(n - 1)] && lower.rfind("f1ct" + two(n), 0) == 0) changed = true;
            }
            // The CatchTrackInfos line is dropped only when the export was asked to set it.
            if (catchTrackInfos && lower.rfind("catchtrackinfos", 0) == 0) changed = true;
        }
        if (!changed) out += line;
    }
    return out;
}

TEST(Gp2LapExport, WritesTheTrackSetIntoGp2LapCfgByteForByte) {
    Gp2LapEnv e;
    const ExportResult r = e.exportSet(allSlots());
    ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;
    // Spacing and comments after values stay. f1ct04 had no quotes and gains them, the missing
    // f1ct05 is inserted after f1ct04, and CATCHTRACKINFOS keeps its capitals and comment but
    // becomes 1. Names: the second Monza gets MONZA1, slot 13 reuses MONZA, the second Spa (other
    // bytes) gets SPA1, "São Paulo 99" drops non-ASCII and blanks to SOPAULO9, and slot 6 takes
    // TRACKNUM from its file name.
    const std::string expected =
        "; GP2Lap configuration\r\n"
        "[At The Line]\r\n"
        "atlNoFastestLap = 1          ; don't show \"Fastest Lap by....\"\r\n"
        "\r\n"
        "[TRACK FILES]\r\n"
        "F1CT01 = \"LFTRACKS\\INTERLAG.DAT\"     ; Note: relative to your GP2 directory;\r\n"
        "F1CT02 = \"LFTRACKS\\AUTODROM.DAT\"     ;       currently not supporting long filenames\r\n"
        "f1ct03 = \"LFTRACKS\\MONZA.DAT\"\r\n"
        "f1ct04=\"LFTRACKS\\MONZA1.DAT\"\r\n"
        "f1ct05 = \"LFTRACKS\\SOPAULO9.DAT\"\r\n"
        "f1ct06 = \"LFTRACKS\\TRACKNUM.DAT\"\r\n"
        "f1ct07 = \"LFTRACKS\\SPA.DAT\"\r\n"
        "f1ct08 = \"LFTRACKS\\MAGNYCOU.DAT\"\r\n"
        "f1ct09 = \"LFTRACKS\\SILVERST.DAT\"\r\n"
        "f1ct10 = \"LFTRACKS\\HOCKENHE.DAT\"\r\n"
        "f1ct11 = \"LFTRACKS\\HUNGAROR.DAT\"\r\n"
        "f1ct12 = \"LFTRACKS\\SPA1.DAT\"\r\n"
        "f1ct13 = \"LFTRACKS\\MONZA.DAT\"\r\n"
        "f1ct14 = \"LFTRACKS\\ESTORIL.DAT\"\r\n"
        "f1ct15 = \"LFTRACKS\\JEREZ.DAT\"\r\n"
        "f1ct16 = \"LFTRACKS\\SUZUKA.DAT\"\r\n"
        "CATCHTRACKINFOS = 1          ; try catching GP2INFO's from custom track files\r\n"
        "MenuTrackMap = 0\r\n"
        "\r\n"
        "[Misc]\r\n"
        "f1ct01 = \"not a track key here\"\r\n"
        "SplitsInRace = 1             ; show split times during race\r\n";
    EXPECT_EQ(readFile(e.config()), expected);
    // Fifteen copies: slot 13 shares the copy of slot 3.
    std::set<std::string> names;
    // Sixteen slots give fifteen distinct names because slot 13's bytes equal slot 3's.
    for (const auto& entry : fs::directory_iterator(e.fx.folder() / "LFTRACKS")) names.insert(entry.path().filename());
    EXPECT_EQ(names.size(), 15u);
    EXPECT_TRUE(r.notes.empty());
    // A successful track-set export also turns on starting GP2 through GP2Lap.
    EXPECT_TRUE(StartsThroughGp2Lap(e.reg));
}

TEST(Gp2LapExport, EveryCaseNamesTheTracksAndLeavesTheRestAsItWas) {
    struct Case {
        const char* name;
        std::optional<std::string> config;
        std::array<bool, 16> slots;
        bool catchTrackInfos;
        std::function<void(Gp2LapEnv&)> prepare;
        // The expected copies for each case are listed below, in any order.
        std::vector<std::string> copies;  // the names LFTRACKS gets
        // The file without the changed keys, when it differs from the one before.
        std::optional<std::string> rest = std::nullopt;
    };
    // Cases vary the slots, the CatchTrackInfos request, line ends, a missing section, tracks
    // already inside GP2, and copies already in LFTRACKS. Each case is checked against the same
    // list of expectations.
    const Case cases[] = {
        {"every slot",
         kConfig,
         allSlots(),
         true,
         nullptr,
         {"AUTODROM.DAT", "ESTORIL.DAT", "HOCKENHE.DAT", "HUNGAROR.DAT", "INTERLAG.DAT", "JEREZ.DAT", "MAGNYCOU.DAT",
          "MONZA.DAT", "MONZA1.DAT", "SILVERST.DAT", "SOPAULO9.DAT", "SPA.DAT", "SPA1.DAT", "SUZUKA.DAT",
          "TRACKNUM.DAT"}},
        {"slots 2 and 5, CatchTrackInfos left alone",
         kConfig,
         onlySlots({2, 5}),
         false,
         nullptr,
         {"AUTODROM.DAT", "SOPAULO9.DAT"}},
        {"LF line ends, no line end at the end, no CatchTrackInfos",
         std::string("[Track Files]\nf1ct01 = \"circuits\\f1ct01.dat\"\nf1ct02 = \"circuits\\f1ct02.dat\""),
         onlySlots({1, 3}),
         true,
         nullptr,
         {"INTERLAG.DAT", "MONZA.DAT"},
         // The last line gets its line end before the new ones.
         "[Track Files]\nf1ct02 = \"circuits\\f1ct02.dat\"\n"},
        {"no [Track Files] section",
         std::string("[Misc]\r\nSplitsInRace = 1\r\n"),
         onlySlots({7}),
         true,
         nullptr,
         {"SPA.DAT"},
         "[Misc]\r\nSplitsInRace = 1\r\n[Track Files]\r\n"},
        {"tracks inside GP2: 8.3 ones named where they lie, a long name copied",
         kConfig,
         onlySlots({1, 2, 3}),
         true,
         [](Gp2LapEnv& e) {
             // An 8.3 file inside GP2's own tree is named where it lies, so slot 1 needs no copy.
             const fs::path inside = e.fx.folder() / "Circuits" / "brazil99.dat";
             writeFile(inside, e.trackBytes(1));
             e.setTrack(1, inside);
             // Slot 2 points at one of the fixture's circuit files, also named in place.
             e.setTrack(2, e.fx.install.circuits[1]);
             // A folder name with a blank is not 8.3, so slot 3 is copied, as MONZA.DAT from its
             // slot name, and is the only copy.
             const fs::path longName = e.fx.folder() / "Custom tracks" / "mexico.dat";
             writeFile(longName, e.trackBytes(3));
             e.setTrack(3, longName);
         },
         {"MONZA.DAT"}},
        {"copies already in LFTRACKS: the same bytes reused, other bytes under a new name",
         kConfig,
         onlySlots({3, 7}),
         true,
         [](Gp2LapEnv& e) {
             // monza.dat already holds slot 3's bytes, so it is reused under its lower-case name.
             // SPA.DAT holds other bytes, so slot 7 gets SPA1.DAT.
             writeFile(e.fx.folder() / "LFTRACKS" / "monza.dat", e.trackBytes(3));
             writeFile(e.fx.folder() / "LFTRACKS" / "SPA.DAT", "another Spa");
         },
         {"SPA.DAT", "SPA1.DAT", "monza.dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gp2LapEnv e(c.config);
        // prepare runs before the snapshot, so the files it writes belong to the state the restore
        // must bring back.
        if (c.prepare) c.prepare(e);
        const auto before = snapshot(e.fx.folder());
        // A case without a config compares against empty text.
        const std::string configBefore = c.config ? *c.config : "";

        const ExportResult r = e.exportSet(c.slots, c.catchTrackInfos);
        ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;

        // GP2's own files are as they were.
        for (const fs::path& circuit : e.fx.install.circuits)
            EXPECT_EQ(readFile(circuit), before.at(fs::relative(circuit, e.fx.folder()).string()));
        EXPECT_EQ(readAllBytes(e.fx.install.exe), e.fx.exeBytes);

        // Each ticked slot names a file whose bytes are its track's.
        const std::string config = readFile(e.config());
        // The raw values feed the 8.3 check, and the resolved paths feed the byte comparison with
        // the season's source file.
        const std::array<std::string, 16> values = readGp2LapTrackFiles(config);
        const auto paths = Gp2LapTrackPaths(e.fx.folder());
        for (int n = 1; n <= 16; ++n) {
            const auto i = static_cast<std::size_t>(n - 1);
            if (!c.slots[i]) continue;
            // Each ticked slot must resolve to an existing file. For tracks named in place that
            // file is the season's own file, not a copy.
            ASSERT_TRUE(paths[i].has_value()) << "slot " << n << ": " << values[i];
            const std::string source = readProfileString("Track " + std::to_string(n), "TPath", e.doc.WorkingCopy);
            EXPECT_EQ(readFile(*paths[i]), readFile(source)) << "slot " << n;
            // The value must be a relative path of upper-case 8.3 parts joined by backslashes,
            // ending in a name with an extension.
            EXPECT_TRUE(std::regex_match(values[i], std::regex(R"(([A-Z0-9_-]{1,8}(\.[A-Z0-9]{1,3})?\\)*)"
                                                               R"([A-Z0-9_-]{1,8}\.[A-Z0-9]{1,3})")))
                << values[i];
        }
        if (c.config) {
            // Apart from the changed keys the file must equal the original, or c.rest where the
            // export had to add a line end or a section head.
            EXPECT_EQ(withoutChangedKeys(config, c.slots, c.catchTrackInfos),
                      c.rest ? *c.rest : withoutChangedKeys(configBefore, c.slots, c.catchTrackInfos));
        }
        // "CATCHTRACKINFOS = 0" survives only when the key was left alone and was there before.
        // The second case keeps it, while the first turns it into 1.
        EXPECT_EQ(config.find("CATCHTRACKINFOS = 0") != std::string::npos,
                  !c.catchTrackInfos && configBefore.find("CATCHTRACKINFOS = 0") != std::string::npos);

        std::vector<std::string> copies;
        for (const auto& entry : fs::directory_iterator(e.fx.folder() / "LFTRACKS"))
            copies.push_back(entry.path().filename());
        // directory_iterator order is unspecified, so both lists are sorted before comparing.
        std::sort(copies.begin(), copies.end());
        std::vector<std::string> expected = c.copies;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(copies, expected);

        // The restore point puts back gp2lap.cfg and takes the copies (and a new LFTRACKS) away.
        const RestoreOutcome out = RestoreFromPoint(e.ctx, r.restorePoint, false);
        ASSERT_TRUE(out.restored) << out.message;
        EXPECT_EQ(snapshot(e.fx.folder()), before);
    }
}

TEST(Gp2LapExport, AFailureAtAnyWriteLeavesTheFolderAsItWas) {
    // Fifteen copies and gp2lap.cfg: sixteen writes.  The first copy (after
    // LFTRACKS was made), one in the middle, the last copy, gp2lap.cfg.
    for (int failing : {1, 8, 15, 16}) {
        SCOPED_TRACE(failing);
        Gp2LapEnv e;
        // The snapshot comes before the failing layer is installed, so it is read through the
        // normal file calls.
        const auto before = snapshot(e.fx.folder());
        FailingFileLayer layer(failing);
        // Writes go through the layer, which fails the write numbered `failing`. The snapshot
        // check then demands that earlier copies, and a new LFTRACKS, are gone again.
        e.ctx.fileLayer = &layer;
        const ExportResult r = e.exportSet(allSlots());
        EXPECT_EQ(r.status, ExportStatus::WriteFailed);
        // The message must end with these 23 characters, whatever precedes them.
        EXPECT_EQ(r.message.substr(r.message.size() - 23), "GP2 was left as it was.");
        EXPECT_EQ(snapshot(e.fx.folder()), before);
        // A failed export must not switch the start setting on.
        EXPECT_FALSE(StartsThroughGp2Lap(e.reg));
    }
}

TEST(Gp2LapExport, WithoutGp2LapNothingIsWritten) {
    Gp2LapEnv e;
    // Without GP2LAP.EXE the check fails before any write.
    fs::remove(e.fx.folder() / "GP2LAP.EXE");
    const auto before = snapshot(e.fx.folder());
    const ExportResult r = e.exportSet(allSlots());
    EXPECT_EQ(r.status, ExportStatus::CheckFailed);
    EXPECT_EQ(r.message, "Nothing was exported to GP2:\r\nGP2Lap is not installed: gp2lap.exe was not found in " +
                             e.fx.folder().string() + ".");
    // The same message is both returned and shown once through the prompter.
    ASSERT_EQ(e.prompter.messages.size(), 1u);
    EXPECT_EQ(e.prompter.messages[0].text, r.message);
    EXPECT_EQ(snapshot(e.fx.folder()), before);
    // No restore point is made when the check fails.
    EXPECT_TRUE(ListRestorePoints(e.ctx).empty());
}

TEST(Gp2LapExport, WithoutGp2LapCfgANewOneHoldsOnlyTheTrackFiles) {
    Gp2LapEnv e(std::nullopt);
    const ExportResult r = e.exportSet(onlySlots({1, 16}));
    ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;
    // A new file lists all sixteen slots. Ticked slots name their copies, the rest keep the
    // default circuits\f1ctNN.dat values, and CatchTrackInfos = 1 comes last.
    std::string expected = "[Track Files]\r\nf1ct01 = \"LFTRACKS\\INTERLAG.DAT\"\r\n";
    for (int n = 2; n <= 15; ++n) expected += "f1ct" + two(n) + " = \"circuits\\f1ct" + two(n) + ".dat\"\r\n";
    expected += "f1ct16 = \"LFTRACKS\\SUZUKA.DAT\"\r\nCatchTrackInfos = 1\r\n";
    // The new file is written as lower-case gp2lap.cfg.
    EXPECT_EQ(readFile(e.fx.folder() / "gp2lap.cfg"), expected);
    // The export reports the created file in its notes, not as a failure.
    EXPECT_EQ(r.notes, std::vector<std::string>{"There was no gp2lap.cfg in " + e.fx.folder().string() +
                                                ": a new one was written, holding only the section [Track Files]."});
    // The restore removes it again.
    ASSERT_TRUE(RestoreFromPoint(e.ctx, r.restorePoint, false).restored);
    // The restore removes both the new config and the LFTRACKS folder the export made.
    EXPECT_FALSE(fs::exists(e.fx.folder() / "gp2lap.cfg"));
    EXPECT_FALSE(fs::exists(e.fx.folder() / "LFTRACKS"));
}

TEST(Gp2LapExport, TheStartSettingIsTurnedOnOnlyByTheFirstExport) {
    Gp2LapEnv e;
    // Before any export, the game program is GP2's own exe.
    EXPECT_EQ(GameProgram(e.fx.folder(), e.reg), e.fx.install.exe);
    ASSERT_EQ(e.exportSet(onlySlots({1})).status, ExportStatus::Exported);
    EXPECT_TRUE(StartsThroughGp2Lap(e.reg));
    EXPECT_EQ(GameProgram(e.fx.folder(), e.reg), e.fx.folder() / "GP2LAP.EXE");
    // After the setting is turned off, a later export must leave it off.
    SaveStartThroughGp2Lap(e.reg, false);
    ASSERT_EQ(e.exportSet(onlySlots({2})).status, ExportStatus::Exported);
    EXPECT_FALSE(StartsThroughGp2Lap(e.reg));
    EXPECT_EQ(GameProgram(e.fx.folder(), e.reg), e.fx.install.exe);
}

TEST(Gp2LapExport, ImportTakesTheTrackFilesGp2LapCfgNames) {
    Gp2LapEnv e;
    // Slots 1 and 2 are exported, so the config names LFTRACKS copies for them and leaves the
    // others at their default or missing values.
    ASSERT_EQ(e.exportSet(onlySlots({1, 2})).status, ExportStatus::Exported);
    SeasonDocument imported;
    imported.WorkingCopy = e.ctx.appFolder / "File" / "lf2000.lda";
    // The import goes into a fresh season, so every TPath read below comes from the import.
    writeFile(imported.WorkingCopy, seasonWorkingCopyText());
    ImportOptions o = ImportOptions::none();
    o.trackNames = true;
    ASSERT_EQ(ImportGP2(e.ctx, imported, o).status, ImportStatus::Done);
    auto tpath = [&](int n) { return readProfileString("Track " + std::to_string(n), "TPath", imported.WorkingCopy); };
    EXPECT_EQ(tpath(1), (e.fx.folder() / "LFTRACKS" / "INTERLAG.DAT").string());
    EXPECT_EQ(tpath(2), (e.fx.folder() / "LFTRACKS" / "AUTODROM.DAT").string());
    // Slot 3 names the circuit file in gp2lap.cfg, in the letter case the folder has.
    EXPECT_EQ(tpath(3), e.fx.install.circuits[2].string());
    // Slot 5 has no key: GP2's circuit.
    EXPECT_EQ(tpath(5), e.fx.install.circuits[4].string());
}

TEST(Gp2LapConfig, PatchesOnlyTheValuesOfTheChangedKeys) {
    struct Case {
        const char* name;
        std::string before;
        std::array<std::optional<std::string>, 16> files;
        bool catchTrackInfos;
        std::string after;
    };
    std::array<std::optional<std::string>, 16> slot2{};
    slot2[1] = "LFTRACKS\\A.DAT";
    // An empty value gets a quoted one with " = " spacing. A value directly followed by a comment
    // gets a blank before it. Both lines giving f1ct02 are patched. An equal value keeps its
    // spacing, a missing key with no lower slot goes right after the head, and an empty file gets
    // a whole section.
    const Case cases[] = {
        {"empty value, value with a comment right after", "[track files]\r\nf1ct02 =\r\nF1ct02=;x\r\n", slot2, false,
         "[track files]\r\nf1ct02 = \"LFTRACKS\\A.DAT\"\r\nF1ct02= \"LFTRACKS\\A.DAT\" ;x\r\n"},
        {"the same value stays as it is", "[Track Files]\nf1ct02  =  \"LFTRACKS\\A.DAT\"  ; kept\nCatchTrackInfos=1\n",
         slot2, true, "[Track Files]\nf1ct02  =  \"LFTRACKS\\A.DAT\"  ; kept\nCatchTrackInfos=1\n"},
        {"a missing key goes first in the section when no lower slot is there",
         "[Track Files]\r\n; the set\r\nf1ct03 = \"x.dat\"\r\n[Other]\r\n", slot2, false,
         "[Track Files]\r\nf1ct02 = \"LFTRACKS\\A.DAT\"\r\n; the set\r\nf1ct03 = \"x.dat\"\r\n[Other]\r\n"},
        {"an empty file", "", slot2, true, "[Track Files]\r\nf1ct02 = \"LFTRACKS\\A.DAT\"\r\nCatchTrackInfos = 1\r\n"},
    };
    for (const Case& c : cases) {
        Gp2LapConfigChange change;
        change.trackFiles = c.files;
        change.catchTrackInfos = c.catchTrackInfos;
        // Each case passes its own catchTrackInfos flag, so the two cases with it false gain no
        // CatchTrackInfos line.
        EXPECT_EQ(patchGp2LapConfig(c.before, change), c.after) << c.name;
    }
}

// gp2lap.cfg read as GP2Lap itself reads it: section heads are skipped like
// comments, a key counts on the first line that gives it "key = value" (any
// letter case), a number is the digits its value starts with (strtoul), a
// text what lies between the first and the last double quote.
struct Gp2LapReading {
    std::optional<std::string> raw;  // the value text of the first line, none without one
    std::size_t lines = 0;           // how many lines give the key
};
// Lines starting with "#" are also skipped. The run between name and value may hold several "="
// and blanks, so "catchtrackinfos == 0" counts, while a line with nothing after that run does not.
Gp2LapReading readAsGp2Lap(const std::string& config, const std::string& key) {
    Gp2LapReading reading;
    std::size_t pos = 0;
    while (pos < config.size()) {
        std::size_t end = config.find('\n', pos);
        if (end == std::string::npos) end = config.size();
        std::string line = config.substr(pos, end - pos);
        pos = end + 1;
        // The CR is stripped so CR LF and LF files read alike.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] == ';' || line[i] == '[' || line[i] == '#') continue;
        const std::size_t nameEnd = std::min(line.find_first_of(" =\t", i), line.size());
        std::string name = line.substr(i, nameEnd - i);
        i = std::min(line.find_first_not_of(" \t", nameEnd), line.size());
        const std::size_t eqEnd = std::min(line.find_first_not_of("= \t", i), line.size());
        const std::string eq = line.substr(i, eqEnd - i);
        const std::string value = line.substr(eqEnd);
        if (name.empty() || eq.find('=') == std::string::npos || value.empty()) continue;
        std::string a = name, b = key;
        for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (a != b) continue;
        // Every matching line is counted, but only the first supplies the value.
        ++reading.lines;
        if (!reading.raw) reading.raw = value;
    }
    return reading;
}
std::optional<unsigned long> gp2LapNumber(const Gp2LapReading& r) {
    if (!r.raw) return std::nullopt;
    // Base 0 reads "0xFF" as 255 and "01" as 1. "1x" stops at x and gives 1, while a quoted "1"
    // gives 0 because the quote is not a digit.
    return std::strtoul(r.raw->c_str(), nullptr, 0);
}
std::optional<std::string> gp2LapText(const Gp2LapReading& r) {
    if (!r.raw) return std::nullopt;
    // At least one character must lie between the first and last quote. "" gives nothing, and "x"
    // "y" gives the text from x to y with its inner quotes.
    const std::size_t first = r.raw->find('"'), last = r.raw->rfind('"');
    if (first == std::string::npos || last <= first + 1) return std::nullopt;
    return r.raw->substr(first + 1, last - first - 1);
}

// The head of the section `at` lies in: the last line before it that starts
// (after blanks) with "[" and holds a "]".
std::string sectionAt(const std::string& text, std::size_t at) {
    std::string head;
    std::size_t pos = 0;
    while (pos < at) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        // A head without "]", such as "[Track Files", does not change the section here.
        if (first != std::string::npos && line[first] == '[' && line.find(']') != std::string::npos)
            head = line.substr(first);
        pos = end + 1;
    }
    return head;
}

// Odd lines as users and other tools leave them; for each, patching the
// file it sits in gives what GP2Lap reads as the values asked for, one
// CatchTrackInfos in [Track Files], every other line as it was, and
// patching again changes no byte.
TEST(Gp2LapConfig, PatchingIsStableAndGP2LapReadsTheValuesWritten) {
    // CatchTrackInfos lines that GP2Lap reads in odd ways: trailing junk, quoted numbers, hex and
    // leading-zero forms, empty values, tabs, doubled "=" and comments holding quotes.
    const std::vector<std::string> catchLines = {
        "CatchTrackInfos = \"0\"x", "CatchTrackInfos = 0x",        "CatchTrackInfos=0;x",
        "CatchTrackInfos =",        "CatchTrackInfos = ; comment", "CatchTrackInfos = 0 ; a \"quoted\" comment",
        "CatchTrackInfos = 1x",     "CatchTrackInfos = 01",        "CatchTrackInfos\t=\t0\t; tab",
        "  catchtrackinfos == 0",   "CatchTrackInfos = \"1\"",     "CatchTrackInfos = 1 ; already",
        "CATCHTRACKINFOS=0",        "CatchTrackInfos = 0 ;; two",  "CatchTrackInfos = 0xFF"};
    // f1ct02 lines whose GP2Lap reading is odd: no quotes, an unclosed quote, empty quotes, a ";"
    // inside quotes, two quoted parts, or the target value already written with junk or in lower
    // case.
    const std::vector<std::string> slotLines = {"f1ct02 = \"a.dat\"x",
                                                "f1ct02 = \"a.dat\" ; note \"x\"",
                                                "f1ct02 = a.dat",
                                                "f1ct02 = \"a.dat",
                                                "f1ct02 = \"\"",
                                                "f1ct02=\"a;b.dat\";c",
                                                "f1ct02 = \"x\" \"y\"",
                                                "f1ct02 = ;",
                                                "f1ct02 = ; \"q\"",
                                                "f1ct02 = \"LFTRACKS\\A.DAT\"junk",
                                                "f1ct02 = \"lftracks\\a.dat\"",
                                                "F1CT02 ==\"a.dat\"",
                                                "f1ct02 = \"LFTRACKS\\A.DAT\";c",
                                                "\tf1ct02\t=\t\"a.dat\"\t;\ttabs",
                                                "f1ct02 = \"a.dat\" ; a ; b"};
    // Lines that must count as neither key: comments, an unclosed head, a line without "=",
    // near-miss names such as CatchTrackInfosX and f1ct2, and blank lines.
    const std::vector<std::string> neutralLines = {"# f1ct02 = \"hash\"",
                                                   "; CatchTrackInfos = 0",
                                                   "[Track Files",
                                                   "f1ct02 \"no equals\"",
                                                   "",
                                                   "   \t",
                                                   "CatchTrackInfosX = 0",
                                                   "f1ct2 = \"short\"",
                                                   "=",
                                                   "x = \"y\" ; z"};
    struct Place {
        const char* name;
        std::string before, after;  // around the odd line
    };
    // Each odd line is tried inside [Track Files], in a section before it, and as the last line of
    // an LF file without a final line end.
    const Place places[] = {
        {"in [Track Files]", "[General]\r\nDebug = 0\r\n[Track Files]\r\nf1ct01 = \"circuits\\f1ct01.dat\"\r\n",
         "\r\nf1ct03 = \"circuits\\f1ct03.dat\"\r\n[Misc]\r\nSpa98 = 0\r\n"},
        {"in [General] before [Track Files]", "[General]\r\n",
         "\r\n[Track Files]\r\nf1ct01 = \"circuits\\f1ct01.dat\"\r\nCatchTrackInfos = 0 ; kept\r\n"},
        {"last line without a line end, LF", "[Track Files]\nf1ct01 = \"circuits\\f1ct01.dat\"\n", ""},
    };
    std::vector<std::pair<std::string, std::string>> corpus;  // name, file
    for (const Place& p : places) {
        for (const auto* lines : {&catchLines, &slotLines, &neutralLines}) {
            for (const std::string& line : *lines) {
                // An f1ct key before [Track Files] is GP2Lap's own business (the first one counts there).
                if (lines == &slotLines && p.after.find("[Track Files]") != std::string::npos) continue;
                corpus.emplace_back(std::string(p.name) + ": " + line, p.before + line + p.after);
            }
        }
    }
    // Two odd CatchTrackInfos lines at once, in two sections.
    corpus.emplace_back("two CatchTrackInfos",
                        "[General]\r\nCatchTrackInfos = \"0\"x\r\n[Track Files]\r\n"
                        "CatchTrackInfos=0;x\r\nf1ct01 = \"circuits\\f1ct01.dat\"\r\n"
                        "CatchTrackInfos = 1\r\n");

    // Every file is patched with slots 2 and 16 set, once with CatchTrackInfos and once without.
    for (const bool catchTrackInfos : {true, false}) {
        Gp2LapConfigChange change;
        change.trackFiles[1] = "LFTRACKS\\A.DAT";
        change.trackFiles[15] = "LFTRACKS\\B.DAT";
        change.catchTrackInfos = catchTrackInfos;
        for (const auto& [name, before] : corpus) {
            SCOPED_TRACE(name + (catchTrackInfos ? "" : ", CatchTrackInfos left alone"));
            const std::string once = patchGp2LapConfig(before, change);
            // Patching the result again must give the same bytes.
            EXPECT_EQ(patchGp2LapConfig(once, change), once);

            EXPECT_EQ(gp2LapText(readAsGp2Lap(once, "f1ct02")), "LFTRACKS\\A.DAT") << once;
            EXPECT_EQ(gp2LapText(readAsGp2Lap(once, "f1ct16")), "LFTRACKS\\B.DAT") << once;
            // Slot 1 is not in the change, so GP2Lap must still read its default circuit.
            EXPECT_EQ(gp2LapText(readAsGp2Lap(once, "f1ct01")), "circuits\\f1ct01.dat") << once;
            // The tool's own reader must agree with GP2Lap's reading for the changed slots.
            const std::array<std::string, 16> ours = readGp2LapTrackFiles(once);
            EXPECT_EQ(ours[1], "LFTRACKS\\A.DAT");
            EXPECT_EQ(ours[15], "LFTRACKS\\B.DAT");
            if (catchTrackInfos) {
                const Gp2LapReading reading = readAsGp2Lap(once, "CatchTrackInfos");
                // GP2Lap must read exactly 1 from the first line giving the key.
                EXPECT_EQ(gp2LapNumber(reading), 1u) << once;
                // One line gives the key, and it lies in [Track Files].
                std::size_t lines = 0;
                // find is case-sensitive, so three spellings are searched. A hit counts only when
                // nothing but blanks precede it on its line and the next character after the
                // 15-letter key is not X.
                for (const char* spelling : {"CatchTrackInfos", "catchtrackinfos", "CATCHTRACKINFOS"}) {
                    for (std::size_t at = once.find(spelling); at != std::string::npos;
                         at = once.find(spelling, at + 1)) {
                        const std::size_t lineStart =
                            once.rfind('\n', at) == std::string::npos ? 0 : once.rfind('\n', at) + 1;
                        const std::string lead = once.substr(lineStart, at - lineStart);
                        if (lead.find_first_not_of(" \t") != std::string::npos) continue;  // a comment
                        if (once.compare(at + 15, 1, "X") == 0) continue;                  // another key
                        ++lines;
                        EXPECT_EQ(sectionAt(once, at), "[Track Files]") << once;
                    }
                }
                EXPECT_EQ(lines, 1u) << once;
            } else {
                // When left alone, GP2Lap reads the same raw value before and after.
                EXPECT_EQ(readAsGp2Lap(once, "CatchTrackInfos").raw, readAsGp2Lap(before, "CatchTrackInfos").raw);
            }
        }
    }
}

TEST(Gp2LapConfig, AValueIsReplacedWholeAndACommentStays) {
    struct Case {
        std::string before, after;
    };
    std::array<std::optional<std::string>, 16> slot2{};
    slot2[1] = "LFTRACKS\\A.DAT";
    // A value runs up to a comment or the line end. Junk after a closing quote goes, and a comment
    // keeps its spacing. A comment holding a double quote is dropped along with the value.
    const Case cases[] = {
        {"[Track Files]\r\nCatchTrackInfos = \"0\"x\r\n", "[Track Files]\r\nCatchTrackInfos = 1\r\n"},
        {"[Track Files]\r\nCatchTrackInfos = 0x   ; try catching\r\n",
         "[Track Files]\r\nCatchTrackInfos = 1   ; try catching\r\n"},
        {"[Track Files]\r\nCatchTrackInfos = 0 ; \"quoted\"\r\n", "[Track Files]\r\nCatchTrackInfos = 1\r\n"},
        {"[Track Files]\r\nf1ct02 = \"old.dat\"junk ; note\r\n",
         "[Track Files]\r\nf1ct02 = \"LFTRACKS\\A.DAT\" ; note\r\n"},
        {"[Track Files]\r\nf1ct02 = \"old.dat\" ; \"note\"\r\n", "[Track Files]\r\nf1ct02 = \"LFTRACKS\\A.DAT\"\r\n"},
        {"[Track Files]\r\nf1ct02 = old.dat\r\n", "[Track Files]\r\nf1ct02 = \"LFTRACKS\\A.DAT\"\r\n"},
    };
    for (const Case& c : cases) {
        // The f1ct02 lines with slot 2 changed (CatchTrackInfos is then added), the others alone.
        const bool slotLine = c.before.find("f1ct02") != std::string::npos;
        // The default change has catchTrackInfos on, as the expected outputs show: CatchTrackInfos
        // turns into 1 in the cases without a slot line.
        Gp2LapConfigChange change;
        if (slotLine) change.trackFiles = slot2;
        // Where the key was missing, changing slot 2 appends CatchTrackInfos = 1 at the end of the
        // section.
        EXPECT_EQ(patchGp2LapConfig(c.before, change), c.after + (slotLine ? "CatchTrackInfos = 1\r\n" : ""))
            << c.before;
    }
}

// GP2Lap's own gp2lap.cfg has CatchTrackInfos in [Track Files]: the export
// leaves one key there, also when a user put it into another section.
TEST(Gp2LapExport, CatchTrackInfosEndsAsOneKeyInTrackFiles) {
    const std::string before =
        "[General]\r\nCatchTrackInfos = 0   ; moved by the user\r\nlogDebug = 1\r\n"
        "[Track Files]\r\nf1ct01 = \"circuits\\f1ct01.dat\"\r\nMenuTrackMap = 0\r\n";
    Gp2LapEnv e(before);
    const ExportResult r = e.exportSet(onlySlots({1}));
    ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;
    // The [General] line is removed, and the new key follows the last slot key, before
    // MenuTrackMap.
    const std::string after =
        "[General]\r\nlogDebug = 1\r\n"
        "[Track Files]\r\nf1ct01 = \"LFTRACKS\\INTERLAG.DAT\"\r\nCatchTrackInfos = 1\r\n"
        "MenuTrackMap = 0\r\n";
    EXPECT_EQ(readFile(e.config()), after);

    // The same export again changes no byte.
    const ExportResult again = e.exportSet(onlySlots({1}));
    ASSERT_EQ(again.status, ExportStatus::Exported) << again.message;
    // changedNothing reports that the second export found every byte already right.
    EXPECT_TRUE(again.changedNothing);
    EXPECT_EQ(readFile(e.config()), after);

    // Left alone when asked to.
    Gp2LapEnv keep(before);
    ASSERT_EQ(keep.exportSet(onlySlots({1}), false).status, ExportStatus::Exported);
    // With the request off, the [General] line stays and no key is added.
    EXPECT_EQ(readFile(keep.config()),
              "[General]\r\nCatchTrackInfos = 0   ; moved by the user\r\nlogDebug = 1\r\n"
              "[Track Files]\r\nf1ct01 = \"LFTRACKS\\INTERLAG.DAT\"\r\nMenuTrackMap = 0\r\n");
}

TEST(Gp2LapExport, TheFuzzedLineIsWrittenOnceAndThenLeftAlone) {
    // A quoted value with junk after it, which strtoul reads as 0 because it starts at the quote.
    Gp2LapEnv e("[Track Files]\r\nf1ct01 = \"circuits\\f1ct01.dat\"\r\nCatchTrackInfos = \"0\"x\r\n");
    ASSERT_EQ(e.exportSet(onlySlots({1})).status, ExportStatus::Exported);
    const std::string once = readFile(e.config());
    // The junk line is replaced whole by a plain 1, so the next export finds nothing to change.
    EXPECT_EQ(once, "[Track Files]\r\nf1ct01 = \"LFTRACKS\\INTERLAG.DAT\"\r\nCatchTrackInfos = 1\r\n");
    const ExportResult again = e.exportSet(onlySlots({1}));
    EXPECT_TRUE(again.changedNothing) << again.message;
    EXPECT_EQ(readFile(e.config()), once);
}

// A gp2lap.cfg far beyond any real one is refused as damaged, before it is
// read whole: by the export (nothing written) and by the import (a warning;
// the slots name GP2's own circuit files).
TEST(Gp2LapConfigFile, AFileOrLineFarBeyondARealOneIsRefusedAsDamaged) {
    struct Case {
        const char* name;
        std::string text;
        std::string why;
    };
    // Over ten MB, above the 262144-byte limit the message names.
    const std::string tenMegabytes = "[Track Files]\r\nf1ct01 = \"" + std::string(10 * 1024 * 1024, 'x') + "\"\r\n";
    const std::string longLine = "[Track Files]\r\nf1ct01 = \"circuits\\f1ct01.dat\"\r\n; " + std::string(200000, '-') +
                                 "\r\nf1ct02 = \"circuits\\f1ct02.dat\"\r\n";
    const Case cases[] = {
        {"one 10 MB value", tenMegabytes,
         "is damaged: it has " + std::to_string(tenMegabytes.size()) +
             " bytes, and a gp2lap.cfg has at most 262144 (GP2Lap's own has some 4 KB)."},
        {"a line of 200002 characters", longLine,
         "is damaged: line 3 has 200002 characters, and a line of gp2lap.cfg has at most 1024 (GP2Lap reads 254)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gp2LapEnv e(c.text);
        const std::string expected = e.config().string() + " " + c.why;
        try {
            // Reading the file directly must throw an Error whose description is the path, a blank
            // and the reason.
            readGp2LapConfigFile(e.config());
            ADD_FAILURE() << "no error";
        } catch (const Error& err) {
            EXPECT_EQ(err.description(), expected);
        }

        const auto before = snapshot(e.fx.folder());
        const ExportResult r = e.exportSet(allSlots());
        EXPECT_EQ(r.status, ExportStatus::CheckFailed);
        // The export refuses with the same text after its prefix, and the snapshot shows nothing
        // was written.
        EXPECT_EQ(r.message, "Nothing was exported to GP2:\r\n" + expected);
        EXPECT_EQ(snapshot(e.fx.folder()), before);

        SeasonDocument imported;
        imported.WorkingCopy = e.ctx.appFolder / "File" / "lf2000.lda";
        writeFile(imported.WorkingCopy, seasonWorkingCopyText());
        ImportOptions o = ImportOptions::none();
        o.trackNames = true;
        const ImportResult back = ImportGP2(e.ctx, imported, o);
        ASSERT_EQ(back.status, ImportStatus::Done);
        // The import turns the same text, minus its final full stop, into one warning and falls
        // back to GP2's own circuits.
        EXPECT_EQ(back.warnings, std::vector<std::string>{expected.substr(0, expected.size() - 1) +
                                                          ": the track files it names were not taken; the slots name "
                                                          "GP2's own circuit files."});
        EXPECT_EQ(readProfileString("Track 1", "TPath", imported.WorkingCopy), e.fx.install.circuits[0].string());
    }
}

// What gp2lap.cfg names is taken by an import only when it is a GP2 track
// inside the GP2 folder; everything else is named in a warning and the slot
// names GP2's own circuit file (as GP2Lap loads for a value it cannot use).
TEST(Gp2LapImport, AFileOutsideTheFolderOrNoTrackIsNamedAndNotTaken) {
    Gp2LapEnv e(std::nullopt);
    const fs::path gp2 = e.fx.folder();
    // A file outside the GP2 folder, reached through ".." in slot 1 and through a symbolic link in
    // slot 6.
    writeFile(e.dir / "outside" / "secret.dat", "secret");
    writeFile(gp2 / "LFTRACKS" / "GOOD.DAT", "a track");
    writeFile(gp2 / "LFTRACKS" / "ABCDEFGHI.DAT", "a track under a long name");
    writeFile(gp2 / "LFTRACKS" / "README.DAT", "no track");
    fs::create_symlink(e.dir / "outside" / "secret.dat", gp2 / "LFTRACKS" / "LINK.DAT");
    // A FIFO in LFTRACKS for slot 7, refused because it is not a regular file.
    ASSERT_EQ(mkfifo((gp2 / "LFTRACKS" / "PIPE.DAT").c_str(), 0644), 0);
    // Slot 9 differs from the real name only in letter case, slot 11 passes through ".." but stays
    // inside, and slot 12 onward has no key.
    writeFile(gp2 / "gp2lap.cfg",
              "[Track Files]\r\n"
              "f1ct01 = \"..\\..\\outside\\secret.dat\"\r\n"
              "f1ct02 = \"/etc/passwd\"\r\n"
              "f1ct03 = \"LFTRACKS\\GONE.DAT\"\r\n"
              "f1ct04 = \"LFTRACKS\\ABCDEFGHI.DAT\"\r\n"
              "f1ct05 = \"LFTRACKS\\README.DAT\"\r\n"
              "f1ct06 = \"LFTRACKS\\LINK.DAT\"\r\n"
              "f1ct07 = \"LFTRACKS\\PIPE.DAT\"\r\n"
              "f1ct08 = LFTRACKS\\GOOD.DAT\r\n"
              "f1ct09 = \"lftracks\\good.dat\"\r\n"
              "f1ct10 = \"C:\\GP2\\LFTRACKS\\GOOD.DAT\"\r\n"
              "f1ct11 = \"LFTRACKS\\..\\LFTRACKS\\GOOD.DAT\"\r\n");
    SeasonDocument imported;
    imported.WorkingCopy = e.ctx.appFolder / "File" / "lf2000.lda";
    writeFile(imported.WorkingCopy, seasonWorkingCopyText());
    ImportOptions o = ImportOptions::none();
    o.trackNames = true;
    // A file counts as a track when its bytes start with "a track", so README.DAT fails.
    o.isTrackFile = [](const fs::path& p) { return readFile(p).find("a track") == 0; };

    const ImportResult r = ImportGP2(e.ctx, imported, o);

    ASSERT_EQ(r.status, ImportStatus::Done);
    const std::string own = "the slot names GP2's own circuit file.";
    // Slots 9 and 11 give no warning. Slot 4 is warned about but still taken.
    EXPECT_EQ(
        r.warnings,
        (std::vector<std::string>{
            "Track 1: gp2lap.cfg names ..\\..\\outside\\secret.dat, which lies outside the GP2 folder: it was "
            "not taken; " +
                own,
            "Track 2: gp2lap.cfg names /etc/passwd, a path from a drive or root where GP2Lap takes one from "
            "the GP2 folder: it was not taken; " +
                own,
            "Track 3: gp2lap.cfg names LFTRACKS\\GONE.DAT, which was not found in the GP2 folder: " + own,
            "Track 4: gp2lap.cfg names LFTRACKS\\ABCDEFGHI.DAT, a name GP2Lap cannot open under DOS (not 8.3): "
            "the slot takes the track all the same; an export as a GP2Lap track set names it under an 8.3 name.",
            "Track 5: gp2lap.cfg names LFTRACKS\\README.DAT, which is not a GP2 track file: it was not taken; " + own,
            "Track 6: gp2lap.cfg names LFTRACKS\\LINK.DAT, which lies outside the GP2 folder: it was not taken; " + own,
            "Track 7: gp2lap.cfg names LFTRACKS\\PIPE.DAT, which is a FIFO (named pipe), not a file: it was not "
            "taken; " +
                own,
            "Track 8: gp2lap.cfg gives LFTRACKS\\GOOD.DAT without double quotes, so GP2Lap does not read it: " + own,
            "Track 10: gp2lap.cfg names C:\\GP2\\LFTRACKS\\GOOD.DAT, a path from a drive or root where GP2Lap "
            "takes one from the GP2 folder: it was not taken; " +
                own,
        }));
    auto tpath = [&](int n) { return readProfileString("Track " + std::to_string(n), "TPath", imported.WorkingCopy); };
    // Refused slots and slot 12, which has no key, name the fixture's circuit files.
    for (int n : {1, 2, 3, 5, 6, 7, 8, 10, 12})
        EXPECT_EQ(tpath(n), e.fx.install.circuits[static_cast<std::size_t>(n - 1)].string()) << n;
    EXPECT_EQ(tpath(4), (gp2 / "LFTRACKS" / "ABCDEFGHI.DAT").string());
    // Letter case and ".." are resolved against the folder, giving the real GOOD.DAT path.
    EXPECT_EQ(tpath(9), (gp2 / "LFTRACKS" / "GOOD.DAT").string());
    EXPECT_EQ(tpath(11), (gp2 / "LFTRACKS" / "GOOD.DAT").string());
}

}  // namespace
}  // namespace lapforge::test
