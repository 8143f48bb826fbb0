#include "gp2/gp2_export.h"
#include "gp2/gp2_import.h"
#include "gp2/gp2lap_config.h"
#include "gp2/gp2lap_export.h"

#include "gp2export_harness.h"
#include "season/profile.h"
#include "season/restore_point.h"
#include "support/failing_file_layer.h"
#include "support/gp2_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Every file and folder below `folder`, files with their bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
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
const char* const kNames[16] = {"Interlagos", "Autodromo Hermanos Rodriguez", "Monza", "Monza",
                                "S\xC3\xA3o Paulo 99", "", "Spa", "Magny-Cours",
                                "Silverstone", "Hockenheim", "Hungaroring", "Spa",
                                "Monza", "Estoril", "Jerez", "Suzuka"};

struct Gp2LapEnv : ExportHarness {
    Gp2Fixture fx;
    SeasonDocument doc;
    fs::path tracks = dir / "My Tracks";

    explicit Gp2LapEnv(const std::optional<std::string>& config = kConfig) {
        fx = makeGp2Fixture(dir / "GP2", 1);
        ctx.gp2Folder = fx.folder();
        writeFile(fx.folder() / "GP2LAP.EXE", "MZ gp2lap stand-in");
        if (config) writeFile(fx.folder() / "Gp2Lap.Cfg", *config);
        fs::create_directories(tracks);
        doc.WorkingCopy = ctx.appFolder / "File" / "lf1442.lda";
        std::string season = "#LF14\r\n";
        for (int n = 1; n <= 16; ++n) {
            writeFile(trackFile(n), trackBytes(n));
            season += "[Track " + std::to_string(n) + "]\r\nTPath=" + trackFile(n).string() + "\r\nName=" +
                      kNames[n - 1] + "\r\n";
        }
        writeFile(doc.WorkingCopy, season);
    }

    fs::path trackFile(int n) const { return tracks / ("Track number " + two(n) + ".dat"); }
    // Slots 3 and 13 hold the same track.
    std::string trackBytes(int n) const {
        return "track file " + std::to_string(n == 13 ? 3 : n) + std::string("\0\x01\xFF", 3);
    }
    void setTrack(int n, const fs::path& file) {
        writeProfileString("Track " + std::to_string(n), "TPath", file.string(), doc.WorkingCopy);
    }
    fs::path config() const { return fx.folder() / "Gp2Lap.Cfg"; }

