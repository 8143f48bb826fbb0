// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackfile/cc_setup.h"

#include "demo/sample_tracks.h"
#include "gp2/checksum.h"
#include "platform/dos_path.h"
#include "platform/error.h"
#include "support/track_fixture.h"
#include "trackfile/track_presenter.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

// Where the sample builder puts the record: after the marker, before the
// two untouched bytes, the fuel, 16 filler bytes, the jam list and 4 bytes.
std::uintmax_t expectedPosition(const SampleTrack& sample, std::uintmax_t fileSize) {
    // Each jam name counts its length plus one separator byte. The example names
    // "gamejams\\pdh.jam" (16) and "gamejams\\b.jam" (14) give 32, so the record starts at size −
    // 4 − 32 − 16 − 4 − kCCSetupSize.
    std::uintmax_t jams = 0;
    for (const std::string& name : sample.jamNames) jams += name.size() + 1;
    return fileSize - 4 - jams - 16 - 4 - kCCSetupSize;
}

// These are the boxes ShowCCSetup gives for SampleTrack::defaultSetup with fuel 6874, the default
// sample's fuel.
CCSetupBoxes defaultBoxes() {
    CCSetupBoxes b;
    b.txtFWing = "12";
    b.txtRWing = "14";
    b.txtGear = {"24", "31", "37", "42", "47", "52"};
    b.cboTire = 2;
    b.txtGrip = "80";
    b.txtBrack = "4";
    b.txtAcce = "40";
    b.txtAir = "30";
    b.txtFuel = "6874";
    return b;
}

// "pdh" is found in either case, and the record starts right after it. With a run of 98 NUL bytes
// the record starts on the run's last NUL, so its first byte reads 0. A fuel of −2 comes back
// signed, and the file is only read.
TEST(FindCCSetup, FindsTheRecordAfterPdhInAnyCaseOrOnTheLastNulOfTheRun) {
    const struct {
        const char* name;
        SampleTrack::SetupMarker marker;
        const char* pdh;
    } cases[] = {{"pdh", SampleTrack::SetupMarker::Pdh, "pdh"},
                 {"PDH", SampleTrack::SetupMarker::Pdh, "PDH"},
                 {"98 NUL bytes", SampleTrack::SetupMarker::NulRun, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrackHarness h;
        SampleTrack sample;
        sample.marker = c.marker;
        sample.pdhText = c.pdh;
        sample.fuel = -2;
        const std::string bytes = MakeSampleTrack(sample);
        const auto file = h.track("t.dat", bytes);

        const std::optional<CCSetupRecord> record = FindCCSetup(file);

        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->position, expectedPosition(sample, bytes.size()));
        CCSetupBytes expected = SampleTrack::defaultSetup();
        if (c.marker == SampleTrack::SetupMarker::NulRun) expected[0] = 0;
        EXPECT_EQ(record->bytes, expected);
        EXPECT_EQ(record->fuel, -2);
        EXPECT_EQ(readFile(file), bytes);
    }
}

TEST(FindCCSetup, APdhAfterTheJamListIsNotUsed) {
    TrackHarness h;
    SampleTrack sample;
    sample.marker = SampleTrack::SetupMarker::NulRun;
    // The jam list contains "pdh", but the only setup marker is the NUL run; the record is still
    // found at the run, so text inside the jam names is not taken as a marker.
    sample.jamNames = {"gamejams\\pdh.jam", "gamejams\\b.jam"};
    const std::string bytes = MakeSampleTrack(sample);
    const auto file = h.track("t.dat", bytes);
    const auto record = FindCCSetup(file);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->position, expectedPosition(sample, bytes.size()));
    EXPECT_EQ(record->bytes[0], 0);
}

