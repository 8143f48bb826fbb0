// SPDX-License-Identifier: GPL-3.0-or-later
// Input far beyond any real file of its kind, and files that are no season,
// are refused at once with a message that says what they are not.

#include "support/old_formats.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder holding the app folder, the GP2 folder and the registry,
// so no run touches a real installation.
class BadInputCli : public ::testing::Test {
protected:
    TempDir dir;
    fs::path app = dir / "app";

    void SetUp() override { fs::create_directories(app); }

    // Puts the global options first and points LAPFORGE_REGISTRY at the test's folder. args is
    // taken by value, so the caller's list stays as it was.
    ProcessResult cli(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--app-folder", app.string(), "--gp2", (dir / "gp2").string()});
        return runCli(args, {{"LAPFORGE_REGISTRY", (dir / "registry").string()}});
    }
    // A file of `size` zero bytes that takes no room on the disk.
    fs::path zeros(const std::string& name, std::uintmax_t size) const {
        const fs::path file = dir / name;
        writeFile(file, "");
        // Growing an empty file with resize_file fills it with zero bytes.
        fs::resize_file(file, size);
        return file;
    }
};

TEST_F(BadInputCli, FilesFarLargerThanTheirKindAreRefusedAtOnceWithTheLimit) {
    fs::create_directories(dir / "gp2");
    // 100u << 20 is 104857600 bytes, shown as 100 MB. 9'700'000 bytes divided by 1048576 is about
    // 9.25, shown as 9.3 MB.
    const std::string track = zeros("big.dat", 100u << 20).string();
    const std::string season = zeros("big.lfs", 9'700'000).string();
    const std::string trackNot = track +
                                 " is not a GP2 track file: it holds 100 MB, and a GP2 track file holds "
                                 "at most 1 MB.";
    const std::string seasonNot = season +
                                  " is not a season file: it holds 9.3 MB, and a season file holds at "
                                  "most 2 MB.";
    // Each command words its refusal its own way. trackmap and checksum put the path before "Not a
    // ...", while trackinfo and the season commands say "... is not ...", and export adds that
    // nothing went to GP2.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"trackmap", track},
         "lapforge-cli: " + track +
             ": Not a GP2 track file: it holds 100 MB, and a GP2 track file holds at most "
             "1 MB.\n"},
        {{"checksum", "verify", track},
         "lapforge-cli: " + track +
             ": Not a GP2 track file or f1gstate.sav: it holds 100 MB, and a GP2 track file or f1gstate.sav holds "
             "at most 1 MB.\n"},
        {{"trackinfo", track}, "lapforge-cli: " + trackNot + "\n"},
        {{"season", "show", season}, "lapforge-cli: " + seasonNot + "\n"},
        {{"export", season}, "lapforge-cli: " + seasonNot + " Nothing was exported to GP2.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // The five-second bound shows that the size is checked before the file is read in.
        const auto start = std::chrono::steady_clock::now();
        const ProcessResult r = cli(c.args);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // Refused input exits with 1, unlike usage errors, which exit with 2.
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(BadInputCli, AFileThatIsNoSeasonIsRefusedAsNoSeason) {
    fs::create_directories(dir / "gp2");
    // Two files of noise, 64 KiB and 100 KiB, fail as no text. The text file fails because it has
    // none of the sections a season needs.
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } files[] = {
        {"random64.lfs", noiseBytes(64 << 10, 1), "it holds bytes that are no text."},
        {"random100.lfs", noiseBytes(100 << 10, 2), "it holds bytes that are no text."},
        {"notes.lfs", "Some notes\r\nname=value\r\n[Other]\r\nx=1\r\n",
         "it has none of the sections [Track 1] to [Track 16], [Misc] and [Player]."},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const fs::path file = dir / f.name;
        writeFile(file, f.bytes);
        const std::string why = file.string() + " is not a season file: " + f.why;
        ProcessResult r = cli({"export", file.string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "lapforge-cli: " + why + " Nothing was exported to GP2.\n");
        r = cli({"season", "show", file.string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "lapforge-cli: " + why + "\n");
        // A refused season prints nothing on standard output.
        EXPECT_EQ(r.out, "");
        // Neither command changed the file it refused.
        EXPECT_EQ(readFile(file), f.bytes);
    }
}

// Every season the program makes, and a season of a single section, is one.
TEST_F(BadInputCli, SeasonsOfEveryShapeStillOpen) {
    // A season the program makes itself must pass the same check.
    ASSERT_EQ(cli({"season", "new", (dir / "new.lfs").string()}).status, 0);
    EXPECT_EQ(cli({"season", "show", (dir / "new.lfs").string()}).status, 0);
    // Section names match in any case, so a file with only misc or PLAYER still counts as a
    // season. The file is removed first so that season set creates it with that one section.
    for (const char* section : {"Track 16", "misc", "PLAYER"}) {
        const fs::path file = dir / "one.lfs";
        fs::remove(file);
        ASSERT_EQ(cli({"season", "set", file.string(), section, "Key", "1"}).status, 0);
        const ProcessResult r = cli({"season", "show", file.string()});
        EXPECT_EQ(r.status, 0) << section << r.err;
    }
    // Any other profile file can still be changed key by key.
    writeFile(dir / "other.ini", "[Other]\r\nx=1\r\n");
    // The section other and the key X match [Other] and x in the file, and the file keeps its own
    // spelling of them.
    ASSERT_EQ(cli({"season", "set", (dir / "other.ini").string(), "other", "X", "2"}).status, 0);
    EXPECT_EQ(readFile(dir / "other.ini"), "[Other]\r\nx=2\r\n");
}

TEST_F(BadInputCli, ALapTimeLineFarLongerThanAnyRecordIsRefusedAsDamaged) {
    const std::string record = "1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola\r\n";
    const std::string bytes = record + std::string(5 << 20, 'x') + "\r\n" + record;
    writeFile(app / "Time.lda", bytes);
    const std::string damaged = "lapforge-cli: " + (app / "Time.lda").string() +
                                ": The lap-time database is damaged: line 2 is longer than 4194304 bytes, and a "
                                "lap-time record is about a hundred.\n";
    ProcessResult r = cli({"laptimes", "list"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, damaged);
    // Deleting is refused on the same reading, before anything is rewritten.
    r = cli({"laptimes", "delete", "3"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, damaged);
    EXPECT_EQ(readFile(app / "Time.lda"), bytes);
    // No temporary file tmpTime.lda is left.
    EXPECT_FALSE(fs::exists(app / "tmpTime.lda"));
}

}  // namespace
}  // namespace lapforge::test
