#include "support/run_process.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {

TEST(CliBasics, HelpListsTheCommandsAndExitsZero) {
    for (const char* flag : {"--help", "-h"}) {
        ProcessResult r = runCli({flag});
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(r.out.rfind("Usage: lapforge-cli [--app-folder DIR] [--gp2 DIR] COMMAND [ARGUMENTS]\n", 0), 0u);
        EXPECT_NE(r.out.find("Commands:"), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
}

TEST(CliBasics, VersionPrintsTheProgramVersion) {
    ProcessResult r = runCli({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("lapforge-cli ") + LAPFORGE_VERSION + "\n");
}

TEST(CliBasics, UsageErrorsExitWithTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "lapforge-cli: no command given\n"},
        {{"frobnicate"}, "lapforge-cli: unknown command 'frobnicate'\n"},
        {{"--bogus"}, "lapforge-cli: unknown option --bogus\n"},
        {{"--gp2"}, "lapforge-cli: --gp2 needs a folder\n"},
    };
    for (const Case& c : cases) {
        ProcessResult r = runCli(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.message + "Try 'lapforge-cli --help'.\n");
    }
}

}  // namespace
}  // namespace lapforge::test