    ExportResult exportSet(const std::array<bool, 16>& slots, bool catchTrackInfos = true) {
        ExportOptions o;
        o.chkTrack = slots;
        o.chkTrackName = o.chkLap = o.chkTrackLength = false;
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
        std::size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(pos, end - pos);
        pos = end;
        std::string lower;
        for (char c : line) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.rfind("[", 0) == 0) inSection = lower.rfind("[track files]", 0) == 0;
        bool changed = false;
        if (inSection) {
            for (int n = 1; n <= 16; ++n) {
                if (slots[static_cast<std::size_t>(n - 1)] && lower.rfind("f1ct" + two(n), 0) == 0) changed = true;
            }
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
    for (const auto& entry : fs::directory_iterator(e.fx.folder() / "LFTRACKS")) names.insert(entry.path().filename());
    EXPECT_EQ(names.size(), 15u);
    EXPECT_TRUE(r.notes.empty());
    EXPECT_TRUE(StartsThroughGp2Lap(e.reg));
}

TEST(Gp2LapExport, EveryCaseNamesTheTracksAndLeavesTheRestAsItWas) {
    struct Case {
        const char* name;
        std::optional<std::string> config;
        std::array<bool, 16> slots;
        bool catchTrackInfos;
        std::function<void(Gp2LapEnv&)> prepare;
        std::vector<std::string> copies;  // the names LFTRACKS gets
        // The file without the changed keys, when it differs from the one before.
        std::optional<std::string> rest = std::nullopt;
    };
    const Case cases[] = {
        {"every slot", kConfig, allSlots(), true, nullptr,
         {"AUTODROM.DAT", "ESTORIL.DAT", "HOCKENHE.DAT", "HUNGAROR.DAT", "INTERLAG.DAT", "JEREZ.DAT", "MAGNYCOU.DAT",
          "MONZA.DAT", "MONZA1.DAT", "SILVERST.DAT", "SOPAULO9.DAT", "SPA.DAT", "SPA1.DAT", "SUZUKA.DAT",
          "TRACKNUM.DAT"}},
        {"slots 2 and 5, CatchTrackInfos left alone", kConfig, onlySlots({2, 5}), false, nullptr,
         {"AUTODROM.DAT", "SOPAULO9.DAT"}},
        {"LF line ends, no line end at the end, no CatchTrackInfos",
         std::string("[Track Files]\nf1ct01 = \"circuits\\f1ct01.dat\"\nf1ct02 = \"circuits\\f1ct02.dat\""),
         onlySlots({1, 3}), true, nullptr, {"INTERLAG.DAT", "MONZA.DAT"},
         // The last line gets its line end before the new ones.
         "[Track Files]\nf1ct02 = \"circuits\\f1ct02.dat\"\n"},
        {"no [Track Files] section", std::string("[Misc]\r\nSplitsInRace = 1\r\n"), onlySlots({7}), true, nullptr,
         {"SPA.DAT"}, "[Misc]\r\nSplitsInRace = 1\r\n[Track Files]\r\n"},
        {"tracks inside GP2: 8.3 ones named where they lie, a long name copied", kConfig, onlySlots({1, 2, 3}), true,
         [](Gp2LapEnv& e) {
             const fs::path inside = e.fx.folder() / "Circuits" / "brazil99.dat";
             writeFile(inside, e.trackBytes(1));
             e.setTrack(1, inside);
             e.setTrack(2, e.fx.install.circuits[1]);
             const fs::path longName = e.fx.folder() / "Custom tracks" / "mexico.dat";
             writeFile(longName, e.trackBytes(3));
             e.setTrack(3, longName);
         },
         {"MONZA.DAT"}},
        {"copies already in LFTRACKS: the same bytes reused, other bytes under a new name", kConfig,
         onlySlots({3, 7}), true,
         [](Gp2LapEnv& e) {
             writeFile(e.fx.folder() / "LFTRACKS" / "monza.dat", e.trackBytes(3));
             writeFile(e.fx.folder() / "LFTRACKS" / "SPA.DAT", "another Spa");
         },
         {"SPA.DAT", "SPA1.DAT", "monza.dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gp2LapEnv e(c.config);
        if (c.prepare) c.prepare(e);
        const auto before = snapshot(e.fx.folder());
        const std::string configBefore = c.config ? *c.config : "";

        const ExportResult r = e.exportSet(c.slots, c.catchTrackInfos);
        ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;

        // GP2's own files are as they were.
        for (const fs::path& circuit : e.fx.install.circuits)
            EXPECT_EQ(readFile(circuit), before.at(fs::relative(circuit, e.fx.folder()).string()));
        EXPECT_EQ(readAllBytes(e.fx.install.exe), e.fx.exeBytes);

        // Each ticked slot names a file whose bytes are its track's.
        const std::string config = readFile(e.config());
        const std::array<std::string, 16> values = readGp2LapTrackFiles(config);
        const auto paths = Gp2LapTrackPaths(e.fx.folder());
        for (int n = 1; n <= 16; ++n) {
            const auto i = static_cast<std::size_t>(n - 1);
            if (!c.slots[i]) continue;
            ASSERT_TRUE(paths[i].has_value()) << "slot " << n << ": " << values[i];
            const std::string source = readProfileString("Track " + std::to_string(n), "TPath", e.doc.WorkingCopy);
            EXPECT_EQ(readFile(*paths[i]), readFile(source)) << "slot " << n;
            EXPECT_TRUE(std::regex_match(values[i], std::regex(R"(([A-Z0-9_-]{1,8}(\.[A-Z0-9]{1,3})?\\)*)"
                                                               R"([A-Z0-9_-]{1,8}\.[A-Z0-9]{1,3})")))
                << values[i];
        }
        if (c.config) {
            EXPECT_EQ(withoutChangedKeys(config, c.slots, c.catchTrackInfos),
                      c.rest ? *c.rest : withoutChangedKeys(configBefore, c.slots, c.catchTrackInfos));
        }
        EXPECT_EQ(config.find("CATCHTRACKINFOS = 0") != std::string::npos,
                  !c.catchTrackInfos && configBefore.find("CATCHTRACKINFOS = 0") != std::string::npos);

        std::vector<std::string> copies;
        for (const auto& entry : fs::directory_iterator(e.fx.folder() / "LFTRACKS"))
            copies.push_back(entry.path().filename());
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
        const auto before = snapshot(e.fx.folder());
        FailingFileLayer layer(failing);
        e.ctx.fileLayer = &layer;
        const ExportResult r = e.exportSet(allSlots());
        EXPECT_EQ(r.status, ExportStatus::WriteFailed);
        EXPECT_EQ(r.message.substr(r.message.size() - 23), "GP2 was left as it was.");
        EXPECT_EQ(snapshot(e.fx.folder()), before);
        EXPECT_FALSE(StartsThroughGp2Lap(e.reg));
    }
}

TEST(Gp2LapExport, WithoutGp2LapNothingIsWritten) {
    Gp2LapEnv e;
    fs::remove(e.fx.folder() / "GP2LAP.EXE");
    const auto before = snapshot(e.fx.folder());
    const ExportResult r = e.exportSet(allSlots());
    EXPECT_EQ(r.status, ExportStatus::CheckFailed);
    EXPECT_EQ(r.message, "Nothing was exported to GP2:\r\nGP2Lap is not installed: gp2lap.exe was not found in " +
                             e.fx.folder().string() + ".");
    ASSERT_EQ(e.prompter.messages.size(), 1u);
    EXPECT_EQ(e.prompter.messages[0].text, r.message);
    EXPECT_EQ(snapshot(e.fx.folder()), before);
    EXPECT_TRUE(ListRestorePoints(e.ctx).empty());
}

TEST(Gp2LapExport, WithoutGp2LapCfgANewOneHoldsOnlyTheTrackFiles) {
    Gp2LapEnv e(std::nullopt);
    const ExportResult r = e.exportSet(onlySlots({1, 16}));
    ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;
    std::string expected = "[Track Files]\r\nf1ct01 = \"LFTRACKS\\INTERLAG.DAT\"\r\n";
    for (int n = 2; n <= 15; ++n) expected += "f1ct" + two(n) + " = \"circuits\\f1ct" + two(n) + ".dat\"\r\n";
    expected += "f1ct16 = \"LFTRACKS\\SUZUKA.DAT\"\r\nCatchTrackInfos = 1\r\n";
    EXPECT_EQ(readFile(e.fx.folder() / "gp2lap.cfg"), expected);
    EXPECT_EQ(r.notes, std::vector<std::string>{"There was no gp2lap.cfg in " + e.fx.folder().string() +
                                                ": a new one was written, holding only the section [Track Files]."});
    // The restore removes it again.
    ASSERT_TRUE(RestoreFromPoint(e.ctx, r.restorePoint, false).restored);
    EXPECT_FALSE(fs::exists(e.fx.folder() / "gp2lap.cfg"));
    EXPECT_FALSE(fs::exists(e.fx.folder() / "LFTRACKS"));
}

TEST(Gp2LapExport, TheStartSettingIsTurnedOnOnlyByTheFirstExport) {
    Gp2LapEnv e;
    EXPECT_EQ(GameProgram(e.fx.folder(), e.reg), e.fx.install.exe);
    ASSERT_EQ(e.exportSet(onlySlots({1})).status, ExportStatus::Exported);
    EXPECT_TRUE(StartsThroughGp2Lap(e.reg));
    EXPECT_EQ(GameProgram(e.fx.folder(), e.reg), e.fx.folder() / "GP2LAP.EXE");
    SaveStartThroughGp2Lap(e.reg, false);
    ASSERT_EQ(e.exportSet(onlySlots({2})).status, ExportStatus::Exported);
    EXPECT_FALSE(StartsThroughGp2Lap(e.reg));
    EXPECT_EQ(GameProgram(e.fx.folder(), e.reg), e.fx.install.exe);
}

TEST(Gp2LapExport, ImportTakesTheTrackFilesGp2LapCfgNames) {
    Gp2LapEnv e;
    ASSERT_EQ(e.exportSet(onlySlots({1, 2})).status, ExportStatus::Exported);
    SeasonDocument imported;
    imported.WorkingCopy = e.ctx.appFolder / "File" / "lf2000.lda";
    writeFile(imported.WorkingCopy, seasonWorkingCopyText());
    ImportOptions o = ImportOptions::none();
    o.chkTrackName = true;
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
    const Case cases[] = {
        {"empty value, value with a comment right after", "[track files]\r\nf1ct02 =\r\nF1ct02=;x\r\n", slot2, false,
         "[track files]\r\nf1ct02 = \"LFTRACKS\\A.DAT\"\r\nF1ct02= \"LFTRACKS\\A.DAT\";x\r\n"},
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
        EXPECT_EQ(patchGp2LapConfig(c.before, change), c.after) << c.name;
    }
}

}  // namespace
}  // namespace lapforge::test
