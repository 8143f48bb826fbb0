// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackfile/cc_setup.h"
#include "trackfile/gp2info_writer.h"

#include "demo/sample_tracks.h"
#include "gp2/checksum.h"
#include "platform/dos_path.h"
#include "platform/error.h"
#include "safety/restore_point.h"
#include "support/failing_file_layer.h"
#include "support/track_fixture.h"
#include "trackfile/track_presenter.h"

#include <gtest/gtest.h>

#include <functional>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

// A fixed "Created" entry that the expected texts always place between Country's value and the
// Author key, whatever the info holds.
const std::string kCreated =
    "|Created|Created by Track Editor written by Tessarine see (License.txt about distributing this track)";

// Every field is filled; Desc carries CR LF, so the expected text shows line breaks written into
// the block unchanged.
TrackFileInfo fullInfo() {
    TrackFileInfo info;
    info.Name = "Hockenheim";
    info.Country = "Germany";
    info.Year = "1994";
    info.Author = "Anna";
    info.Laps = "45";
    info.Tyre = "15215";
    info.LengthMeters = "6802";
    info.LapRecord = "1:46.211";
    info.LapRecordQualify = "1:43.582";
    info.Slot = "9";
    info.Event = "Formula 1";
    info.Desc = "Fast\r\nforest";
    return info;
}

// With empty fields, every key still appears in its fixed order with an empty value, and each
// missing record reads "None Entered".
TEST(GP2InfoText, EmptyFieldsGiveBareKeysAndNoRecords) {
    EXPECT_EQ(GP2InfoText(TrackFileInfo{}), "#GP2INFO|Name||Country|" + kCreated +
                                                "|Author||Year||Event||Desc||Laps||Slot||Tyre||LengthMeters|"
                                                "|LapRecord|None Entered|LapRecordQualify|None Entered|");
}

// Compared with the empty case, the present race record is followed by "||" before
// LapRecordQualify instead of a single bar.
TEST(GP2InfoText, APresentRaceRecordIsFollowedByTwoBars) {
    EXPECT_EQ(GP2InfoText(fullInfo()),
              "#GP2INFO|Name|Hockenheim|Country|Germany" + kCreated +
                  "|Author|Anna|Year|1994|Event|Formula 1|Desc|Fast\r\nforest|Laps|45|Slot|9|Tyre|15215"
                  "|LengthMeters|6802|LapRecord|1:46.211||LapRecordQualify|1:43.582|");
}

// The block is the text padded with NUL bytes up to 3900; text of exactly 3900 is returned
// unpadded, and anything longer throws Error 5, which gives the excess with singular or plural
// wording.
TEST(GP2InfoBlock, PadsWithNulBytesTo3900AndRefusesLongerText) {
    const std::string block = GP2InfoBlock(TrackFileInfo{});
    const std::string text = GP2InfoText(TrackFileInfo{});
    ASSERT_EQ(block.size(), 3900u);
    EXPECT_EQ(block.substr(0, text.size()), text);
    EXPECT_EQ(block.substr(text.size()), std::string(3900 - text.size(), '\0'));

    TrackFileInfo info;
    // Desc is the only value filled, so its length adds straight onto the empty text's length, and
    // this fills the text to exactly 3900.
    info.Desc.assign(3900 - text.size(), 'x');
    EXPECT_EQ(GP2InfoBlock(info), GP2InfoText(info));  // exactly full: no padding
    const struct {
        std::size_t extra;
        const char* words;
    } cases[] = {{1, "1 character"}, {250, "250 characters"}};
    for (const auto& c : cases) {
        info.Desc.assign(3900 - text.size() + c.extra, 'x');
        try {
            GP2InfoBlock(info);
            // ADD_FAILURE rather than FAIL, so the loop still checks the other length.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 5);
            EXPECT_EQ(e.description(), std::string("The GP2Info text is ") + c.words +
                                           " too long: a track file holds at most 3900 characters of GP2Info.");
        }
    }
}

