// SPDX-License-Identifier: GPL-3.0-or-later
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

TEST(LapTimeRecord, ReadsTheFieldsBySeparatorsAndTheTrackAsTheRest) {
    const ParseCase cases[] = {
        {"1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola",
         {"1:24.145", "1999-06-19", "Race", "M. Schumacher", "Ferrari", "Imola"}},
        {"1:24.145;1999-06-19;Qual;;;", {"1:24.145", "1999-06-19", "Qual", "", "", ""}},
        // A ";" in the driver shifts team and track.
        {"1:20.001;1998-05-10;Qual;Hill;Damon;Williams;Monaco",
         {"1:20.001", "1998-05-10", "Qual", "Hill", "Damon", "Williams;Monaco"}},
        // Empty time and date fields are read back field for field.
        {"1:24.145;;Qual;Damon Hill;Williams;Imola", {"1:24.145", "", "Qual", "Damon Hill", "Williams", "Imola"}},
        {"1:00.000;;Qual;D2;X;T2", {"1:00.000", "", "Qual", "D2", "X", "T2"}},
        {";1999-06-19;Race;;;", {"", "1999-06-19", "Race", "", "", ""}},
        {";;Qual;;;", {"", "", "Qual", "", "", ""}},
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

TEST(LapTimeRecord, DamagedLinesAreNoRecord) {
    for (const char* line :
         {"", ";", "1:24.145;1999-06-19;Race", "1:24.145;1999-06-19;Race;", "1:24.145;1999-06-19;Race;Driver",
          "1:24.145;1999-06-19;Race;Driver;Team", "just some text typed by hand",
          // Fields of other forms: read by position they would have shifted.
          "10:24.145;1999-06-19;Race;Alesi;Benetton;Spa", ";1999--0-6-;Qual;Test Driver;Ferrari;Monza",
          "1:24.14;1999-06-19;Race;A;B;C", "1:24.145;99-06-19;Race;A;B;C", "1:24.145;1999-06-19;Practice;A;B;C",
          "1:24.145;1999-06-19;;A;B;C", "1::2.3.4;1999-06-19;Qual;A;B;C"}) {
        EXPECT_FALSE(parseLapTimeRecord(line)) << line;
        EXPECT_FALSE(splitLapTimeRecord(line)) << line;
    }
    EXPECT_EQ(damagedLineText(""), "(blank line)");
    EXPECT_EQ(damagedLineText(";1999--0-6-;Qual;Test Driver;Ferrari;Monza"),
              "(damaged) ;1999--0-6-;Qual;Test Driver;Ferrari;Monza");
}

struct ProblemCase {
    LapTimeRecord record;
    const char* problem;  // nullptr: the record may be added
};

TEST(LapTimeRecord, OnlyRecordsThatReadBackAsTheyAreMayBeAdded) {
    const ProblemCase cases[] = {
        {{"1:24.145", "1999-06-19", "Race", "M. Schumacher", "Ferrari", "Imola"}, nullptr},
        {{"1:00.000", "", "Qual", "D2", "X", "T2"}, nullptr},
        {{"", "", "Qual", "", "", ""}, nullptr},
        {{"0:59.999", "2000-02-29", "Qual", "A", "B", "Track;with;separators"}, nullptr},
        {{"", "1999--0-6-", "Qual", "Test Driver", "Ferrari", "Monza"},
         "The date \"1999--0-6-\" is no date: a date is yyyy-mm-dd, as in 1999-06-19."},
        {{"1::2.3.4", "", "Qual", "", "", ""},
         "The time \"1::2.3.4\" is no lap time: a lap time is m:ss.sss, as in 1:24.145."},
        {{"1:23", "", "Qual", "", "", ""}, "The time \"1:23\" is incomplete: a lap time is m:ss.sss, as in 1:24.145."},
        {{"1:23.", "", "Qual", "", "", ""},
         "The time \"1:23.\" is incomplete: a lap time is m:ss.sss, as in 1:24.145."},
        {{"abc", "", "Qual", "", "", ""}, "The time \"abc\" is no lap time: a lap time is m:ss.sss, as in 1:24.145."},
        {{"1:60.000", "", "Qual", "", "", ""}, "The time \"1:60.000\" is impossible: the seconds go up to 59.999."},
        {{"1:24.145", "1999-06", "Qual", "", "", ""},
         "The date \"1999-06\" is incomplete: a date is yyyy-mm-dd, as in 1999-06-19."},
        {{"1:24.145", "1999-13-01", "Qual", "", "", ""},
         "The date \"1999-13-01\" is impossible: there is no month 13."},
        {{"1:24.145", "1999-02-29", "Qual", "", "", ""},
         "The date \"1999-02-29\" is impossible: month 2 of 1999 has 28 days."},
        {{"1:24.145", "1999-06-00", "Qual", "", "", ""},
         "The date \"1999-06-00\" is impossible: month 6 of 1999 has 30 days."},
        {{"1:24.145", "", "Practice", "", "", ""}, "The type is Qual or Race."},
        {{"1:20.001", "", "Qual", "Hill;Damon", "Williams", "Monaco"},
         "The driver cannot hold \";\": it separates the fields of a record."},
        {{"1:20.001", "", "Qual", "Hill", "Will;iams", "Monaco"},
         "The team cannot hold \";\": it separates the fields of a record."},
        {{"1:20.001", "", "Qual", "Hill", "Williams", "Mon\naco"}, "The track cannot hold a line break."},
    };
    for (const ProblemCase& c : cases) {
        const auto problem = lapTimeRecordProblem(c.record);
        if (c.problem == nullptr) {
            EXPECT_FALSE(problem) << formatLapTimeRecord(c.record) << ": " << problem.value_or("");
            EXPECT_EQ(parseLapTimeRecord(formatLapTimeRecord(c.record)), c.record);
        } else {
            EXPECT_EQ(problem.value_or("(none)"), c.problem) << formatLapTimeRecord(c.record);
        }
    }
}

}  // namespace
}  // namespace lapforge
