// SPDX-License-Identifier: GPL-3.0-or-later
#include "laptimes/cls_db.h"

#include "error_number.h"
#include "platform/error.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace lapforge {
namespace {

namespace fs = std::filesystem;
using test::errorNumberOf;
using test::readFile;
using test::TempDir;
using test::writeFile;
using Lines = std::vector<std::string>;

// LinesCase pairs the raw bytes of a file with the lines every reader has to produce from them.
// Because one table drives splitRecordLines, readAll, RecCount and GetRecord, the four stay in
// agreement.
struct LinesCase {
    std::string bytes;
    Lines lines;
};

// Counting, reading one line and reading all lines see the same lines.
TEST(ClsDB, CountsAndReadsTheSameLinesOneByOneAndAtOnce) {
    // CR LF, a lone LF and a lone CR each end a line. "\n\r" is two line ends with an empty line
    // between them. A last line without an end still counts, and an empty file has no lines. The
    // last case gives its length explicitly so the embedded NUL is kept; it shows that NUL, the
    // byte 0x1A and a high byte are ordinary line content.
    const LinesCase cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"x", {"x"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {std::string("a\0b\x1a\r\n\xff", 7), {std::string("a\0b\x1a", 4), "\xff"}},
    };
    // The same file is overwritten for each case, so every read sees only that case's bytes.
    TempDir dir;
    const fs::path file = dir / "Time.lda";
    // One db object serves all cases, so these checks also show that one file's content does not
    // affect the reads of the next.
    clsDB db;
    for (const LinesCase& c : cases) {
        writeFile(file, c.bytes);
        // splitRecordLines works on bytes in memory. Checking it against the same table ties the
        // in-memory split to the file readers.
        EXPECT_EQ(splitRecordLines(c.bytes), c.lines);
        EXPECT_EQ(db.readAll(file), c.lines);
        // ASSERT ends the whole test on a wrong count, so no later case is checked with a
        // disagreeing count.
        ASSERT_EQ(db.RecCount(file), static_cast<std::int32_t>(c.lines.size()));
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            // GetRecord takes a zero-based record number: record i is line i+1.
            EXPECT_EQ(db.GetRecord(file, static_cast<std::int32_t>(i)), c.lines[i]);
        }
        // past is the first number with no record, for example 2 for "a\r\nb". Both past and -1
        // give kErrInputPastEnd, so a negative number is not a separate kind of error.
        const auto past = static_cast<std::int32_t>(c.lines.size());
        EXPECT_EQ(errorNumberOf([&] { db.GetRecord(file, past); }), kErrInputPastEnd);
        EXPECT_EQ(errorNumberOf([&] { db.GetRecord(file, -1); }), kErrInputPastEnd);
        // The file is compared only after every call, so none of the reads, RecCount included, may
        // change it.
        EXPECT_EQ(readFile(file), c.bytes) << "a reader never writes";
    }
}

