#include "season/restore_point.h"

#include "platform/error.h"
#include "platform/sha256.h"
#include "support/failing_file_layer.h"
#include "support/test_app.h"

#include <gtest/gtest.h>

#include <map>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

struct RestoreEnv : TestApp {
    fs::path gp2 = dir / "GP2";
    RestoreEnv() {
        writeFile(gp2 / "gp2.exe", "EXE-0123456789");
        writeFile(gp2 / "f1gstate.sav", "SAV-abcdefgh" + std::string("\x01\x02\x03\x04", 4));
        writeFile(gp2 / "Circuits" / "F1CT01.DAT", "old circuit");
    }
    ChangePlan plan() const {
        ChangePlan p;
        p.patch(gp2 / "gp2.exe", 4, "XY");
        p.patch(gp2 / "f1gstate.sav", 4, "zz");
        p.changes.back().checksumRepairedLater = true;
        p.replace(gp2 / "Circuits" / "F1CT01.DAT", "new circuit, longer");
        p.replace(gp2 / "lfcheck.exe", "MZ");
        return p;
    }
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(gp2))
            if (e.is_regular_file()) out[fs::relative(e.path(), gp2).string()] = readFile(e.path());
        return out;
    }
};

TEST(RestorePoint, KeepsACopyOfEachFileAndAManifestWithHashesBeforeAndAfter) {
    RestoreEnv e;
    const std::string exeBefore = readFile(e.gp2 / "gp2.exe");

    const RestorePoint p = ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");

    EXPECT_EQ(p.id, "2026-12-14_09-30-15");
    EXPECT_EQ(p.folder, e.ctx.appFolder / "Restore" / "2026-12-14_09-30-15");
    EXPECT_EQ(readFile(e.gp2 / "gp2.exe"), "EXE-XY23456789");
    EXPECT_EQ(readFile(e.gp2 / "Circuits" / "F1CT01.DAT"), "new circuit, longer");
    EXPECT_EQ(readFile(p.folder / "1-gp2.exe"), exeBefore);
    const std::string manifest = readFile(p.folder / "restore.ini");
    EXPECT_NE(manifest.find("[Restore]\nOperation=Export to GP2\nCreated=2026-12-14 09:30:15\nRestored=\nFiles=4\n"),
              std::string::npos);
    EXPECT_NE(manifest.find("[File1]\nPath=" + (e.gp2 / "gp2.exe").string() + "\nExisted=1\nCopy=1-gp2.exe\n"
                            "SizeBefore=14\nSha256Before=" + sha256Hex(exeBefore) + "\nSizeAfter=14\nSha256After=" +
                            sha256Hex("EXE-XY23456789") + "\n"),
              std::string::npos);
    EXPECT_NE(manifest.find("[File4]\nPath=" + (e.gp2 / "lfcheck.exe").string() + "\nExisted=0\nCopy=\n"),
              std::string::npos);
    EXPECT_NE(manifest.find("Checksum=lfcheck\n"), std::string::npos);
}

TEST(RestorePoint, ExportThenRestoreGivesByteIdenticalFiles) {
    RestoreEnv e;
    const auto before = e.files();
    ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
    ASSERT_NE(e.files(), before);

    const RestoreOutcome out = RestoreFromPoint(e.ctx, "", false);

    EXPECT_TRUE(out.restored) << out.message;
    EXPECT_EQ(e.files(), before);  // lfcheck.exe, which the operation brought, is gone again
    EXPECT_EQ(out.message, "Put back 4 files as they were before \"Export to GP2\" of 2026-12-14 09:30:15.");
    EXPECT_EQ(ListRestorePoints(e.ctx).at(0).restored, "2026-12-14 09:30:15");
}

TEST(RestorePoint, RefusesAFileChangedSinceUnlessForced) {
    RestoreEnv e;
    const auto before = e.files();
    ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
    writeFile(e.gp2 / "gp2.exe", "EXE-changed by another tool");
    const auto changed = e.files();

    const RestoreOutcome refused = RestoreFromPoint(e.ctx, "", false);
    EXPECT_FALSE(refused.restored);
    EXPECT_EQ(refused.changedSince, std::vector<fs::path>{e.gp2 / "gp2.exe"});
    EXPECT_EQ(refused.message, "Nothing was put back: these files were changed since 2026-12-14 09:30:15 by "
                               "something else:\n  " + (e.gp2 / "gp2.exe").string() +
                                   "\nPut them back all the same with --force.");
    EXPECT_EQ(e.files(), changed);

    EXPECT_TRUE(RestoreFromPoint(e.ctx, "", true).restored);
    EXPECT_EQ(e.files(), before);
}

