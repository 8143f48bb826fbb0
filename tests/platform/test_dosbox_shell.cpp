// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos_path.h"
#include "platform/dosbox_shell.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace lapforge {
namespace {

// Tests how DOS batches and programs are started in DOSBox. A DosBoxShell gets a notice stream,
// settings (command, configuration file and origin) and a probe, and turns a batch or program path
// into one starter call that mounts folders as DOS drives and passes DOS commands with -c.
// probeWith answers PATH and Flatpak questions from what each test lists, and Recorder swaps in a
// starter that only records, which the tests install before starting anything. Other tests check
// splitCommandLine, the search order of findDosBox, the precedence in chooseDosBoxSettings, the
// LAPFORGE_DOSBOX off switch and how startDetached detaches its child.
struct Call {
    std::string program;
    std::vector<std::string> args;
};

// A probe that finds only what the test names: programs on PATH and
// installed Flatpak ids.
DosBoxProbe probeWith(std::map<std::string, std::string> onPath, std::set<std::string> flatpaks = {}) {
    // The first function gives a program's PATH location, or an empty string for names the test
    // did not list. The second reports a Flatpak id as installed only when it is asked through
    // "/usr/bin/flatpak" and the id is in the set, so a case without that flatpak path finds no
    // Flatpaks.
    return {[onPath](const std::string& name) {
                auto it = onPath.find(name);
                return it == onPath.end() ? std::string() : it->second;
            },
            [flatpaks](const std::string& flatpak, const std::string& id) {
                return flatpak == "/usr/bin/flatpak" && flatpaks.count(id) > 0;
            }};
}

struct Recorder {
    std::vector<Call> calls;
    // Each call is recorded and reported as started, so no process runs. The lambda captures this,
    // so the Recorder must outlive every use of the starter.
    DosBoxShell::Starter starter() {
        return [this](const std::string& p, const std::vector<std::string>& a) {
            calls.push_back({p, a});
            return true;
        };
    }
};

TEST(DosBoxShell, StartsABatchWithEachFolderOfItsDriveListMountedAsADriveOfItsOwn) {
    test::TempDir dir;
    const std::filesystem::path gp2 = dir / "Grand Prix 2";
    const std::filesystem::path bat = dir / "App" / "Bat";
    test::writeFile(gp2 / "gp2.exe", "MZ");
    test::writeFile(bat / "Export.bat", "@echo off\r\n");
    // The drive list names the game folder first and the batch's folder second. They become C: and
    // D:, and the batch is then called from D: by its upper-case DOS name.
    writeDriveList(bat / "Export.bat", {gp2, bat});
    std::ostringstream notices;
    // With an empty command the shell uses the probe, which finds only "dosbox". With an empty
    // configuration file no -conf is passed.
    DosBoxShell shell(notices, {"", "", ""}, probeWith({{"dosbox", "/usr/bin/dosbox"}}));
    Recorder r;
    shell.setStarter(r.starter());

    ASSERT_TRUE(shell.runBatch(bat / "Export.bat"));
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].program, "/usr/bin/dosbox");
    EXPECT_EQ(r.calls[0].args,
              (std::vector<std::string>{"-c", "mount C \"" + gp2.string() + "\"", "-c",
                                        "mount D \"" + bat.string() + "\"", "-c", "D:", "-c", "call D:\\EXPORT.BAT"}));
    // A successful start writes no notice.
    EXPECT_EQ(notices.str(), "");
}

