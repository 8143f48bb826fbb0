// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/app_folder.h"

#include "platform/ini_file.h"
#include "program/app_context.h"
#include "season/season_file.h"
#include "support/fakes.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// The cases set the order: an explicit option wins over the environment, the environment over the
// program's folder, and that folder over userDataFolder. The program's folder counts only when it
// holds MALL.LDA, so the bare folder and an empty path both fall through to dir / "user".
TEST(AppFolder, ChosenInOrder) {
    TempDir dir;
    const fs::path portable = dir / "portable";
    const fs::path bare = dir / "bare";
    fs::create_directories(bare);
    fs::create_directories(portable);
    // This file is what makes portable usable as the program's folder; bare holds nothing.
    writeFile(portable / "MALL.LDA", "#LF14\r\n");
    struct Case {
        std::optional<fs::path> option, environment;
        fs::path exeFolder;
        fs::path chosen;
    } cases[] = {
        {dir / "opt", dir / "env", portable, dir / "opt"},      {std::nullopt, dir / "env", portable, dir / "env"},
        {std::nullopt, std::nullopt, portable, portable},       {std::nullopt, std::nullopt, bare, dir / "user"},
        {std::nullopt, std::nullopt, fs::path(), dir / "user"},
    };
    for (const Case& c : cases) {
        AppFolderSources s;
        s.option = c.option;
        s.environment = c.environment;
        s.exeFolder = c.exeFolder;
        // userDataFolder is the same in every row, so the last two rows expect that fallback.
        s.userDataFolder = dir / "user";
        EXPECT_EQ(chooseAppFolder(s), c.chosen) << c.chosen;
    }
}

TEST(AppFolder, AFirstStartFillsTheFolderFromTheInstalledData) {
    TempDir dir;
    const fs::path data = dir / "share";
    fs::create_directories(data / "Help");
    writeFile(data / "Mall.lda", "#LF14\r\ntemplate\r\n");
    writeFile(data / "Help" / "Index.htm", "<html>");
    writeFile(data / "lapforge-cli", "a program");
    AppFolderSources s;
    s.exeFolder = dir / "bin";
    s.userDataFolder = dir / "user" / "gp2-lapforge";
    // dir / "nothing" is never created, so everything the checks below find must come from the
    // second entry, data.
    s.dataFolders = {dir / "nothing", data};
    fs::path folder = prepareAppFolder(s);
    EXPECT_EQ(folder, s.userDataFolder);
    EXPECT_EQ(readFile(folder / "Mall.lda"), "#LF14\r\ntemplate\r\n");
    EXPECT_EQ(readFile(folder / "Help" / "Index.htm"), "<html>");
    // The third file of the data folder is expected not to be copied, unlike the template and the
    // help page.
    EXPECT_FALSE(fs::exists(folder / "lapforge-cli"));
    // File and Bat are expected although the data folder has neither, so preparing the folder
    // creates them.
    EXPECT_TRUE(fs::is_directory(folder / "File"));
    EXPECT_TRUE(fs::is_directory(folder / "Bat"));

    // the user's own files are never replaced
    writeFile(folder / "Mall.lda", "#LF14\r\nmine\r\n");
    // The installed copy changes too, so reading "mine" afterwards shows the second call kept the
    // user's copy instead of taking the newer one.
    writeFile(data / "Mall.lda", "#LF14\r\nnewer\r\n");
    prepareAppFolder(s);
    EXPECT_EQ(readFile(folder / "Mall.lda"), "#LF14\r\nmine\r\n");
}

