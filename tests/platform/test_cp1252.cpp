// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cp1252.h"
#include "platform/error.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {

TEST(Cp1252, CharactersConvertBothWays) {
    struct Case {
        std::string cp1252;
        std::string utf8;
    } cases[] = {
        {"Monza", "Monza"},
        {"N\xFCrburgring", "N\xC3\xBCrburgring"},
        {"\xC9toile \xE9", "\xC3\x89toile \xC3\xA9"},
        {"\x80", "\xE2\x82\xAC"},                                              // euro sign
        {"\x8A\x9A", "\xC5\xA0\xC5\xA1"},                                      // S and s caron
        {"\x9F", "\xC5\xB8"},                                                  // Y diaeresis
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // undefined: C1 controls
        {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
        EXPECT_EQ(utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    }
}

TEST(Cp1252, Utf8WithoutACp1252FormOrNotValid) {
    struct Case {
        std::string utf8;
        std::string cp1252;
    } cases[] = {
        {"\xE6\x97\xA5", "?"},            // a character Windows-1252 cannot hold
        {"\xF0\x9F\x8F\x81 F1", "? F1"},  // four-byte sequence
        {"caf\xE9", "caf\xE9"},           // a lone Windows-1252 byte stays as it is
        {"\xC3", "\xC3"},                 // cut sequence at the end
        {"\xE2\x82", "\xE2\x82"},
        {"\xC3(", "\xC3("},  // continuation byte missing
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
}

TEST(Cp1252, TextToStoreThatWindows1252CannotHoldIsRefusedNamingTheCharacter) {
    struct Case {
        std::string utf8;
        std::string message;  // "" when it converts
        std::string cp1252;
    } cases[] = {
        {"Mika H\xC3\xA4kkinen", "", "Mika H\xE4kkinen"},
        {"\xE2\x82\xAC 5?", "", "\x80 5?"},  // the euro sign has a byte, a question mark stays
        {"caf\xE9", "", "caf\xE9"},          // bytes that are no UTF-8 are taken as they stand
        {"\xCE\xA9\xCE\xA9",
         "The character \"\xCE\xA9\" (U+03A9) cannot be stored: Windows-1252 has no such character.", ""},
        {"F1 \xF0\x9F\x8F\x81",
         "The character \"\xF0\x9F\x8F\x81\" (U+1F3C1) cannot be stored: Windows-1252 has no such character.", ""},
    };
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(utf8ToCp1252Strict(c.utf8), c.cp1252) << c.utf8;
            EXPECT_EQ(c.message, "") << c.utf8;
        } catch (const Error& e) {
            EXPECT_EQ(e.description(), c.message) << c.utf8;
            EXPECT_EQ(e.number(), 5);
        }
    }
}

TEST(Cp1252, TerminalTextKeepsUtf8AndConvertsWindows1252) {
    EXPECT_EQ(terminalText("/tmp/nc dir \xC3\xBC/s.lfs"), "/tmp/nc dir \xC3\xBC/s.lfs");
    EXPECT_EQ(terminalText("N\xFCrburgring"), "N\xC3\xBCrburgring");
    EXPECT_EQ(terminalText("plain"), "plain");
}

}  // namespace
}  // namespace lapforge::test
