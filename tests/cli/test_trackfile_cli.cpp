// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/sample_tracks.h"
#include "gp2/checksum.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/track_fixture.h"
#include "trackfile/gp2info_writer.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

class TrackfileCli : public ::testing::Test {
protected:
    TempDir dir;
    fs::path app = dir / "app";
    fs::path gp2 = dir / "gp2";
    fs::path tracks = dir / "tracks";

    void SetUp() override {
        // The fixture puts lfcheck.exe in GP2Utils, so writers of files with a foreign checksum
        // take the batch route. WithoutLfcheckTrackFilesAreWrittenOnlyWithYes removes it.
        fs::create_directories(app / "GP2Utils");
        writeFile(app / "GP2Utils" / "lfcheck.exe", "MZ");
        fs::create_directories(gp2 / "gamejams");
        fs::create_directories(tracks);
        // nopath is an empty folder, used as PATH below.
        fs::create_directories(dir / "nopath");
    }
    // PATH holds no DOSBox, so no batch file is ever started.
    ProcessResult cli(std::vector<std::string> args) const {
        // Every command gets the app folder and the GP2 folder, and the settings store lies in the
        // temporary folder.
        args.insert(args.begin(), {"--app-folder", app.string(), "--gp2", gp2.string()});
        return runCli(args, {{"LAPFORGE_REGISTRY", (dir / "registry").string()}, {"PATH", (dir / "nopath").string()}});
    }
    fs::path track(const std::string& name, const std::string& bytes) const {
        writeFile(tracks / name, bytes);
        return tracks / name;
    }
    // withBlock builds a sample track whose GP2Info block holds the given fields.
    static std::string withBlock(const TrackFileInfo& info) {
        SampleTrack sample;
        sample.info = info;
        return MakeSampleTrack(sample);
    }
};

TrackFileInfo monza() {
    TrackFileInfo info;
    info.Name = "Monza";
    info.Country = "Italy";
    info.Year = "1994";
    info.Author = "Anna";
    info.Laps = "53";
    info.Tyre = "16570";
    info.LengthMeters = "5800";
    info.LapRecord = "1:25.930";
    info.Slot = "12";
    info.Event = "Formula 1";
    // The description holds a CRLF, which trackinfo prints as the two characters \n.
    info.Desc = "Temple of speed\r\nParabolica";
    return info;
}

// The fields are printed in a fixed order. LapRecordQualify is printed even when it is empty.
const std::string kMonzaLines =
    "Name: Monza\nCountry: Italy\nYear: 1994\nAuthor: Anna\nLaps: 53\nTyre: 16570\nLengthMeters: 5800\n"
    "LapRecord: 1:25.930\nLapRecordQualify: \nSlot: 12\nEvent: Formula 1\nDesc: Temple of speed\\nParabolica\n";

