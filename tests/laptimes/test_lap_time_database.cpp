// SPDX-License-Identifier: GPL-3.0-or-later
#include "laptimes/lap_time_database.h"

#include "error_number.h"
#include "laptimes/cls_db.h"
#include "platform/error.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace lapforge {
namespace {

namespace fs = std::filesystem;
using test::errorNumberOf;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Key, pos, track, driver, time, type of each row, joined for exact asserts.
std::vector<std::string> describe(const std::vector<LapTimeRow>& rows) {
    std::vector<std::string> out;
    for (const LapTimeRow& r : rows) {
        // For example, the first record of kThreeRecords gives "k0|1|Imola|M.
        // Schumacher|1:24.145|Race".
        out.push_back(r.key() + "|" + r.pos() + "|" + r.track + "|" + r.driver + "|" + r.time + "|" + r.type);
    }
    return out;
}

// The list as reading record by record gives it: RecCount, then GetRecord
// for every number.
std::vector<LapTimeRow> rowsRecordByRecord(const fs::path& file) {
    clsDB db;
    std::vector<LapTimeRow> rows;
    // RecCount creates a missing file, so this helper can write one, just as LoadTimeData does.
    const std::int32_t count = db.RecCount(file);
    for (std::int32_t i = 0; i < count; ++i) {
        // Row i is built from line i with zero-based index i, the same numbering LoadTimeData
        // uses.
        rows.push_back(lapTimeRow(db.GetRecord(file, i), static_cast<std::size_t>(i)));
    }
    return rows;
}

// The second line has seven fields. The first five are read in order and the track takes the rest,
// so its track is "Williams;Monaco".
const char* const kThreeRecords =
    "1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola\r\n"
    "1:18.002;1998-05-24;Qual;Hill;Damon;Williams;Monaco\r\n"
    "1:50.500;1997-08-24;Race;Alesi;Benetton;Spa-Francorchamps\r\n";

TEST(LapTimeDatabase, ListsOneRowPerLineInFileOrder) {
    TempDir dir;
    writeFile(dir / "Time.lda", kThreeRecords);
    // The key is "k" plus the zero-based index; the position is one-based.
    EXPECT_EQ(describe(LoadTimeData(dir.path())), (std::vector<std::string>{
                                                      "k0|1|Imola|M. Schumacher|1:24.145|Race",
                                                      "k1|2|Williams;Monaco|Hill|1:18.002|Qual",
                                                      "k2|3|Spa-Francorchamps|Alesi|1:50.500|Race",
                                                  }));
}

TEST(LapTimeDatabase, ALineThatIsNoRecordKeepsItsRowWithEmptyFields) {
    TempDir dir;
    writeFile(dir / "Time.lda",
              "\r\n"
              "1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola\r\n"
              "1:24.145;1999-06-19;Race;no separators\r\n"
              "x");
    // A blank line, a line with only four fields and the lone "x" each keep their row and
    // position, with every field empty.
    EXPECT_EQ(describe(LoadTimeData(dir.path())), (std::vector<std::string>{
                                                      "k0|1||||",
                                                      "k1|2|Imola|M. Schumacher|1:24.145|Race",
                                                      "k2|3||||",
                                                      "k3|4||||",
                                                  }));
}

TEST(LapTimeDatabase, AMissingDatabaseIsCreatedEmpty) {
    TempDir dir;
    // LoadTimeData creates a missing database as an empty file and lists no rows.
    EXPECT_TRUE(LoadTimeData(dir.path()).empty());
    ASSERT_TRUE(fs::exists(dir / "Time.lda"));
    EXPECT_EQ(readFile(dir / "Time.lda"), "");
}

TEST(LapTimeDatabase, TheDatabaseIsFoundInAnyLetterCase) {
    TempDir dir;
    writeFile(dir / "TIME.LDA", kThreeRecords);
    EXPECT_EQ(timeDatabasePath(dir.path()), dir / "TIME.LDA");
    EXPECT_EQ(LoadTimeData(dir.path()).size(), 3u);
    // AddNewTime appends to the file found under another letter case instead of creating Time.lda
    // beside it.
    AddNewTime(dir.path(), {"1:30.000", "2000-01-01", "Qual", "D", "T", "Magny-Cours"});
    EXPECT_FALSE(fs::exists(dir / "Time.lda"));
    EXPECT_EQ(LoadTimeData(dir.path()).size(), 4u);
}

// The reader given damaged or foreign files lists what it can, never fails
// and never writes.
TEST(LapTimeDatabase, DamagedFilesListWithoutFailingOrWriting) {
    std::string random;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 4096; ++i) {
        // A fixed seed with a linear congruential step gives the same bytes on every run. Each
        // byte is the top eight bits of the state.
        seed = seed * 1664525u + 1013904223u;
        random += static_cast<char>(seed >> 24);
    }
    const std::string full = "1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola\r\n";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"one byte", "1"},
        {"one line end", "\n"},
        {"one NUL byte", std::string(1, '\0')},
        {"truncated in the fixed fields", full.substr(0, 15)},
        {"truncated in the driver", full.substr(0, 30)},
        {"truncated in the track", full + full.substr(0, 50)},
        {"random bytes", random},
        {"no line ends at all", std::string(200000, 'x')},
        {"2,000 lines ended by CR alone",
         [] {
             std::string bytes;
             for (int i = 0; i < 2000; ++i) bytes += "1:24.145;1999-06-19;Race;D;T;Imola\r";
             return bytes;
         }()},
    };
    TempDir dir;
    for (const Case& c : cases) {
        writeFile(dir / "Time.lda", c.bytes);
        std::vector<LapTimeRow> rows;
        ASSERT_NO_THROW(rows = LoadTimeData(dir.path())) << c.name;
        // The bulk reader and the record-by-record reader must give the same rows for every
        // damaged file.
        EXPECT_EQ(describe(rows), describe(rowsRecordByRecord(dir / "Time.lda"))) << c.name;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].pos(), std::to_string(i + 1)) << c.name;
        }
        EXPECT_EQ(readFile(dir / "Time.lda"), c.bytes) << c.name;
        // The folder still holds only Time.lda: reading leaves no temp file or copy behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << c.name;
    }
    // full.substr(0, 50) stops three letters into the track name. All six fields are present, so
    // the cut line reads as a record with track "Imo".
    writeFile(dir / "Time.lda", full + full.substr(0, 50));
    EXPECT_EQ(describe(LoadTimeData(dir.path())), (std::vector<std::string>{"k0|1|Imola|M. Schumacher|1:24.145|Race",
                                                                            "k1|2|Imo|M. Schumacher|1:24.145|Race"}));
}

