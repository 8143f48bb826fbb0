// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackfile/track_info.h"

#include "gp2/checksum.h"

#include "demo/sample_tracks.h"
#include "platform/error.h"
#include "support/track_fixture.h"
#include "trackfile/gp2info_writer.h"
#include "trackfile/track_presenter.h"

#include <gtest/gtest.h>

#include <map>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

// The exact offer text, with its line break, expected whenever a track without a block is
// examined.
const std::string kOffer =
    "This is probably a Track File but it is missing GP2Info.\nDo you want to add GP2Info to this Track File?";

// A file that starts with `block` and ends like a track file without a block.
std::string withLeadingText(const std::string& block) {
    SampleTrack sample;
    std::string bytes = MakeSampleTrack(sample);
    // Replaces the first block.size() bytes in place. The file keeps the size of a track without a
    // block, and its tail is unchanged.
    return bytes.replace(0, block.size(), block);
}

// One block layout, with the fields expected after reading it into an empty info.
struct BlockCase {
    const char* name;
    std::string block;
    TrackFileInfo expected;
};

// Builds an info from pointer-to-member and value pairs. Fields not named stay
// default-constructed, so each case lists only what the block should assign.
TrackFileInfo fields(std::initializer_list<std::pair<std::string TrackFileInfo::*, std::string>> values) {
    TrackFileInfo info;
    for (const auto& [member, value] : values) info.*member = value;
    return info;
}

// The cases pin down the block rules. "None Entered" as a race record assigns nothing. The first
// of two equal keys wins, and a key before the "#GP2INFO" marker still counts. Keys are
// case-sensitive. "Created" is skipped. Values may span CRLF lines but end at the next bar, so
// "F1|2" gives Event "F1". The last case round-trips the writer's own output.
TEST(ReadTrackInfo, ReadsTheBlockEntriesByKey) {
    using T = TrackFileInfo;
    const TrackFileInfo spa = fields({{&T::Name, "Spa"},
                                      {&T::Country, "Belgium"},
                                      {&T::Year, "1994"},
                                      {&T::Author, "Anna"},
                                      {&T::Laps, "44"},
                                      {&T::Tyre, "25892"},
                                      {&T::LengthMeters, "6940"},
                                      {&T::LapRecord, "1:57.117"},
                                      {&T::LapRecordQualify, "2:21.163"},
                                      {&T::Slot, "11"},
                                      {&T::Event, "Formula 1"},
                                      {&T::Desc, "Ardennes"}});
    const BlockCase cases[] = {
        {"name, no race record, a qualifying record",
         "#GP2INFO|Name|Monza|LapRecord|None Entered|LapRecordQualify|1:22.001|",
         fields({{&T::Name, "Monza"}, {&T::LapRecordQualify, "1:22.001"}})},
        {"race record before qualifying record, each at its own place",
         "#GP2INFO|LapRecordQualify|1:30.500||LapRecord|1:31.250|",
         fields({{&T::LapRecord, "1:31.250"}, {&T::LapRecordQualify, "1:30.500"}})},
        {"empty values", "#GP2INFO|Name||Country||", fields({})},
        {"the first of two occurrences counts", "#GP2INFO|Name|First|Name|Second|", fields({{&T::Name, "First"}})},
        {"a key before the marker counts", "|Year|1998|#GP2INFO|Name|X|",
         fields({{&T::Year, "1998"}, {&T::Name, "X"}})},
        {"keys are case-sensitive", "#GP2INFO|name|lower|NAME|upper|", fields({})},
        {"multi-line description and the Created text",
         "#GP2INFO|Desc|line one\r\nline two|Created|ignored|Author|Anna|",
         fields({{&T::Desc, "line one\r\nline two"}, {&T::Author, "Anna"}})},
        {"a value with a bar ends at the bar", "#GP2INFO|Event|F1|2|Slot|3|",
         fields({{&T::Event, "F1"}, {&T::Slot, "3"}})},
        {"a full block as the writer makes it", GP2InfoText(spa), spa},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrackHarness h;
        const std::string bytes = withLeadingText(c.block);
        const auto file = h.track("block.dat", bytes);
        TrackFileInfo info;
        // With a block present, the full examine step neither prompts nor writes.
        const TrackReadResult result = ExamineTrackFile(h.ctx, file, info);
        EXPECT_TRUE(result.accepted);
        EXPECT_EQ(result.source, TrackInfoSource::Block);
        EXPECT_EQ(info, c.expected);
        EXPECT_TRUE(h.prompter.messages.empty());
        EXPECT_EQ(readFile(file), bytes);
    }
}

