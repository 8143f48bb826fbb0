// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/point_editor.h"

#include "platform/error.h"
#include "platform/ini_file.h"
#include "tools_fixture.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {

// Fixture over the shared tools fixture: the two helpers write and read the raw Misc/Point key of
// the working copy directly, so a test can plant any stored text and check exactly what
// StorePoints wrote without going through LoadPoints.
class PointEditor : public ToolsFixture, public ::testing::Test {
protected:
    void setPoint(const std::string& value) { writeProfileString("Misc", "Point", value, doc.WorkingCopy); }
    std::string point() const { return readProfileString("Misc", "Point", doc.WorkingCopy); }
};

// The stored value is read as two-character pairs, one pair per position, and a single leading '0'
// is dropped from each pair. So "0770" gives "7" and "70", "00" shows as "0", "0x" shows as "x", a
// trailing odd character is shown alone, and positions past the end of the text stay empty.
TEST_F(PointEditor, LoadShowsEachPairWithoutItsLeadingZero) {
    struct Case {
        std::string value;
        std::array<std::string, 4> firstFour;  // positions 1-4
        std::string position26;
    } cases[] = {
        {"1006040302010000000000000000000000000000000000000000", {"10", "6", "4", "3"}, "0"},
        {"0770000099000000000000000000000000000000000000000012", {"7", "70", "0", "0"}, "12"},
        {"20161412", {"20", "16", "14", "12"}, ""},
        {"201", {"20", "1", "", ""}, ""},  // an odd character count leaves one character
        {"2000", {"20", "0", "", ""}, ""},
        {"", {"", "", "", ""}, ""},
        {"ab0x", {"ab", "x", "", ""}, ""},  // what a hand-edited file holds is shown as it is
    };
    for (const Case& c : cases) {
        setPoint(c.value);
        // LoadPoints reads the working copy on every pass, so it sees the value setPoint wrote
        // just before it in the same iteration.
        PointFields f = LoadPoints(ctx, doc);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(f.txtPoint[i], c.firstFour[i]) << c.value << " position " << i + 1;
        EXPECT_EQ(f.txtPoint[25], c.position26) << c.value;
    }
}

// A 12-character value fills only positions 1 to 6. Position 6 comes from the pair "01" and loads
// as "1", and positions 7 to 26 load empty. Saving writes each empty box as "00", so the key
// returns to the full 52 characters.
TEST_F(PointEditor, ShortValueFillsOnlyItsPositionsAndSavingPadsWithZeroPairs) {
    setPoint("100604030201");
    PointFields f = LoadPoints(ctx, doc);
    EXPECT_EQ(f.txtPoint[5], "1");
    for (int i = 6; i < 26; ++i) EXPECT_EQ(f.txtPoint[i], "") << i;
    StorePoints(ctx, doc, f);
    EXPECT_EQ(point(), "1006040302010000000000000000000000000000000000000000");
}

// Each box is written as exactly two digits: "7" becomes "07" and an empty box becomes "00".
// Twenty-six positions give 52 characters, with position 26 ("99") at the very end.
TEST_F(PointEditor, StoreWritesTwoDigitsPerBoxAndAnEmptyBoxAsZeroZero) {
    PointFields f;
    f.txtPoint[0] = "25";
    f.txtPoint[1] = "18";
    f.txtPoint[2] = "";  // position 3 empty
    f.txtPoint[3] = "7";
    f.txtPoint[25] = "99";
    StorePoints(ctx, doc, f);
    EXPECT_EQ(point(), "2518000700000000000000000000000000000000000000000099");
    // Reloading turns the "00" written for the empty box into "0", so an empty box does not come
    // back empty after a save.
    PointFields back = LoadPoints(ctx, doc);
    EXPECT_EQ(back.txtPoint[2], "0");
    EXPECT_EQ(back.txtPoint[3], "7");
    // Only the one key changes; the rest of the working copy keeps its bytes.
    std::string expected = templateText();
    // The template's Point value is also 52 characters. Swapping those 52 characters after
    // "Point=" (6 characters) gives the whole expected file, so any other changed byte, including
    // a CRLF, fails the comparison.
    expected.replace(expected.find("Point=") + 6, 52, "2518000700000000000000000000000000000000000000000099");
    EXPECT_EQ(readFile(doc.WorkingCopy), expected);
}

// Box index 4 is position 5. Its three characters make StorePoints throw Error 5 with the position
// and the text in the message. The working copy still equals the template afterwards, so the check
// runs before anything is written.
TEST_F(PointEditor, StoreRefusesABoxOfMoreThanTwoCharactersAndWritesNothing) {
    PointFields f;
    f.txtPoint[4] = "100";
    try {
        StorePoints(ctx, doc, f);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.description(), "The points of position 5 have more than two digits: 100");
    }
    EXPECT_EQ(readFile(doc.WorkingCopy), templateText());
}