TEST(FindCCSetup, MissingMarkersGiveNoRecord) {
    SampleTrack noJams;
    noJams.jamNames.clear();
    SampleTrack noSetup;
    noSetup.withSetup = false;
    SampleTrack shortRun;  // 97 NUL bytes are no run
    shortRun.marker = SampleTrack::SetupMarker::NulRun;
    std::string shortRunBytes = MakeSampleTrack(shortRun);
    // Overwriting the first NUL of the 98-byte run with 0x81 leaves 97 NULs, one short of a
    // marker.
    const std::size_t run = shortRunBytes.find(std::string(98, '\0'));
    ASSERT_NE(run, std::string::npos);
    shortRunBytes[run] = '\x81';
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"no jam list", MakeSampleTrack(noJams)},
                 {"no setup marker", MakeSampleTrack(noSetup)},
                 {"97 NUL bytes", shortRunBytes}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrackHarness h;
        const auto file = h.track("t.dat", c.bytes);
        EXPECT_FALSE(FindCCSetup(file).has_value());
        EXPECT_EQ(readFile(file), c.bytes);
    }
}

// The file has the minimum 4001 bytes, with "pdh" ending at 3984 and the jam marker at 3989. A
// 25-byte record after "pdh" would end at 4009, past the end, so no record is reported.
TEST(FindCCSetup, ARecordThatWouldRunPastTheEndIsMissing) {
    TrackHarness h;
    std::string bytes(4001, '\x90');
    bytes.replace(4001 - 20, 3, "pdh");
    bytes.replace(4001 - 12, 9, "gamejams\\");
    const auto file = h.track("t.dat", bytes);
    EXPECT_FALSE(FindCCSetup(file).has_value());
}

// Inputs shorter than 4001 bytes throw Error 63 with the size in the text, and longer broken
// inputs give no record. No input is ever modified, and a missing file throws without being
// created.
TEST(FindCCSetup, ShortOrBrokenFilesGiveAnErrorOrNoRecordAndStayUntouched) {
    for (const BrokenInput& input : brokenInputs()) {
        SCOPED_TRACE(input.name);
        TrackHarness h;
        const auto file = h.track("t.dat", input.bytes);
        if (input.bytes.size() < 4001) {
            try {
                FindCCSetup(file);
                ADD_FAILURE() << "no error";
            } catch (const Error& e) {
                EXPECT_EQ(e.number(), 63);
                EXPECT_EQ(e.description(), file.string() + " is too short to hold a computer-car setup (" +
                                               std::to_string(input.bytes.size()) +
                                               " bytes; the search needs at least 4001).");
            }
        } else {
            EXPECT_FALSE(FindCCSetup(file).has_value());
        }
        EXPECT_EQ(readFile(file), input.bytes);
    }
    TrackHarness h;
    EXPECT_THROW(FindCCSetup(h.tracks / "gone.dat"), Error);
    EXPECT_FALSE(fs::exists(h.tracks / "gone.dat"));
}

// Wings and gears are stored as value + 151, so byte 140 shows −11 and byte 255 shows 104. The
// compound byte must be '4' to '7' (52–55), which maps to choices 0–3; 51, 56, 0 and 65 make the
// record unreadable.
TEST(ShowCCSetup, ShowsBiasedWingsAndGearsAndRawPhysics) {
    CCSetupRecord record;
    record.bytes = SampleTrack::defaultSetup();
    record.bytes[1] = 140;  // below the bias: shown negative
    record.bytes[8] = 255;
    record.fuel = 6874;
    const auto boxes = ShowCCSetup(record);
    ASSERT_TRUE(boxes.has_value());
    CCSetupBoxes expected = defaultBoxes();
    expected.txtFWing = "-11";
    expected.txtGear[5] = "104";
    EXPECT_EQ(*boxes, expected);

    for (int byte : {51, 56, 0, 65}) {
        record.bytes[9] = static_cast<unsigned char>(byte);
        EXPECT_FALSE(ShowCCSetup(record).has_value()) << byte;
    }
    for (int byte : {52, 55}) {
        record.bytes[9] = static_cast<unsigned char>(byte);
        ASSERT_TRUE(ShowCCSetup(record).has_value());
        EXPECT_EQ(ShowCCSetup(record)->cboTire, byte - 52);
    }
}