TEST(DosBoxShell, AConfiguredCommandIsSplitWithoutAShellAndGetsTheConfigurationFile) {
    test::TempDir dir;
    test::writeFile(dir / "Bat" / "Setup.bat", "@echo off\r\n");
    test::writeFile(dir / "gp2 dosbox.conf", "[cpu]\n");
    const std::string conf = (dir / "gp2 dosbox.conf").string();
    const std::string bat = (dir / "Bat").string();
    // The program's folder name holds a blank and a non-ASCII letter, so the single-quoted case
    // below must keep that path as one word and use it as the program.
    const std::string program = (dir / "DOS Box für GP2" / "dosbox").string();
    test::writeFile(program, "#!/bin/sh\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    struct Case {
        std::string command;
        std::vector<std::string> program;  // the program and the words before the run's own
    };
    // A bare name is looked up on PATH. An unquoted path with a blank splits at the blank, and its
    // first word names no program. A single-quoted path stays one word and keeps its option.
    // "flatpak run" gets --filesystem grants before the app id: the configuration file with :ro
    // and the batch folder without it.
    const std::vector<Case> cases = {
        {"dosbox-staging", {"/opt/bin/dosbox-staging"}},
        {"/home/anna/DOS Box/dosbox -fullscreen", {}},  // a path with a blank and no quotes: two words
        {"'" + program + "' -noconsole", {program, "-noconsole"}},
        {"flatpak run io.github.dosbox-staging",
         {"/usr/bin/flatpak", "run", "--filesystem=" + conf + ":ro", "--filesystem=" + bat,
          "io.github.dosbox-staging"}},
    };
    for (const Case& c : cases) {
        std::ostringstream notices;
        DosBoxShell shell(notices, {c.command, conf, "the DOSBox setting"},
                          probeWith({{"dosbox-staging", "/opt/bin/dosbox-staging"}, {"flatpak", "/usr/bin/flatpak"}}));
        Recorder r;
        shell.setStarter(r.starter());
        const bool started = shell.runBatch(dir / "Bat" / "Setup.bat");
        // An empty expected program marks a case that must fail. Its notice starts with the first
        // word of the split command, the origin in brackets and the batch to run by hand.
        if (c.program.empty()) {
            EXPECT_FALSE(started) << c.command;
            // rfind from position 0 can only match at the very start, so a result of 0 means the
            // notice begins with this text.
            EXPECT_EQ(notices.str().rfind("The DOSBox command \"/home/anna/DOS\" (the DOSBox setting) was not found. "
                                          "Run " +
                                              (dir / "Bat" / "Setup.bat").string(),
                                          0),
                      0u)
                << notices.str();
            continue;
        }
        ASSERT_TRUE(started) << c.command << notices.str();
        // The expected arguments are the command's words after the program, then -conf with the
        // file, the mount of the batch's folder as C:, the change to C: and the call of the
        // batch's DOS name.
        std::vector<std::string> expected(c.program.begin() + 1, c.program.end());
        for (const std::string& a :
             {std::string("-conf"), conf, std::string("-c"), "mount C \"" + bat + "\"", std::string("-c"),
              std::string("C:"), std::string("-c"), std::string("call C:\\SETUP.BAT")}) {
            expected.push_back(a);
        }
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].program, c.program[0]) << c.command;
        EXPECT_EQ(r.calls[0].args, expected) << c.command;
    }
}

TEST(SplitCommandLine, TakesQuotesAndBackslashesAsAShellWouldWithoutRunningOne) {
    using Words = std::vector<std::string>;
    // Inside double quotes a backslash escapes a quote but is kept before other letters, so \x
    // stays \x. Single quotes keep $HOME literal, and backquotes and ";" are plain words. '' gives
    // one empty word and an empty line gives none. An unclosed quote, a lone apostrophe or a
    // trailing backslash gives nullopt.
    const std::vector<std::pair<std::string, std::optional<Words>>> cases = {
        {"dosbox", Words{"dosbox"}},
        {"  flatpak   run\tio.github.dosbox-staging ", Words{"flatpak", "run", "io.github.dosbox-staging"}},
        {"\"/home/anna/DOS Box/dosbox\" -conf 'my gp2.conf'",
         Words{"/home/anna/DOS Box/dosbox", "-conf", "my gp2.conf"}},
        {"/opt/DOS\\ Box/dosbox", Words{"/opt/DOS Box/dosbox"}},
        {"\"a \\\"b\\\" \\x\"", Words{"a \"b\" \\x"}},
        {"'$HOME' `x` ;", Words{"$HOME", "`x`", ";"}},
        {"''", Words{""}},
        {"/opt/Lapforge für DOS/dosbox", Words{"/opt/Lapforge", "für", "DOS/dosbox"}},
        {"", Words{}},
        {"\"open", std::nullopt},
        {"it's", std::nullopt},
        {"dosbox \\", std::nullopt},
    };
    for (const auto& [line, words] : cases) EXPECT_EQ(splitCommandLine(line), words) << line;
}

