#include "laptimes/cls_db.h"
#include "laptimes/record_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lapforge {
namespace {

using Lines = std::vector<std::string>;

Lines linesOf(const RecordLines& lines) {
    Lines out;
    for (std::size_t i = 0; i < lines.size(); ++i) out.emplace_back(lines[i]);
    return out;
}

// The table of offsets and the count see the same lines as the line-by-line
// reader, whatever ends the lines.
TEST(RecordLines, HoldTheLinesOfEveryKindOfLineEnd) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"one blank line", "\r\n", {""}},
        {"no line end", "x", {"x"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"CR only", "a\rb\r\rc\r", {"a", "b", "", "c"}},
        {"LF only", "a\nb\n\nc\n", {"a", "b", "", "c"}},
        {"mixed", "a\r\nb\rc\nd\n\re", {"a", "b", "c", "d", "", "e"}},
        {"last line without end", "a\r\nb\nc\rlast", {"a", "b", "c", "last"}},
        {"CR at the end", "a\r", {"a"}},
        {"LF first", "\nb", {"", "b"}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"bytes of every kind", std::string("a\0b\x1a\r\n\xff", 7), {std::string("a\0b\x1a", 4), "\xff"}},
    };
    for (const Case& c : cases) {
        const RecordLines lines{c.bytes};
        EXPECT_EQ(linesOf(lines), c.lines) << c.name;
        EXPECT_EQ(lines.size(), c.lines.size()) << c.name;
        EXPECT_EQ(lines.empty(), c.lines.empty()) << c.name;
        EXPECT_EQ(countRecordLines(c.bytes), c.lines.size()) << c.name;
        EXPECT_EQ(splitRecordLines(c.bytes), c.lines) << c.name;
    }
}

}  // namespace
}  // namespace lapforge
