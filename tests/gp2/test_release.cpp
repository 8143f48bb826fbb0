// SPDX-License-Identifier: GPL-3.0-or-later
// The GP2 folder and the language release of its gp2.exe.
#include "gp2/gp2_release_presenter.h"
#include "support/fakes.h"
#include "support/gp2_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

#include <gtest/gtest.h>

namespace lapforge {
namespace {

using test::TempDir;

struct Env : test::TestApp {
    std::string storedPath() const { return reg.value(kSettingsKey, "GP2Path").asText(); }
};

TEST(DetectRelease, EachSyntheticReleaseIsRecognisedWithItsLabelAndStatusText) {
    const struct {
        int release;
        const char* status;
    } cases[] = {
        {1, "GP2 Version: American Version 1.0b"}, {2, "GP2 Version: UK English Version 1.0b"},
        {3, "GP2 Version: Dutch Version 1.0b"},    {4, "GP2 Version: Italian Version 1.0b"},
        {5, "GP2 Version: Spanish Version 1.0b"},  {6, "GP2 Version: French Version 1.0b"},
        {7, "GP2 Version: German Version 1.0b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.release);
        Env env;
        SyntheticInstallOptions options;
        options.release = c.release;
        options.nameCase = c.release % 2 ? InstallNameCase::Upper : InstallNameCase::Mixed;
        buildSyntheticInstall(env.dir / "gp2", options);
        env.ctx.gp2Folder = env.dir / "gp2";
        EXPECT_TRUE(DetectGP2Release(env.ctx));
        EXPECT_EQ(env.ctx.gp2Release, c.release);
        EXPECT_EQ(releaseStatusText(c.release), c.status);
    }
}

// A file of filler bytes with the given texts placed in it.
void writeExe(const std::filesystem::path& file, std::size_t size,
              std::initializer_list<std::pair<std::size_t, std::string>> texts) {
    std::string bytes(size, '.');
    for (const auto& [offset, text] : texts)
        if (offset + text.size() <= size) bytes.replace(offset, text.size(), text);
    test::writeFile(file, bytes);
}

TEST(DetectRelease, SignaturesAreTestedInTheirOrder) {
    const std::size_t size = 5680000;
    const struct {
        const char* what;
        std::initializer_list<std::pair<std::size_t, std::string>> texts;
        int release;
    } cases[] = {
        {"UK one byte after the US position", {{5671742, "UK English Version 1.0b"}}, 2},
        {"US wins over the others",
         {{5671741, "US English Version 1.0b"},
          {5673613, "Nederlandse versie 1.0b"},
          {5674543, "Deutsche Ausgabe 1.0b"}},
         1},
        {"Spanish Versi before French and Italian",
         {{5675457, "Versi"}, {5674989, "Version"}, {5674330, "Versione"}},
         5},
        {"French before Italian", {{5674989, "Version"}, {5674330, "Versione"}}, 6},
        {"Italian", {{5674330, "Versione"}}, 4},
        {"case matters", {{5671741, "us english version 1.0b"}}, 0},
        {"nothing", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeExe(dir / "gp2.exe", size, c.texts);
        EXPECT_EQ(detectReleaseOfFile(dir / "gp2.exe"), c.release);
    }
}

TEST(DetectRelease, ShortOrMissingFileIsNotRecognised) {
    TempDir dir;
    // Ends one byte before the end of the US signature.
    writeExe(dir / "gp2.exe", 5671763, {{5671741, "US English Version 1.0b"}});
    EXPECT_EQ(detectReleaseOfFile(dir / "gp2.exe"), 0);
    writeExe(dir / "gp2.exe", 5671764, {{5671741, "US English Version 1.0b"}});
    EXPECT_EQ(detectReleaseOfFile(dir / "gp2.exe"), 1);

    Env env;
    env.ctx.gp2Folder = env.dir / "nowhere";
    env.ctx.gp2Release = 3;
    EXPECT_FALSE(DetectGP2Release(env.ctx));
    EXPECT_EQ(env.ctx.gp2Release, 0);

    showReleaseNotFound(env.prompter);
    ASSERT_EQ(env.prompter.messages.size(), 1u);
    EXPECT_EQ(env.prompter.messages[0].text,
              "Sorry but Lapforge was not able to find your GP2 Version, please reinstall GP2 if you want this "
              "program to work.");
    EXPECT_EQ(env.prompter.messages[0].icon, Icon::Information);
    EXPECT_EQ(env.prompter.messages[0].title, "GP2 Lapforge");
}

TEST(SetGP2Dir, AValidFolderIsStoredWithoutATrailingSeparator) {
    Env env;
    buildSyntheticInstall(env.dir / "GP2");
    env.prompter.folders.push_back(env.dir.path() / "GP2/");
    EXPECT_EQ(SetGP2Dir(env.ctx, false), SetDirResult::Stored);
    EXPECT_EQ(env.ctx.gp2Folder, env.dir / "GP2");
    EXPECT_EQ(env.storedPath(), (env.dir / "GP2").string());
    EXPECT_EQ(folderStatusText(env.ctx.gp2Folder), "GP2 Directory: " + (env.dir / "GP2").string());
    ASSERT_EQ(env.prompter.questions.size(), 1u);
    EXPECT_EQ(env.prompter.questions[0].kind, "folder");
    EXPECT_EQ(env.prompter.questions[0].title, "Select GP2 Location");
    EXPECT_TRUE(env.prompter.messages.empty());
}

TEST(SetGP2Dir, CancelledDialogWithoutAFolderReturnsNotStored) {
    Env env;
    env.prompter.folders.push_back(std::nullopt);
    EXPECT_EQ(SetGP2Dir(env.ctx, false), SetDirResult::NotStored);
    EXPECT_EQ(env.storedPath(), "");
}

TEST(SetGP2Dir, CancelledDialogRevalidatesTheKnownFolder) {
    Env env;
    SyntheticInstallOptions cd;
    cd.nameCase = InstallNameCase::Upper;  // GP2.EXE is found as gp2.exe
    buildSyntheticInstall(env.dir / "gp2", cd);
    env.ctx.gp2Folder = env.dir / "gp2";
    env.prompter.folders.push_back(std::nullopt);
    EXPECT_EQ(SetGP2Dir(env.ctx, true), SetDirResult::Stored);
    EXPECT_EQ(env.storedPath(), (env.dir / "gp2").string());
}

TEST(SetGP2Dir, RetryThenValidFolderIsStored) {
    Env env;
    buildSyntheticInstall(env.dir / "gp2");
    std::filesystem::create_directories(env.dir / "empty");
    env.prompter.folders = {env.dir / "empty", env.dir / "gp2"};
    env.prompter.answers = {Answer::Retry};
    EXPECT_EQ(SetGP2Dir(env.ctx, true), SetDirResult::Stored);
    EXPECT_EQ(env.ctx.gp2Folder, env.dir / "gp2");
    ASSERT_EQ(env.prompter.messages.size(), 1u);
    const auto& m = env.prompter.messages[0];
    EXPECT_EQ(m.text, "GP2.Exe was not found in this directory, please select a different directory");
    EXPECT_EQ(m.buttons, Buttons::RetryCancel);
    EXPECT_EQ(m.icon, Icon::None);
    EXPECT_EQ(m.title, "GP2 Lapforge");
}

// The folder choice answered by the caller's decisions: the prompter is
// never used, and message 105 reaches the decision as its question.
TEST(SetGP2Dir, DecisionsChooseTheFolderWithoutThePrompter) {
    Env env;
    buildSyntheticInstall(env.dir / "gp2");
    std::filesystem::create_directories(env.dir / "empty");
    std::vector<std::filesystem::path> offered = {env.dir / "empty", env.dir / "gp2"};
    std::vector<std::string> titles;
    std::vector<Question> asked;
    Gp2FolderDecisions d;
    d.chooseFolder = [&](const std::string& title, const std::filesystem::path&) {
        titles.push_back(title);
        std::optional<std::filesystem::path> next = offered.front();
        offered.erase(offered.begin());
        return next;
    };
    d.retryAfterNoGp2Exe = [&](const Question& q) {
        asked.push_back(q);
        return true;
    };

    EXPECT_EQ(chooseGp2Folder(env.ctx, true, d), SetDirResult::Stored);

    EXPECT_EQ(env.ctx.gp2Folder, env.dir / "gp2");
    EXPECT_EQ(titles, (std::vector<std::string>{"Select GP2 Location", "Select GP2 Location"}));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "GP2.Exe was not found in this directory, please select a different directory");
    EXPECT_EQ(asked[0].buttons, Buttons::RetryCancel);
    EXPECT_EQ(asked[0].icon, Icon::None);
    EXPECT_TRUE(env.prompter.messages.empty());
    EXPECT_TRUE(env.prompter.questions.empty());
}

TEST(SetGP2Dir, CancelToTheMessageDependsOnWhereTheCallCameFrom) {
    const struct {
        const char* what;
        bool fromMenu;
        std::vector<Answer> answers;
        SetDirResult result;
    } cases[] = {
        {"start-up", false, {Answer::Cancel}, SetDirResult::EndProgram},
        {"menu", true, {Answer::Cancel}, SetDirResult::NotStored},
        // The repeated choice runs as at start-up.
        {"menu, retry, cancel", true, {Answer::Retry, Answer::Cancel}, SetDirResult::EndProgram},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Env env;
        std::filesystem::create_directories(env.dir / "empty");
        env.prompter.folders = {env.dir / "empty", env.dir / "empty"};
        env.prompter.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(SetGP2Dir(env.ctx, c.fromMenu), c.result);
        // The rejected folder stays the GP2 folder but is not stored.
        EXPECT_EQ(env.ctx.gp2Folder, env.dir / "empty");
        EXPECT_EQ(env.storedPath(), "");
    }
}

TEST(SetGP2Dir, FolderFormsAsTheGP2FolderKeepsThem) {
    EXPECT_EQ(normalizeGp2Folder("D:\\"), "D:");
    EXPECT_EQ(normalizeGp2Folder("/"), "/");
    EXPECT_EQ(normalizeGp2Folder("/games/gp2/"), "/games/gp2");
    EXPECT_EQ(normalizeGp2Folder("/games/gp2"), "/games/gp2");
    EXPECT_EQ(normalizeGp2Folder("C:\\GP2\\"), "C:\\GP2");
}

}  // namespace
}  // namespace lapforge
