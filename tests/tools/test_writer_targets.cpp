// SPDX-License-Identifier: GPL-3.0-or-later
// Every writer of the program replaces a file only where a regular file is:
// through a link it changes the file the link names and the link stays; a
// FIFO, a device or a link loop is never replaced, opened to wait or written.

#include "laptimes/cls_db.h"
#include "platform/ini_file.h"
#include "program/settings_store.h"
#include "safety/change_plan.h"
#include "season/season_file.h"
#include "season/season_file_presenter.h"
#include "support/test_app.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <functional>
#include <map>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// Pairs a label with one of the program's writers, pointed at the given target path.
struct Writer {
    std::string name;
    std::function<void(TestApp& app, const fs::path& target)> write;
};

// GP2 replacement and track patching write only when checkChangePlan reports no problems, so their
// refusal shows up as a non-empty check instead of an exception.
const Writer kWriters[] = {
    {"season file save",
     [](TestApp& app, const fs::path& target) {
         SeasonDocument doc;
         // The season save needs a working copy of its own to copy from; it is placed beside the
         // target, not in the home folder.
         doc.WorkingCopy = app.dir / "lf1401.lda";
         writeFile(doc.WorkingCopy, "#LF14\r\n[Misc]\r\nYear=1999\r\n");
         doc.SeasonPath = target.string();
         doc.SeasonTitle = target.filename().string();
         SaveSeason(app.ctx, doc);
     }},
    {"profile write", [](TestApp&, const fs::path& target) { writeProfileString("Misc", "Year", "1999", target); }},
    {"registry file",
     [](TestApp&, const fs::path& target) {
         SettingsStore(target).setText("Software\\GP2 Lapforge\\Settings", "Nr", "7");
     }},
    {"Time.lda new record", [](TestApp&, const fs::path& target) { clsDB().SaveNew(target, "record"); }},
    {"Time.lda deletion",
     [](TestApp& app, const fs::path& target) { clsDB().DeleteRecord(target, app.dir / "home" / "tmpTime.lda", 0); }},
    {"GP2 file replaced",
     [](TestApp&, const fs::path& target) {
         ChangePlan plan;
         plan.replace(target, "new circuit");
         if (checkChangePlan(plan).empty()) defaultFileLayer().replaceWhole(target, "new circuit");
     }},
    {"track file patched",
     [](TestApp&, const fs::path& target) {
         ChangePlan plan;
         // Patching two bytes at offset 0 turns "old record" into "ned record", which is enough
         // for the written check.
         plan.patch(target, 0, "ne");
         if (checkChangePlan(plan).empty()) defaultFileLayer().patchInPlace(target, plan.changes[0].patches);
     }},
};

// `make` builds the target at its path, using the second folder for anything it links to;
// `written` says whether the writers are expected to change a file.
struct Target {
    std::string name;
    std::function<void(const fs::path& target, const fs::path& elsewhere)> make;
    bool written;  // through a link to a regular file
};

const Target kTargets[] = {
    {"FIFO", [](const fs::path& t, const fs::path&) { ASSERT_EQ(mkfifo(t.c_str(), 0644), 0); }, false},
    {"link to a device", [](const fs::path& t, const fs::path&) { fs::create_symlink("/dev/zero", t); }, false},
    {"link loop",
     [](const fs::path& t, const fs::path& e) {
         // The target links to sync/back, which links back to the target, so following either link
         // never reaches a file.
         fs::create_symlink(t, e / "back");
         fs::create_symlink(e / "back", t);
     },
     false},
    {"link to a file in another folder",
     [](const fs::path& t, const fs::path& e) {
         writeFile(e / "real", "old record\r\n");
         fs::create_symlink(e / "real", t);
     },
     true},
};

// Each entry of the folder: its kind (links with where they lead) and bytes.
std::map<std::string, std::string> listing(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const fs::file_status s = fs::symlink_status(e.path());
        out[e.path().filename().string()] = fs::is_symlink(s) ? "link " + fs::read_symlink(e.path()).string()
                                            : fs::is_regular_file(s)
                                                ? "file " + readFile(e.path())
                                                : "other " + std::to_string(static_cast<int>(s.type()));
    }
    return out;
}

// Every writer runs against every target in a fresh application. The target sits in the home
// folder, which must list exactly as before: the same link with the same destination, and no
// leftover temporary file.
TEST(WriterTargets, EveryWriterChangesOnlyARegularFileAndKeepsLinks) {
    for (const Writer& w : kWriters) {
        for (const Target& t : kTargets) {
            TestApp app;
            fs::create_directories(app.ctx.appFolder);
            fs::create_directories(app.dir / "home");
            fs::create_directories(app.dir / "sync");
            const fs::path target = app.dir / "home" / "target";
            t.make(target, app.dir / "sync");
            const auto home = listing(app.dir / "home");
            const auto sync = listing(app.dir / "sync");
            const std::string what = w.name + " over a " + t.name;
            try {
                w.write(app, target);
            } catch (const std::exception&) {
                // A refusal may be thrown or shown; either way nothing is written.
            }
            EXPECT_EQ(listing(app.dir / "home"), home) << what;
            auto syncNow = listing(app.dir / "sync");
            // For a link to a real file, that file's bytes must have changed, and no other entry
            // may appear beside it in the sync folder.
            if (t.written) {
                EXPECT_NE(syncNow["real"], "file old record\r\n") << what;
                syncNow.erase("real");
                auto syncWas = sync;
                syncWas.erase("real");
                EXPECT_EQ(syncNow, syncWas) << what;  // no temporary file left
            } else {
                EXPECT_EQ(syncNow, sync) << what;
            }
        }
    }
    // /dev/zero must still be a character device, showing no writer replaced the device the link
    // named.
    EXPECT_TRUE(fs::is_character_file("/dev/zero"));
}

}  // namespace
}  // namespace lapforge::test