// Only the first 3900 bytes are replaced: the file keeps its size and every byte after the block.
TEST(MakeText, WritesTheBlockInPlaceAndReadsBackTheFields) {
    TrackHarness h;
    SampleTrack sample;
    sample.info = TrackFileInfo{};
    sample.info->Name = "Old";
    const std::string before = MakeSampleTrack(sample);
    const auto file = h.track("t.dat", before);

    TrackFileInfo info = fullInfo();
    // On reading, a value ends at the first bar, so "F1|GP" comes back as "F1" while every other
    // field round-trips.
    info.Event = "F1|GP";  // a bar ends the value on reading
    MakeText(file, info);

    const std::string after = readFile(file);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, 3900), GP2InfoBlock(info));
    EXPECT_EQ(after.substr(3900), before.substr(3900));

    TrackFileInfo back;
    ASSERT_TRUE(ExamineTrackFile(h.ctx, file, back));
    TrackFileInfo expected = fullInfo();
    expected.Event = "F1";
    EXPECT_EQ(back, expected);
}

// A file shorter than the block ends up as exactly the block, but a missing file raises Error 53
// and is not created.
TEST(MakeText, AShortFileGrowsTo3900BytesAndAMissingFileIsNotCreated) {
    TrackHarness h;
    const auto file = h.track("short.dat", "abc");
    MakeText(file, TrackFileInfo{});
    EXPECT_EQ(readFile(file), GP2InfoBlock(TrackFileInfo{}));

    try {
        MakeText(h.tracks / "gone.dat", TrackFileInfo{});
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 53);
    }
    EXPECT_FALSE(fs::exists(h.tracks / "gone.dat"));
}

// The user's read-only mark stands: every writer of a track file refuses
// a file nobody may write, names it, and leaves its bytes and its mode.
TEST(TrackFileWriters, AReadOnlyTrackFileIsRefusedAndKeepsItsMode) {
    // Read permission only, so no class of user may write the file.
    constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    struct Writer {
        const char* name;
        std::function<void(TrackHarness&, const fs::path&)> write;
        bool throws;            // the lower level throws; the saves show a message
        const char* batchName;  // the batch a save would write
    };
    // The two saves report the refusal through the prompter and an unwritten result; MakeText and
    // WriteCCSetup throw it instead.
    const Writer writers[] = {
        {"Save GP2Info",
         [](TrackHarness& h, const fs::path& f) { EXPECT_FALSE(SaveGP2Info(h.ctx, f, fullInfo()).written); }, false,
         "gp2info.bat"},
        {"Advanced Track Settings",
         [](TrackHarness& h, const fs::path& f) {
             auto dialog = OpenCCSetup(h.ctx, f);
             ASSERT_TRUE(dialog.has_value());
             dialog->boxes.txtRWing = "25";
             EXPECT_FALSE(SaveCCSetup(h.ctx, *dialog).written);
         },
         false, "Setup.bat"},
        {"MakeText", [](TrackHarness&, const fs::path& f) { MakeText(f, fullInfo()); }, true, ""},
        {"WriteCCSetup",
         [](TrackHarness&, const fs::path& f) {
             const auto record = FindCCSetup(f);
             ASSERT_TRUE(record.has_value());
             CCSetupBytes bytes = record->bytes;
             // One setup byte is changed so that the write has a difference to store.
             bytes[1] = 1;
             WriteCCSetup(f, record->position, bytes, 7);
         },
         true, ""},
    };
    for (const Writer& w : writers) {
        // Each writer runs against both checksum kinds, so the refusal must come before the save
        // picks between in-process repair and the DOS batch.
        for (const bool foreignChecksum : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (foreignChecksum ? ", checksum of another scheme" : ""));
            TrackHarness h;
            const std::string sample = MakeSampleTrack(SampleTrack{});
            const std::string before = foreignChecksum ? withForeignChecksum(sample) : sample;
            const auto file = h.track("ro.dat", before);
            fs::permissions(file, kReadOnly);
            // The refusal names the file by its full path.
            const std::string message = file.string() + " is read-only: make it writable and try again.";

            if (w.throws) {
                try {
                    w.write(h, file);
                    ADD_FAILURE() << "no error";
                } catch (const Error& e) {
                    EXPECT_EQ(e.number(), 70);
                    EXPECT_EQ(e.description(), message);
                }
                EXPECT_TRUE(h.prompter.messages.empty());
            } else {
                w.write(h, file);
                ASSERT_EQ(h.prompter.messages.size(), 1u);
                // The saves add "The track file was not changed." to the lower-level text and show
                // it with an exclamation icon.
                EXPECT_EQ(h.prompter.messages[0].text, message + "\nThe track file was not changed.");
                EXPECT_EQ(h.prompter.messages[0].icon, Icon::Exclamation);
                EXPECT_FALSE(fs::exists(h.ctx.batFolder() / w.batchName));
            }
            // Whichever way it refuses, nothing else has happened: bytes and mode are as before,
            // lfcheck.exe was not copied, nothing was started and no restore point exists.
            EXPECT_EQ(readFile(file), before);
            EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, kReadOnly);
            EXPECT_FALSE(fs::exists(h.tracks / "lfcheck.exe"));
            EXPECT_TRUE(h.shell.started.empty());
            EXPECT_TRUE(ListRestorePoints(h.ctx).empty());
        }
    }
}

