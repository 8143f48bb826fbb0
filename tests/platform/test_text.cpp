// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {

// Blanks here are spaces and tabs only. An all-blank text and an empty text both trim to empty,
// and the inner space of "A B" stays because only the ends are touched.
TEST(Text, TrimBlanksTakesBlanksAndTabsFromBothEnds) {
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {{"  Monza \t", "Monza"}, {"\tA B\t", "A B"}, {"   ", ""}, {"", ""}, {"x", "x"}};
    // Streaming c.text names the failing row, since every row shares this one line.
    for (const auto& c : cases) EXPECT_EQ(trimBlanks(c.text), c.trimmed) << c.text;
}

// Each trim variant against the same texts: which bytes each one takes, and
// from which end.
TEST(Text, TrimVariantsTakeTheirOwnBytes) {
    // The rows show four different byte sets. trimBlanks takes spaces and tabs. trimBlanksAndCR
    // also takes CR at either end. trimBlanksAndLineEnd takes CR and LF only at the end, so
    // leading ones stay. trimSpace also takes vertical tab and form feed. For " \r\n",
    // trimBlanksAndCR drops the space and the CR from the front, stops at the LF and leaves "\n".
    const struct {
        const char* text;
        const char* blanks;         // trimBlanks
        const char* blanksAndCR;    // trimBlanksAndCR
        const char* blanksLineEnd;  // trimBlanksAndLineEnd
        const char* space;          // trimSpace
    } cases[] = {
        {" Key=1 \r", "Key=1 \r", "Key=1", "Key=1", "Key=1"},
        {"\rKey\r", "\rKey\r", "Key", "\rKey", "Key"},
        {"\nKey\n", "\nKey\n", "\nKey\n", "\nKey", "Key"},
        {"\t Key \r\n", "Key \r\n", "Key \r\n", "Key", "Key"},
        {"Key\r \n\t", "Key\r \n", "Key\r \n", "Key", "Key"},
        {"\vKey\f", "\vKey\f", "\vKey\f", "\vKey\f", "Key"},
        {" \r\n", "\r\n", "\n", "", ""},
        {"", "", "", "", ""},
        {"A  B", "A  B", "A  B", "A  B", "A  B"},
    };
    for (const auto& c : cases) {
        // PrintToString shows control bytes as escapes, so a failing row that holds CR or LF stays
        // readable in the message.
        EXPECT_EQ(trimBlanks(c.text), c.blanks) << testing::PrintToString(c.text);
        EXPECT_EQ(trimBlanksAndCR(c.text), c.blanksAndCR) << testing::PrintToString(c.text);
        EXPECT_EQ(trimBlanksAndLineEnd(c.text), c.blanksLineEnd) << testing::PrintToString(c.text);
        EXPECT_EQ(trimSpace(c.text), c.space) << testing::PrintToString(c.text);
    }
}

// Only letters change case: backslashes, digits, blanks and punctuation pass through, and an empty
// text gives empty results.
TEST(Text, UpperCaseAndLowerCase) {
    const struct {
        const char* text;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"c:\\gp2\\f1ct01.dat", "C:\\GP2\\F1CT01.DAT", "c:\\gp2\\f1ct01.dat"},
        {"Monza 1-2_x.", "MONZA 1-2_X.", "monza 1-2_x."},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(upperCase(c.text), c.upper) << c.text;
        EXPECT_EQ(lowerCase(c.text), c.lower) << c.text;
    }
}

TEST(Text, LowerCaseChangesOnlyAsciiLetters) {
    EXPECT_EQ(lowerCase("C:\\GP2\\F1CT01.DAT"), "c:\\gp2\\f1ct01.dat");
    // A byte above 0x7F is left as it is, while the ASCII letters around it are lowered.
    EXPECT_EQ(lowerCase("N\xDC"
                        "RBURG"),
              "n\xDC"
              "rburg");  // a Windows-1252 letter stays as it is
}

// Values under ten get a leading zero, and ten and above are written as they are; values above 99
// are not covered here.
TEST(Text, TwoDigits) {
    EXPECT_EQ(twoDigits(0), "00");
    EXPECT_EQ(twoDigits(7), "07");
    EXPECT_EQ(twoDigits(9), "09");
    EXPECT_EQ(twoDigits(10), "10");
    EXPECT_EQ(twoDigits(16), "16");
}

// Surrounding blanks and one leading sign are accepted. An inner blank, a decimal point, a sign
// alone, empty text or a leading letter each give std::nullopt.
TEST(Text, ParseWholeNumber) {
    const struct {
        const char* text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {" 42 ", 42},
        {"-7", -7},
        {"+7", 7},
        {"0", 0},
        {"4 2", std::nullopt},
        {"4.2", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"x1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseWholeNumber(c.text), c.value) << c.text;
    // A run of digits too large for std::int64_t still gives a value rather than std::nullopt.
    // Only its size is checked, and the dereference relies on a value being there.
    EXPECT_GT(*parseWholeNumber("99999999999999999999999"), 1'000'000'000'000LL);  // saturates
}

}  // namespace
}  // namespace lapforge::test
