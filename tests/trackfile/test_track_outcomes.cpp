// SPDX-License-Identifier: GPL-3.0-or-later
// The track file operations ask only through their decisions and show
// nothing themselves: what the user is to be told comes back in the result.
#include "trackfile/cc_setup.h"
#include "trackfile/file_list.h"
#include "trackfile/gp2info_writer.h"
#include "trackfile/track_info.h"

#include "demo/sample_tracks.h"
#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

// Answers every question with `answer` and remembers what was asked.
struct Asked {
    bool answer = false;
    std::vector<Question> questions;
    // decide() hands out a lambda that captures this, so the Asked must outlive every call made
    // through it; each question is recorded before the answer is returned, so declined questions
    // are counted too.
    std::function<bool(const Question&)> decide() {
        return [this](const Question& question) {
            questions.push_back(question);
            return answer;
        };
    }
};

TEST(TrackOutcomes, ASaveWithoutLfcheckAsksItsDecisionWithTheUtilitysMessage) {
    // Runs once declining and once going on, each with a fresh harness, so the file and folder of
    // one run never affect the other.
    for (bool goOn : {false, true}) {
        TrackHarness h;
        // Without lfcheck.exe in GP2Utils the save cannot repair the checksum, which is what makes
        // it ask its one question.
        fs::remove(h.ctx.appFolder / "GP2Utils" / "lfcheck.exe");
        const std::string before = withForeignChecksum(MakeSampleTrack(SampleTrack{}));
        const fs::path file = h.track("t.dat", before);
        Asked asked{goOn, {}};

        TrackFileInfo info;
        info.Name = "Estoril";
        const GP2InfoSaveResult result = saveGP2Info(h.ctx, file, info, TrackSaveDecisions{asked.decide()});

        // Exactly one question: the save asks through the decision it was given and nowhere else.
        ASSERT_EQ(asked.questions.size(), 1u);
        EXPECT_EQ(asked.questions[0].text,
                  "lfcheck.exe was not found in " + (h.ctx.appFolder / "GP2Utils").string() +
                      ".\r\nLapforge does not come with this DOS utility: put lfcheck.exe into that folder so that "
                      "GP2 accepts the changed track file.\r\n\r\nDo you want to go on without it?");
        EXPECT_EQ(asked.questions[0].buttons, Buttons::YesNo);
        EXPECT_EQ(asked.questions[0].icon, Icon::Exclamation);
        // Whether the file is written follows the answer alone; the missing utility is reported as
        // a warning, never as a failed outcome, so outcome stays empty in both runs.
        EXPECT_EQ(result.written, goOn);
        EXPECT_TRUE(result.outcome.empty());
        EXPECT_EQ(result.warning,
                  goOn ? "The GP2Info was saved, but its checksum was not repaired: lfcheck.exe is missing." : "");
        // A declined save must leave the file byte for byte as it was.
        if (!goOn) {
            EXPECT_EQ(readFile(file), before);
        }
        // The prompter stays silent: everything the user is told comes back in the result.
        EXPECT_TRUE(h.prompter.messages.empty());
    }
}

TEST(TrackOutcomes, ARefusedSaveReturnsItsFailureWithTheErrorNumber) {
    TrackHarness h;
    const std::string before = MakeSampleTrack(SampleTrack{});
    const fs::path file = h.track("t.dat", before);
    TrackFileInfo info;
    // A description of 4000 characters pushes the GP2Info text past its 3900-character limit.
    info.Desc.assign(4000, 'x');
    // The excess is measured on the same GP2InfoText the save builds, so the number in the
    // expected message matches whatever the header fields add; a text of 4100 characters would
    // give 200.
    const std::size_t over = GP2InfoText(info).size() - 3900;
    Asked asked;

    const GP2InfoSaveResult result = saveGP2Info(h.ctx, file, info, TrackSaveDecisions{asked.decide()});

    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.outcome.failed);
    ASSERT_EQ(result.outcome.notices.size(), 1u);
    const Notice& n = result.outcome.notices[0];
    EXPECT_EQ(n.kind, Notice::Kind::Error);
    EXPECT_EQ(n.number, 5);
    EXPECT_EQ(n.text, "The GP2Info text is " + std::to_string(over) +
                          " characters too long: a track file holds at most 3900 characters of GP2Info.\n"
                          "The track file was not changed.");
    EXPECT_EQ(n.icon, Icon::Exclamation);
    EXPECT_EQ(n.title, "GP2 Lapforge");
    // A save refused for length fails before any question is asked.
    EXPECT_TRUE(asked.questions.empty());
    EXPECT_TRUE(h.prompter.messages.empty());
    EXPECT_EQ(readFile(file), before);
}

