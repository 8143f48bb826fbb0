#include "demo/synthetic_install.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// Every command that takes a file says the same when it is given a folder.
TEST(FileOperandsCli, AFolderWhereAFileIsExpectedGetsOneMessage) {
    TempDir dir;
    const fs::path app = dir / "app";
    const fs::path folder = dir / "folder.lfs";
    fs::create_directories(folder);
    fs::create_directories(dir / "tracks");
    buildSyntheticInstall(dir / "gp2");
    const std::string f = folder.string();
    const std::vector<std::vector<std::string>> cases = {
        {"season", "get", f, "Misc", "Year"},
        {"season", "show", f},
        {"season", "set", f, "Misc", "Year", "1999"},
        {"export", f, "--no-run"},
        {"import", f},
        {"quick-export", f, "--no-run"},
        {"quick-import", f},
        {"random", f, (dir / "tracks").string()},
        {"points", "show", f},
        {"convert", f},
        {"gp2info", "write", f, "--name", "X"},
        {"ccsetup", "show", f},
        {"ccsetup", "set", f, "--fuel", "1"},
        {"jamcheck", f},
    };
    for (const auto& args : cases) {
        std::vector<std::string> full = {"--app-folder", app.string(), "--gp2", (dir / "gp2").string()};
        full.insert(full.end(), args.begin(), args.end());
        const ProcessResult r = runCli(full, {{"LAPFORGE_REGISTRY", (dir / "registry").string()}});
        EXPECT_EQ(r.status, 1) << args[0] << " " << args[1];
        EXPECT_EQ(r.err, "lapforge-cli: " + f + " is a folder, not a file\n") << args[0] << " " << args[1];
    }
    const ProcessResult r = runCli({"--app-folder", app.string(), "trackinfo", f},
                                   {{"LAPFORGE_REGISTRY", (dir / "registry").string()}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lapforge-cli: " + f + " is a folder, not a file\n");
}

}  // namespace
}  // namespace lapforge::test