// Range per box: wings 0–20, grip/acceleration/air 0–100, brake balance −32 to 32, fuel 0–32767;
// empty text passes. CCBoxOutOfRange reports Grip before BrakeBalance even though both are wrong,
// so Grip is checked earlier; once Grip is empty, the brake balance is reported.
TEST(CCBoxOutOfRange, NamesTheFirstBoxOutOfItsRangeInTheDialogsOrder) {
    const struct {
        CCBox box;
        const char* text;
        const char* message;  // empty: accepted
    } cases[] = {
        {CCBox::FrontWing, "", ""},
        {CCBox::FrontWing, "20", ""},
        {CCBox::FrontWing, "99", "Front Wing must be a number from 0 to 20."},
        {CCBox::RearWing, "21", "Rear Wing must be a number from 0 to 20."},
        {CCBox::Grip, "101", "Track Grip must be a number from 0 to 100."},
        {CCBox::Acceleration, "100", ""},
        {CCBox::AirResistance, "255", "Air Resistance must be a number from 0 to 100."},
        {CCBox::BrakeBalance, "-32", ""},
        {CCBox::BrakeBalance, "-40", "Brake balance must be a number from -32 to 32."},
        {CCBox::BrakeBalance, "33", "Brake balance must be a number from -32 to 32."},
        {CCBox::Fuel, "32767", ""},
        {CCBox::Fuel, "40000", "Fuel Consumption must be a number from 0 to 32767."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCBoxRangeProblem(c.box, c.text).value_or(""), c.message) << int(c.box) << " [" << c.text << "]";

    CCSetupBoxes boxes;
    boxes.txtFWing = "12";
    boxes.txtBrack = "-40";
    boxes.txtGrip = "150";
    auto problem = CCBoxOutOfRange(boxes);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->box, CCBox::Grip);
    EXPECT_EQ(problem->message, "Track Grip must be a number from 0 to 100.");
    boxes.txtGrip = "";
    problem = CCBoxOutOfRange(boxes);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->box, CCBox::BrakeBalance);
    boxes.txtBrack = "-32";
    EXPECT_FALSE(CCBoxOutOfRange(boxes));
}

// Leaving a box fills an empty one with its default (Grip 100, all others 0) and clamps a number
// to its range. In-range text is kept as typed ("07" stays), and a 20-digit fuel clamps to 32767
// instead of overflowing.
TEST(LeaveCCBox, EmptyBoxesTakeTheirDefaultAndNumbersAreKeptInRange) {
    const struct {
        CCBox box;
        const char* text;
        const char* result;
    } cases[] = {
        {CCBox::FrontWing, "", "0"},
        {CCBox::RearWing, "", "0"},
        {CCBox::Grip, "", "100"},
        {CCBox::Acceleration, "", "0"},
        {CCBox::AirResistance, "", "0"},
        {CCBox::BrakeBalance, "", "0"},
        {CCBox::Fuel, "", "0"},
        {CCBox::FrontWing, "-11", "0"},
        {CCBox::FrontWing, "21", "20"},
        {CCBox::FrontWing, "20", "20"},
        {CCBox::FrontWing, "07", "07"},
        {CCBox::Grip, "101", "100"},
        {CCBox::Grip, "255", "100"},
        {CCBox::Fuel, "6874", "6874"},
        {CCBox::Fuel, "40000", "32767"},
        {CCBox::Fuel, "32767", "32767"},
        {CCBox::Fuel, "-2", "0"},
        {CCBox::Fuel, "99999999999999999999", "32767"},
        // The brake balance is signed: -32 (rear) to 32 (front).
        {CCBox::BrakeBalance, "-32", "-32"},
        {CCBox::BrakeBalance, "-33", "-32"},
        {CCBox::BrakeBalance, "33", "32"},
        {CCBox::BrakeBalance, "-5", "-5"},
        {CCBox::BrakeBalance, "100", "32"},
    };
    for (const auto& c : cases) EXPECT_EQ(LeaveCCBox(c.box, c.text), c.result) << int(c.box) << " [" << c.text << "]";
}