TEST(LapTimeDatabase, AFolderInPlaceOfTheDatabaseIsAClearError) {
    TempDir dir;
    fs::create_directory(dir / "Time.lda");
    // A folder at the database path fails with kErrFileIO instead of being listed or replaced.
    EXPECT_EQ(errorNumberOf([&] { LoadTimeData(dir.path()); }), kErrFileIO);
}

TEST(LapTimeDatabase, AHundredThousandRecordsListInWellUnderASecond) {
    TempDir dir;
    std::string bytes;
    bytes.reserve(100000 * 60);
    for (int i = 0; i < 100000; ++i) {
        bytes += "1:24.145;1999-06-19;Race;Driver ";
        bytes += std::to_string(i);
        bytes += ";Team;Track";
        // 100,000 lines cycling through CR LF, lone CR and lone LF.
        bytes += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n";  // every kind of line end
    }
    writeFile(dir / "Time.lda", bytes);
    // Processor time, so that other work on a busy machine does not count.
    const std::clock_t start = std::clock();
    const std::vector<LapTimeRow> rows = LoadTimeData(dir.path());
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    ASSERT_EQ(rows.size(), 100000u);
    EXPECT_EQ(rows.back().key(), "k99999");
    EXPECT_EQ(rows.back().pos(), "100000");
    EXPECT_EQ(rows.back().driver, "Driver 99999");
    EXPECT_LT(seconds, 1.0);
}

TEST(LapTimeDatabase, AddNewTimeAppendsTheDialogRecord) {
    TempDir dir;
    AddNewTime(dir.path(), {"1:24.145", "1999-06-19", "Race", "M. Schumacher", "Ferrari", "Imola"});
    // The fields are joined by ';' in dialog order and ended with CR LF; the first call creates
    // the file.
    EXPECT_EQ(readFile(dir / "Time.lda"), "1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola\r\n");
    // An empty date keeps its separators and is read back field for field.
    AddNewTime(dir.path(), {"1:24.145", "", "Qual", "Damon Hill", "Williams", "Imola"});
    EXPECT_EQ(describe(LoadTimeData(dir.path())), (std::vector<std::string>{"k0|1|Imola|M. Schumacher|1:24.145|Race",
                                                                            "k1|2|Imola|Damon Hill|1:24.145|Qual"}));
}

TEST(LapTimeDatabase, ARecordThatWouldNotReadBackIsRefusedUnwritten) {
    TempDir dir;
    writeFile(dir / "Time.lda", kThreeRecords);
    // A CR or LF in any field, a malformed date or time, or a ';' inside a field, which would move
    // the later fields, is refused with kErrInvalidArgument.
    for (LapTimeRecord bad : {LapTimeRecord{"1:24.145", "1999-06-19", "Race", "A\r\nB", "T", "X"},
                              LapTimeRecord{"1:24.145", "1999-06-19", "Race", "A", "T", "X\n"},
                              LapTimeRecord{"1:24.145", "1999-06-19", "Race", "A", "T\r", "X"},
                              // Records that would not read back as they are.
                              LapTimeRecord{"", "1999--0-6-", "Qual", "Test Driver", "Ferrari", "Monza"},
                              LapTimeRecord{"1::2.3.4", "1999-06-19", "Qual", "A", "T", "X"},
                              LapTimeRecord{"1:24.145", "1999-06-19", "Race", "A;B", "T", "X"}}) {
        EXPECT_EQ(errorNumberOf([&] { AddNewTime(dir.path(), bad); }), kErrInvalidArgument);
    }
    // Every refused record leaves the file byte for byte as it was.
    EXPECT_EQ(readFile(dir / "Time.lda"), kThreeRecords);
}