// Worked case: LapRecord holds "None Entered", so it keeps "kept too". Country is absent from the
// block, so it keeps "kept". Only Name is assigned.
TEST(ReadTrackInfo, AFieldWithoutItsKeyKeepsTheCallersValue) {
    TrackHarness h;
    const auto file = h.track("t.dat", withLeadingText("#GP2INFO|Name|Monza|LapRecord|None Entered|"));
    TrackFileInfo info;
    info.Country = "kept";
    info.LapRecord = "kept too";
    ASSERT_TRUE(ExamineTrackFile(h.ctx, file, info));
    EXPECT_EQ(info.Name, "Monza");
    EXPECT_EQ(info.Country, "kept");
    EXPECT_EQ(info.LapRecord, "kept too");
}

// A block takes precedence over size recognition. Although the size is Interlagos's, only Name is
// set, and none of the circuit's tabled fields or original defaults are filled in.
TEST(ReadTrackInfo, AKnownSizeWithABlockIsReadFromTheBlockOnly) {
    TrackHarness h;
    std::string bytes = MakeKnownCircuitFile(1);  // Interlagos by its size
    const std::string block = "#GP2INFO|Name|My Interlagos|";
    bytes.replace(0, block.size(), block);
    const auto file = h.track("f1ct01.dat", bytes);
    TrackFileInfo info;
    const TrackReadResult result = ExamineTrackFile(h.ctx, file, info);
    EXPECT_EQ(result.source, TrackInfoSource::Block);
    TrackFileInfo expected;
    expected.Name = "My Interlagos";
    EXPECT_EQ(info, expected);
}

// "#GP2INFO" is 8 bytes, so at offset 3995 it would end at 4003, beyond the first 4000 bytes. It
// is not seen, and the file falls back to its known size, Buenos Aires with the 1996 label.
TEST(ReadTrackInfo, AMarkerThatDoesNotFitInTheFirst4000BytesIsNotSeen) {
    TrackHarness h;
    std::string bytes = MakeKnownCircuitFile(18);  // Buenos Aires, a 1996 circuit
    const std::string block = "#GP2INFO|Name|Hidden|";
    bytes.replace(3995, block.size(), block);
    const auto file = h.track("late.dat", bytes);
    TrackFileInfo info;
    const TrackReadResult result = ExamineTrackFile(h.ctx, file, info);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.source, TrackInfoSource::KnownCircuit);
    EXPECT_EQ(result.yearLabel, "Year: 1996");
    EXPECT_EQ(info.Name, "Buenos Aires");
    EXPECT_TRUE(h.prompter.messages.empty());
}

// A block, a known original size (row 5) and an unmarked track all enable the advanced settings
// and dragging. None of them gives a year label. The single No answers the offer made for the
// plain file.
TEST(ReadTrackInfo, AcceptedFilesSwitchTheAdvancedSettingsAndDraggingOn) {
    TrackHarness h;
    SampleTrack sample;
    sample.info = TrackFileInfo{};
    const fs::path files[] = {h.track("block.dat", MakeSampleTrack(sample)),
                              h.track("known.dat", MakeKnownCircuitFile(5)),
                              h.track("plain.dat", MakeSampleTrack(SampleTrack{}))};
    h.prompter.answers = {Answer::No};
    for (const fs::path& file : files) {
        TrackFileInfo info;
        const TrackReadResult result = ExamineTrackFile(h.ctx, file, info);
        EXPECT_TRUE(result.accepted) << file;
        EXPECT_TRUE(result.advancedSettingsEnabled) << file;
        EXPECT_TRUE(result.dragEnabled) << file;
        EXPECT_TRUE(result.yearLabel.empty()) << file;
    }
}

// Declining keeps everything as it was: the file bytes are unchanged, nothing is started through
// the shell, and info stays default. The file is still accepted, as an unmarked track.
TEST(ReadTrackInfo, ATrackWithoutABlockIsOfferedOneAndAcceptedWhenTheUserSaysNo) {
    TrackHarness h;
    const std::string bytes = MakeSampleTrack(SampleTrack{});
    const auto file = h.track("noblock.dat", bytes);
    h.prompter.answers = {Answer::No};
    TrackFileInfo info;
    const TrackReadResult result = ExamineTrackFile(h.ctx, file, info);

    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.source, TrackInfoSource::UnmarkedTrack);
    EXPECT_FALSE(result.blockAdded);
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].text, kOffer);
    EXPECT_EQ(h.prompter.messages[0].buttons, Buttons::YesNo);
    EXPECT_EQ(h.prompter.messages[0].title, "GP2 Lapforge");
    EXPECT_EQ(readFile(file), bytes);
    EXPECT_TRUE(h.shell.started.empty());
    EXPECT_EQ(info, TrackFileInfo{});
}

