// SPDX-License-Identifier: GPL-3.0-or-later
#include "laptimes/lap_time_table.h"

#include "laptimes/lap_time_database.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lapforge {
namespace {

using test::TempDir;
using test::writeFile;
using Column = LapTimeTable::Column;

// Every cell of the table as a list would show it: key, Pos., Track, Driver,
// Time, Type.
std::vector<std::string> cells(const LapTimeTable& table) {
    std::vector<std::string> out;
    for (std::size_t r = 0; r < table.size(); ++r) {
        std::string row = table.key(r) + "|" + table.pos(r);
        for (Column c : {Column::Track, Column::Driver, Column::Time, Column::Type}) {
            row += "|";
            row += table.field(r, c);
        }
        out.push_back(row);
    }
    return out;
}

TEST(LapTimeTable, ReadsEveryKindOfLineEndAndALastLineWithoutOne) {
    TempDir dir;
    writeFile(dir / "Time.lda",
              "1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola\r\n"     // CR LF
              "1:18.002;1998-05-24;Qual;Hill;Williams;Monaco\r"              // CR alone
              "1:50.500;1997-08-24;Race;Alesi;Benetton;Spa-Francorchamps\n"  // LF alone
              "\n\r"                                                         // two blank lines
              "typed by hand\r\n"
              "1:51.000;1998-08-30;Qual;Mika H\xe4kkinen;McLaren;Spa");  // no line end
    const LapTimeTable table = LoadTimeData(dir.path());
    ASSERT_EQ(table.size(), 7u);
    EXPECT_EQ(cells(table), (std::vector<std::string>{
                                "k0|1|Imola|M. Schumacher|1:24.145|Race",
                                "k1|2|Monaco|Hill|1:18.002|Qual",
                                "k2|3|Spa-Francorchamps|Alesi|1:50.500|Race",
                                "k3|4||||",
                                "k4|5||||",
                                "k5|6||||",
                                "k6|7|Spa|Mika H\xe4kkinen|1:51.000|Qual",
                            }));
    EXPECT_EQ(table.line(1), "1:18.002;1998-05-24;Qual;Hill;Williams;Monaco");
    EXPECT_EQ(table.line(5), "typed by hand");
    EXPECT_EQ(table.fields(0).date, "1999-06-19");
    EXPECT_EQ(table.fields(0).team, "Ferrari");
    EXPECT_EQ(table.field(0, Column::Pos), "");
    // Blank and damaged lines keep empty fields and say so.
    for (std::size_t r = 0; r < table.size(); ++r) EXPECT_EQ(table.damaged(r), r >= 3 && r <= 5) << r;
    EXPECT_EQ(table.field(0, Column::Team), "Ferrari");
    EXPECT_EQ(table.field(0, Column::Date), "1999-06-19");
    EXPECT_EQ(table.field(3, Column::Team), "");
    EXPECT_EQ(LapTimeTable::heading(Column::Team), "Team");
    EXPECT_EQ(LapTimeTable::heading(Column::Date), "Date");
    EXPECT_EQ(LapTimeTable::kColumnCount, 7);

    // Rows copied out of the table hold the same texts.
    const std::vector<LapTimeRow> rows = table;
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[6].key() + "|" + rows[6].pos() + "|" + rows[6].track + "|" + rows[6].driver + "|" + rows[6].time +
                  "|" + rows[6].type,
              "k6|7|Spa|Mika H\xe4kkinen|1:51.000|Qual");
    EXPECT_EQ(rows[4].key() + "|" + rows[4].track + rows[4].driver + rows[4].time + rows[4].type, "k4|");
}

TEST(LapTimeTable, AnEmptyTableHasNoRows) {
    const LapTimeTable table;
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.size(), 0u);
    EXPECT_TRUE(static_cast<std::vector<LapTimeRow>>(table).empty());
}

// The list sorted by a column: the record numbers in the order of the rows.
TEST(LapTimeTable, SortsRowsByAColumnKeepingFileOrderForEqualTexts) {
    const LapTimeTable table(
        RecordLines("1:24.145;1999-06-19;Race;hill;Williams;Monza\r\n"
                    "1:18.002;1998-05-24;Qual;Alesi;Ferrari;imola\r\n"
                    "not a record\r\n"
                    "1:20.500;1997-08-24;Race;Hill;Benetton;Imola\r\n"
                    "0:59.999;1996-01-01;Qual;\xc4rt;Jordan;Aida\r\n"));
    const struct {
        Column column;
        bool descending;
        std::vector<std::uint32_t> order;
    } cases[] = {
        {Column::Pos, false, {0, 1, 2, 3, 4}},
        {Column::Pos, true, {4, 3, 2, 1, 0}},
        // "imola" and "Imola" are equal without case and keep file order; the
        // line that is no record has an empty track and comes first.
        {Column::Track, false, {2, 4, 1, 3, 0}},
        {Column::Track, true, {0, 1, 3, 4, 2}},
        // Bytes above 127 sort after A-Z.
        {Column::Driver, false, {2, 1, 0, 3, 4}},
        {Column::Time, false, {2, 4, 1, 3, 0}},
        {Column::Time, true, {0, 3, 1, 4, 2}},
        {Column::Type, false, {2, 1, 4, 0, 3}},
        {Column::Team, false, {2, 3, 1, 4, 0}},
        {Column::Date, false, {2, 4, 3, 1, 0}},
        {Column::Date, true, {0, 1, 3, 4, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sortedRowOrder(table, c.column, c.descending), c.order)
            << LapTimeTable::heading(c.column) << (c.descending ? " descending" : " ascending");
    }
    EXPECT_TRUE(sortedRowOrder(LapTimeTable(), Column::Track, false).empty());

    // Names that begin alike beyond their first sixteen characters.
    const LapTimeTable longNames(
        RecordLines("1:00.000;1999-01-01;Qual;x;y;Spa-Francorchamps B\r\n"
                    "1:00.000;1999-01-01;Qual;x;y;spa-francorchamps a\r\n"
                    "1:00.000;1999-01-01;Qual;x;y;Spa-Francorchamps\r\n"
                    "1:00.000;1999-01-01;Qual;x;y;Spa-Francorcham\r\n"
                    "1:00.000;1999-01-01;Qual;x;y;SPA-FRANCORCHAMPS B\r\n"));
    EXPECT_EQ(sortedRowOrder(longNames, Column::Track, false), (std::vector<std::uint32_t>{3, 2, 1, 0, 4}));
    EXPECT_EQ(sortedRowOrder(longNames, Column::Track, true), (std::vector<std::uint32_t>{0, 4, 1, 2, 3}));
}

}  // namespace
}  // namespace lapforge