TEST(FindDosBox, TakesThePathInItsOrderThenTheFlatpaksWhenFlatpakHasThem) {
    using Words = std::vector<std::string>;
    struct Case {
        std::map<std::string, std::string> onPath;
        std::set<std::string> flatpaks;
        Words found;
    };
    // dosbox and dosbox-staging each win over dosbox-x on PATH, and any PATH hit beats every
    // Flatpak. Among the Flatpaks, both the DOSBox-X one and the staging one win over
    // com.dosbox.DOSBox. A Flatpak result is flatpak's path, "run" and the id.
    const std::vector<Case> cases = {
        {{{"dosbox-x", "/usr/bin/dosbox-x"}, {"dosbox", "/usr/games/dosbox"}}, {}, {"/usr/games/dosbox"}},
        {{{"dosbox-x", "/usr/bin/dosbox-x"}, {"dosbox-staging", "/opt/bin/dosbox-staging"}},
         {},
         {"/opt/bin/dosbox-staging"}},
        {{{"dosbox-x", "/usr/bin/dosbox-x"}, {"flatpak", "/usr/bin/flatpak"}},
         {"com.dosbox.DOSBox"},
         {"/usr/bin/dosbox-x"}},
        {{{"flatpak", "/usr/bin/flatpak"}},
         {"com.dosbox.DOSBox", "com.dosbox_x.DOSBox-X"},
         {"/usr/bin/flatpak", "run", "com.dosbox_x.DOSBox-X"}},
        {{{"flatpak", "/usr/bin/flatpak"}},
         {"com.dosbox.DOSBox", "io.github.dosbox-staging"},
         {"/usr/bin/flatpak", "run", "io.github.dosbox-staging"}},
        {{{"flatpak", "/usr/bin/flatpak"}}, {"com.dosbox.DOSBox"}, {"/usr/bin/flatpak", "run", "com.dosbox.DOSBox"}},
        {{{"flatpak", "/usr/bin/flatpak"}}, {}, {}},
        {{}, {"io.github.dosbox-staging"}, {}},  // no flatpak on PATH: nothing is asked
    };
    for (const Case& c : cases) EXPECT_EQ(findDosBox(probeWith(c.onPath, c.flatpaks)), c.found);
}

TEST(DosBoxShell, WithoutDosBoxTellsWhichBatchToRunAndWhatToMount) {
    test::TempDir dir;
    test::writeFile(dir / "Setup.bat", "@echo off\r\n");
    std::ostringstream notices;
    // An empty probe finds nothing, and the last argument is put before the notice. The notice
    // names the batch, its DOS name and the folder to mount as C:, so the user can finish by hand.
    DosBoxShell shell(notices, {"", "", ""}, probeWith({}), "lapforge-cli: ");
    Recorder r;
    shell.setStarter(r.starter());

    EXPECT_FALSE(shell.runBatch(dir / "Setup.bat"));
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(notices.str(),
              "lapforge-cli: DOSBox was not found (looked for dosbox, dosbox-staging and dosbox-x on "
              "PATH and for their Flatpaks). Run " +
                  (dir / "Setup.bat").string() + " (C:\\SETUP.BAT, with DOSBox mounting " + dir.path().string() +
                  " as C:) under DOS to finish.\n");
}

TEST(DosBoxShell, AMissingConfigurationFileStartsNothingAndSaysSo) {
    test::TempDir dir;
    test::writeFile(dir / "Setup.bat", "@echo off\r\n");
    std::ostringstream notices;
    // "/bin/true" is a usable command, yet the missing configuration file alone stops the start
    // before any starter call.
    DosBoxShell shell(notices, {"/bin/true", (dir / "gone.conf").string(), "--dosbox"}, probeWith({}));
    Recorder r;
    shell.setStarter(r.starter());
    EXPECT_FALSE(shell.runBatch(dir / "Setup.bat"));
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(notices.str().rfind(
                  "The DOSBox configuration file " + (dir / "gone.conf").string() + " was not found. Run ", 0),
              0u);
}

TEST(DosBoxShell, StartsAProgramWithItsFolderAsC) {
    test::TempDir dir;
    test::writeFile(dir / "Grand Prix 2" / "GP2.EXE", "MZ");
    std::ostringstream notices;
    DosBoxShell shell(notices, {"dosbox", "", ""}, probeWith({{"dosbox", "/usr/bin/dosbox"}}));
    Recorder r;
    shell.setStarter(r.starter());
    // The second argument is the folder mounted as C:. The program is run by its DOS path with no
    // "call", unlike a batch.
    ASSERT_TRUE(shell.startProgram(dir / "Grand Prix 2" / "GP2.EXE", dir / "Grand Prix 2"));
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].args, (std::vector<std::string>{"-c", "mount C \"" + (dir / "Grand Prix 2").string() + "\"",
                                                         "-c", "C:", "-c", "C:\\GP2.EXE"}));
}

