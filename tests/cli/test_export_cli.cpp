// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/synthetic_install.h"
#include "gp2/short_temp_dir.h"
#include "platform/dos_path.h"
#include "platform/folder_lock.h"
#include "platform/ini_file.h"
#include "support/gp2_fixture.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <chrono>
#include <functional>
#include <map>
#include <regex>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

// laps() reads one byte per slot starting at this offset in gp2.exe, so slot n's lap count is at
// kLaps1 + n - 1.
constexpr std::uint64_t kLaps1 = 1951848;  // release 1

// Maps each regular file below folder, by its path relative to folder, to its bytes. Comparing two
// snapshots shows whether any file inside the GP2 folder was written, added or removed; folders
// alone are not recorded.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = readFile(e.path());
    }
    return files;
}

// Each test gets a synthetic GP2 installation and a new season whose 16 slots name their own small
// track files. A file named lfcheck.exe is placed in the application's GP2Utils folder.
class ExportCli : public ::testing::Test {
protected:
    ShortTempDir dir;
    fs::path app = dir / "app";
    fs::path season = dir / "s.lfs";
    SyntheticInstall gp2;

    void SetUp() override {
        gp2 = buildSyntheticInstall(dir / "GP2");
        breakChecksum(gp2.gameState);  // f1gstate.sav goes to lfcheck.exe
        // The season is made by the CLI itself; its slots are then edited directly in the INI
        // file.
        ProcessResult r = cli({"season", "new", season.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        fs::create_directories(app / "GP2Utils");
        writeFile(app / "GP2Utils" / "lfcheck.exe", "MZ lfcheck");
        // Slot n gets tracks/tn.dat and Laps 20 + n, so slot 1 has 21 laps and slot 16 has 36.
        for (int n = 1; n <= 16; ++n) {
            fs::path track = dir / "tracks" / ("t" + std::to_string(n) + ".dat");
            writeFile(track, trackBytes(n));
            set(n, "TPath", track.string());
            set(n, "Laps", std::to_string(20 + n));
        }
    }
    // A small file that the track reader takes for a GP2 track: it ends with
    // a jam list ("...jam", a separator and the four checksum bytes).
    static std::string trackBytes(int n) {
        // The explicit length 5 keeps the leading NUL byte, which a plain string literal would end
        // on.
        return "track " + std::to_string(n) + " gamejams\\t.jam" + std::string("\0\x01\x02\x03\x04", 5);
    }
    void set(int slot, const std::string& key, const std::string& value) {
        // Writes one key of the slot's section, "Track n", straight into the season file.
        writeProfileString("Track " + std::to_string(slot), key, value, season);
    }
    ProcessResult cli(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--app-folder", app.string(), "--gp2", (dir / "GP2").string()});
        // LAPFORGE_REGISTRY keeps the settings store inside the test's folder.
        return runCli(args, {{"LAPFORGE_REGISTRY", (dir / "registry").string()}});
    }
    // Slots count from 1 and the circuits vector from 0.
    std::string circuit(int n) const { return readFile(gp2.circuits[static_cast<std::size_t>(n - 1)]); }
    unsigned laps(int n) const {
        // The byte is read as unsigned char so lap counts above 127 do not come out negative.
        return static_cast<unsigned char>(readFile(gp2.exe)[kLaps1 + static_cast<std::uint64_t>(n - 1)]);
    }
};

// With --slots 1,3 and no kind option, the laps and circuit files of slots 1 and 3 are written,
// and slot 2 keeps its installed values.
TEST_F(ExportCli, DefaultKindsOnTheChosenSlots) {
    const unsigned installedLaps2 = laps(2);
    const std::string installedCircuit2 = circuit(2);

    ProcessResult r = cli({"export", season.string(), "--slots", "1,3"});

    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(laps(1), 21u);
    EXPECT_EQ(laps(3), 23u);
    EXPECT_EQ(laps(2), installedLaps2);
    EXPECT_EQ(circuit(1), trackBytes(1));
    EXPECT_EQ(circuit(3), trackBytes(3));
    EXPECT_EQ(circuit(2), installedCircuit2);
    // Nothing needs lfcheck.exe: it is not copied.
    const std::string wrote = "wrote " + gp2.exe.string() + "\nwrote " + gp2.circuits[0].string() + "\nwrote " +
                              gp2.circuits[2].string() + "\n";
    // stdout lists gp2.exe first, then the circuits in slot order, then the restore point made for
    // this export, named by date and time.
    EXPECT_EQ(r.out.substr(0, wrote.size()), wrote);
    EXPECT_TRUE(std::regex_match(r.out.substr(wrote.size()),
                                 std::regex("restore point \\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\n")))
        << r.out;
    // When no checksum repair is needed, no batch is written.
    EXPECT_FALSE(fs::exists(app / "Bat" / "Export.bat"));
}

// A lap time (RTime) changes f1gstate.sav, whose repair needs lfcheck.exe. With --no-run the batch
// is written but not started, and stdout says so.
TEST_F(ExportCli, LapTimesWriteTheChecksumBatchWithoutStartingIt) {
    set(1, "RTime", "1:23.456");
    ProcessResult r = cli({"export", season.string(), "--times", "--no-run"});

    ASSERT_EQ(r.status, 0) << r.err;
    // The GP2 folder is drive C: of its own, the Bat folder D:.
    EXPECT_EQ(readFile(app / "Bat" / "Export.bat"),
              "@echo off\r\ncd C:\\\r\nC:\r\nlfcheck f1gstate.sav\r\ncls\r\n"
              "echo You can close this window now.\r\n");
    // The two folders are listed one per line, in the order of their drive letters.
    EXPECT_EQ(readFile(app / "Bat" / "Export.drives"), gp2.folder.string() + "\n" + (app / "Bat").string() + "\n");
    EXPECT_NE(r.out.find("not started: " + (app / "Bat" / "Export.bat").string() + "\n"), std::string::npos) << r.out;
    // --times alone leaves the lap counts at the synthetic installation's values.
    EXPECT_EQ(laps(1), static_cast<unsigned>(syntheticValues().laps[0]));  // laps not among the kinds
}

// Without lfcheck.exe, an export that changes f1gstate.sav stops with a question only --yes
// answers, and the GP2 folder stays unchanged. With --yes the file is written and a warning says
// its checksum was not repaired. No batch is written then, since there is nothing to run.
TEST_F(ExportCli, AMissingUtilityNeedsYes) {
    fs::remove(app / "GP2Utils" / "lfcheck.exe");
    writeProfileString("Misc", "Quick", "77", season);
    auto before = snapshot(gp2.folder);

    ProcessResult r = cli({"export", season.string(), "--settings", "--no-run"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("lfcheck.exe was not found in"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(": use --yes"), std::string::npos) << r.err;
    EXPECT_TRUE(snapshot(gp2.folder) == before);

    r = cli({"export", season.string(), "--settings", "--no-run", "--yes"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.err,
        "lapforge-cli: warning: f1gstate.sav was changed, but its checksum was not repaired: lfcheck.exe is missing.\n");
    // The season's Quick value 77 is found at this byte of f1gstate.sav.
    EXPECT_EQ(readFile(gp2.gameState)[647], 77);
    EXPECT_FALSE(fs::exists(app / "Bat" / "Export.bat"));
}

// The checks run before any write. One missing track file fails the whole export with status 1,
// nothing on stdout and the GP2 folder untouched. The message joins its first two lines with CRLF.
TEST_F(ExportCli, AFailedCheckWritesNothing) {
    fs::remove(dir / "tracks" / "t5.dat");
    auto before = snapshot(gp2.folder);

    ProcessResult r = cli({"export", season.string(), "--all", "--no-run"});

    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Nothing was exported to GP2:\r\nlapforge-cli: Track 5: the track file " +
                         (dir / "tracks" / "t5.dat").string() + " was not found.\n"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(snapshot(gp2.folder) == before);
    EXPECT_EQ(r.out, "");
}

// A FIFO, a folder, a link loop or a link to a device where GP2 has gp2.exe
// or f1gstate.sav: the export names it, exits 1 and writes nothing.
TEST_F(ExportCli, AGP2FileThatIsNoRegularFileIsNamedAndNothingIsWritten) {
    // Each kind builds a different non-file entry at a path; words is how the error names that
    // entry.
    const struct {
        const char* kind;
        std::function<void(const fs::path&)> make;
        const char* words;
    } kinds[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "a FIFO (named pipe)"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder"},
        {"link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
         "a link loop (its symbolic links lead in a circle)"},
        {"link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, "a link to a device"},
    };
    // Every entry as it is, links not followed (a link loop cannot be followed).
    auto entries = [&] {
        std::map<std::string, std::string> out;
        for (auto it = fs::recursive_directory_iterator(gp2.folder); it != fs::recursive_directory_iterator(); ++it) {
            const fs::file_status st = it->symlink_status();
            // Regular files are kept by content, and links and other entries by a marker, so a
            // replaced or added entry changes the map.
            out[it->path().lexically_relative(gp2.folder).string()] = fs::is_regular_file(st) ? readFile(it->path())
                                                                      : fs::is_symlink(st)    ? "<link>"
                                                                                              : "<other>";
        }
        return out;
    };
    // gp2.exe and f1gstate.sav are tried in turn. Each is replaced by every kind, then written
    // back from its saved bytes before the next target.
    for (const fs::path& target : {gp2.gameState, gp2.exe}) {
        const std::string bytes = readFile(target);
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(k.kind) + " at " + target.filename().string());
            // The real file is removed first so the kind can be made at its path. remove_all at
            // the end also clears a folder.
            fs::remove(target);
            k.make(target);
            const auto before = entries();

            ProcessResult r = cli({"export", season.string(), "--all", "--no-run"});

            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "lapforge-cli: Nothing was exported to GP2:\r\nlapforge-cli: " + target.string() + " is " +
                                 k.words + ", not a file.\n");
            EXPECT_EQ(r.out, "");
            // The walk before and after is the same, so the export added, changed or removed
            // nothing and made no batch.
            EXPECT_TRUE(entries() == before);
            EXPECT_FALSE(fs::exists(app / "Bat" / "Export.bat"));
            fs::remove_all(target);
        }
        writeFile(target, bytes);
    }
}

// t2.dat is not a track, so the export asks whether to copy it, and only --copy-non-track answers
// that. Both runs below end in status 1 with the GP2 folder unchanged. With the option the file is
// copied and named in a warning.
TEST_F(ExportCli, AFileThatIsNoTrackIsCopiedOnlyWithItsOwnOptionAndIsNamed) {
    const fs::path t2 = dir / "tracks" / "t2.dat";
    writeFile(t2, "30 KB of anything but a track");
    auto before = snapshot(gp2.folder);

    // --yes answers only the question about the utilities.
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, std::vector<std::string>{"--yes"}}) {
        std::vector<std::string> args = {"export", season.string(), "--no-run"};
        args.insert(args.end(), extra.begin(), extra.end());
        ProcessResult r = cli(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "lapforge-cli: cannot answer the question \"Track 2: " + t2.string() +
                             " is not a GP2 track file. Copy it into GP2 all the same?\" here: use --copy-non-track\n");
        EXPECT_TRUE(snapshot(gp2.folder) == before);
    }

    ProcessResult r = cli({"export", season.string(), "--no-run", "--copy-non-track"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(circuit(2), "30 KB of anything but a track");
    EXPECT_EQ(r.err, "lapforge-cli: warning: Track 2: " + t2.string() +
                         " is not a GP2 track file; it was copied over " + gp2.circuits[1].string() + " as asked.\n");
}

// Two processes: this test stands for a window that is writing into GP2.
TEST_F(ExportCli, ASecondWriterIsTurnedAwayWhileAnotherWritesIntoTheGP2Folder) {
    auto before = snapshot(gp2.folder);
    {
        // This test process takes the lock with no wait and holds it until the block ends. Both
        // export and restore are turned away while it is held.
        const FolderLock window = FolderLock::take(gp2.folder, dir / "window app", std::chrono::milliseconds(0));
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"export", season.string(), "--no-run"}, std::vector<std::string>{"restore"}}) {
            ProcessResult r = cli(args);
            EXPECT_EQ(r.status, 1) << args[0];
            EXPECT_NE(r.err.find("Nothing was written: another Lapforge is writing into this GP2 folder (" +
                                 gp2.folder.string() + ")."),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(r.out, "") << args[0];
            EXPECT_TRUE(snapshot(gp2.folder) == before) << args[0];
        }
    }
    // Once the lock is released at the end of the block, the same export succeeds.
    ProcessResult r = cli({"export", season.string(), "--no-run"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// After an export, restore --list shows the point with its label and each file it covers.
// lfcheck.exe, which the export copied into the GP2 folder, is marked (new).
TEST_F(ExportCli, RestorePutsBackWhatTheExportChanged) {
    auto before = snapshot(gp2.folder);
    ProcessResult r = cli({"export", season.string(), "--all", "--no-run", "--yes"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(snapshot(gp2.folder) == before);

    ProcessResult list = cli({"restore", "--list"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(std::regex_search(list.out, std::regex("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d  Export to GP2\n")))
        << list.out;
    EXPECT_NE(list.out.find("\n    " + gp2.exe.string() + "\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\n    " + (gp2.folder / "lfcheck.exe").string() + "  (new)\n"), std::string::npos);

    // Something else changes a circuit: restore names it and needs --force.
    writeFile(gp2.circuits[4], "edited since");
    ProcessResult refused = cli({"restore"});
    EXPECT_EQ(refused.status, 1);
    // The refusal lists the changed file and names --force, and the file is left as edited.
    EXPECT_NE(refused.err.find("\nlapforge-cli:   " + gp2.circuits[4].string() +
                               "\nlapforge-cli: Put them back all the same with --force."),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(readFile(gp2.circuits[4]), "edited since");

    ProcessResult forced = cli({"restore", "--force"});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.out.find("as they were before \"Export to GP2\""), std::string::npos) << forced.out;
    // With --force every file, the edited circuit included, is back as before the export, and the
    // new lfcheck.exe is gone.
    EXPECT_TRUE(snapshot(gp2.folder) == before);
}

// A repeat export finds GP2 already holding its bytes. It changes nothing and makes no second
// restore point.
TEST_F(ExportCli, ASecondExportOfTheSameSeasonChangesNothingAndSaysSo) {
    ProcessResult r = cli({"export", season.string(), "--all", "--no-run", "--yes"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto exported = snapshot(gp2.folder);

    r = cli({"export", season.string(), "--all", "--no-run", "--yes"});

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Nothing was changed: GP2 already holds what this export writes.\n");
    EXPECT_TRUE(snapshot(gp2.folder) == exported);
    std::size_t points = 0;
    // Counts restore points: every entry of Restore except Contents.
    for (const auto& e : fs::directory_iterator(app / "Restore")) points += e.path().filename() != "Contents";
    EXPECT_EQ(points, 1u);
}

// A file holding only whitespace counts as empty, just like a zero-length one.
TEST_F(ExportCli, AnEmptySeasonFileIsNotExported) {
    const auto before = snapshot(gp2.folder);
    for (const char* bytes : {"", " \r\n"}) {
        writeFile(season, bytes);
        ProcessResult r = cli({"export", season.string(), "--all", "--no-run", "--yes"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err,
                  "lapforge-cli: " + season.string() + " is empty: it holds no season. Nothing was exported to GP2.\n");
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(snapshot(gp2.folder) == before);
    }
}

TEST_F(ExportCli, AnExportStoppedPartWayIsPutBackByTheNextExportOrByRestoreWithoutForce) {
    const auto before = snapshot(gp2.folder);
    const std::string exe = fs::relative(gp2.exe, gp2.folder).string();
    // What a kill in the middle of patching gp2.exe leaves: the first half
    // of the file as it was, the rest exported, the manifest at State=writing.
    auto stopPartWay = [&] {
        const auto exported = snapshot(gp2.folder);
        fs::path point;
        // Restore point names are date-time strings, so the greatest name is the newest point.
        for (const auto& e : fs::directory_iterator(app / "Restore"))
            if (e.path().filename() != "Contents" && e.path().filename() > point.filename()) point = e.path();
        const std::string& was = before.at(exe);
        writeFile(gp2.exe, was.substr(0, was.size() / 2) + exported.at(exe).substr(was.size() / 2));
        std::string manifest = readFile(point / "restore.ini");
        // "State=done" is ten characters, so the replace swaps exactly that key and value.
        manifest.replace(manifest.find("State=done"), 10, "State=writing");
        writeFile(point / "restore.ini", manifest);
        return exported;
    };
    ProcessResult r = cli({"export", season.string(), "--all", "--no-run", "--yes"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto exported = stopPartWay();
    // Checks the damage took, so the next run tests a real repair.
    ASSERT_FALSE(snapshot(gp2.folder) == exported);

    // The next export finds the point at State=writing and puts its files back, saying so on
    // stderr. It then exports again, ending in the exported state.
    r = cli({"export", season.string(), "--all", "--no-run", "--yes"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("\"Export to GP2\" of "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" stopped part-way. Lapforge put its files back as they were before it (restore point "),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(snapshot(gp2.folder) == exported);

    // The same damage again; this time restore alone puts back the state from before the export,
    // without --force.
    stopPartWay();
    r = cli({"restore"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(snapshot(gp2.folder) == before);
}

// Damages the only restore point. The 7 characters are "Files=" and the one after it; they become
// "Files=a".
TEST_F(ExportCli, RestoreListsADamagedRestorePointAndPutsNothingBack) {
    ProcessResult r = cli({"export", season.string(), "--all", "--no-run", "--yes"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto exported = snapshot(gp2.folder);
    fs::path point;
    for (const auto& e : fs::directory_iterator(app / "Restore"))
        if (e.path().filename() != "Contents") point = e.path();
    std::string manifest = readFile(point / "restore.ini");
    manifest.replace(manifest.find("Files="), 7, "Files=a");
    writeFile(point / "restore.ini", manifest);

    ProcessResult list = cli({"restore", "--list"});
    EXPECT_EQ(list.status, 0) << list.err;
    // --list still succeeds and marks the point as damaged, quoting the bad line.
    EXPECT_NE(list.out.find(point.filename().string() + "  damaged: Files=a"), std::string::npos) << list.out;

    ProcessResult restore = cli({"restore"});
    EXPECT_EQ(restore.status, 1);
    EXPECT_NE(restore.err.find("Nothing was put back: the restore point " + point.filename().string() +
                               " is damaged: Files=a"),
              std::string::npos)
        << restore.err;
    // restore refuses with status 1, and the exported files stay.
    EXPECT_TRUE(snapshot(gp2.folder) == exported);
}

// --gp2edit needs a patch file attached to the season. This season has none, so the run fails with
// status 1 and writes nothing.
TEST_F(ExportCli, GP2EditWithoutAPatchFileSaysSo) {
    auto before = snapshot(gp2.folder);
    ProcessResult r = cli({"export", season.string(), "--gp2edit", "--no-run"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lapforge-cli: " + season.string() +
                         " has no GP2Edit patch file attached, so --gp2edit has nothing to run.\n");
    EXPECT_TRUE(snapshot(gp2.folder) == before);
    EXPECT_EQ(r.out, "");
}

// Without gp2lap.exe, the --gp2lap export is refused. Once it exists, the chosen slots' tracks are
// copied into LFTRACKS under names made from the slot names. gp2lap.cfg is then rewritten to point
// at them, and the circuit files stay as they were.
TEST_F(ExportCli, Gp2LapTrackSetLeavesTheCircuitsAndImportReadsItBack) {
    const std::string config = "[Track Files]\r\nf1ct01 = \"circuits\\f1ct01.dat\"\r\nCatchTrackInfos = 0\r\n";
    writeFile(gp2.folder / "gp2lap.cfg", config);
    auto before = snapshot(gp2.folder);

    // GP2Lap is not installed: nothing is written.
    ProcessResult refused = cli({"export", season.string(), "--gp2lap", "--no-run"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("GP2Lap is not installed: gp2lap.exe was not found in " + gp2.folder.string() + "."),
              std::string::npos)
        << refused.err;
    EXPECT_TRUE(snapshot(gp2.folder) == before);

    writeFile(gp2.folder / "gp2lap.exe", "MZ gp2lap");
    before = snapshot(gp2.folder);
    set(1, "Name", "Interlagos");
    set(2, "Name", "Mexico City");
    ProcessResult r =
        cli({"export", season.string(), "--gp2lap", "--laps", "--no-catch-track-infos", "--slots", "1,2", "--no-run"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Names lose their spaces and are cut to eight upper-case letters: "Mexico City" gives
    // MEXICOCITY, then MEXICOCI.
    EXPECT_NE(r.out.find("wrote " + (gp2.folder / "LFTRACKS" / "INTERLAG.DAT").string() + "\nwrote " +
                         (gp2.folder / "LFTRACKS" / "MEXICOCI.DAT").string() + "\nwrote " +
                         (gp2.folder / "gp2lap.cfg").string() + "\n"),
              std::string::npos)
        << r.out;
    for (const fs::path& c : gp2.circuits) EXPECT_EQ(readFile(c), before.at(fs::relative(c, gp2.folder).string()));
    // Slot 1's line is replaced and slot 2's added after it. The CatchTrackInfos line stays at 0,
    // as --no-catch-track-infos asks.
    EXPECT_EQ(readFile(gp2.folder / "gp2lap.cfg"),
              "[Track Files]\r\nf1ct01 = \"LFTRACKS\\INTERLAG.DAT\"\r\nf1ct02 = \"LFTRACKS\\MEXICOCI.DAT\"\r\n"
              "CatchTrackInfos = 0\r\n");

    const fs::path imported = dir / "imported.lfs";
    // import reads gp2lap.cfg back: the slots it names get the LFTRACKS files, and slot 3 gets the
    // stock circuit.
    ProcessResult back = cli({"import", "--names", imported.string()});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(readProfileString("Track 1", "TPath", imported), (gp2.folder / "LFTRACKS" / "INTERLAG.DAT").string());
    EXPECT_EQ(readProfileString("Track 2", "TPath", imported), (gp2.folder / "LFTRACKS" / "MEXICOCI.DAT").string());
    EXPECT_EQ(readProfileString("Track 3", "TPath", imported), gp2.circuits[2].string());
}

// import takes from gp2lap.cfg only GP2 tracks inside the GP2 folder and
// names every other file in a warning.
TEST_F(ExportCli, ImportNamesWhatGp2LapCfgNamesButItDoesNotTake) {
    writeFile(dir / "outside" / "secret.dat", trackBytes(1));
    writeFile(gp2.folder / "LFTRACKS" / "README.DAT", "no track at all");
    writeFile(gp2.folder / "LFTRACKS" / "MONZA.DAT", trackBytes(3));
    // Slot 1 reaches outside the GP2 folder through "..", slot 2 names a file that is no track,
    // and slot 3 names a track inside.
    writeFile(gp2.folder / "gp2lap.cfg",
              "[Track Files]\r\nf1ct01 = \"..\\outside\\secret.dat\"\r\n"
              "f1ct02 = \"LFTRACKS\\README.DAT\"\r\nf1ct03 = \"LFTRACKS\\MONZA.DAT\"\r\n");
    const fs::path imported = dir / "imported.lfs";

    ProcessResult r = cli({"import", "--names", imported.string()});

    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.err,
        "lapforge-cli: warning: Track 1: gp2lap.cfg names ..\\outside\\secret.dat, which lies outside the GP2 folder: "
        "it was not taken; the slot names GP2's own circuit file.\n"
        "lapforge-cli: warning: Track 2: gp2lap.cfg names LFTRACKS\\README.DAT, which is not a GP2 track file: it was "
        "not taken; the slot names GP2's own circuit file.\n");
    // The slots not taken fall back to GP2's own circuit files.
    EXPECT_EQ(readProfileString("Track 1", "TPath", imported), gp2.circuits[0].string());
    EXPECT_EQ(readProfileString("Track 2", "TPath", imported), gp2.circuits[1].string());
    EXPECT_EQ(readProfileString("Track 3", "TPath", imported), (gp2.folder / "LFTRACKS" / "MONZA.DAT").string());
}

// Each case is a usage error with status 2 and the export usage on stderr. Slots must be numbers
// from 1 to 16 with no empty item. --no-catch-track-infos is given here without --gp2lap.
TEST_F(ExportCli, UsageErrors) {
    for (std::vector<std::string> args : {std::vector<std::string>{"export"},
                                          {"export", season.string(), "--slots", "0"},
                                          {"export", season.string(), "--slots", "1,,2"},
                                          {"export", season.string(), "--slots", "17"},
                                          {"export", season.string(), "--slots"},
                                          {"export", season.string(), "--bogus"},
                                          {"export", season.string(), "--no-catch-track-infos"}}) {
        ProcessResult r = cli(args);
        // args.back() names the failing case.
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_NE(r.err.find("lapforge-cli: export"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace lapforge::test
