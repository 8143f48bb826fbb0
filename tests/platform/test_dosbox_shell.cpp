#include "platform/dos_path.h"
#include "platform/dosbox_shell.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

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

TEST(DosBoxShell, SwitchedOffByTheEnvironmentStartsNothingAndSaysSo) {
    test::TempDir dir;
    test::writeFile(dir / "Export.bat", "@echo off\r\n");
    setenv("LAPFORGE_DOSBOX", "off", 1);
    std::ostringstream notices;
    DosBoxShell shell(notices);
    unsetenv("LAPFORGE_DOSBOX");

    EXPECT_FALSE(dosboxSwitchedOff());
    EXPECT_FALSE(shell.runBatch(dir / "Export.bat"));
    EXPECT_FALSE(shell.startProgram(dir / "Export.bat", dir.path()));
    EXPECT_EQ(notices.str().rfind("DOSBox is switched off (LAPFORGE_DOSBOX=off). Run " + (dir / "Export.bat").string(), 0),
              0u);
    EXPECT_NE(notices.str().find("DOSBox is switched off (LAPFORGE_DOSBOX=off). Start "), std::string::npos);
}

// The started program must not hold our standard streams: a caller that
// reads our output through a pipe would otherwise wait for it to end.
TEST(StartDetached, TheProgramGetsNullStreamsAndASessionOfItsOwn) {
    test::TempDir dir;
    const std::filesystem::path report = dir / "report.txt";
    // $$ is the started shell itself: its own open files, not those of the
    // commands it runs with their output redirected.
    const std::string tmp = (dir / "tmp").string();
    const std::string script =
        "a=$(readlink /proc/$$/fd/0); b=$(readlink /proc/$$/fd/1); c=$(readlink /proc/$$/fd/2); "
        "n=$(ls /proc/$$/fd | wc -l); s=$(ps -o sid= -p $$ | tr -d ' '); "
        "printf '%s\\n' \"$a\" \"$b\" \"$c\" \"$n\" \"$s\" > " + tmp + "; mv " + tmp + " " + report.string();
    ASSERT_TRUE(startDetached("/bin/sh", {"-c", script}));
    for (int i = 0; i < 500 && !std::filesystem::exists(report); ++i) usleep(10000);
    const std::string text = test::readFile(report);
    std::istringstream lines(text);
    std::string line;
    for (int fd = 0; fd < 3; ++fd) {
        ASSERT_TRUE(std::getline(lines, line)) << text;
        EXPECT_EQ(line, "/dev/null") << "fd " << fd;
    }
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "4") << "the standard streams and the pipe of the shell's own command substitution";
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_NE(line, std::to_string(getsid(0)));
}

}  // namespace
}  // namespace lapforge
