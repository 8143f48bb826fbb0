// SPDX-License-Identifier: GPL-3.0-or-later
// Where the file dialogs of the season commands open: the season's folder or
// the folder last chosen in that dialog, not always the application folder.
#include "season/dialog_folders.h"

#include "platform/files.h"
#include "program/settings_store.h"
#include "season/season_file.h"
#include "season/season_file_presenter.h"
#include "season_fixture.h"

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

TEST_F(SeasonTest, OpenAndSaveAsStartInTheSeasonsFolderElseTheLastOneChosen) {
    fs::create_directories(dir / "seasons" / "old");
    fs::create_directories(dir / "other");
    const fs::path spa = seasonFile("seasons/Spa.lfs", kSmallTemplate);
    const fs::path old = seasonFile("seasons/old/Old.lfs", kSmallTemplate);

    // Untitled, nothing chosen before: the application folder.
    ASSERT_TRUE(NewSeason(ctx, doc));
    prompter.openFiles = {spa, old};
    ASSERT_TRUE(OpenFile(ctx, doc));
    EXPECT_EQ(prompter.questions.back().start, ctx.appFolder);
    // A season open: its folder.
    ASSERT_TRUE(OpenFile(ctx, doc));
    EXPECT_EQ(prompter.questions.back().start, dir / "seasons");
    prompter.saveFiles = {dir / "other" / "Copy"};
    ASSERT_TRUE(SaveFileAs(ctx, doc));
    EXPECT_EQ(prompter.questions.back().start, dir / "seasons" / "old");
    EXPECT_EQ(doc.SeasonPath, (dir / "other" / "Copy.lfs").string());

    // Untitled again: each dialog's last folder, remembered in the settings.
    ASSERT_TRUE(NewSeason(ctx, doc));
    prompter.openFiles = {std::nullopt};
    prompter.saveFiles = {std::nullopt};
    EXPECT_FALSE(OpenFile(ctx, doc));
    EXPECT_EQ(prompter.questions.back().start, dir / "seasons" / "old");
    EXPECT_FALSE(SaveFileAs(ctx, doc));
    EXPECT_EQ(prompter.questions.back().start, dir / "other");
    EXPECT_EQ(reg.value(kSettingsKey, "LastFolderSaveAs").asText(), (dir / "other").string());

    // A remembered folder that is gone is passed over.
    fs::remove_all(dir / "other");
    EXPECT_EQ(DialogStartFolder(ctx, doc, FileDialogKind::SaveSeason), ctx.appFolder);
}

TEST_F(SeasonTest, TheTrackFolderAndThePatchStartWhereTheLastOneWasChosen) {
    fs::create_directories(dir / "tracks");
    fs::create_directories(dir / "chosen");
    fs::create_directories(dir / "patches");
    const fs::path spa = seasonFile("Spa.lfs", kSmallTemplate);
    OpenSeasonFile(ctx, doc, spa);
    EXPECT_EQ(DialogStartFolder(ctx, doc, FileDialogKind::TrackFolder), dir.path());
    reg.setText(kSettingsKey, "TrackPath", (dir / "tracks").string());
    EXPECT_EQ(DialogStartFolder(ctx, doc, FileDialogKind::TrackFolder), dir / "tracks");
    RememberDialogFolder(ctx, FileDialogKind::TrackFolder, dir / "chosen");
    EXPECT_EQ(DialogStartFolder(ctx, doc, FileDialogKind::TrackFolder), dir / "chosen");

    EXPECT_EQ(DialogStartFolder(ctx, doc, FileDialogKind::GP2Edit), dir.path());
    RememberDialogFolder(ctx, FileDialogKind::GP2Edit, dir / "patches" / "gp2edit.exe");
    EXPECT_EQ(DialogStartFolder(ctx, doc, FileDialogKind::GP2Edit), dir / "patches");
    // Each dialog keeps its own folder.
    EXPECT_EQ(DialogStartFolder(ctx, doc, FileDialogKind::OpenSeason), dir.path());
}

}  // namespace
}  // namespace lapforge::test