// Read piece by piece, the lines are the same whatever the size of the
// pieces: a CR LF, a line or an eight-byte step split between two pieces.
TEST(ClsDB, StreamsTheSameLinesInPiecesOfAnySize) {
    // Builds 40 lines whose lengths cycle through 0 to 12 and whose ends rotate through CR LF, CR
    // and LF. Empty lines and every kind of line end therefore land at shifting offsets against
    // the piece boundaries. For example, i=0 gives an empty line ended by CR LF, and i=1 gives "b"
    // ended by a lone CR.
    std::string mixed;
    for (int i = 0; i < 40; ++i) {
        mixed += std::string(static_cast<std::size_t>(i % 13), static_cast<char>('a' + i % 26));
        mixed += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n";
    }
    // "a\r\r\n\n" puts a lone CR directly before a CR LF and a lone LF after it. mixed + "tail"
    // ends in a line without a line end.
    const std::string cases[] = {"",
                                 "\r\n",
                                 "x",
                                 "a\r\nb",
                                 "a\r\n\r\nb\r\n",
                                 "a\n\rb",
                                 "a\r\r\n\n",
                                 std::string("a\0b\x1a\r\n\xff\0", 8),
                                 mixed,
                                 mixed + "tail"};
    TempDir dir;
    const fs::path file = dir / "Time.lda";
    // The object is const, so forEachLine and countLines must be callable on a const clsDB.
    const clsDB db;
    for (const std::string& bytes : cases) {
        writeFile(file, bytes);
        // The in-memory split is the reference that every piece size has to match.
        const Lines expected = splitRecordLines(bytes);
        // Pieces of 1, 2 and 3 bytes split nearly every CR LF pair. 7, 8 and 9 sit just below, on
        // and just above eight, and 17 and kStreamPiece give larger pieces.
        for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{8},
                                  std::size_t{9}, std::size_t{17}, clsDB::kStreamPiece}) {
            Lines lines;
            // Each string_view is turned into a std::string before the next call, so the collected
            // lines do not depend on the reader's buffer.
            const std::size_t count = db.forEachLine(
                file, [&](std::string_view line) { lines.emplace_back(line); }, piece);
            EXPECT_EQ(lines, expected) << "piece " << piece;
            // forEachLine returns how many lines it handed to the callback, which must equal the
            // lines collected.
            EXPECT_EQ(count, expected.size());
            EXPECT_EQ(db.countLines(file, piece), expected.size()) << "piece " << piece;
        }
    }
    // On a missing file both streaming readers fail with kErrFileNotFound rather than reporting
    // zero lines.
    EXPECT_EQ(errorNumberOf([&] { db.countLines(dir / "missing.lda"); }), kErrFileNotFound);
    EXPECT_EQ(errorNumberOf([&] { db.forEachLine(dir / "missing.lda", [](std::string_view) {}); }), kErrFileNotFound);
}

TEST(ClsDB, RecCountCreatesAMissingFileEmptyAndGetRecordDoesNot) {
    TempDir dir;
    clsDB db;
    // GetRecord on a missing file fails and leaves no file behind, as the next check shows.
    EXPECT_EQ(errorNumberOf([&] { db.GetRecord(dir / "Time.lda", 0); }), kErrFileNotFound);
    EXPECT_FALSE(fs::exists(dir / "Time.lda"));
    // RecCount creates the missing file as an empty file and reports zero records.
    EXPECT_EQ(db.RecCount(dir / "Time.lda"), 0);
    ASSERT_TRUE(fs::exists(dir / "Time.lda"));
    EXPECT_EQ(readFile(dir / "Time.lda"), "");
    // When the parent folder is missing, RecCount cannot create the file and fails with
    // kErrPathNotFound instead.
    EXPECT_EQ(errorNumberOf([&] { db.RecCount(dir / "missing" / "Time.lda"); }), kErrPathNotFound);
}

TEST(ClsDB, SaveNewAppendsTheRecordAndALineEnd) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
        std::string after;
    };
    // A last line without an end is first closed with CR LF, so "old" becomes "old\r\nnew\r\n". An
    // existing lone LF is left as it is, and a missing file is created holding just the new
    // record.
    const Case cases[] = {
        {"missing file", std::nullopt, "new\r\n"},   {"empty file", "", "new\r\n"},
        {"ended file", "old\r\n", "old\r\nnew\r\n"}, {"blank last line", "old\r\n\r\n", "old\r\n\r\nnew\r\n"},
        {"lone LF", "old\n", "old\nnew\r\n"},        {"last line without end", "old", "old\r\nnew\r\n"},
    };
    TempDir dir;
    const fs::path file = dir / "Time.lda";
    for (const Case& c : cases) {
        // fs::remove returns false without throwing when the file is absent, so the "missing file"
        // case starts clean.
        fs::remove(file);
        if (c.before) writeFile(file, *c.before);
        clsDB().SaveNew(file, "new");
        EXPECT_EQ(readFile(file), c.after) << c.name;
    }
}

