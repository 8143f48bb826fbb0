// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

class LaptimesCli : public ::testing::Test {
protected:
    TempDir dir;
    fs::path app = dir / "app";
    fs::path database = app / "Time.lda";

    void SetUp() override { fs::create_directories(app); }

    ProcessResult cli(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--app-folder", app.string(), "laptimes"});
        return runCli(args, {{"LAPFORGE_REGISTRY", (dir / "registry").string()}});
    }
};

const char* const kHeader = "Pos.  Track                           Driver                   Time      Type\n";

TEST_F(LaptimesCli, AddThenListShowsTheRecordsInFileOrder) {
    ProcessResult r = cli({"add", "--type", "Race", "--track", "Imola", "--time", "1:24.145", "--driver",
                           "M. Schumacher", "--team", "Ferrari", "--date", "1999-06-19"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // Options in any order, --name=value, the type Qual when none is given,
    // and UTF-8 names stored as Windows-1252.
    r = cli({"add", "--date=1998-08-30", "--driver", "Mika H\xc3\xa4kkinen", "--time=1:51.000", "--track", "Spa"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(database),
              "1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola\r\n"
              "1:51.000;1998-08-30;Qual;Mika H\xe4kkinen;;Spa\r\n");

    r = cli({"list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kHeader) +
                         "1     Imola                           M. Schumacher            1:24.145  Race\n"
                         "2     Spa                             Mika H\xc3\xa4kkinen            1:51.000  Qual\n");
}

TEST_F(LaptimesCli, ListCreatesAMissingDatabaseAndShowsLinesThatAreNoRecord) {
    ProcessResult r = cli({"list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kHeader);
    EXPECT_TRUE(fs::exists(database));

    writeFile(database, "typed by hand\r\n1:18.002;1998-05-24;Qual;Hill;Damon;Williams;Monaco");
    r = cli({"list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kHeader) +
                         "1     (damaged) typed by hand\n"
                         "2     Williams;Monaco                 Hill                     1:18.002  Qual\n");
}

// A record without a date is read back field for field; a line whose fields
// would have shifted is shown as it is, never scrambled.
TEST_F(LaptimesCli, EmptyFieldsReadBackAndDamagedLinesShowAsDamaged) {
    ProcessResult r = cli({"add", "--track", "T2", "--time", "1:00.000", "--driver", "D2", "--team", "X"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(database), "1:00.000;;Qual;D2;X;T2\r\n");
    writeFile(database, readFile(database) + ";1999--0-6-;Qual;Test Driver;Ferrari;Monza\r\n\r\n");
    r = cli({"list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kHeader) +
                         "1     T2                              D2                       1:00.000  Qual\n"
                         "2     (damaged) ;1999--0-6-;Qual;Test Driver;Ferrari;Monza\n"
                         "3     (blank line)\n");
}

// The list is written in blocks: a long list, a line longer than a block and
// every kind of line end come out whole and in order.
TEST_F(LaptimesCli, ALongListComesOutWholeWhateverEndsItsLines) {
    const char* const ends[] = {"\r\n", "\r", "\n"};
    std::string bytes;
    // Five digits of positions widen the first column by one.
    std::string expected = "Pos. " + std::string(kHeader).substr(4);
    const int records = 30000;  // about 2.4 MB of list
    for (int i = 0; i < records; ++i) {
        const std::string n = std::to_string(i + 1);
        bytes += "1:24.145;1999-06-19;Race;H\xe4kkinen " + n + ";McLaren;Imola";
        bytes += ends[i % 3];
        expected += n + std::string(7 - n.size(), ' ') + "Imola" + std::string(27, ' ') + "H\xc3\xa4kkinen " + n +
                    std::string(23 - 9 - n.size(), ' ') + "  1:24.145  Race\n";
    }
    const std::string longTrack(1500000, 'T');             // one line longer than a block of output
    bytes += "1:24.145;1999-06-19;Qual;D;T;" + longTrack;  // and no line end
    expected += "30001  " + longTrack + "  D" + std::string(24, ' ') + "1:24.145  Qual\n";
    writeFile(database, bytes);

    ProcessResult r = cli({"list"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(r.out == expected);  // not EXPECT_EQ: a mismatch would print megabytes
    EXPECT_EQ(readFile(database), bytes);
}

TEST_F(LaptimesCli, DeleteRemovesTheRecordAtThePositionOfTheList) {
    writeFile(database, "a;1;2;3\r\n1:24.145;1999-06-19;Race;A;B;C\r\nlast");
    ProcessResult r = cli({"delete", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(database), "a;1;2;3\r\nlast\r\n");
    EXPECT_FALSE(fs::exists(app / "tmpTime.lda"));
}

TEST_F(LaptimesCli, MistakesAreReportedAndChangeNothing) {
    const std::string records = "1:24.145;1999-06-19;Race;A;B;C\r\n";
    writeFile(database, records);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {{"delete", "2"}, 1, "lapforge-cli: there is no lap time at position 2 (the database holds 1 record)\n"},
        {{"delete", "0"}, 1, "lapforge-cli: there is no lap time at position 0 (the database holds 1 record)\n"},
        {{"delete", "x"}, 2, "lapforge-cli: laptimes delete: POS is a position number as list shows it\n"},
        {{"delete"}, 2, "lapforge-cli: laptimes delete: POS is required\n"},
        {{"add", "--type", "Practice"}, 2, "lapforge-cli: laptimes add: --type is Qual or Race\n"},
        {{"add", "--team", "Scuderia Ferrari"}, 2, "lapforge-cli: laptimes add: --team is at most 12 characters\n"},
        {{"add", "--time", "1:24.1456"}, 2, "lapforge-cli: laptimes add: --time is at most 8 characters\n"},
        {{"add", "--driver", "A\nB"}, 2, "lapforge-cli: laptimes add: --driver must not hold a line break\n"},
        // What would not read back as it was written is refused.
        {{"add", "--time", "1:2"},
         2,
         "lapforge-cli: laptimes add: The time \"1:2\" is incomplete: a lap time is m:ss.sss, as in 1:24.145.\n"},
        {{"add", "--time", "1:24.145", "--date", "1999-02-30"},
         2,
         "lapforge-cli: laptimes add: The date \"1999-02-30\" is impossible: month 2 of 1999 has 28 days.\n"},
        {{"add", "--driver", "Hill;Damon"},
         2,
         "lapforge-cli: laptimes add: The driver cannot hold \";\": it separates the fields of a record.\n"},
        {{"add", "--driver", "\xCE\xA9\xCE\xA9"},
         2,
         "lapforge-cli: laptimes add: --driver: The character \"\xCE\xA9\" (U+03A9) cannot be stored: Windows-1252 "
         "has no such character.\n"},
        {{"add", "--lap", "1"}, 2, "lapforge-cli: laptimes add: The following arguments were not expected: 1 --lap\n"},
        {{"add", "--track"}, 2, "lapforge-cli: laptimes add: --track: 1 required TEXT missing\n"},
        {{"list", "all"}, 2, "lapforge-cli: laptimes list: The following argument was not expected: all\n"},
        {{"purge"}, 2, "lapforge-cli: laptimes: unknown subcommand 'purge' (list, add, delete)\n"},
    };
    for (const Case& c : cases) {
        ProcessResult r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        std::string err = r.err;
        if (c.status == 2) err = err.substr(0, err.find("lapforge-cli: Try 'lapforge-cli "));
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(readFile(database), records);
    }
}

TEST_F(LaptimesCli, AFolderInPlaceOfTheDatabaseIsAClearFailure) {
    fs::create_directory(database);
    ProcessResult r = cli({"list"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lapforge-cli: " + database.string() + ": Path/File access error\n");
}

}  // namespace
}  // namespace lapforge::test
