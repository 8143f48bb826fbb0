#include "platform/dos_path.h"
#include "platform/dosbox_shell.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lapforge {
namespace {

struct Call {
    std::string program;
    std::vector<std::string> args;
};

TEST(DosBoxShell, StartsABatchUnderDosBoxWithTheRootMountedAsC) {
    test::TempDir dir;
    test::writeFile(dir / "Bat" / "Export.bat", "@echo off\r\n");
    std::ostringstream notices;
    DosBoxShell shell(notices);
    std::vector<Call> calls;
    shell.setStarter([&](const std::string& p, const std::vector<std::string>& a) {
        calls.push_back({p, a});
        return true;
    }, "/usr/bin/dosbox");

    ASSERT_TRUE(shell.runBatch(dir / "Bat" / "Export.bat"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, "/usr/bin/dosbox");
    std::string dos = dosShortPath(dir / "Bat" / "Export.bat");
    ASSERT_EQ(dos.substr(dos.size() - 15), "\\BAT\\EXPORT.BAT");
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"-c", "mount c /", "-c", "c:", "-c", "call " + dos}));
    EXPECT_EQ(notices.str(), "");
}

TEST(DosBoxShell, WithoutDosBoxTellsWhichBatchToRun) {
    test::TempDir dir;
    test::writeFile(dir / "Setup.bat", "@echo off\r\n");
    std::ostringstream notices;
    DosBoxShell shell(notices);
    int calls = 0;
    shell.setStarter([&](const std::string&, const std::vector<std::string>&) { return ++calls > 0; }, "");

    EXPECT_FALSE(shell.runBatch(dir / "Setup.bat"));
    EXPECT_EQ(calls, 0);
    EXPECT_NE(notices.str().find("DOSBox was not found. Run " + (dir / "Setup.bat").string()), std::string::npos);
    EXPECT_NE(notices.str().find("under DOS to finish."), std::string::npos);
}

}  // namespace
}  // namespace lapforge