TEST(ClsDB, DeleteRecordRewritesTheOtherLinesThroughTheTempFile) {
    struct Case {
        std::string before;
        std::int32_t recNr;
        std::string after;
    };
    // The chosen line is dropped and every remaining line is written back with CR LF, whatever its
    // original end. Record 1 of "a\r\n\r\nb\r\n" is the blank line itself.
    const Case cases[] = {
        {"a\r\nb\r\nc\r\n", 0, "b\r\nc\r\n"},
        {"a\r\nb\r\nc\r\n", 1, "a\r\nc\r\n"},
        {"a\r\nb\r\nc\r\n", 2, "a\r\nb\r\n"},
        {"only\r\n", 0, ""},
        {"a\r\nb", 0, "b\r\n"},  // every line is written back with CR LF
        {"a\nb\nc\n", 1, "a\r\nc\r\n"},
        {"a\r\n\r\nb\r\n", 1, "a\r\nb\r\n"},
    };
    TempDir dir;
    const fs::path file = dir / "Time.lda";
    // temp is the intermediate file that DeleteRecord is given. After each delete it must be gone.
    const fs::path temp = dir / "tmpTime.lda";
    for (const Case& c : cases) {
        writeFile(file, c.before);
        clsDB().DeleteRecord(file, temp, c.recNr);
        EXPECT_EQ(readFile(file), c.after) << c.before << " without " << c.recNr;
        EXPECT_FALSE(fs::exists(temp));
    }
}

// A stale temp file holding other content is neither kept nor treated as an error: the result
// holds only the remaining record.
TEST(ClsDB, DeleteRecordIgnoresATempFileLeftBehind) {
    TempDir dir;
    writeFile(dir / "Time.lda", "a\r\nb\r\n");
    writeFile(dir / "tmpTime.lda", "left over\r\n");
    clsDB().DeleteRecord(dir / "Time.lda", dir / "tmpTime.lda", 0);
    EXPECT_EQ(readFile(dir / "Time.lda"), "b\r\n");
    EXPECT_FALSE(fs::exists(dir / "tmpTime.lda"));
}

TEST(ClsDB, DeleteRecordOfNoLineFailsAndWritesNothing) {
    TempDir dir;
    const fs::path file = dir / "Time.lda";
    writeFile(file, "a\r\nb");
    // The last line "b" has no line end but still counts, so 2 is the first number past the end.
    // 100 and -1 must fail the same way.
    for (std::int32_t recNr : {2, 100, -1}) {
        EXPECT_EQ(errorNumberOf([&] { clsDB().DeleteRecord(file, dir / "tmpTime.lda", recNr); }), kErrInputPastEnd);
        // The file stays byte for byte the same, its missing final line end included, and no temp
        // file remains.
        EXPECT_EQ(readFile(file), "a\r\nb");
        EXPECT_FALSE(fs::exists(dir / "tmpTime.lda"));
    }
    EXPECT_EQ(errorNumberOf([&] { clsDB().DeleteRecord(dir / "none.lda", dir / "tmpTime.lda", 0); }), kErrFileNotFound);
    // DeleteRecord does not create a missing source file.
    EXPECT_FALSE(fs::exists(dir / "none.lda"));
}

// The deletion reads the file piece by piece: lines and CR LF pairs that a
// piece boundary splits, lone CRs and LFs and a last line without a line end
// give the lines every other reader sees, each written back with CR LF.
TEST(ClsDB, DeleteRecordStreamsTheLinesEveryReaderSees) {
    const std::size_t piece = clsDB::kStreamPiece;
    // around(at, middle) returns at-3 'x's, then "ab", middle and "cd\r\nlast", so middle starts
    // at zero-based byte at-1. For at = piece that is the last byte of the first piece; for at =
    // piece-1 it is byte piece-2. Every case ends in a last line without a line end.
    auto around = [&](std::size_t at, const std::string& middle) {
        return std::string(at - 3, 'x') + "ab" + middle + "cd\r\nlast";
    };
    // A file of piece LFs followed by "tail" has piece+1 lines, all but the last empty. The line
    // of 2*piece+5 'y's spans three pieces before its lone CR.
    const std::string cases[] = {
        around(piece - 1, "\r\n"),  // the CR ends a piece, its LF begins the next
        around(piece, "\r\n"),
        around(piece - 1, "\r\r\n"),
        around(piece - 1, "\n\r"),
        std::string(piece, '\n') + "tail",
        std::string(2 * piece + 5, 'y') + "\r" + std::string(10, 'z'),  // a line longer than a piece
        "a\rb\nc\r\n\r\nd",
    };
    TempDir dir;
    const fs::path file = dir / "Time.lda";
    for (const std::string& bytes : cases) {
        const Lines lines = splitRecordLines(bytes);
        // Deletes the first, a middle and the last line. None of these cases splits into zero
        // lines, so lines.size()-1 cannot wrap.
        for (std::size_t recNr : {std::size_t{0}, lines.size() / 2, lines.size() - 1}) {
            // The file is rewritten before each delete, because the delete changes it.
            writeFile(file, bytes);
            clsDB().DeleteRecord(file, dir / "tmpTime.lda", static_cast<std::int32_t>(recNr));
            // The expected file is built from the in-memory split: each kept line followed by CR
            // LF.
            std::string expected;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (i != recNr) expected += lines[i] + "\r\n";
            }
            ASSERT_EQ(readFile(file), expected) << bytes.size() << " bytes without line " << recNr;
            EXPECT_FALSE(fs::exists(dir / "tmpTime.lda"));
        }
    }
}