TEST(RestorePoint, AChecksumRepairedLaterCountsAsExpected) {
    RestoreEnv e;
    const auto before = e.files();
    ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
    // lfcheck.exe rewrites the last four bytes of f1gstate.sav, and deletes nothing.
    std::string sav = readFile(e.gp2 / "f1gstate.sav");
    sav.replace(sav.size() - 4, 4, "\x7F\x7E\x7D\x7C");
    writeFile(e.gp2 / "f1gstate.sav", sav);

    EXPECT_TRUE(RestoreFromPoint(e.ctx, "", false).restored);
    EXPECT_EQ(e.files(), before);

    // Anywhere else a change is somebody else's.
    ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
    sav = readFile(e.gp2 / "f1gstate.sav");
    sav[0] = 's';
    writeFile(e.gp2 / "f1gstate.sav", sav);
    EXPECT_FALSE(RestoreFromPoint(e.ctx, "", false).restored);
}

TEST(RestorePoint, AWriteFailingPartWayPutsEveryFileBack) {
    for (int failing = 1; failing <= 4; ++failing) {
        RestoreEnv e;
        FailingFileLayer layer(failing);
        e.ctx.fileLayer = &layer;
        const auto before = e.files();
        try {
            ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
            FAIL() << "write " << failing << " should fail";
        } catch (const Error& err) {
            EXPECT_NE(err.description().find(": No space left on device. GP2 was left as it was."),
                      std::string::npos)
                << err.description();
        }
        EXPECT_EQ(e.files(), before) << "write " << failing;
        EXPECT_TRUE(ListRestorePoints(e.ctx).empty());
    }
}

TEST(RestorePoint, AFailedCheckWritesNothingAndMakesNoRestorePoint) {
    RestoreEnv e;
    const auto before = e.files();
    ChangePlan p = e.plan();
    p.patch(e.gp2 / "gp2.exe", 100, "x");
    try {
        ApplyChangePlan(e.ctx, "Export to GP2", p, "GP2 was left as it was.");
        FAIL();
    } catch (const Error& err) {
        EXPECT_EQ(err.description(), "Nothing was written:\r\n" + (e.gp2 / "gp2.exe").string() +
                                         " is too short: it has 14 bytes, but byte 100 is to be written.");
    }
    EXPECT_EQ(e.files(), before);
    EXPECT_FALSE(fs::exists(e.ctx.appFolder / "Restore"));
}

TEST(RestorePoint, KeepsTheNewestTwentyOrTheNumberSet) {
    for (int kept : {0, 3}) {
        RestoreEnv e;
        if (kept) e.reg.SaveValue(HKEY_CURRENT_USER, REG_DWORD, kSettingsKey, "RestorePoints", "", kept);
        for (int i = 0; i < 23; ++i) {
            e.clock.time.minute = i;
            ApplyChangePlan(e.ctx, "Quick export", e.plan(), "GP2 was left as it was.");
        }
        const auto points = ListRestorePoints(e.ctx);
        ASSERT_EQ(points.size(), static_cast<std::size_t>(kept ? kept : 20));
        EXPECT_EQ(points.front().id, "2026-12-14_09-22-15");
        EXPECT_EQ(points.back().id, kept ? "2026-12-14_09-20-15" : "2026-12-14_09-03-15");
    }
}

TEST(RestorePoint, TwoInOneSecondGetTheirOwnFolders) {
    RestoreEnv e;
    ApplyChangePlan(e.ctx, "Quick export", e.plan(), "GP2 was left as it was.");
    ApplyChangePlan(e.ctx, "Quick export", e.plan(), "GP2 was left as it was.");
    const auto points = ListRestorePoints(e.ctx);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].id, "2026-12-14_09-30-15-2");
    EXPECT_EQ(points[1].id, "2026-12-14_09-30-15");
    EXPECT_THROW(RestoreFromPoint(e.ctx, "2020-01-01_00-00-00", false), Error);
}

}  // namespace
}  // namespace lapforge::test