// With the unchanged boxes the original bytes come back exactly, so every byte the boxes do not
// cover is copied from the original.
TEST(BuildCCSetup, CopiesTheHiddenBytesAndEncodesTheBoxes) {
    const CCSetupBytes original = SampleTrack::defaultSetup();
    EXPECT_EQ(BuildCCSetup(original, defaultBoxes()), original);

    CCSetupBoxes b = defaultBoxes();
    b.txtFWing = "0";
    b.txtRWing = "20";
    b.txtGear = {"0", "99", "-151", "104", "5", "6"};
    b.cboTire = 3;
    b.txtGrip = "100";
    b.txtBrack = "-3";
    b.txtAcce = "2";
    b.txtAir = "3";
    // Gear bytes are value + 151 ("−151" gives 0, "104" gives 255). Tyre choice 3 gives '7'. Brake
    // balance −3 is stored as the two's-complement byte 0xFD, and grip, acceleration and air are
    // written raw at 12, 20 and 22.
    CCSetupBytes expected = original;
    expected[1] = 151;
    expected[2] = 171;
    expected[3] = 151;
    expected[4] = 250;
    expected[5] = 0;
    expected[6] = 255;
    expected[7] = 156;
    expected[8] = 157;
    expected[9] = '7';
    expected[12] = 100;
    expected[10] = 0xFD;  // -3; the byte at 14 stays as it was
    expected[20] = 2;
    expected[22] = 3;
    EXPECT_EQ(BuildCCSetup(original, b), expected);
}

// The gear's ordinal comes from its index. An empty gear asks for a value, while an out-of-range
// number or non-numeric text is refused as not fitting between −151 and 104.
TEST(BuildCCSetup, AGearThatIsEmptyOrDoesNotFitIsRefusedByName) {
    const struct {
        std::size_t gear;
        const char* text;
        const char* message;
    } cases[] = {
        {0, "", "Please enter a value for the 1st Gear."},
        {2, "", "Please enter a value for the 3rd Gear."},
        {5, "", "Please enter a value for the 6th Gear."},
        {3, "105", "The 4th Gear value \"105\" does not fit: a gear lies between -151 and 104."},
        {1, "-152", "The 2nd Gear value \"-152\" does not fit: a gear lies between -151 and 104."},
        {4, "x", "The 5th Gear value \"x\" does not fit: a gear lies between -151 and 104."},
    };
    for (const auto& c : cases) {
        CCSetupBoxes b = defaultBoxes();
        b.txtGear[c.gear] = c.text;
        try {
            BuildCCSetup(SampleTrack::defaultSetup(), b);
            ADD_FAILURE() << "no error for gear " << c.gear;
        } catch (const Error& e) {
            EXPECT_EQ(e.description(), c.message);
        }
    }
}

TEST(OpenCCSetup, FillsTheBoxesAndCaption) {
    TrackHarness h;
    const auto file = h.track("Hockenheim.dat", MakeSampleTrack(SampleTrack{}));
    const auto dialog = OpenCCSetup(h.ctx, file);
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(dialog->caption, "Advanced Track Settings [Hockenheim.dat]");
    EXPECT_EQ(dialog->boxes, defaultBoxes());
    EXPECT_TRUE(h.prompter.messages.empty());
}

// Both failures return no dialog, show one information box with their own text, and leave the file
// untouched.
TEST(OpenCCSetup, MissingOrUnreadableSetupsShowTheirMessageAndClose) {
    SampleTrack noSetup;
    noSetup.withSetup = false;
    SampleTrack badCompound;
    badCompound.setup[9] = 60;
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"no setup", MakeSampleTrack(noSetup), "Sorry Lapforge was not able to find the CC Setup for this track."},
        {"compound byte 60", MakeSampleTrack(badCompound), "Unable to read advanced track data from this track."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrackHarness h;
        const auto file = h.track("t.dat", c.bytes);
        EXPECT_FALSE(OpenCCSetup(h.ctx, file).has_value());
        ASSERT_EQ(h.prompter.messages.size(), 1u);
        EXPECT_EQ(h.prompter.messages[0].text, c.message);
        EXPECT_EQ(h.prompter.messages[0].icon, Icon::Information);
        EXPECT_EQ(h.prompter.messages[0].title, "GP2 Lapforge");
        EXPECT_EQ(readFile(file), c.bytes);
    }
}