// A checksum of the foreign scheme sends the save down the DOS route: the block is written, then
// gp2info.bat is written and started.
TEST(SaveGP2Info, WritesTheBlockAndStartsGp2infoBatOnTheTrack) {
    const struct {
        const char* name;
        bool lfcheckInFolder;
    } cases[] = {{"lfcheck copied for the run", false}, {"lfcheck already beside the track", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrackHarness h;
        const std::string before = withForeignChecksum(MakeSampleTrack(SampleTrack{}));
        const auto file = h.track("My Track.dat", before);
        // An upper-case LFCHECK.EXE already beside the track is found, kept as it is, and no
        // lower-case copy is added.
        if (c.lfcheckInFolder) writeFile(h.tracks / "LFCHECK.EXE", "own copy");

        const GP2InfoSaveResult result = SaveGP2Info(h.ctx, file, fullInfo());

        EXPECT_TRUE(result.written);
        EXPECT_TRUE(result.batchWritten);
        EXPECT_TRUE(result.batchStarted);
        EXPECT_EQ(readFile(file).substr(0, 3900), GP2InfoBlock(fullInfo()));
        EXPECT_EQ(readFile(file).substr(3900), before.substr(3900));
        // The track's folder is a drive of its own, after the GP2 folder and the Bat folder.
        std::vector<std::string> lines = {"@echo off", "cd E:\\", "E:", "lfcheck MYTRAC~1.DAT"};
        // The batch deletes lfcheck.exe only when the save copied it there, so the user's own copy
        // survives the run.
        if (!c.lfcheckInFolder) lines.push_back("del lfcheck.exe");
        lines.push_back("cls");
        lines.push_back("echo You can now close this window.");
        ASSERT_EQ(h.shell.started.size(), 1u);
        EXPECT_EQ(h.shell.started[0].target, (h.ctx.batFolder() / "gp2info.bat").string());
        EXPECT_EQ(h.shell.started[0].contents, batchText(lines));
        if (c.lfcheckInFolder) {
            EXPECT_EQ(readFile(h.tracks / "LFCHECK.EXE"), "own copy");
            EXPECT_FALSE(fs::exists(h.tracks / "lfcheck.exe"));
        } else {
            EXPECT_EQ(readFile(h.tracks / "lfcheck.exe"), kFakeLfcheck);
        }
        EXPECT_TRUE(h.prompter.messages.empty());
    }
}

// The length check comes first: the file, the old gp2info.bat and the tracks folder are all left
// alone, and the message counts the excess the same way GP2InfoBlock's error does.
TEST(SaveGP2Info, ABlockThatDoesNotFitIsRefusedAndNothingRuns) {
    TrackHarness h;
    const std::string before = MakeSampleTrack(SampleTrack{});
    const auto file = h.track("t.dat", before);
    writeFile(h.ctx.batFolder() / "gp2info.bat", "old\r\n");
    TrackFileInfo info = fullInfo();
    info.Desc.assign(4000, 'x');
    // The excess over 3900; the 4000-character Desc alone already goes past the limit.
    const std::size_t over = GP2InfoText(info).size() - 3900;

    const GP2InfoSaveResult result = SaveGP2Info(h.ctx, file, info);

    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.batchWritten);
    EXPECT_FALSE(result.batchStarted);
    EXPECT_EQ(readFile(file), before);
    EXPECT_TRUE(h.shell.started.empty());
    EXPECT_EQ(readFile(h.ctx.batFolder() / "gp2info.bat"), "old\r\n");
    EXPECT_FALSE(fs::exists(h.tracks / "lfcheck.exe"));
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].text,
              "The GP2Info text is " + std::to_string(over) +
                  " characters too long: a track file holds at most 3900 characters of GP2Info.\n"
                  "The track file was not changed.");
    EXPECT_EQ(h.prompter.messages[0].icon, Icon::Exclamation);
    EXPECT_EQ(h.prompter.messages[0].title, "GP2 Lapforge");
}

