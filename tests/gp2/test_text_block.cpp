// SPDX-License-Identifier: GPL-3.0-or-later
// The names, countries and adjectives block of gp2.exe.
#include "gp2/text_block.h"
#include "platform/error.h"

#include <gtest/gtest.h>

namespace lapforge {
namespace {

std::array<std::string, 16> texts(const std::string& prefix, const std::string& suffix = "") {
    std::array<std::string, 16> all;
    for (int i = 0; i < 16; ++i) all[static_cast<std::size_t>(i)] = prefix + std::to_string(i + 1) + suffix;
    return all;
}

std::string list(const std::array<std::string, 16>& items) {
    std::string bytes;
    for (const auto& item : items) bytes += item + '\0';
    return bytes;
}

const std::string k16Nul(16, '\0');

TEST(TextBlock, BuildLaysOutNamesFiveCountryCopiesAndAdjectives) {
    auto names = texts("N"), countries = texts("C"), adjectives = texts("A", " ");
    std::string expected = list(names) + k16Nul;
    for (int copy = 0; copy < 5; ++copy) expected += list(countries) + k16Nul;
    expected += list(adjectives) + k16Nul;
    EXPECT_EQ(buildTextBlock(names, countries, adjectives), expected);
    // "N1\0" .. "N9\0" are 3 bytes, "N10\0" .. "N16\0" are 4.
    EXPECT_EQ(expected.size(), 9u * 3 + 7 * 4 + 16 + 5 * (9 * 3 + 7 * 4 + 16) + 9 * 4 + 7 * 5 + 16);
}

TEST(TextBlock, ReadTakesTheFirstCountryCopyAndKeepsTheAdjectivesBlank) {
    auto names = texts("Track "), countries = texts("Land "), adjectives = texts("Adj", " ");
    // Copies two to five may differ from the first: only the first is read.
    std::string bytes = list(names) + k16Nul + list(countries) + k16Nul;
    for (int copy = 0; copy < 4; ++copy) bytes += list(texts("Other" + std::to_string(copy))) + k16Nul;
    const std::size_t blockSize = bytes.size() + list(adjectives).size() + 16;
    bytes += list(adjectives) + k16Nul + "tail bytes that are not part of the block";

    TextBlock block = readTextBlock(bytes);
    EXPECT_EQ(block.names, names);
    EXPECT_EQ(block.countries, countries);
    EXPECT_EQ(block.adjectives, adjectives);
    EXPECT_EQ(block.adjectives[0], "Adj1 ");
    EXPECT_EQ(block.size, blockSize);
}

TEST(TextBlock, BuildThenReadGivesTheSameTextsAndSize) {
    auto names = texts("Circuit "), countries = texts("Country "), adjectives = texts("Adjective ", " ");
    names[4] = "";  // an empty name is one NUL
    std::string built = buildTextBlock(names, countries, adjectives);
    TextBlock block = readTextBlock(built + std::string(3000 - built.size(), 'x'));
    EXPECT_EQ(block.names, names);
    EXPECT_EQ(block.countries, countries);
    EXPECT_EQ(block.adjectives, adjectives);
    EXPECT_EQ(block.size, built.size());
}

TEST(TextBlock, EmptyTextsThatLeaveNoRunOf17NulsReadBackInPlace) {
    // The copies are passed over by their runs of 17 NULs (the last country's
    // NUL and the 16 after it): an empty name, an empty country after the
    // first one or an empty adjective is one more NUL that never makes such
    // a run where none belongs.
    struct Case {
        const char* what;
        std::size_t slot;  // 0-based
        bool name, country, adjective;
    };
    const Case cases[] = {
        {"empty last name", 15, true, false, false},
        {"empty middle country", 7, false, true, false},
        {"empty last adjective", 15, false, false, true},
        {"empty name and adjective of slot 1", 0, true, false, true},
        {"empty last but one country", 14, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto names = texts("N"), countries = texts("C"), adjectives = texts("A", " ");
        if (c.name) names[c.slot] = "";
        if (c.country) countries[c.slot] = "";
        if (c.adjective) adjectives[c.slot] = "";
        const std::string built = buildTextBlock(names, countries, adjectives);
        TextBlock block = readTextBlock(built + "tail");
        EXPECT_EQ(block.names, names);
        EXPECT_EQ(block.countries, countries);
        EXPECT_EQ(block.adjectives, adjectives);
        EXPECT_EQ(block.size, built.size());
    }
}

TEST(TextBlock, BytesThatEndBeforeTheBlockAreAnError) {
    std::string built = buildTextBlock(texts("N"), texts("C"), texts("A", " "));
    for (std::size_t cut : {std::size_t{0}, std::size_t{10}, built.size() / 2, built.size() - 20, built.size() - 1}) {
        SCOPED_TRACE(cut);
        try {
            readTextBlock(built.substr(0, cut));
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrBadFileFormat);
        }
    }
}

}  // namespace
}  // namespace lapforge