// On Yes, the new block replaces the first 3900 bytes, and the checksum is repaired in that same
// write. The file keeps its size, and no gp2info.bat is run afterwards.
TEST(ReadTrackInfo, YesWritesABlockFromTheCurrentFieldsAndRepairsTheChecksum) {
    TrackHarness h;
    const std::string bytes = MakeSampleTrack(SampleTrack{});
    const auto file = h.track("noblock.dat", bytes);
    h.prompter.answers = {Answer::Yes};
    TrackFileInfo info;
    const TrackReadResult result = ExamineTrackFile(h.ctx, file, info);

    EXPECT_TRUE(result.accepted);
    EXPECT_TRUE(result.blockAdded);
    const std::string written = readFile(file);
    ASSERT_EQ(written.size(), bytes.size());
    EXPECT_EQ(written, checksum::repaired(GP2InfoBlock(TrackFileInfo{}) + bytes.substr(3900)));
    EXPECT_EQ(h.shell.batchCount("gp2info.bat"), 0);  // the checksum verified: repaired in the same write
}

// The rejection message uses the Information icon and the usual title. The caller's info and the
// file stay as they were.
TEST(ReadTrackInfo, AFileThatIsNoTrackIsRejectedWithMessage108) {
    TrackHarness h;
    const std::string bytes = "MZ this is a DOS program, not a track file....";
    const auto file = h.track("gp2.exe", bytes);
    TrackFileInfo info;
    info.Name = "left alone";
    const TrackReadResult result = ExamineTrackFile(h.ctx, file, info);

    EXPECT_FALSE(result.accepted);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.source, TrackInfoSource::NotATrack);
    EXPECT_FALSE(result.advancedSettingsEnabled);
    EXPECT_FALSE(result.dragEnabled);
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].text, "This is not a GP2 Track File.");
    EXPECT_EQ(h.prompter.messages[0].icon, Icon::Information);
    EXPECT_EQ(h.prompter.messages[0].title, "GP2 Lapforge");
    EXPECT_EQ(info.Name, "left alone");
    EXPECT_EQ(readFile(file), bytes);
}

// Only the tail is examined. Any text that ends in "jam", a NUL and four more bytes is taken for
// an unmarked track and gets the block offer.
TEST(ReadTrackInfo, AnyFileWithJamAtTheTailIsTakenForATrack) {
    TrackHarness h;
    const std::string bytes = std::string("plain text that happens to end in jam") + '\0' + "abcd";
    const auto file = h.track("notes.txt", bytes);
    h.prompter.answers = {Answer::No};
    TrackFileInfo info;
    EXPECT_TRUE(ExamineTrackFile(h.ctx, file, info).accepted);
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].text, kOffer);
}

// The error number and the description text expected after the file path.
struct ErrorCase {
    const char* name;
    int number;
    std::string description;
};

// Inputs named in this map must throw with number and source as given. Every other broken input
// must be rejected with one message. The description is the file path followed by the tabled text,
// and its singular "1 byte" is spelt out.
TEST(ReadTrackInfo, BrokenInputsGiveAClearResultOrErrorAndAreNeverWritten) {
    // Expected outcome per input of brokenInputs(): an error, or rejection.
    const std::map<std::string, ErrorCase> errors = {
        {"empty", {"empty", 63, " is too short to be a GP2 track file (0 bytes)."}},
        {"one byte", {"one byte", 63, " is too short to be a GP2 track file (1 byte)."}},
        {"seven bytes", {"seven bytes", 63, " is too short to be a GP2 track file (7 bytes)."}},
        {"truncated track", {"truncated track", 5, " has no closing bar within the first 4000 bytes."}},
    };
    for (const BrokenInput& input : brokenInputs()) {
        SCOPED_TRACE(input.name);
        TrackHarness h;
        h.prompter.answers = {Answer::Yes};  // would add a block if it were asked
        const auto file = h.track("broken.dat", input.bytes);
        TrackFileInfo info;
        const auto expected = errors.find(input.name);
        if (expected != errors.end()) {
            try {
                ExamineTrackFile(h.ctx, file, info);
                ADD_FAILURE() << "no error";
            } catch (const Error& e) {
                EXPECT_EQ(e.number(), expected->second.number);
                // Error 5 names the GP2Info entry that was cut off, so its description starts with
                // "The GP2Info entry Name of" before the path.
                if (expected->second.number == 5)
                    EXPECT_EQ(e.description(),
                              "The GP2Info entry Name of " + file.string() + expected->second.description);
                else EXPECT_EQ(e.description(), file.string() + expected->second.description);
                EXPECT_EQ(e.source(), "ReadTrackInfo");
            }
            EXPECT_TRUE(h.prompter.messages.empty());
        } else {
            EXPECT_FALSE(ExamineTrackFile(h.ctx, file, info).accepted);
            ASSERT_EQ(h.prompter.messages.size(), 1u);
            EXPECT_EQ(h.prompter.messages[0].text, "This is not a GP2 Track File.");
        }
        // The preloaded Yes proves this check: had an offer been made and accepted, the file would
        // differ.
        EXPECT_EQ(readFile(file), input.bytes);
        EXPECT_TRUE(h.shell.started.empty());
    }
}