TEST(LapTimeDatabase, TheDeleteQuestionNamesTheRecord) {
    // Built from in-memory lines, with a damaged line at position 4 and a blank line at position
    // 5.
    const LapTimeTable rows(RecordLines(std::string(kThreeRecords) + ";1999--0-6-;Qual;T;F;M\r\n\r\n"));
    EXPECT_EQ(deleteTimeQuestion(rows, 1), "Delete lap time 1 (Imola, M. Schumacher, 1:24.145, Race)?");
    // A damaged row shows its raw line after "(damaged)"; a blank row shows "(blank line)".
    EXPECT_EQ(deleteTimeQuestion(rows, 4), "Delete lap time 4 ((damaged) ;1999--0-6-;Qual;T;F;M)?");
    EXPECT_EQ(deleteTimeQuestion(rows, 5), "Delete lap time 5 ((blank line))?");
}

TEST(LapTimeDatabase, DeleteTimeRemovesTheRowsRecordAndRelists) {
    TempDir dir;
    writeFile(dir / "Time.lda", kThreeRecords);
    // DeleteTime takes a one-based position, so 2 removes the second line, and it returns the
    // remaining rows renumbered from k0 and position 1.
    EXPECT_EQ(describe(DeleteTime(dir.path(), 2)),
              (std::vector<std::string>{"k0|1|Imola|M. Schumacher|1:24.145|Race",
                                        "k1|2|Spa-Francorchamps|Alesi|1:50.500|Race"}));
    EXPECT_EQ(readFile(dir / "Time.lda"),
              "1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola\r\n"
              "1:50.500;1997-08-24;Race;Alesi;Benetton;Spa-Francorchamps\r\n");
    EXPECT_FALSE(fs::exists(dir / "tmpTime.lda"));
    // With two rows left, 3 is past the end and 0 is before the first row; both give
    // kErrInputPastEnd.
    EXPECT_EQ(errorNumberOf([&] { DeleteTime(dir.path(), 3); }), kErrInputPastEnd);
    EXPECT_EQ(errorNumberOf([&] { DeleteTime(dir.path(), 0); }), kErrInputPastEnd);
}

TEST(LapTimeDatabase, TheSelectionAfterADeleteStaysOrMovesToTheNewLastRow) {
    struct Case {
        int pos, rowsLeft, selected;
    };
    // The deleted position stays selected unless it is now past the end, as in {3, 2, 2}, where
    // the new last row is selected. No rows left gives 0.
    const Case cases[] = {{1, 2, 1}, {2, 2, 2}, {3, 2, 2}, {1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(rowToSelectAfterDelete(c.pos, c.rowsLeft), c.selected) << c.pos << " of " << c.rowsLeft;
    }
}

TEST(LapTimeDatabase, TheDeleteButtonDeletesTheSelectedRowOnly) {
    TempDir dir;
    writeFile(dir / "Time.lda", kThreeRecords);
    // Position 0 returns an empty optional and writes nothing.
    EXPECT_FALSE(DeleteSelectedTime(dir.path(), 0));  // nothing selected: ignored
    EXPECT_EQ(readFile(dir / "Time.lda"), kThreeRecords);

    auto outcome = DeleteSelectedTime(dir.path(), 3);  // the last row: the new last row is selected
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->rows.size(), 2u);
    // Deleting row 3 of 3 leaves 2 rows, so row 2 is selected.
    EXPECT_EQ(outcome->selected, 2);
    outcome = DeleteSelectedTime(dir.path(), 1);
    ASSERT_TRUE(outcome);
    // After rows 3 and then 1 are deleted, only the old second record remains, now at position 1.
    EXPECT_EQ(describe(outcome->rows), std::vector<std::string>{"k0|1|Williams;Monaco|Hill|1:18.002|Qual"});
    EXPECT_EQ(outcome->selected, 1);
    outcome = DeleteSelectedTime(dir.path(), 1);  // the only row: an empty list, nothing selected
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->rows.empty());
    EXPECT_EQ(outcome->selected, 0);
    // The last delete leaves an empty file, not a missing one.
    EXPECT_EQ(readFile(dir / "Time.lda"), "");
}

}  // namespace
}  // namespace lapforge
