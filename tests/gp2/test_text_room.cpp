#include "gp2/text_room.h"

#include "gp2/gp2_export.h"
#include "gp2export_harness.h"
#include "season/profile.h"
#include "season/registry.h"
#include "support/gp2_fixture.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

constexpr const char* kRoomKey = "Software\\GP2 Lapforge\\TextRoom";

TEST(TextBlockRoom, OneFolderHasOneRoomHoweverItIsReached) {
    ExportHarness h;
    const fs::path real = h.dir / "GP2";
    fs::create_directories(real);
    fs::create_directory_symlink(real, h.dir / "Games link");
    fs::create_directories(h.dir / "Other");

    h.ctx.gp2Folder = real;
    EXPECT_EQ(TextBlockRoom(h.ctx, 500), 500u);
    EXPECT_EQ(TextBlockRoom(h.ctx, 420), 500u);  // a shorter block leaves its room
    const struct {
        const char* name;
        fs::path folder;
    } ways[] = {
        {"through a symbolic link", h.dir / "Games link"},
        {"with a trailing separator", fs::path((h.dir / "Games link").string() + "/")},
        {"through ..", h.dir / "Other" / ".." / "GP2"},
    };
    for (const auto& w : ways) {
        h.ctx.gp2Folder = w.folder;
        EXPECT_EQ(TextBlockRoom(h.ctx, 420), 500u) << w.name;
    }
    // One value, named by the real path.
    EXPECT_EQ(h.reg.GetValue(HKEY_CURRENT_USER, kRoomKey, fs::canonical(real).string()).asNumber(), 500);
    EXPECT_TRUE(h.reg.GetValue(HKEY_CURRENT_USER, kRoomKey, (h.dir / "Games link").string()).isEmpty());
}

TEST(TextBlockRoom, ARoomStoredUnderThePathAsTypedStillCounts) {
    ExportHarness h;
    const fs::path real = h.dir / "GP2";
    fs::create_directories(real);
    fs::create_directory_symlink(real, h.dir / "Games link");
    // Stored by an earlier version under the link's path.
    h.reg.SaveValue(HKEY_CURRENT_USER, REG_DWORD, kRoomKey, (h.dir / "Games link").string(), "", 610);

    h.ctx.gp2Folder = h.dir / "Games link";
    EXPECT_EQ(TextBlockRoom(h.ctx, 420), 610u);
    // Now kept under the real path too.
    h.ctx.gp2Folder = real;
    EXPECT_EQ(TextBlockRoom(h.ctx, 420), 610u);
}

// The export through a symbolic link to the GP2 folder finds the room an
// export through the folder's own path left.
TEST(TextBlockRoom, AnExportThroughALinkFillsTheRoomAnotherPathLeft) {
    ExportHarness h;
    Gp2Fixture fx = makeGp2Fixture(h.dir / "GP2", 1);
    fs::create_directory_symlink(fx.folder(), h.dir / "Games link");
    SeasonDocument doc;
    doc.WorkingCopy = h.ctx.appFolder / "File" / "lf1442.lda";
    writeFile(doc.WorkingCopy, seasonWorkingCopyText());
    ExportOptions o;
    o.chkLap = o.chkTrackLength = o.chkTheTrack = false;

    // Short names ("Old") through the folder's own path.
    h.ctx.gp2Folder = fx.folder();
    ASSERT_EQ(ExportGP2(h.ctx, doc, o).status, ExportStatus::Exported);

    // GP2's own names again, through the link: they fit the room left.
    for (int n = 1; n <= 16; ++n) {
        writeProfileString("Track " + std::to_string(n), "Name", syntheticValues().names[static_cast<std::size_t>(n - 1)],
                           doc.WorkingCopy);
    }
    h.ctx.gp2Folder = h.dir / "Games link";
    const ExportResult r = ExportGP2(h.ctx, doc, o);
    EXPECT_EQ(r.status, ExportStatus::Exported) << r.message;
    EXPECT_EQ(readAllBytes(fx.install.exe), fx.exeBytes);
}

}  // namespace
}  // namespace lapforge::test