// A missing path gives error 53, and a folder gives error 75. Neither call creates anything or
// prompts.
TEST(ReadTrackInfo, AMissingFileOrAFolderIsAnErrorAndNothingIsCreated) {
    TrackHarness h;
    TrackFileInfo info;
    const struct {
        fs::path path;
        int number;
    } cases[] = {{h.tracks / "gone.dat", 53}, {h.tracks, 75}};
    for (const auto& c : cases) {
        try {
            ExamineTrackFile(h.ctx, c.path, info);
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number) << c.path;
        }
    }
    EXPECT_FALSE(fs::exists(h.tracks / "gone.dat"));
    EXPECT_TRUE(h.prompter.messages.empty());
}

// Reading stops with an error at the unclosed Country value. Name, assigned before it, keeps
// "Kept", and Country stays empty.
TEST(ReadTrackInfo, FieldsAssignedBeforeAnUnclosedValueKeepTheirValues) {
    TrackHarness h;
    const auto file = h.track("cut.dat", "#GP2INFO|Name|Kept|Country|Cut off without a bar");
    TrackFileInfo info;
    EXPECT_THROW(ExamineTrackFile(h.ctx, file, info), Error);
    EXPECT_EQ(info.Name, "Kept");
    EXPECT_EQ(info.Country, "");
}

// dragEnabled follows acceptance exactly. The reader never adds a block, and it leaves the Bat
// folder empty.
TEST(ReadTrackInfo, ReadingAsksNothingAndWritesNothingWhateverTheSource) {
    // The reader alone: the offer and message 108 are the caller's steps.
    TrackHarness h;
    TrackFileInfo named;
    named.Name = "Sample Ring";
    const struct {
        const char* name;
        std::string bytes;
        bool accepted;
        TrackInfoSource source;
    } cases[] = {
        {"block.dat", MakeSampleTrack(SampleTrack{named}), true, TrackInfoSource::Block},
        {"noblock.dat", MakeSampleTrack(SampleTrack{}), true, TrackInfoSource::UnmarkedTrack},
        {"known.dat", MakeKnownCircuitFile(1), true, TrackInfoSource::KnownCircuit},
        {"notes.dat", "no track file at all, just some words", false, TrackInfoSource::NotATrack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = h.track(c.name, c.bytes);
        TrackFileInfo info;
        const TrackReadResult result = ReadTrackInfo(file, info);
        EXPECT_EQ(result.accepted, c.accepted);
        EXPECT_EQ(result.source, c.source);
        EXPECT_EQ(result.dragEnabled, c.accepted);
        EXPECT_FALSE(result.blockAdded);
        EXPECT_EQ(readFile(file), c.bytes);
    }
    EXPECT_TRUE(h.prompter.messages.empty());
    EXPECT_TRUE(h.shell.started.empty());
    EXPECT_TRUE(fs::is_empty(h.ctx.appFolder / "Bat"));
}

// The offer writes a block built from the info as it stands at the time of the call, including the
// Name typed in after reading. It writes only on Yes, and that Yes is the second of the two
// messages.
TEST(ReadTrackInfo, TheOfferIsASeparateStepThatWritesOnlyOnYes) {
    TrackHarness h;
    const std::string bytes = MakeSampleTrack(SampleTrack{});
    const auto file = h.track("noblock.dat", bytes);
    TrackFileInfo info;
    ASSERT_EQ(ReadTrackInfo(file, info).source, TrackInfoSource::UnmarkedTrack);
    info.Name = "Typed In";

    h.prompter.answers = {Answer::No};
    EXPECT_FALSE(OfferGP2Info(h.ctx, file, info));
    EXPECT_EQ(readFile(file), bytes);

    h.prompter.answers = {Answer::Yes};
    EXPECT_TRUE(OfferGP2Info(h.ctx, file, info));
    EXPECT_EQ(readFile(file), checksum::repaired(GP2InfoBlock(info) + bytes.substr(3900)));
    ASSERT_EQ(h.prompter.messages.size(), 2u);
    EXPECT_EQ(h.prompter.messages[1].text, kOffer);
}

}  // namespace
}  // namespace lapforge::test