TEST(TrackOutcomes, ExaminingTellsOfANonTrackAndOffersABlockToAnUnmarkedTrack) {
    TrackHarness h;
    const std::string unmarked = MakeSampleTrack(SampleTrack{});
    const fs::path plain = h.track("plain.dat", unmarked);
    const fs::path notes = h.track("notes.dat", "no track file at all, just some words");
    // A default Asked answers false, so the offer of a block is declined.
    Asked asked;  // No: no block
    ExamineDecisions decisions;
    decisions.addGP2Info = asked.decide();

    TrackFileInfo info;
    // The non-track is rejected outright and the decision is never consulted.
    const TrackReadResult rejected = examineTrackFile(h.ctx, notes, info, decisions);
    EXPECT_FALSE(rejected.accepted);
    ASSERT_EQ(rejected.outcome.notices.size(), 1u);
    EXPECT_EQ(rejected.outcome.notices[0].text, "This is not a GP2 Track File.");
    EXPECT_EQ(rejected.outcome.notices[0].icon, Icon::Information);
    EXPECT_TRUE(asked.questions.empty());

    // info is reset so that nothing read from the rejected file carries into the second
    // examination.
    info = TrackFileInfo{};
    const TrackReadResult offered = examineTrackFile(h.ctx, plain, info, decisions);
    EXPECT_TRUE(offered.accepted);
    // Declining the offer still accepts the track, adds no block and leaves the file unchanged.
    EXPECT_FALSE(offered.blockAdded);
    EXPECT_TRUE(offered.outcome.empty());
    ASSERT_EQ(asked.questions.size(), 1u);
    EXPECT_EQ(asked.questions[0].text,
              "This is probably a Track File but it is missing GP2Info.\nDo you want to add GP2Info to this Track "
              "File?");
    EXPECT_EQ(asked.questions[0].buttons, Buttons::YesNo);
    EXPECT_EQ(asked.questions[0].icon, Icon::None);
    EXPECT_EQ(readFile(plain), unmarked);
    EXPECT_TRUE(h.prompter.messages.empty());
}

TEST(TrackOutcomes, OpeningTheSetupOfATrackWithoutOneReturnsTheMessage) {
    TrackHarness h;
    SampleTrack noSetup;
    noSetup.withSetup = false;
    // A track built without its setup gives no dialog, only a notice in the outcome.
    const CCSetupOpening opening = openCCSetup(h.track("t.dat", MakeSampleTrack(noSetup)));
    EXPECT_FALSE(opening.dialog.has_value());
    ASSERT_EQ(opening.outcome.notices.size(), 1u);
    EXPECT_EQ(opening.outcome.notices[0].text, "Sorry Lapforge was not able to find the CC Setup for this track.");
    EXPECT_EQ(opening.outcome.notices[0].icon, Icon::Information);
    EXPECT_TRUE(h.prompter.messages.empty());

    // A file that begins like a bitmap but is too short to be one is reported as unsupported,
    // again through the outcome.
    const MenuPictureExamination picture = examineMenuPicture(h.track("p.bmp", "BM too short"));
    EXPECT_EQ(picture.kind, MenuPictureKind::Unsupported);
    ASSERT_EQ(picture.outcome.notices.size(), 1u);
    EXPECT_EQ(picture.outcome.notices[0].text, "This picture is not supported by Lapforge.");
}

}  // namespace
}  // namespace lapforge::test
