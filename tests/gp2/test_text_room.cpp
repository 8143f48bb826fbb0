// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/text_room.h"

#include "gp2/gp2_export_presenter.h"
#include "gp2export_harness.h"
#include "platform/ini_file.h"
#include "program/settings_store.h"
#include "support/gp2_fixture.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

constexpr const char* kRoomKey = "Software\\GP2 Lapforge\\TextRoom";

// A second path to a folder that is no symbolic link: a bind mount, made in a
// mount namespace of this test program's own, so nothing outside it sees the
// mount even when the test stops half-way.  Needs the right to mount (root);
// error() says why there is none.
class BindMount {
public:
    BindMount(const fs::path& folder, const fs::path& mountPoint) : mountPoint_(mountPoint) {
        static const std::string ownNamespace = [] {
            if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
            if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return std::string("private mounts: ") + std::strerror(errno);
            return std::string();
        }();
        error_ = ownNamespace;
        if (!error_.empty()) return;
        fs::create_directories(mountPoint);
        if (::mount(folder.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            error_ = std::string("mount --bind: ") + std::strerror(errno);
        }
    }
    ~BindMount() {
        if (error_.empty()) ::umount2(mountPoint_.c_str(), MNT_DETACH);
    }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    const std::string& error() const { return error_; }

private:
    fs::path mountPoint_;
    std::string error_;
};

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
    // Kept under the real path (beside the folder's identity), never under a link's.
    EXPECT_EQ(h.reg.value(kRoomKey, fs::canonical(real).string()).asNumber(), 500);
    EXPECT_TRUE(h.reg.value(kRoomKey, (h.dir / "Games link").string()).isEmpty());
}

// A bind mount is a path of its own that is no link: its real path is itself.
TEST(TextBlockRoom, AFolderReachedThroughABindMountHasTheSameRoom) {
    ExportHarness h;
    const fs::path real = h.dir / "GP2";
    fs::create_directories(real);
    BindMount mount(real, h.dir / "Games mount");
    if (!mount.error().empty()) GTEST_SKIP() << "no bind mount here: " << mount.error();
    ASSERT_NE(fs::canonical(h.dir / "Games mount"), fs::canonical(real));

    h.ctx.gp2Folder = real;
    EXPECT_EQ(TextBlockRoom(h.ctx, 500), 500u);
    h.ctx.gp2Folder = h.dir / "Games mount";
    EXPECT_EQ(TextBlockRoom(h.ctx, 420), 500u);
    // And the other way round: a room first seen through the mount.
    EXPECT_EQ(TextBlockRoom(h.ctx, 530), 530u);
    h.ctx.gp2Folder = real;
    EXPECT_EQ(TextBlockRoom(h.ctx, 420), 530u);
}

TEST(TextBlockRoom, ARoomStoredUnderTheRealPathStillCounts) {
    ExportHarness h;
    const fs::path real = h.dir / "GP2";
    fs::create_directories(real);
    fs::create_directory_symlink(real, h.dir / "Games link");
    // Stored by an earlier version under the folder's real path only.
    h.reg.setNumber(kRoomKey, fs::canonical(real).string(), 610);

    h.ctx.gp2Folder = h.dir / "Games link";
    EXPECT_EQ(TextBlockRoom(h.ctx, 420), 610u);
    // Kept under the folder's identity from then on: a new room is found
    // whichever path led to it.
    h.ctx.gp2Folder = real;
    EXPECT_EQ(TextBlockRoom(h.ctx, 640), 640u);
    h.ctx.gp2Folder = h.dir / "Games link";
    EXPECT_EQ(TextBlockRoom(h.ctx, 420), 640u);
}

TEST(TextBlockRoom, ARoomStoredUnderThePathAsTypedStillCounts) {
    ExportHarness h;
    const fs::path real = h.dir / "GP2";
    fs::create_directories(real);
    fs::create_directory_symlink(real, h.dir / "Games link");
    // Stored by an earlier version under the link's path.
    h.reg.setNumber(kRoomKey, (h.dir / "Games link").string(), 610);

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
    o.lapData = o.trackLength = o.trackFiles = false;

    // Short names ("Old") through the folder's own path.
    h.ctx.gp2Folder = fx.folder();
    ASSERT_EQ(ExportGP2(h.ctx, doc, o).status, ExportStatus::Exported);

    // GP2's own names again, through the link: they fit the room left.
    for (int n = 1; n <= 16; ++n) {
        writeProfileString("Track " + std::to_string(n), "Name",
                           syntheticValues().names[static_cast<std::size_t>(n - 1)], doc.WorkingCopy);
    }
    h.ctx.gp2Folder = h.dir / "Games link";
    const ExportResult r = ExportGP2(h.ctx, doc, o);
    EXPECT_EQ(r.status, ExportStatus::Exported) << r.message;
    EXPECT_EQ(readAllBytes(fx.install.exe), fx.exeBytes);
}

// The same through a bind mount of the GP2 folder.
TEST(TextBlockRoom, AnExportThroughABindMountFillsTheRoomAnotherPathLeft) {
    ExportHarness h;
    Gp2Fixture fx = makeGp2Fixture(h.dir / "GP2", 1);
    BindMount mount(fx.folder(), h.dir / "Games mount");
    if (!mount.error().empty()) GTEST_SKIP() << "no bind mount here: " << mount.error();
    SeasonDocument doc;
    doc.WorkingCopy = h.ctx.appFolder / "File" / "lf1442.lda";
    writeFile(doc.WorkingCopy, seasonWorkingCopyText());
    ExportOptions o;
    o.lapData = o.trackLength = o.trackFiles = false;

    h.ctx.gp2Folder = fx.folder();
    ASSERT_EQ(ExportGP2(h.ctx, doc, o).status, ExportStatus::Exported);

    for (int n = 1; n <= 16; ++n) {
        writeProfileString("Track " + std::to_string(n), "Name",
                           syntheticValues().names[static_cast<std::size_t>(n - 1)], doc.WorkingCopy);
    }
    h.ctx.gp2Folder = h.dir / "Games mount";
    const ExportResult r = ExportGP2(h.ctx, doc, o);
    EXPECT_EQ(r.status, ExportStatus::Exported) << r.message;
    EXPECT_TRUE(readAllBytes(fx.install.exe) == fx.exeBytes);  // GP2's own names again
}

}  // namespace
}  // namespace lapforge::test
