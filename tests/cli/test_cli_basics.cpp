// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lapforge::test {
namespace {

TEST(CliBasics, HelpListsTheCommandsAndExitsZero) {
    // Both spellings print the help on standard output, with nothing on standard error.
    for (const char* flag : {"--help", "-h"}) {
        ProcessResult r = runCli({flag});
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_NE(r.out.find("\nUsage: lapforge-cli [OPTIONS] COMMAND\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\nCommands:\n  archive "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\n  --gp2 DIR "), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST(CliBasics, EveryCommandHasItsHelp) {
    struct Case {
        std::vector<std::string> args;
        std::string usage;
    } cases[] = {
        {{"season", "--help"}, "Usage: lapforge-cli season [OPTIONS] COMMAND\n"},
        {{"season", "set", "--help"}, "Usage: lapforge-cli season set [OPTIONS] FILE SECTION KEY VALUE\n"},
        {{"export", "-h"}, "Usage: lapforge-cli export [OPTIONS] SEASON\n"},
        {{"quick-export", "--help"}, "Usage: lapforge-cli quick-export [OPTIONS] SEASON\n"},
        {{"laptimes", "add", "--help"}, "Usage: lapforge-cli laptimes add [OPTIONS]\n"},
        {{"points", "set", "--help"}, "Usage: lapforge-cli points set [OPTIONS] SEASON POINTS(26x)\n"},
        {{"trackinfo", "--help"}, "Usage: lapforge-cli trackinfo [OPTIONS] FILE...\n"},
        {{"ccsetup", "set", "--help"}, "Usage: lapforge-cli ccsetup set [OPTIONS] FILE\n"},
    };
    // Help works at every level: a command group, a subcommand and a single command.
    for (const Case& c : cases) {
        ProcessResult r = runCli(c.args);
        EXPECT_EQ(r.status, 0) << c.usage;
        EXPECT_NE(r.out.find(c.usage), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
    ProcessResult r = runCli({"quick-export", "--help"});
    // quick-export's help lists its --no-run option.
    EXPECT_NE(r.out.find("  --no-run "), std::string::npos) << r.out;
    // --yes answers the question about the utilities only; a file that is no
    // track has its own option.
    r = runCli({"export", "--help"});
    EXPECT_NE(r.out.find("--yes"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("go on without lfcheck.exe or gp2hipic.exe when GP2Utils lacks them\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("--copy-non-track"), std::string::npos) << r.out;
    // --copy-non-track must be listed, while this exact wording must not appear anywhere in the
    // export help.
    EXPECT_EQ(r.out.find("copy a slot's file that is no GP2 track file all the same"), std::string::npos) << r.out;
}

// Keeps the README in step with the help: the global options and every command name must appear in
// the README's command line section.
TEST(CliBasics, TheReadmeListsEveryCommandAndOptionOfTheHelp) {
    const std::string readme = readFile(std::string(LAPFORGE_SOURCE_DIR) + "/README.md");
    const std::size_t begin = readme.find("## The command line tool");
    ASSERT_NE(begin, std::string::npos);
    // The section runs from its heading to the next "## " heading. When there is none, find gives
    // npos and substr takes the rest of the README.
    const std::string section = readme.substr(begin, readme.find("\n## ", begin + 1) - begin);
    const std::string help = runCli({"--help"}).out;
    // The global options as the help lists them.
    for (const char* line :
         {"  --app-folder DIR ", "  --gp2 DIR ", "  --dosbox CMD ", "  --dosbox-conf FILE ", "  --version "}) {
        EXPECT_NE(help.find(line), std::string::npos) << line;
        EXPECT_NE(section.find(line), std::string::npos) << line;
    }
    // Every command of the help has a row in the README's table.
    std::istringstream lines(help.substr(help.find("\nCommands:\n") + 11));
    int count = 0;
    // The command list ends at the first line that does not start with two spaces. Each command's
    // name runs from column 2 to the next space.
    for (std::string line; std::getline(lines, line) && line.rfind("  ", 0) == 0;) {
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        EXPECT_NE(section.find("`" + name), std::string::npos) << name;
        ++count;
    }
    // Adding a command to the help or removing one changes this count.
    EXPECT_EQ(count, 22);
}

TEST(CliBasics, VersionPrintsTheProgramVersion) {
    ProcessResult r = runCli({"--version"});
    EXPECT_EQ(r.status, 0);
    // The version line is exactly the program name followed by LAPFORGE_VERSION.
    EXPECT_EQ(r.out, std::string("lapforge-cli ") + LAPFORGE_VERSION + "\n");
}

// Usage errors exit with 2, not 1, and print nothing on standard output.
TEST(CliBasics, UsageErrorsExitWithTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "lapforge-cli: no command given\n"},
        {{"frobnicate"}, "lapforge-cli: unknown command 'frobnicate'\n"},
        {{"--bogus"}, "lapforge-cli: unknown option --bogus\n"},
        {{"--gp2"}, "lapforge-cli: --gp2: 1 required DIR missing\n"},
    };
    for (const Case& c : cases) {
        ProcessResult r = runCli(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "");
        // Each usage message is followed by a line pointing at --help.
        EXPECT_EQ(r.err, c.message + "lapforge-cli: Try 'lapforge-cli --help'.\n");
    }
}

}  // namespace
}  // namespace lapforge::test
