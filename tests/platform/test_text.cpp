// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {

TEST(Text, TrimBlanksTakesBlanksAndTabsFromBothEnds) {
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {{"  Monza \t", "Monza"}, {"\tA B\t", "A B"}, {"   ", ""}, {"", ""}, {"x", "x"}};
    for (const auto& c : cases) EXPECT_EQ(trimBlanks(c.text), c.trimmed) << c.text;
}

TEST(Text, LowerCaseChangesOnlyAsciiLetters) {
    EXPECT_EQ(lowerCase("C:\\GP2\\F1CT01.DAT"), "c:\\gp2\\f1ct01.dat");
    EXPECT_EQ(lowerCase("N\xDC" "RBURG"), "n\xDC" "rburg");  // a Windows-1252 letter stays as it is
}

TEST(Text, TwoDigits) {
    EXPECT_EQ(twoDigits(0), "00");
    EXPECT_EQ(twoDigits(7), "07");
    EXPECT_EQ(twoDigits(16), "16");
}

TEST(Text, ParseWholeNumber) {
    const struct {
        const char* text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {" 42 ", 42}, {"-7", -7}, {"+7", 7}, {"0", 0}, {"4 2", std::nullopt}, {"4.2", std::nullopt},
        {"-", std::nullopt}, {"", std::nullopt}, {"x1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseWholeNumber(c.text), c.value) << c.text;
    EXPECT_GT(*parseWholeNumber("99999999999999999999999"), 1'000'000'000'000LL);  // saturates
}

}  // namespace
}  // namespace lapforge::test
