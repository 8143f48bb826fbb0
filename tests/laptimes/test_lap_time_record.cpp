#include "laptimes/lap_time_record.h"

#include <gtest/gtest.h>

namespace lapforge {
namespace {

TEST(LapTimeRecord, FormatsTheFieldsWithSeparators) {
    const LapTimeRecord imola{"1:24.145", "1999-06-19", "Race", "M. Schumacher", "Ferrari", "Imola"};
    EXPECT_EQ(formatLapTimeRecord(imola), "1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola");
    // Nothing is checked: empty fields keep their separators.
    EXPECT_EQ(formatLapTimeRecord({"", "", "Qual", "", "", ""}), ";;Qual;;;");
}

struct ParseCase {
    const char* line;
    LapTimeRecord expected;
};

TEST(LapTimeRecord, ReadsFixedFieldsByPositionAndTheRestBySeparators) {
    const ParseCase cases[] = {
        {"1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola",
         {"1:24.145", "1999-06-19", "Race", "M. Schumacher", "Ferrari", "Imola"}},
        {"1:24.145;1999-06-19;Qual;;;", {"1:24.145", "1999-06-19", "Qual", "", "", ""}},
        // A ";" in the driver shifts team and track.
        {"1:20.001;1998-05-10;Qual;Hill;Damon;Williams;Monaco",
         {"1:20.001", "1998-05-10", "Qual", "Hill", "Damon", "Williams;Monaco"}},
        // An empty date moves the type to positions 11-14: read back wrongly.
        {"1:24.145;;Qual;Damon Hill;Williams;Imola",
         {"1:24.145", ";Qual;Damo", " Hil", "", "Williams", "Imola"}},
        // A longer time shifts everything by position.
        {"10:24.145;1999-06-19;Race;Alesi;Benetton;Spa",
         {"10:24.14", ";1999-06-1", ";Rac", "", "Alesi", "Benetton;Spa"}},
        // Windows-1252 bytes pass through.
        {"1:31.000;1997-08-24;Race;R\xe4ikk\xf6nen;Sauber;N\xfcrburgring",
         {"1:31.000", "1997-08-24", "Race", "R\xe4ikk\xf6nen", "Sauber", "N\xfcrburgring"}},
    };
    for (const ParseCase& c : cases) {
        auto record = parseLapTimeRecord(c.line);
        ASSERT_TRUE(record) << c.line;
        EXPECT_EQ(record->time, c.expected.time) << c.line;
        EXPECT_EQ(record->date, c.expected.date) << c.line;
        EXPECT_EQ(record->type, c.expected.type) << c.line;
        EXPECT_EQ(record->driver, c.expected.driver) << c.line;
        EXPECT_EQ(record->team, c.expected.team) << c.line;
        EXPECT_EQ(record->track, c.expected.track) << c.line;
    }
}

TEST(LapTimeRecord, LinesWithoutTheFixedFieldsOrSeparatorsAreNoRecord) {
    for (const char* line : {"", ";", "1:24.145;1999-06-19;Race", "1:24.145;1999-06-19;Race;",
                             "1:24.145;1999-06-19;Race;Driver", "1:24.145;1999-06-19;Race;Driver;Team",
                             "just some text typed by hand"}) {
        EXPECT_FALSE(parseLapTimeRecord(line)) << line;
    }
}

}  // namespace
}  // namespace lapforge
