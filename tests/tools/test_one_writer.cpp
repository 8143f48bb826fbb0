// SPDX-License-Identifier: GPL-3.0-or-later
// One writer at a time per GP2 folder: every operation that writes into it
// takes the folder's lock first, and a second writer is turned away with a
// message before it reads or writes anything.

#include "gp2/checksum.h"
#include "gp2/checksum_repair.h"
#include "gp2/gp2_export_presenter.h"
#include "gp2/quick_settings.h"
#include "platform/error.h"
#include "platform/folder_lock.h"
#include "safety/restore_point.h"
#include "support/gp2_fixture.h"
#include "support/test_app.h"
#include "trackfile/gp2info_writer.h"
#include "trackfile/track_presenter.h"
#include "trackfile/track_save.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Every file below `folder` with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = readAllBytes(e.path());
    }
    return files;
}

// A valid track file: its checksum verifies, so a save needs no DOS utility.
std::string trackBytes() { return checksum::repaired(std::string(6000, 'T') + "SUMS"); }

struct Env : TestApp {
    Gp2Fixture fx;
    SeasonDocument doc;
    Env() {
        fx = makeGp2Fixture(dir / "GP2", 1);
        ctx.gp2Folder = fx.folder();
        ctx.gp2Release = 1;
        ctx.writerWait = milliseconds(30);
        fs::create_directories(ctx.appFolder / "File");
        fs::create_directories(ctx.appFolder / "Bat");
        doc.WorkingCopy = ctx.appFolder / "File" / "lf1440.lda";
        writeFile(doc.WorkingCopy, seasonWorkingCopyText());
        writeFile(fx.install.circuits[0], trackBytes());
    }
    fs::path circuits() const { return fx.install.circuits[0].parent_path(); }
};

// What an operation told the user, whether through the prompter or an Error.
std::string told(Env& e, const std::function<void()>& run) {
    try {
        run();
    } catch (const Error& err) {
        return err.description();
    }
    return e.prompter.messages.empty() ? "" : e.prompter.messages.back().text;
}

const TrackSaveRequest kSetupSave{"Save computer-car setup", "Setup.bat", "echo You can close this window now.",
                                  "The setup was saved", false};

struct Writer {
    std::string name;
    std::function<void(Env&)> run;
};
const Writer kWriters[] = {
    {"export", [](Env& e) { EXPECT_EQ(ExportGP2(e.ctx, e.doc, ExportOptions{}).status, ExportStatus::CheckFailed); }},
    {"quick export", [](Env& e) { QuickExportSettings(e.ctx, e.doc, false); }},
    {"restore", [](Env& e) { RestoreFromPoint(e.ctx, "", false); }},
    {"checksum repair", [](Env& e) { RepairChecksum(e.ctx, e.fx.install.gameState); }},
    {"GP2INFO save", [](Env& e) { EXPECT_FALSE(SaveGP2Info(e.ctx, e.fx.install.circuits[0], {}, false).written); }},
    {"setup save",
     [](Env& e) {
         EXPECT_FALSE(SaveTrackPatches(e.ctx, e.fx.install.circuits[0], {BytePatch{100, "setup"}}, kSetupSave).written);
     }},
};

TEST(OneWriter, EveryWriterOfAGP2FolderWaitsForTheOtherAndThenSaysSo) {
    for (const Writer& w : kWriters) {
        Env e;
        giveForeignChecksum(e.fx);
        const auto before = snapshot(e.ctx.gp2Folder);
        // Another Lapforge, with an application folder of its own, is writing.
        const FolderLock other = FolderLock::take(e.ctx.gp2Folder, e.dir / "other app", milliseconds(0));

        const std::string text = told(e, [&] { w.run(e); });

        EXPECT_EQ(text, "Nothing was written: another Lapforge is writing into this GP2 folder (" +
                            e.ctx.gp2Folder.string() + "). Try again when it has finished.")
            << w.name;
        EXPECT_EQ(snapshot(e.ctx.gp2Folder), before) << w.name;
        EXPECT_FALSE(fs::exists(restoreFolder(e.ctx))) << w.name;
        EXPECT_TRUE(fs::is_empty(e.ctx.batFolder())) << w.name;
    }
}

TEST(OneWriter, ATrackFileOutsideTheGP2FolderIsSavedWhileAnotherWritesIntoGP2) {
    Env e;
    const fs::path track = e.dir / "Tracks" / "Mine.dat";
    writeFile(track, trackBytes());
    const FolderLock other = FolderLock::take(e.ctx.gp2Folder, e.dir / "other app", milliseconds(0));
    EXPECT_TRUE(SaveTrackPatches(e.ctx, track, {BytePatch{100, "setup"}}, kSetupSave).written);
    EXPECT_EQ(readAllBytes(track).substr(100, 5), "setup");
}

TEST(OneWriter, TheNextWriteOrRestoreRemovesTemporaryFilesOfAnInterruptedWrite) {
    Env e;
    const auto before = snapshot(e.ctx.gp2Folder);
    // What a kill in the middle of replacing a circuit, or gp2.exe, leaves.
    auto plant = [&] {
        writeFile(e.circuits() / ".f1ct05.dat.lapforge-tmp", "half a circuit");
        writeFile(e.circuits() / ".f1ct06.dat.4242-0.lapforge-tmp", "half a circuit");
        writeFile(e.ctx.gp2Folder / ".gp2.exe.4242-1.lapforge-tmp", "half a gp2.exe");
    };
    plant();
    const ExportResult r = ExportGP2(e.ctx, e.doc, ExportOptions{});
    ASSERT_EQ(r.status, ExportStatus::Exported) << r.message;
    auto after = snapshot(e.ctx.gp2Folder);
    for (const auto& [name, bytes] : after) EXPECT_EQ(name.find("lapforge-tmp"), std::string::npos) << name;

    plant();
    const RestoreOutcome out = RestoreFromPoint(e.ctx, r.restorePoint, false);
    ASSERT_TRUE(out.restored) << out.message;
    EXPECT_EQ(snapshot(e.ctx.gp2Folder), before);
}

}  // namespace
}  // namespace lapforge::test