// OpenCCSetup lets the short-file Error escape. ReportCCSetupLoadError then logs it under
// OpenCCSetup and shows a critical box naming FindCCSetup as the source.
TEST(ReportCCSetupLoadError, LogsUnderOpenCCSetupAndShowsItsOwnBox) {
    TrackHarness h;
    const auto file = h.track("short.dat", "tiny");
    try {
        OpenCCSetup(h.ctx, file);
        FAIL() << "no error";
    } catch (const Error& e) {
        ReportCCSetupLoadError(h.ctx, e);
    }
    const std::string description =
        file.string() + " is too short to hold a computer-car setup (4 bytes; the search needs at least 4001).";
    EXPECT_EQ(readFile(h.ctx.logFile()),
              "12/14/2026 9:30:15 AM OpenCCSetup, Error Number: 63, Error Description: " + description + "\r\n");
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].text,
              "Error Number: 63\nError Description: " + description + "\nError Source: FindCCSetup");
    EXPECT_EQ(h.prompter.messages[0].icon, Icon::Critical);
    EXPECT_EQ(h.prompter.messages[0].title, "Error");
}

// Saving first applies the leave rules and writes them back into the dialog: FWing "" becomes 0,
// RWing 25 becomes 20, Grip "" becomes 100 and fuel 40000 becomes 32767. The bytes are then 151,
// 171, 181 (gear 30 + 151), '4' for tyre 0, and fuel 0x7FFF low byte first.
TEST(SaveCCSetup, WritesTheRecordAndFuelInPlaceAndRunsSetupBat) {
    TrackHarness h;
    const std::string before = withForeignChecksum(MakeSampleTrack(SampleTrack{}));
    const auto file = h.track("Monza 94.dat", before);
    auto dialog = OpenCCSetup(h.ctx, file);
    ASSERT_TRUE(dialog.has_value());
    const std::uintmax_t S = dialog->record.position;
    dialog->boxes.txtFWing = "";
    dialog->boxes.txtRWing = "25";
    dialog->boxes.txtGear[0] = "30";
    dialog->boxes.cboTire = 0;
    dialog->boxes.txtGrip = "";
    dialog->boxes.txtFuel = "40000";

    const CCSetupSaveResult result = SaveCCSetup(h.ctx, *dialog);

    EXPECT_TRUE(result.written);
    EXPECT_TRUE(result.batchWritten);
    EXPECT_TRUE(result.batchStarted);
    EXPECT_EQ(dialog->boxes.txtFWing, "0");
    EXPECT_EQ(dialog->boxes.txtRWing, "20");
    EXPECT_EQ(dialog->boxes.txtGrip, "100");
    EXPECT_EQ(dialog->boxes.txtFuel, "32767");
    // Only the record and fuel bytes differ from `before`, so the checksum added by
    // withForeignChecksum is left in place in this file.
    std::string expected = before;
    expected[S + 1] = char(151);
    expected[S + 2] = char(171);
    expected[S + 3] = char(181);
    expected[S + 9] = '4';
    expected[S + 12] = 100;
    expected[S + 27] = char(0xFF);
    expected[S + 28] = char(0x7F);
    const std::string after = readFile(file);
    EXPECT_EQ(after, expected);

    // The track's folder is a drive of its own, after the GP2 folder and the Bat folder.
    const std::vector<std::string> lines = {"@echo off",
                                            "cd E:\\",
                                            "E:",
                                            "lfcheck MONZA9~1.DAT",
                                            "del lfcheck.exe",
                                            "cls",
                                            "echo You can close this window now."};
    ASSERT_EQ(h.shell.started.size(), 1u);
    EXPECT_EQ(h.shell.started[0].target, (h.ctx.batFolder() / "Setup.bat").string());
    EXPECT_EQ(h.shell.started[0].contents, batchText(lines));

    // Saving again writes the same bytes.
    const CCSetupSaveResult again = SaveCCSetup(h.ctx, *dialog);
    EXPECT_TRUE(again.written);
    EXPECT_EQ(readFile(file), expected);
    EXPECT_TRUE(h.prompter.messages.empty());
}