// With lfcheck.exe removed from GP2Utils, one Yes/No question comes first: Yes writes the block
// without repairing the checksum and returns a warning, No leaves the file untouched, and neither
// writes or starts a batch.
TEST(SaveGP2Info, WithoutLfcheckTheUserIsAskedFirst) {
    for (Answer answer : {Answer::Yes, Answer::No}) {
        TrackHarness h;
        fs::remove(h.ctx.appFolder / "GP2Utils" / "lfcheck.exe");
        const std::string before = withForeignChecksum(MakeSampleTrack(SampleTrack{}));
        const auto file = h.track("t.dat", before);
        // The queued answer is the one consumed by the single Yes/No prompt.
        h.prompter.answers.push_back(answer);

        const GP2InfoSaveResult result = SaveGP2Info(h.ctx, file, fullInfo());

        ASSERT_EQ(h.prompter.messages.size(), 1u);
        EXPECT_EQ(h.prompter.messages[0].buttons, Buttons::YesNo);
        EXPECT_EQ(h.prompter.messages[0].text,
                  "lfcheck.exe was not found in " + (h.ctx.appFolder / "GP2Utils").string() +
                      ".\r\nLapforge does not come with this DOS utility: put lfcheck.exe into that folder so that "
                      "GP2 accepts the changed track file.\r\n\r\nDo you want to go on without it?");
        EXPECT_EQ(result.written, answer == Answer::Yes);
        EXPECT_FALSE(result.batchWritten);
        EXPECT_TRUE(h.shell.started.empty());
        EXPECT_FALSE(fs::exists(h.ctx.batFolder() / "gp2info.bat"));
        if (answer == Answer::Yes) {
            EXPECT_EQ(readFile(file).substr(0, 3900), GP2InfoBlock(fullInfo()));
            EXPECT_EQ(result.warning,
                      "The GP2Info was saved, but its checksum was not repaired: lfcheck.exe is missing.");
        } else {
            EXPECT_EQ(readFile(file), before);
        }
    }
}

// Whatever stops the save leaves the track file as it was, and lfcheck.exe
// is not copied beside it.
TEST(SaveGP2Info, EverythingIsCheckedBeforeTheTrackFileIsTouched) {
    // Each case makes the save fail at a different stage, and each must fail before the track file
    // changes, lfcheck.exe is copied or a batch is written.
    struct Case {
        const char* name;
        std::string folder;  // below the harness's tracks folder
        int failingWrite;    // 0: none
        std::string cause;
    };
    const Case cases[] = {
        {"a folder DOS cannot take", "a&b", 0, "&"},
        // Below the GP2 folder its name is on the DOS path of drive C:
        // (elsewhere it would be a drive of its own, and taken).
        {"a folder below the GP2 folder DOSBox cannot enter", "GP2 [1996]", 0, "GP2 [1996]"},
        {"a write failing part-way", "plain", 2, "No space left on device. The track file was left as it was."},
    };
    for (const Case& c : cases) {
        TrackHarness h;
        FailingFileLayer layer(c.failingWrite);
        if (c.failingWrite) h.ctx.fileLayer = &layer;
        // Only the bracketed case makes the tracks folder the GP2 folder, so its subfolder lies on
        // drive C:'s DOS path.
        if (c.folder == "GP2 [1996]") h.ctx.gp2Folder = h.tracks;
        const std::string before = withForeignChecksum(MakeSampleTrack(SampleTrack{}));
        const fs::path file = h.tracks / c.folder / "t.dat";
        writeFile(file, before);

        const GP2InfoSaveResult result = SaveGP2Info(h.ctx, file, fullInfo());

        EXPECT_FALSE(result.written) << c.name;
        EXPECT_EQ(readFile(file), before) << c.name;
        EXPECT_FALSE(fs::exists(file.parent_path() / "lfcheck.exe")) << c.name;
        EXPECT_FALSE(fs::exists(h.ctx.batFolder() / "gp2info.bat")) << c.name;
        EXPECT_TRUE(h.shell.started.empty()) << c.name;
        ASSERT_EQ(h.prompter.messages.size(), 1u) << c.name;
        // Only the presence of the cause in the message is checked, not the full wording.
        EXPECT_NE(h.prompter.messages[0].text.find(c.cause), std::string::npos)
            << c.name << ": " << h.prompter.messages[0].text;
    }
}

