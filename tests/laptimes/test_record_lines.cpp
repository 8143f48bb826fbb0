// SPDX-License-Identifier: GPL-3.0-or-later
#include "laptimes/cls_db.h"
#include "laptimes/record_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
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
        EXPECT_EQ(splitRecordLines(c.bytes), c.lines) << c.name;
        // Read in two pieces, split anywhere (a CR LF too), the lines are the same.
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            const std::string_view bytes = c.bytes;
            LineEnds ends(bytes.size());
            ends.add(bytes.substr(0, cut), 0);
            ends.add(bytes, cut);
            ends.finish(bytes);
            LargeBuffer<char> buffer(bytes.size());
            if (!bytes.empty()) std::memcpy(buffer.data(), bytes.data(), bytes.size());
            EXPECT_EQ(linesOf(RecordLines(std::move(buffer), bytes.size(), std::move(ends))), c.lines)
                << c.name << " cut at " << cut;
        }
    }
}

// The lines, one byte at a time: CR LF, CR or LF ends a line.
Lines linesByteByByte(const std::string& bytes) {
    Lines out;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') {
            line += bytes[i];
            continue;
        }
        out.push_back(line);
        line.clear();
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

// Line ends at every place within the eight-byte steps of the scan.
TEST(RecordLines, FindTheLinesWhereverTheLineEndsFall) {
    for (const char* unit : {"\r\n", "\r", "\n", "\n\r", "\r\r\n"}) {
        for (std::size_t width = 0; width < 20; ++width) {
            std::string bytes;
            for (int i = 0; i < 9; ++i) bytes += std::string(width, 'x') + unit;
            bytes += "tail";
            EXPECT_EQ(linesOf(RecordLines{bytes}), linesByteByByte(bytes)) << width;
        }
    }
}

// A file of far more lines than its size suggests (blank lines) makes room
// for all of them.
TEST(RecordLines, HoldManyShortLines) {
    const std::string bytes = std::string(5000, '\n') + std::string(3000, '\r') + "last";
    const RecordLines lines{bytes};
    ASSERT_EQ(lines.size(), 8001u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[7999], "");
    EXPECT_EQ(lines[8000], "last");
}

}  // namespace
}  // namespace lapforge
