// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/synthetic_install.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// The commands that read the file `f` as their operand (a season, a track
// or an old file); `tracks` is a folder of track files for the random season.
std::vector<std::vector<std::string>> commandsReading(const std::string& f, const fs::path& tracks) {
    return {
        {"season", "get", f, "Misc", "Year"},
        {"season", "show", f},
        {"season", "set", f, "Misc", "Year", "1999"},
        {"export", f, "--no-run"},
        {"quick-export", f, "--no-run"},
        {"random", f, tracks.string()},
        {"points", "show", f},
        {"convert", f},
        {"gp2info", "write", f, "--name", "X"},
        {"ccsetup", "show", f},
        {"ccsetup", "set", f, "--fuel", "1"},
        {"jamcheck", f},
    };
}

// lapforge-cli on the synthetic installation in `dir`, with its own
// application folder and settings store there.
ProcessResult runIn(const TempDir& dir, const std::vector<std::string>& args) {
    std::vector<std::string> full = {"--app-folder", (dir / "app").string(), "--gp2", (dir / "gp2").string()};
    full.insert(full.end(), args.begin(), args.end());
    return runCli(full, {{"LAPFORGE_REGISTRY", (dir / "registry").string()}});
}

// Every command that takes a file says the same when it is given a folder.
TEST(FileOperandsCli, AFolderWhereAFileIsExpectedGetsOneMessage) {
    TempDir dir;
    const fs::path app = dir / "app";
    const fs::path folder = dir / "folder.lfs";
    fs::create_directories(folder);
    fs::create_directories(dir / "tracks");
    buildSyntheticInstall(dir / "gp2");
    const std::string f = folder.string();
    std::vector<std::vector<std::string>> cases = commandsReading(f, dir / "tracks");
    // The commands that write the season file take a folder the same way.
    cases.push_back({"import", f});
    cases.push_back({"quick-import", f});
    for (const auto& args : cases) {
        const ProcessResult r = runIn(dir, args);
        EXPECT_EQ(r.status, 1) << args[0] << " " << args[1];
        EXPECT_EQ(r.err, "lapforge-cli: " + f + " is a folder, not a file\n") << args[0] << " " << args[1];
    }
    const ProcessResult r = runCli({"--app-folder", app.string(), "trackinfo", f},
                                   {{"LAPFORGE_REGISTRY", (dir / "registry").string()}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lapforge-cli: " + f + " is a folder, not a file\n");
}

// Every command that reads a file says so when it cannot, and writes nothing:
// a FIFO is never opened (it would wait), a device never read as a season.
TEST(FileOperandsCli, AFileThatCannotBeReadIsNamedWithWhatItIs) {
    TempDir dir;
    fs::create_directories(dir / "tracks");
    buildSyntheticInstall(dir / "gp2");
    const fs::path fifo = dir / "pipe.lfs", device = dir / "zero.lfs", loop = dir / "loop.lfs";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", device);
    fs::create_symlink(loop.filename(), loop);
    std::vector<std::pair<fs::path, std::string>> operands = {
        {fifo, fifo.string() + " is a FIFO (named pipe), not a file"},
        {device, device.string() + " is a device, not a file"},
        {loop, loop.string() + " is a link loop, not a file"},
        // A regular file whose first read fails.
        {"/proc/self/mem", "/proc/self/mem cannot be read: Input/output error"},
    };
    if (geteuid() != 0) {
        const fs::path locked = dir / "locked.lfs";
        writeFile(locked, "#LF14\r\n[Misc]\r\nYear=1999\r\n");
        fs::permissions(locked, fs::perms::none);
        operands.push_back({locked, locked.string() + " cannot be read: Permission denied"});
    }
    for (const auto& [file, message] : operands) {
        const std::string f = file.string();
        const std::vector<std::vector<std::string>> cases = commandsReading(f, dir / "tracks");
        for (const auto& args : cases) {
            const ProcessResult r = runIn(dir, args);
            EXPECT_EQ(r.status, 1) << args[0] << " " << args[1] << " " << f;
            EXPECT_EQ(r.err, "lapforge-cli: " + message + "\n") << args[0] << " " << args[1];
            EXPECT_EQ(r.out, "") << args[0] << " " << args[1] << " " << f;
        }
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(device)));
        EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    }
}

}  // namespace
}  // namespace lapforge::test