// A line far longer than any record is damage: every reader that goes line
// by line refuses it as it comes to it, and the deletion writes nothing.
TEST(ClsDB, ALineFarLongerThanAnyRecordIsRefusedAsDamaged) {
    TempDir dir;
    const fs::path file = dir / "Time.lda";
    // A well-formed record of about fifty bytes, far below the limit.
    const std::string record = "1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola\r\n";
    // longest is exactly kMaxLine bytes, the longest line still accepted. The cases add one more
    // 'x' to go over it.
    const std::string longest = std::string(clsDB::kMaxLine, 'x');
    // In the third case the overlong line has no line end at all and runs three pieces past the
    // limit.
    const std::string cases[] = {
        record + longest + "x\r\n" + record,  // ended inside the file
        record + longest + "x",               // the last line
        longest + std::string(3 * clsDB::kStreamPiece, 'x'),
    };
    for (const std::string& bytes : cases) {
        writeFile(file, bytes);
        try {
            // Record 0 lies before the long line in the first two cases, yet the delete still
            // fails: damage anywhere in the file stops it, leaving the file unchanged and no temp
            // file.
            clsDB().DeleteRecord(file, dir / "tmpTime.lda", 0);
            ADD_FAILURE() << "deleted";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrBadFileFormat);
            EXPECT_EQ(e.description(), "The lap-time database is damaged: line " +
                                           std::string(bytes.rfind(record, 0) == 0 ? "2" : "1") +
                                           " is longer than 4194304 bytes, and a lap-time record is about a "
                                           "hundred.");
        }
        EXPECT_EQ(readFile(file), bytes);
        EXPECT_FALSE(fs::exists(dir / "tmpTime.lda"));
        // forEachLine and readLines refuse the same bytes with the same error number.
        EXPECT_EQ(errorNumberOf([&] { clsDB().forEachLine(file, [](std::string_view) {}); }), kErrBadFileFormat);
        EXPECT_EQ(errorNumberOf([&] { clsDB().readLines(file); }), kErrBadFileFormat);
    }
    // A line of exactly the limit is still a line.
    writeFile(file, record + longest + "\r\n" + record);
    // Three lines: record, the line of exactly kMaxLine bytes, record.
    EXPECT_EQ(clsDB().forEachLine(file, [](std::string_view) {}), 3u);
    EXPECT_EQ(clsDB().readLines(file).size(), 3u);
    // Deleting record 1 removes the long line and keeps both records.
    clsDB().DeleteRecord(file, dir / "tmpTime.lda", 1);
    EXPECT_EQ(readFile(file), record + record);
}

// Read-only: a record that is not there is said first, then the protection.
TEST(ClsDB, DeleteRecordOfAReadOnlyFileWritesNothing) {
    TempDir dir;
    const fs::path file = dir / "Time.lda";
    writeFile(file, "a\r\nb\r\n");
    // Removes every write permission and keeps read permission.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // access still grants writing when the test runs as the superuser, so the protection could not
    // be seen and the test is skipped.
    if (access(file.c_str(), W_OK) == 0) GTEST_SKIP() << "the superuser may write any file";
    // Record 5 does not exist, and that is reported as kErrInputPastEnd even though the file is
    // read-only.
    EXPECT_EQ(errorNumberOf([&] { clsDB().DeleteRecord(file, dir / "tmpTime.lda", 5); }), kErrInputPastEnd);
    // A record that exists reaches the write and meets the missing permission.
    EXPECT_EQ(errorNumberOf([&] { clsDB().DeleteRecord(file, dir / "tmpTime.lda", 1); }), kErrPermissionDenied);
    EXPECT_EQ(readFile(file), "a\r\nb\r\n");
}

}  // namespace
}  // namespace lapforge