// After an upgrade the template and the help pages the user left as they
// were copied are this version's; one the user changed is kept and said
// once; Time.lda is never touched.
TEST(AppFolder, AnUpgradeRefreshesTheDocumentsTheUserDidNotChange) {
    TempDir dir;
    const fs::path data = dir / "share";
    fs::create_directories(data / "Help");
    writeFile(data / "Mall.lda", "#LF14\r\ntemplate 1\r\n");
    writeFile(data / "Help" / "Index.htm", "<html>1");
    writeFile(data / "Help" / "Export.htm", "<html>export 1");
    writeFile(data / "Time.lda", "");
    AppFolderSources s;
    s.exeFolder = dir / "bin";
    s.userDataFolder = dir / "user" / "gp2-lapforge";
    s.dataFolders = {data};
    // programVersion decides whether a later call compares the folder with the installed data at
    // all.
    s.programVersion = "1.4.0";
    std::vector<std::string> notes;
    // The first fill gives no notes, because nothing in the user's folder differs yet.
    const fs::path folder = prepareAppFolder(s, &notes);
    EXPECT_TRUE(notes.empty());
    writeFile(folder / "Help" / "Export.htm", "<html>my own notes");
    // Time.lda gets the user's data here while the installed one stays empty; the later checks
    // expect it untouched.
    writeFile(folder / "Time.lda", "1:23.456;1999-06-19;Qual;Me;Team;Monza\r\n");

    // The same version again: nothing is looked at.
    writeFile(data / "Mall.lda", "#LF14\r\ntemplate 2\r\n");
    // With programVersion unchanged, the new template in data is not taken, as the next check
    // shows.
    prepareAppFolder(s, &notes);
    EXPECT_EQ(readFile(folder / "Mall.lda"), "#LF14\r\ntemplate 1\r\n");

    // A new version: the unchanged ones are replaced, the changed one kept and named.
    writeFile(data / "Help" / "Index.htm", "<html>2");
    writeFile(data / "Help" / "Export.htm", "<html>export 2");
    writeFile(data / "Help" / "New.htm", "<html>new");
    writeFile(data / "Time.lda", "");
    s.programVersion = "1.5.0";
    // Raising programVersion makes the call compare. Mall.lda and Index.htm, which the user left
    // as copied, get the new bytes, and New.htm is added. Export.htm, which the user changed, is
    // kept and gets one note.
    prepareAppFolder(s, &notes);
    EXPECT_EQ(readFile(folder / "Mall.lda"), "#LF14\r\ntemplate 2\r\n");
    EXPECT_EQ(readFile(folder / "Help" / "Index.htm"), "<html>2");
    EXPECT_EQ(readFile(folder / "Help" / "New.htm"), "<html>new");
    EXPECT_EQ(readFile(folder / "Help" / "Export.htm"), "<html>my own notes");
    EXPECT_EQ(readFile(folder / "Time.lda"), "1:23.456;1999-06-19;Qual;Me;Team;Monza\r\n");
    ASSERT_EQ(notes.size(), 1u);
    // The note names the user's kept file, the new version number and the installed file of that
    // version.
    EXPECT_EQ(notes[0], "Your own " + (folder / "Help" / "Export.htm").string() +
                            " was kept; the one of version 1.5.0 is " + (data / "Help" / "Export.htm").string() + ".");

    // Said once: the next start of the same version says nothing.
    notes.clear();
    // A repeat with the same version gives no note, and the user's file is still kept.
    prepareAppFolder(s, &notes);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(readFile(folder / "Help" / "Export.htm"), "<html>my own notes");
}

// The template that ships with the program lies beside the test programs.
TEST(Template, MeetsWhatTheProgramRequires) {
    // executableFolder() is the folder of the running test program, where the template is expected
    // to lie.
    const fs::path mall = executableFolder() / "Mall.lda";
    ASSERT_TRUE(fs::exists(mall)) << mall;
    const std::string bytes = readFile(mall);
    // rfind from position 0 can only match at the start, so this checks that the file begins with
    // the header line.
    EXPECT_EQ(bytes.rfind("#LF14\r\n", 0), 0u);
    // Each LF must follow a CR and each CR must come before an LF, so the template uses CRLF
    // throughout with no lone CR or LF.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at " << i;
        }
        if (bytes[i] == '\r') {
            ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at " << i;
        }
    }
    // The last line must end with CRLF too.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    const char* slotKeys[] = {"TPath", "Name",  "Country", "Adjective", "Laps",  "Length", "Ware", "QTime", "QDriver",
                              "QTeam", "QDate", "RTime",   "RDriver",   "RTeam", "RDate",  "BPic", "SPic"};
    // Track sections 1 to 16 are read under the names trackSection(n) gives.
    for (int n = 1; n <= 16; ++n) {
        // every slot key present and empty
        const std::string section = "\n" + profileSectionText(trackSection(n), mall);
        for (const char* key : slotKeys) {
            EXPECT_NE(section.find(std::string("\n") + key + "=\n"), std::string::npos) << n << " " << key;
        }
    }
    // Both Misc values are compared byte for byte with the texts the program needs.
    EXPECT_EQ(readProfileString("Misc", "Point", mall), "100604030201" + std::string(40, '0'));
    EXPECT_EQ(readProfileString("Misc", "Aids", mall), "11111110111111011111101001110100001");

    TempDir dir;
    ScriptedPrompter prompter;
    RecordingShell shell;
    FixedClock clock;
    ScriptedRandom random;
    SettingsStore reg(dir / "registry");
    // The context is built on the template's own folder, with fakes for prompting, the shell, the
    // clock, randomness and the settings store.
    AppContext ctx(mall.parent_path(), prompter, shell, clock, random, reg);
    SeasonDocument doc;
    doc.WorkingCopy = mall;
    // year is set to 1 first, so the value expected afterwards shows that LoadGlobalSettings wrote
    // it from the template. An empty optional means it reported no problem.
    doc.settingsPanel.year = 1;
    EXPECT_FALSE(LoadGlobalSettings(ctx, doc).has_value());
    EXPECT_EQ(doc.settingsPanel.year, 1994);
}

}  // namespace
}  // namespace lapforge::test
