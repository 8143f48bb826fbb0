// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini_line.h"
#include "platform/text.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {

using Kind = IniLine::Kind;

TEST(IniLine, SplitsHeadersKeysAndOtherLines) {
    // The profile rules trim blanks and line ends; the store rules trim blanks and CR. With the
    // second field true, lines starting with ";" or "#" are Other, as the ";x=1" cases show.
    const IniLineRules profile{trimBlanksAndLineEnd, false};
    const IniLineRules store{trimBlanksAndCR, true};
    // `closed` tells whether the header had its "]". `after` is the trimmed text that follows it.
    // A line with nothing before "=" is Other.
    const struct {
        const char* text;
        const IniLineRules* rules;
        Kind kind;
        const char* name;
        const char* value;
        bool closed;
        const char* after;
    } cases[] = {
        {"[Misc]", &profile, Kind::Section, "Misc", "", true, ""},
        {"  [ Track 1 ] ; x\r", &store, Kind::Section, "Track 1", "", true, "; x"},
        {"[Misc", &profile, Kind::Section, "Misc", "", false, ""},
        {"[a=b]", &store, Kind::Section, "a=b", "", true, ""},
        {" Year = 1994 \r", &profile, Kind::Key, "Year", "1994", false, ""},
        {"Year= 1994\t\r", &store, Kind::Key, "Year", "1994", false, ""},
        {"Name=a=b", &profile, Kind::Key, "Name", "a=b", false, ""},
        {"Laps=", &store, Kind::Key, "Laps", "", false, ""},
        {";x=1", &profile, Kind::Key, ";x", "1", false, ""},
        {";x=1", &store, Kind::Other, "", "", false, ""},
        {"#x=1", &store, Kind::Other, "", "", false, ""},
        {" =1", &profile, Kind::Other, "", "", false, ""},
        {"no value", &store, Kind::Other, "", "", false, ""},
        {" \t\r", &store, Kind::Other, "", "", false, ""},
        {"", &profile, Kind::Other, "", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        // Each case checks all five fields, so a header must leave `value` empty and a key line
        // must leave `afterSection` empty.
        const IniLine line = splitIniLine(c.text, *c.rules);
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.name, c.name);
        EXPECT_EQ(line.value, c.value);
        EXPECT_EQ(line.closed, c.closed);
        EXPECT_EQ(line.afterSection, c.after);
    }
}

}  // namespace
}  // namespace lapforge::test