// A track whose checksum verifies gets the new one in the same write:
// nothing runs under DOS, lfcheck.exe is neither needed nor copied.
TEST(SaveGP2Info, AValidChecksumIsRepairedInTheSameWrite) {
    // lfcheck.exe is removed to show this route neither needs it nor asks about it.
    TrackHarness h;
    fs::remove(h.ctx.appFolder / "GP2Utils" / "lfcheck.exe");
    const std::string before = MakeSampleTrack(SampleTrack{});
    ASSERT_TRUE(checksum::verify(before));
    const auto file = h.track("t.dat", before);

    const GP2InfoSaveResult result = SaveGP2Info(h.ctx, file, fullInfo());

    EXPECT_TRUE(result.written);
    EXPECT_FALSE(result.batchWritten);
    EXPECT_TRUE(result.note.empty());
    // The expected file is the new block plus the old tail, with the checksum repaired over the
    // whole of it.
    EXPECT_EQ(readFile(file), checksum::repaired(GP2InfoBlock(fullInfo()) + before.substr(3900)));
    EXPECT_TRUE(h.shell.started.empty());
    EXPECT_TRUE(h.prompter.messages.empty());
    EXPECT_FALSE(fs::exists(h.ctx.batFolder() / "gp2info.bat"));
    EXPECT_FALSE(fs::exists(h.tracks / "lfcheck.exe"));
}

TEST(SaveGP2Info, KeepsARestorePointOfTheTrackFile) {
    TrackHarness h;
    const std::string before = withForeignChecksum(MakeSampleTrack(SampleTrack{}));
    const auto file = h.track("t.dat", before);

    const GP2InfoSaveResult result = SaveGP2Info(h.ctx, file, fullInfo());

    ASSERT_TRUE(result.written);
    EXPECT_EQ(result.restorePoint, "2026-12-14_09-30-15");
    const auto points = ListRestorePoints(h.ctx);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].operation, "Save GP2Info");
    // checksumRepairedLater is set because the DOS batch, not this save, changes the checksum
    // afterwards.
    ASSERT_EQ(points[0].files.size(), 2u);  // the track, and lfcheck.exe copied beside it for the run
    EXPECT_EQ(points[0].files[0].path, fs::absolute(file));
    EXPECT_TRUE(points[0].files[0].checksumRepairedLater);
    // The batch ran: lfcheck.exe repaired the checksum and deleted itself.
    std::string after = readFile(file);
    // The last four bytes are overwritten and lfcheck.exe is removed, as the batch would leave the
    // folder, so the restore must bring back the exact original bytes over a file that changed
    // after the save.
    after.replace(after.size() - 4, 4, "\x01\x02\x03\x04");
    writeFile(file, after);
    fs::remove(h.tracks / "lfcheck.exe");
    EXPECT_TRUE(RestoreFromPoint(h.ctx, "", false).restored);
    EXPECT_EQ(readFile(file), before);
}

}  // namespace
}  // namespace lapforge::test