TEST(DosBoxShell, SwitchedOffByTheEnvironmentStartsNothingAndSaysSo) {
    test::TempDir dir;
    test::writeFile(dir / "Export.bat", "@echo off\r\n");
    // The variable is read when the shell is built. It is unset right after, so
    // dosboxSwitchedOff() is false while this shell still refuses both kinds of start. The batch
    // notice says "Run" and the program notice says "Start".
    setenv("LAPFORGE_DOSBOX", "off", 1);
    std::ostringstream notices;
    DosBoxShell shell(notices);
    unsetenv("LAPFORGE_DOSBOX");

    EXPECT_FALSE(dosboxSwitchedOff());
    EXPECT_FALSE(shell.runBatch(dir / "Export.bat"));
    EXPECT_FALSE(shell.startProgram(dir / "Export.bat", dir.path()));
    EXPECT_EQ(
        notices.str().rfind("DOSBox is switched off (LAPFORGE_DOSBOX=off). Run " + (dir / "Export.bat").string(), 0),
        0u);
    EXPECT_NE(notices.str().find("DOSBox is switched off (LAPFORGE_DOSBOX=off). Start "), std::string::npos);
}

TEST(ChooseDosBoxSettings, TheOptionBeatsTheEnvironmentWhichBeatsTheStoredSetting) {
    const DosBoxSettings stored{"dosbox-x", "/home/anna/gp2.conf", ""};
    unsetenv("LAPFORGE_DOSBOX");
    // Without the environment or an option the stored settings are used, and their empty origin
    // becomes "the DOSBox setting".
    DosBoxSettings s = chooseDosBoxSettings(stored, std::nullopt, std::nullopt);
    EXPECT_EQ(s.command, "dosbox-x");
    EXPECT_EQ(s.confFile, "/home/anna/gp2.conf");
    EXPECT_EQ(s.origin, "the DOSBox setting");
    // The environment beats the stored command and sets the origin to its name. An explicit
    // configuration argument replaces the stored file.
    setenv("LAPFORGE_DOSBOX", "flatpak run com.dosbox.DOSBox", 1);
    s = chooseDosBoxSettings(stored, std::nullopt, std::string("/tmp/other.conf"));
    EXPECT_EQ(s.command, "flatpak run com.dosbox.DOSBox");
    EXPECT_EQ(s.confFile, "/tmp/other.conf");
    EXPECT_EQ(s.origin, "LAPFORGE_DOSBOX");
    // The option beats the environment and sets the origin to "--dosbox".
    s = chooseDosBoxSettings(stored, std::string("off"), std::nullopt);
    unsetenv("LAPFORGE_DOSBOX");
    EXPECT_EQ(s.command, "off");
    EXPECT_EQ(s.origin, "--dosbox");
}

// The started program must not hold our standard streams: a caller that
// reads our output through a pipe would otherwise wait for it to end.
TEST(StartDetached, TheProgramGetsNullStreamsAndASessionOfItsOwn) {
    test::TempDir dir;
    const std::filesystem::path report = dir / "report.txt";
    // $$ is the started shell itself: its own open files, not those of the
    // commands it runs with their output redirected.
    const std::string tmp = (dir / "tmp").string();
    // The script records where the shell's descriptors 0 to 2 lead, how many descriptors it has
    // open and its session id. It writes to a temporary name and then renames, so the polling loop
    // never reads a half-written report.
    const std::string script =
        "a=$(readlink /proc/$$/fd/0); b=$(readlink /proc/$$/fd/1); c=$(readlink /proc/$$/fd/2); "
        "n=$(ls /proc/$$/fd | wc -l); s=$(ps -o sid= -p $$ | tr -d ' '); "
        "printf '%s\\n' \"$a\" \"$b\" \"$c\" \"$n\" \"$s\" > " +
        tmp + "; mv " + tmp + " " + report.string();
    ASSERT_TRUE(startDetached("/bin/sh", {"-c", script}));
    // The test waits at most 500 × 10 ms = 5 s for the report.
    for (int i = 0; i < 500 && !std::filesystem::exists(report); ++i) usleep(10000);
    const std::string text = test::readFile(report);
    std::istringstream lines(text);
    std::string line;
    for (int fd = 0; fd < 3; ++fd) {
        ASSERT_TRUE(std::getline(lines, line)) << text;
        EXPECT_EQ(line, "/dev/null") << "fd " << fd;
    }
    ASSERT_TRUE(std::getline(lines, line));
    // The count is four: three null streams plus the pipe of the $(...) that runs ls. Any
    // descriptor inherited from the test would raise it.
    EXPECT_EQ(line, "4") << "the standard streams and the pipe of the shell's own command substitution";
    ASSERT_TRUE(std::getline(lines, line));
    // A session id different from the test's own shows the child was put in a session of its own.
    EXPECT_NE(line, std::to_string(getsid(0)));
}

}  // namespace
}  // namespace lapforge