TEST_F(TrackfileCli, TrackinfoPrintsTheFieldsOfEachFile) {
    const auto a = track("monza.dat", withBlock(monza()));
    // ring.dat has no block. Its Name, Country, Laps and LengthMeters come from the circuit
    // itself, and withForeignChecksum makes its checksum report as invalid.
    const auto b = track("ring.dat", withForeignChecksum(checksum::repaired(MakeKnownCircuitFile(25))));
    const ProcessResult r = cli({"trackinfo", a.string(), b.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // Each file gives a File line, the twelve fields, then Accepted and Checksum lines.
    EXPECT_EQ(r.out, "File: " + a.string() + "\n" + kMonzaLines + "Accepted: yes\nChecksum: valid\n" +
                         "File: " + b.string() + "\n" +
                         "Name: N\xC3\xBCrburgring\nCountry: Germany\nYear: \nAuthor: \nLaps: 68\nTyre: \n"
                         "LengthMeters: 4214\nLapRecord: \nLapRecordQualify: \nSlot: \nEvent: \nDesc: \n"
                         "Accepted: yes\nChecksum: invalid\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(TrackfileCli, TrackinfoRejectsOtherFilesAndChangesNothingWithoutTheOption) {
    const std::string plainBytes = MakeSampleTrack(SampleTrack{});
    const auto plain = track("plain.dat", plainBytes);
    const auto other = track("readme.txt", "not a track at all");
    const ProcessResult r = cli({"trackinfo", plain.string(), other.string()});
    // One file that is not a track makes the whole run exit with 1, but the valid file before it
    // is still printed.
    EXPECT_EQ(r.status, 1);
    const std::string empty =
        "Name: \nCountry: \nYear: \nAuthor: \nLaps: \nTyre: \nLengthMeters: \nLapRecord: \nLapRecordQualify: \n"
        "Slot: \nEvent: \nDesc: \n";
    // A file that is no track prints no record, only its message.
    EXPECT_EQ(r.out, "File: " + plain.string() + "\n" + empty + "Accepted: yes\nChecksum: valid\n");
    EXPECT_EQ(r.err, "lapforge-cli: " + other.string() + ": This is not a GP2 Track File.\n");
    // Without --add-gp2info trackinfo writes nothing, and it creates no batch file.
    EXPECT_EQ(readFile(plain), plainBytes);
    EXPECT_FALSE(fs::exists(app / "Bat" / "gp2info.bat"));
}

TEST_F(TrackfileCli, TrackinfoAddsAnEmptyBlockWhenAsked) {
    const std::string before = MakeSampleTrack(SampleTrack{});
    const auto plain = track("plain.dat", before);
    const ProcessResult r = cli({"trackinfo", "--add-gp2info", plain.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // The checksum verified before: the program repaired it in the same write.
    EXPECT_EQ(readFile(plain), checksum::repaired(GP2InfoBlock(TrackFileInfo{}) + before.substr(3900)));
    EXPECT_FALSE(fs::exists(app / "Bat" / "gp2info.bat"));
    EXPECT_EQ(r.err, "");

    // A file whose checksum does not verify goes to lfcheck.exe, as the note says.
    const auto foreign = track("foreign.dat", withForeignChecksum(before));
    const ProcessResult f = cli({"trackinfo", "--add-gp2info", foreign.string()});
    EXPECT_EQ(f.status, 0) << f.err;
    // The block is written, and the checksum is left to the batch file, which DOSBox would run.
    EXPECT_EQ(readFile(foreign).substr(0, 3900), GP2InfoBlock(TrackFileInfo{}));
    EXPECT_TRUE(fs::exists(app / "Bat" / "gp2info.bat"));
    // No DOSBox run is started, and stderr says so.
    EXPECT_NE(f.err.find("DOSBox is switched off (LAPFORGE_DOSBOX=off). Run "), std::string::npos) << f.err;
}

TEST_F(TrackfileCli, TrackinfoReportsUnreadableFiles) {
    const auto tiny = track("tiny.dat", "abc");
    const ProcessResult r = cli({"trackinfo", tiny.string(), (tracks / "gone.dat").string()});
    EXPECT_EQ(r.status, 1);
    // Both files are reported, each with its own line on stderr. A failure on the first file does
    // not stop the second.
    EXPECT_EQ(r.err, "lapforge-cli: " + tiny.string() + " is too short to be a GP2 track file (3 bytes).\n" +
                         "lapforge-cli: File not found: " + (tracks / "gone.dat").string() + "\n");
    EXPECT_EQ(readFile(tiny), "abc");
    EXPECT_FALSE(fs::exists(tracks / "gone.dat"));
}

TEST_F(TrackfileCli, TrackinfoPrintsNoRecordOfAFileThatCannotBeRead) {
    // A file whose reading stops prints no record, not even the fields read
    // before the error: only the message that names it.
    const auto cut = track("cut.dat", "#GP2INFO|Name|Kept|Country|Cut off without a bar");
    const ProcessResult r = cli({"trackinfo", cut.string(), (tracks / "gone.dat").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The Name field was read before the Country error, yet nothing is printed on stdout.
    EXPECT_EQ(r.err, "lapforge-cli: The GP2Info entry Country of " + cut.string() +
                         " has no closing bar within the first 4000 bytes.\n" +
                         "lapforge-cli: File not found: " + (tracks / "gone.dat").string() + "\n");
    EXPECT_EQ(readFile(cut), "#GP2INFO|Name|Kept|Country|Cut off without a bar");
}

TEST_F(TrackfileCli, Gp2infoWriteChangesTheGivenFieldsOnly) {
    const std::string before = withBlock(monza());
    const auto file = track("monza.dat", before);
    // The --name value is UTF-8. --laps with an empty value clears the field, and --desc takes a
    // backslash n as a line break.
    const ProcessResult r = cli({"gp2info", "write", file.string(), "--name", "Monza N\xC3\xBCova", "--laps", "",
                                 "--desc", "one\\ntwo", "--qual-record", "1:23.844", "--no-run"});
    EXPECT_EQ(r.status, 0) << r.err;
    TrackFileInfo expected = monza();
    // In the block, the UTF-8 ü is stored as the single byte 0xFC.
    expected.Name = "Monza N\xFCova";
    expected.Laps = "";
    expected.Desc = "one\r\ntwo";
    expected.LapRecordQualify = "1:23.844";
    EXPECT_EQ(readFile(file).substr(0, 3900), GP2InfoBlock(expected));
    // Only the first 3900 bytes change, apart from the checksum, which is recomputed in the same
    // write.
    EXPECT_EQ(readFile(file), checksum::repaired(GP2InfoBlock(expected) + before.substr(3900)));
    // The checksum verified: no batch is needed.
    EXPECT_FALSE(fs::exists(app / "Bat" / "gp2info.bat"));
    EXPECT_EQ(r.err, "");
    // A successful write prints the restore point that can undo it.
    EXPECT_EQ(r.out.substr(0, 14), "restore point ");
}

TEST_F(TrackfileCli, Gp2infoWriteWritesTheChecksumBatch) {
    // This file has a foreign checksum, and no --no-run is given, so the batch file is written.
    const auto file = track("monza.dat", withForeignChecksum(withBlock(monza())));
    const ProcessResult r = cli({"gp2info", "write", file.string(), "--event", "F1 1994"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string batch = readFile(app / "Bat" / "gp2info.bat");
    // The batch runs lfcheck on the 8.3 upper-case name, then deletes its copy of lfcheck.exe.
    EXPECT_NE(batch.find("\r\nlfcheck MONZA.DAT\r\ndel lfcheck.exe\r\ncls\r\necho You can now close this window.\r\n"),
              std::string::npos)
        << batch;
    // lfcheck.exe is copied beside the track, where the batch expects it.
    EXPECT_TRUE(fs::exists(tracks / "lfcheck.exe"));
}

TEST_F(TrackfileCli, Gp2infoWriteRefusesWhatItCannotWrite) {
    const std::string before = withBlock(monza());
    const auto file = track("monza.dat", before);
    const auto other = track("readme.txt", "not a track at all");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"gp2info", "write", file.string(), "--desc", std::string(4000, 'x')},
         1,
         "lapforge-cli: The GP2Info text is 374 characters too long: a track file holds at most 3900 characters of GP2Info.\n"
         "lapforge-cli: The track file was not changed.\n"},
        {{"gp2info", "write", file.string(), "--laps", "5x"},
         2,
         "lapforge-cli: gp2info write: --laps takes digits only\nlapforge-cli: Try 'lapforge-cli --help'.\n"},
        {{"gp2info", "write", file.string(), "--author", "Me"},
         2,
         "lapforge-cli: gp2info write: The following arguments were not expected: Me --author\n"
         "lapforge-cli: Try 'lapforge-cli gp2info write --help'.\n"},
        {{"gp2info", "write", other.string(), "--name", "X"},
         1,
         "lapforge-cli: " + other.string() + ": This is not a GP2 Track File.\n"},
        {{"gp2info", "read", file.string()},
         2,
         "lapforge-cli: gp2info: unknown subcommand 'read' (write)\nlapforge-cli: Try 'lapforge-cli gp2info --help'.\n"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_EQ(r.err, c.err);
        // Neither file changes after any case, whether it is refused at parsing or later.
        EXPECT_EQ(readFile(file), before);
        EXPECT_EQ(readFile(other), "not a track at all");
    }
    // No refused write leaves a batch file behind.
    EXPECT_FALSE(fs::exists(app / "Bat" / "gp2info.bat"));
}

// The user's read-only mark stands: both writers of a track file refuse it,
// name it, exit 1 and leave its bytes and its mode (0444).
TEST_F(TrackfileCli, TrackFileWritersRefuseAReadOnlyFile) {
    constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const std::vector<std::string> commands[] = {
        {"gp2info", "write", "FILE", "--event", "F1 1994"},
        {"ccsetup", "set", "FILE", "--rear-wing", "20"},
    };
    for (const auto& command : commands) {
        // Each writer is tried on a file with a checksum the program repairs and on a file with a
        // foreign checksum. The refusal must come before either repair route is chosen.
        for (const bool foreignChecksum : {false, true}) {
            SCOPED_TRACE(command[0] + (foreignChecksum ? ", checksum of another scheme" : ""));
            const std::string before = foreignChecksum ? withForeignChecksum(withBlock(monza())) : withBlock(monza());
            const auto file = track("monza.dat", before);
            // The file is made readable by everyone and writable by no one.
            fs::permissions(file, kReadOnly);
            std::vector<std::string> args = command;
            args[2] = file.string();

            const ProcessResult r = cli(args);

            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "lapforge-cli: " + file.string() +
                                 " is read-only: make it writable and try again.\n"
                                 "lapforge-cli: The track file was not changed.\n");
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(readFile(file), before);
            // The mode is compared under perms::all, so only the permission bits count.
            EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, kReadOnly);
            // Nothing is copied beside the track for the batch.
            EXPECT_FALSE(fs::exists(tracks / "lfcheck.exe"));
            // The read-only file is removed, so the next round writes a fresh file.
            fs::remove(file);
        }
    }
    EXPECT_FALSE(fs::exists(app / "Bat" / "gp2info.bat"));
    EXPECT_FALSE(fs::exists(app / "Bat" / "Setup.bat"));
}

// The setup shown for a sample track built from default settings.
const std::string kDefaultSetup =
    "Front Wing: 12\nRear Wing: 14\n1st Gear: 24\n2nd Gear: 31\n3rd Gear: 37\n4th Gear: 42\n5th Gear: 47\n"
    "6th Gear: 52\nTyre Compound: C\nAcceleration: 40\nTrack Grip: 80\nAir Resistance: 30\nBrake balance: 4\n"
    "Fuel Consumption: 6874\n";

// The output of a save without its last line, "restore point ID".
std::string withoutRestorePoint(const std::string& out) {
    // The restore point line is found from the end of the output.
    const std::size_t last = out.rfind("restore point ");
    EXPECT_NE(last, std::string::npos) << out;
    if (last == std::string::npos) return out;
    // The restore point line must be the last line, with its newline as the final character.
    // Everything before it is returned.
    EXPECT_EQ(out.find('\n', last), out.size() - 1) << out;
    return out.substr(0, last);
}

TEST_F(TrackfileCli, CcsetupShowAndSetWithValuesBroughtIntoRange) {
    // The foreign checksum makes every set below go through Setup.bat and print the note.
    const auto file = track("t.dat", withForeignChecksum(MakeSampleTrack(SampleTrack{})));
    ProcessResult r = cli({"ccsetup", "show", file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kDefaultSetup);

    // The values are brought into range rather than refused: front wing 25 is stored as 20, grip
    // 150 as 100 and fuel 40000 as 32767. Rear wing 3 is kept.
    r = cli({"ccsetup", "set", file.string(), "--front-wing", "25", "--rear-wing", "3", "--gears", "20,25,30,35,40,45",
             "--compound", "A", "--grip", "150", "--fuel", "40000", "--no-run"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string changed =
        "Front Wing: 20\nRear Wing: 3\n1st Gear: 20\n2nd Gear: 25\n3rd Gear: 30\n4th Gear: 35\n5th Gear: 40\n"
        "6th Gear: 45\nTyre Compound: A\nAcceleration: 40\nTrack Grip: 100\nAir Resistance: 30\nBrake balance: 4\n"
        "Fuel Consumption: 32767\n";
    EXPECT_EQ(withoutRestorePoint(r.out), changed);
    // --no-run still writes Setup.bat, but does not start it.
    EXPECT_TRUE(fs::exists(app / "Bat" / "Setup.bat"));
    // Not started; the note says why lfcheck.exe and not the program repairs the checksum.
    EXPECT_EQ(r.err,
              "lapforge-cli: note: t.dat does not carry the checksum Lapforge can repair (another scheme, or broken "
              "already): lfcheck.exe repairs it through Setup.bat.\n");
    // show reads the stored values, so the clamping lasted past the run.
    r = cli({"ccsetup", "show", file.string()});
    EXPECT_EQ(r.out, changed);

    // An empty box takes the value the dialog gives it on leaving: grip 100,
    // the others 0.
    r = cli({"ccsetup", "set", file.string(), "--grip", "", "--acceleration", "", "--fuel", "", "--front-wing", "",
             "--no-run"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string emptied =
        "Front Wing: 0\nRear Wing: 3\n1st Gear: 20\n2nd Gear: 25\n3rd Gear: 30\n4th Gear: 35\n5th Gear: 40\n"
        "6th Gear: 45\nTyre Compound: A\nAcceleration: 0\nTrack Grip: 100\nAir Resistance: 30\nBrake balance: 4\n"
        "Fuel Consumption: 0\n";
    EXPECT_EQ(withoutRestorePoint(r.out), emptied);
    r = cli({"ccsetup", "show", file.string()});
    EXPECT_EQ(r.out, emptied);

    // Without --no-run the batch file names the track in 8.3 upper case for lfcheck.
    r = cli({"ccsetup", "set", file.string(), "--acceleration", "7"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readFile(app / "Bat" / "Setup.bat").find("\r\nlfcheck T.DAT\r\n"), std::string::npos);
}

TEST_F(TrackfileCli, CcsetupBrakeBalanceIsTheSignedByteAfterTheCompound) {
    const std::string before = MakeSampleTrack(SampleTrack{});
    const auto file = track("t.dat", before);
    // The setup record begins right after the first "pdh" in the sample.
    const std::size_t at = before.find("pdh") + 3;  // the record's first byte
    const struct {
        const char* value;
        const char* shown;
        unsigned char byte;
    } cases[] = {{"-40", "-32", 0xE0}, {"-5", "-5", 0xFB}, {"40", "32", 0x20}, {"0", "0", 0x00}};
    for (const auto& c : cases) {
        const ProcessResult r = cli({"ccsetup", "set", file.string(), "--brake-balance", c.value, "--no-run"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("Brake balance: ") + c.shown + "\n"), std::string::npos) << r.out;
        const std::string after = readFile(file);
        EXPECT_EQ(static_cast<unsigned char>(after[at + 10]), c.byte) << c.value;
        // Offset 14 of the record is left as it was.
        EXPECT_EQ(after[at + 14], before[at + 14]) << "the byte once read as brake balance is kept";
    }
    const ProcessResult bad = cli({"ccsetup", "set", file.string(), "--brake-balance", "-x"});
    // A brake balance that is not a number is a usage error with status 2.
    EXPECT_EQ(bad.status, 2);
}

TEST_F(TrackfileCli, CcsetupReportsFilesWithoutASetup) {
    SampleTrack noSetup;
    noSetup.withSetup = false;
    const std::string bytes = MakeSampleTrack(noSetup);
    const auto file = track("t.dat", bytes);
    const auto tiny = track("tiny.dat", "abc");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"ccsetup", "show", file.string()},
         1,
         "lapforge-cli: Sorry Lapforge was not able to find the CC Setup for this track.\n"},
        {{"ccsetup", "set", file.string(), "--grip", "5"},
         1,
         "lapforge-cli: Sorry Lapforge was not able to find the CC Setup for this track.\n"},
        {{"ccsetup", "show", tiny.string()},
         1,
         "lapforge-cli: " + tiny.string() +
             " is too short to hold a computer-car setup (3 bytes; the search needs at least 4001).\n"},
        {{"ccsetup", "set", file.string(), "--gears", "1,2,3"},
         2,
         "lapforge-cli: ccsetup set: --gears takes six numbers of at most 2 digits\nlapforge-cli: Try 'lapforge-cli --help'.\n"},
        {{"ccsetup", "set", file.string(), "--compound", "E"},
         2,
         "lapforge-cli: ccsetup set: --compound takes A, B, C or D\nlapforge-cli: Try 'lapforge-cli --help'.\n"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(readFile(file), bytes);
    EXPECT_EQ(readFile(tiny), "abc");
}

TEST_F(TrackfileCli, JamcheckListsEachJamFileAndFailsWhenOneIsMissing) {
    // The jam files are found whatever their case. The list prints them in lower case with a
    // backslash, in the track's order.
    writeFile(gp2 / "gamejams" / "GRASS.JAM", "");
    writeFile(gp2 / "gamejams" / "kerb.jam", "");
    const auto file = track("t.dat", MakeSampleTrack(SampleTrack{}));
    ProcessResult r = cli({"jamcheck", file.string()});
    // One missing jam file is enough to fail the check with status 1.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "gamejams\\grass.jam\tFound\ngamejams\\kerb.jam\tFound\ngamejams\\tarmac.jam\tNot Found!!!\nFailed!!\n");

    writeFile(gp2 / "gamejams" / "Tarmac.jam", "");
    r = cli({"jamcheck", file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "gamejams\\grass.jam\tFound\ngamejams\\kerb.jam\tFound\ngamejams\\tarmac.jam\tFound\nAll files found!\n");

    const auto other = track("readme.txt", "not a track at all");
    r = cli({"jamcheck", other.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The jam list is searched for only in the last 2000 bytes of the file.
    EXPECT_EQ(r.err, "lapforge-cli: " + other.string() + " has no jam list in its last 2000 bytes\n");
}

TEST_F(TrackfileCli, WithoutLfcheckTrackFilesAreWrittenOnlyWithYes) {
    // With no lfcheck.exe in the app's GP2Utils or beside the track, a foreign checksum cannot be
    // repaired.
    fs::remove(app / "GP2Utils" / "lfcheck.exe");
    struct Case {
        std::vector<std::string> args;  // FILE is added at the end
        std::string bytes;
    } cases[] = {
        // Checksums that only lfcheck.exe may repair.
        {{"gp2info", "write", "--name", "Imola"}, withForeignChecksum(withBlock(monza()))},
        {{"ccsetup", "set", "--fuel", "7000"}, withForeignChecksum(MakeSampleTrack(SampleTrack{}))},
    };
    for (const Case& c : cases) {
        const fs::path file = track("t.dat", c.bytes);
        std::vector<std::string> args = c.args;
        args.push_back(file.string());
        ProcessResult r = cli(args);
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_EQ(r.err, "lapforge-cli: lfcheck.exe is neither in " + tracks.string() + " nor in " +
                             (app / "GP2Utils").string() + ", so the checksum of " + file.string() +
                             " cannot be repaired; nothing was written. Use --yes to write it all the same.\n");
        EXPECT_EQ(readFile(file), c.bytes);

        // --yes goes in just before the file path, which stays the last argument.
        args.insert(args.end() - 1, "--yes");
        r = cli(args);
        EXPECT_EQ(r.status, 0) << c.args[0] << r.err;
        EXPECT_NE(r.err.find("warning: the checksum of " + file.string() +
                             " was not repaired: lfcheck.exe is "
                             "neither in " +
                             tracks.string()),
                  std::string::npos)
            << r.err;
        // With --yes the change is written, the checksum is left as it was, and no batch file is
        // created.
        EXPECT_NE(readFile(file), c.bytes);
        EXPECT_FALSE(fs::exists(app / "Bat" / "gp2info.bat"));
        EXPECT_FALSE(fs::exists(app / "Bat" / "Setup.bat"));
    }
    const std::string plainBytes = withForeignChecksum(MakeSampleTrack(SampleTrack{}));
    const fs::path plain = track("plain.dat", plainBytes);
    // trackinfo --add-gp2info falls under the same rule as the two writers.
    ProcessResult r = cli({"trackinfo", "--add-gp2info", plain.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nothing was written. Use --yes to write it all the same."), std::string::npos) << r.err;
    EXPECT_EQ(readFile(plain), plainBytes);
}

TEST_F(TrackfileCli, ChecksumVerifyAndRepair) {
    const std::string valid = MakeSampleTrack(SampleTrack{});
    const auto good = track("good.dat", valid);
    const auto bad = track("bad.dat", withForeignChecksum(valid));
    const auto tiny = track("tiny.dat", "1234");

    ProcessResult r = cli({"checksum", "verify", good.string(), bad.string()});
    // verify exits with 1 as soon as one file is invalid.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, good.string() + ": valid\n" + bad.string() + ": invalid\n");

    r = cli({"checksum", "repair", good.string(), bad.string(), tiny.string()});
    EXPECT_EQ(r.status, 1);  // the four-byte file holds no checksum
    // The good file's 27-character line plus the first three characters of the bad path make the
    // 30 compared. The repair line of the bad file therefore follows straight after.
    EXPECT_EQ(r.out.substr(0, good.string().size() + 30),
              good.string() + ": valid, nothing to repair\n" + bad.string().substr(0, 3));
    EXPECT_NE(r.out.find(bad.string() + ": repaired (restore point "), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(tiny.string() + ": A file of 4 bytes holds no checksum: it needs at least 5."),
              std::string::npos)
        << r.err;
    // The repair restores the checksum that MakeSampleTrack gave the file.
    EXPECT_EQ(readFile(bad), valid);
    EXPECT_EQ(readFile(tiny), "1234");

    // The repair is a restore point like any other change.
    r = cli({"restore"});
    EXPECT_EQ(r.status, 0) << r.err;
    // restore undoes the most recent restore point, which here is the repair.
    EXPECT_EQ(readFile(bad), withForeignChecksum(valid));
}

TEST_F(TrackfileCli, OptionsKeepTheLimitsOfTheDialogBoxes) {
    const auto file = track("t.dat", withBlock(monza()));
    const std::string before = readFile(file);
    struct Case {
        std::vector<std::string> options;
        std::string message;  // "" when the value fits
    } cases[] = {
        {{"gp2info", "write", "--laps", "1234"}, "gp2info write: --laps takes at most 3 digits"},
        {{"gp2info", "write", "--length", "12345"}, "gp2info write: --length takes at most 4 digits"},
        {{"gp2info", "write", "--tyre", "123456"}, "gp2info write: --tyre takes at most 5 digits"},
        {{"gp2info", "write", "--year", "19945"}, "gp2info write: --year takes at most 4 characters"},
        {{"gp2info", "write", "--race-record", "1:23.4567"}, "gp2info write: --race-record takes at most 8 characters"},
        {{"gp2info", "write", "--qual-record", "1:23.4567"}, "gp2info write: --qual-record takes at most 8 characters"},
        {{"gp2info", "write", "--slot", "123"}, "gp2info write: --slot takes at most 2 characters"},
        {{"gp2info", "write", "--laps", "-5"}, "gp2info write: --laps takes digits only"},
        {{"ccsetup", "set", "--front-wing", "123"}, "ccsetup set: --front-wing takes at most 2 digits"},
        {{"ccsetup", "set", "--grip", "1000"}, "ccsetup set: --grip takes at most 3 digits"},
        {{"ccsetup", "set", "--fuel", "123456"}, "ccsetup set: --fuel takes at most 5 digits"},
        {{"ccsetup", "set", "--rear-wing", "-3"}, "ccsetup set: --rear-wing takes digits only"},
        {{"ccsetup", "set", "--gears", "1,2,3,4,5,100"}, "ccsetup set: --gears takes six numbers of at most 2 digits"},
    };
    // Each option is one over the limit of its box, or holds a character the box rejects. Parsing
    // refuses each one with status 2, before the file is touched.
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back(file.string());
        args.push_back("--no-run");
        const ProcessResult r = cli(args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err, "lapforge-cli: " + c.message + "\nlapforge-cli: Try 'lapforge-cli --help'.\n");
        EXPECT_EQ(readFile(file), before);
    }
    // The Slot box takes any two characters.
    const ProcessResult r = cli({"gp2info", "write", "--slot", "A1", file.string(), "--no-run"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readFile(file).find("|Slot|A1|"), std::string::npos);
}

}  // namespace
}  // namespace lapforge::test