// Records every write instead of making it.
struct RecordingLayer : FileLayer {
    std::vector<std::pair<fs::path, std::vector<BytePatch>>> patched;
    void patchInPlace(const fs::path& file, const std::vector<BytePatch>& patches) override {
        patched.emplace_back(file, patches);
        FileLayer::patchInPlace(file, patches);
    }
};

// With lfcheck.exe in the tracks folder, the record and the fuel go out in one patchInPlace call.
// That call holds two patches: the 29-byte span at S and a new checksum in the last 4 bytes.
TEST(SaveCCSetup, RecordAndFuelGoIntoTheFileInOneWrite) {
    TrackHarness h;
    RecordingLayer layer;
    h.ctx.fileLayer = &layer;
    const std::string before = MakeSampleTrack(SampleTrack{});
    const auto file = h.track("t.dat", before);
    writeFile(h.tracks / "lfcheck.exe", kFakeLfcheck);
    auto dialog = OpenCCSetup(h.ctx, file);
    ASSERT_TRUE(dialog.has_value());
    const std::uintmax_t S = dialog->record.position;
    dialog->boxes.txtFuel = "258";

    ASSERT_TRUE(SaveCCSetup(h.ctx, *dialog).written);

    ASSERT_EQ(layer.patched.size(), 1u);  // one write: the record span, then the new checksum
    ASSERT_EQ(layer.patched[0].second.size(), 2u);
    EXPECT_EQ(layer.patched[0].second[1].offset, before.size() - 4);
    EXPECT_TRUE(checksum::verify(readFile(file)));
    const BytePatch& p = layer.patched[0].second[0];
    EXPECT_EQ(p.offset, S);
    ASSERT_EQ(p.bytes.size(), 29u);
    // The 29 bytes are the 25-byte record, the two bytes between copied from the file as they
    // were, and the fuel 258 = 0x0102 stored low byte first.
    EXPECT_EQ(p.bytes.substr(25, 2), before.substr(S + 25, 2));  // the two bytes between, as they were
    EXPECT_EQ(p.bytes.substr(27), std::string("\x02\x01", 2));
}

// An empty gear stops the save before any write or batch. The gear message is shown with "The
// track file was not changed." appended, as an exclamation box.
TEST(SaveCCSetup, AnEmptyGearRefusesTheSaveAndLeavesTheFile) {
    TrackHarness h;
    const std::string before = MakeSampleTrack(SampleTrack{});
    const auto file = h.track("t.dat", before);
    auto dialog = OpenCCSetup(h.ctx, file);
    ASSERT_TRUE(dialog.has_value());
    dialog->boxes.txtGear[1] = "";

    const CCSetupSaveResult result = SaveCCSetup(h.ctx, *dialog);

    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.batchStarted);
    EXPECT_EQ(readFile(file), before);
    EXPECT_TRUE(h.shell.started.empty());
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].text, "Please enter a value for the 2nd Gear.\nThe track file was not changed.");
    EXPECT_EQ(h.prompter.messages[0].icon, Icon::Exclamation);
}

TEST(WriteCCSetup, RefusesAPositionOutsideTheFile) {
    TrackHarness h;
    const std::string before(100, 'x');
    const auto file = h.track("t.dat", before);
    // Position 72 plus the 29-byte span reaches 101 bytes, past the 100-byte file, so it throws
    // and leaves the file intact. Position 71 ends exactly at byte 100 and is accepted.
    EXPECT_THROW(WriteCCSetup(file, 72, SampleTrack::defaultSetup(), 1), Error);
    EXPECT_EQ(readFile(file), before);
    WriteCCSetup(file, 71, SampleTrack::defaultSetup(), 0x0102);
    const std::string after = readFile(file);
    const CCSetupBytes setup = SampleTrack::defaultSetup();
    EXPECT_EQ(after.substr(71, 25), std::string(setup.begin(), setup.end()));
    EXPECT_EQ(after.substr(96, 2), "xx");
    EXPECT_EQ(after.substr(98, 2), "\x02\x01");
    EXPECT_EQ(after.substr(0, 71), before.substr(0, 71));
}

}  // namespace
}  // namespace lapforge::test