// Each case starts from a stored value of all 9s and an unchanged document. That way the changed
// flag and the file comparison reflect only the preset.
TEST_F(PointEditor, PresetsFillTheBoxesMarkTheSeasonChangedAndReachTheFileOnlyWithSave) {
    struct Case {
        PointPreset preset;
        std::string stored;
    } cases[] = {
        {PointPreset::Formula1, "1006040302010000000000000000000000000000000000000000"},
        {PointPreset::Cart, "2016141210080605040302010000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        setPoint("9999999999999999999999999999999999999999999999999999");
        doc.markUnchanged();
        PointFields f;
        // Every box starts as "5", so a preset that skipped a box would leave a "5" behind; box 26
        // reading "0" shows the preset writes all 26.
        f.txtPoint.fill("5");
        ApplyPointPreset(c.preset, f, doc);
        EXPECT_TRUE(doc.isChanged());
        EXPECT_EQ(f.txtPoint[25], "0");
        EXPECT_EQ(point(), "9999999999999999999999999999999999999999999999999999");  // Close: unchanged
        StorePoints(ctx, doc, f);
        // Formula1 is 10, 6, 4, 3, 2, 1 and Cart is 20, 16, 14, 12, 10, 8, 6, 5, 4, 3, 2, 1. Each
        // is then zero for the remaining positions and stored as two-digit pairs.
        EXPECT_EQ(point(), c.stored);
    }
}

// Only box index 2 (3rd place) varies; the other boxes hold "0" and pass. A box is accepted after
// trimming spaces and dropping leading zeros (" 07 " is stored as "7"). A sign, a fraction or 100
// is refused with one message, and blank or spaces-only text gets a separate "missing" message.
TEST(CheckPoints, RefusesTheFirstBoxThatIsNoWholeNumberFrom0To99) {
    struct Case {
        std::string text;
        std::string message;  // "" when accepted
        std::string stored;
    } cases[] = {
        {"7", "", "7"},
        {" 07 ", "", "7"},
        {"99", "", "99"},
        {"0", "", "0"},
        {"100", "The points of 3rd place, \"100\", are not a whole number from 0 to 99.", ""},
        {"7.5", "The points of 3rd place, \"7.5\", are not a whole number from 0 to 99.", ""},
        {"-1", "The points of 3rd place, \"-1\", are not a whole number from 0 to 99.", ""},
        {"+5", "The points of 3rd place, \"+5\", are not a whole number from 0 to 99.", ""},
        {"", "The points of 3rd place are missing: type a whole number from 0 to 99.", ""},
        {"  ", "The points of 3rd place are missing: type a whole number from 0 to 99.", ""},
    };
    for (const Case& c : cases) {
        PointFields fields;
        fields.txtPoint.fill("0");
        fields.txtPoint[2] = c.text;
        // The copy taken here lets the refusal branch prove that CheckPoints leaves every box
        // untouched when it reports a problem.
        const PointFields before = fields;
        const auto problem = CheckPoints(fields);
        if (c.message.empty()) {
            EXPECT_FALSE(problem) << c.text;
            EXPECT_EQ(fields.txtPoint[2], c.stored) << c.text;
        } else {
            ASSERT_TRUE(problem) << c.text;
            EXPECT_EQ(problem->box, 2);
            EXPECT_EQ(problem->message, c.message);
            EXPECT_EQ(fields, before);
        }
    }
}

// A question appears only when some place scores strictly more than the place before it. Here the
// 4th place (2) rises over the 3rd (0) and is named, although the 26th (1) also rises over the
// 25th (0) further down.
TEST(RisingPointsQuestion, NamesTheFirstPlaceThatGetsMoreThanTheOneBefore) {
    PointFields fields;
    fields.txtPoint.fill("0");
    EXPECT_FALSE(RisingPointsQuestion(fields));
    fields.txtPoint[0] = "10";
    fields.txtPoint[1] = "10";  // equal is no rise
    EXPECT_FALSE(RisingPointsQuestion(fields));
    fields.txtPoint[25] = "1";
    fields.txtPoint[3] = "2";
    EXPECT_EQ(RisingPointsQuestion(fields),
              "The 4th place gets more points (2) than the 3rd (0). Save these points all the same?");
}

// The labels are indexed from 0, so index 20 is "21st". The 21st to 23rd entries show the suffix
// following the last digit, and the 26th takes "th".
TEST(PointLabels, AreOrdinals) {
    const auto& l = pointLabels();
    EXPECT_STREQ(l[0], "1st");
    EXPECT_STREQ(l[2], "3rd");
    EXPECT_STREQ(l[20], "21st");
    EXPECT_STREQ(l[21], "22nd");
    EXPECT_STREQ(l[22], "23rd");
    EXPECT_STREQ(l[25], "26th");
}

}  // namespace
}  // namespace lapforge::test
