#include "platform/cp1252.h"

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
        {"\x80", "\xE2\x82\xAC"},        // euro sign
        {"\x8A\x9A", "\xC5\xA0\xC5\xA1"},  // S and s caron
        {"\x9F", "\xC5\xB8"},            // Y diaeresis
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
        {"\xE6\x97\xA5", "?"},              // a character Windows-1252 cannot hold
        {"\xF0\x9F\x8F\x81 F1", "? F1"},     // four-byte sequence
        {"caf\xE9", "caf\xE9"},             // a lone Windows-1252 byte stays as it is
        {"\xC3", "\xC3"},                   // cut sequence at the end
        {"\xE2\x82", "\xE2\x82"},
        {"\xC3(", "\xC3("},                 // continuation byte missing
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
}

}  // namespace
}  // namespace lapforge::test
