// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file of the command line: settings.ini in the user's
// configuration folder, the earlier store taken over once.

#include "demo/synthetic_install.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

class SettingsCli : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, which holds the app folder, the configuration
    // folder and the GP2 install.
    TempDir dir;
    fs::path app = dir / "app";
    // The settings file and the earlier store both live in this folder, the gp2-lapforge folder
    // under the XDG_CONFIG_HOME that cli sets.
    fs::path config = dir / "config" / "gp2-lapforge";

    // The settings where a user has them: no variable names the store.
    ProcessResult cli(std::vector<std::string> args) const {
        // Every run gets the app folder inside the temporary folder. The two store variables are
        // set empty, and XDG_CONFIG_HOME and HOME point into the temporary folder, so only the
        // user's configuration folder decides where the settings are.
        args.insert(args.begin(), {"--app-folder", app.string()});
        return runCli(args, {{"LAPFORGE_REGISTRY", ""},
                             {"LAPFORGE_SETTINGS", ""},
                             {"XDG_CONFIG_HOME", (dir / "config").string()},
                             {"HOME", (dir / "home").string()}});
    }
    static std::string oldStore(const fs::path& gp2) {
        // The earlier store is text lines of tab-separated fields: a key line, then a value line
        // whose last field is the GP2 folder. Each doubled backslash in the source becomes two
        // backslashes in the file.
        return "# GP2 Lapforge settings\n"
               "key\t80000001\tSoftware\\\\GP2 Lapforge\\\\Settings\n"
               "value\t80000001\tSoftware\\\\GP2 Lapforge\\\\Settings\tGP2Path\tsz\t" +
               gp2.string() + "\n";
    }
};

TEST_F(SettingsCli, TheGp2FolderOfTheEarlierStoreIsTakenOverOnce) {
    buildSyntheticInstall(dir / "gp2");
    writeFile(config / "registry", oldStore(dir / "gp2"));
    // No --gp2 is given, so the install can only be found through the GP2Path taken over from the
    // earlier store.
    const ProcessResult r = cli({"detect"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1 American\n");
    EXPECT_EQ(r.err, "");
    EXPECT_NE(readFile(config / "settings.ini").find("\n[Settings]\nGP2Path=" + (dir / "gp2").string() + "\n"),
              std::string::npos);
    // Taking the settings over leaves the earlier store byte for byte as it was.
    EXPECT_EQ(readFile(config / "registry"), oldStore(dir / "gp2"));

    // The earlier store is not read again.
    writeFile(config / "registry", oldStore(dir / "elsewhere"));
    // dir/elsewhere is never created, so reading the store a second time would lose the install.
    // The unchanged output shows that the folder now comes from settings.ini.
    const ProcessResult again = cli({"detect"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "1 American\n");
}

TEST_F(SettingsCli, AnEarlierStoreThatCannotBeReadIsSaidAndTheCommandGoesOn) {
    buildSyntheticInstall(dir / "gp2");
    fs::create_directories(config);
    // The store's path is made a named pipe, so the command has to report it rather than read it
    // as a file.
    ASSERT_EQ(::mkfifo((config / "registry").c_str(), 0600), 0);
    // --gp2 supplies the install, so detect succeeds without anything from the store.
    const ProcessResult r = cli({"--gp2", (dir / "gp2").string(), "detect"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1 American\n");
    const std::string old = (config / "registry").string();
    EXPECT_EQ(r.err, "lapforge-cli: the settings of the earlier version could not be read from " + old +
                         " (it is a FIFO (named pipe), not a file); the program starts without them\n");
}

}  // namespace
}  // namespace lapforge::test
