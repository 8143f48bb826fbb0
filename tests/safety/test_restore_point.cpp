// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/restore_point.h"

#include "platform/error.h"
#include "platform/sha256.h"
#include "support/failing_file_layer.h"
#include "support/test_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// A TestApp with a small folder gp2 holding three files. lfcheck.exe is not among them, so the
// plan below also makes a new file.
struct RestoreEnv : TestApp {
    fs::path gp2 = dir / "GP2";
    RestoreEnv() {
        writeFile(gp2 / "gp2.exe", "EXE-0123456789");
        writeFile(gp2 / "f1gstate.sav", "SAV-abcdefgh" + std::string("\x01\x02\x03\x04", 4));
        writeFile(gp2 / "Circuits" / "F1CT01.DAT", "old circuit");
    }
    // Four changes in this order: two patches, a replace of an existing file, and a replace that
    // makes a new one. The manifest numbers them File1 to File4 the same way.
    ChangePlan plan() const {
        ChangePlan p;
        p.patch(gp2 / "gp2.exe", 4, "XY");
        p.patch(gp2 / "f1gstate.sav", 4, "zz");
        // changes.back() is the f1gstate.sav change just added, because a patch of a new path
        // opens a new change. The flag lets a later change to that file's last four bytes count as
        // expected, as AChecksumRepairedLaterCountsAsExpected shows.
        p.changes.back().checksumRepairedLater = true;
        p.replace(gp2 / "Circuits" / "F1CT01.DAT", "new circuit, longer");
        p.replace(gp2 / "lfcheck.exe", "MZ");
        return p;
    }
    // Keys are paths relative to gp2, so comparing two snapshots catches changed bytes as well as
    // files added or removed.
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

    // The last argument is the text appended to error messages; this call succeeds.
    const RestorePoint p = ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");

    // The id and the folder name both come from the fixed clock's time.
    EXPECT_EQ(p.id, "2026-12-14_09-30-15");
    EXPECT_EQ(p.folder, e.ctx.appFolder / "Restore" / "2026-12-14_09-30-15");
    // The patch "XY" at offset 4 turns "EXE-0123456789" into "EXE-XY23456789", and the size stays
    // 14.
    EXPECT_EQ(readFile(e.gp2 / "gp2.exe"), "EXE-XY23456789");
    EXPECT_EQ(readFile(e.gp2 / "Circuits" / "F1CT01.DAT"), "new circuit, longer");
    // A copy's name is the change's number and the file name, and it holds the bytes from before
    // the change.
    EXPECT_EQ(readFile(p.folder / "1-gp2.exe"), exeBefore);
    const std::string manifest = readFile(p.folder / "restore.ini");
    // Files=4 counts every change, including the file that did not exist.
    EXPECT_NE(manifest.find("[Restore]\nOperation=Export to GP2\nCreated=2026-12-14 09:30:15\nRestored=\nFiles=4\n"),
              std::string::npos);
    EXPECT_NE(manifest.find("[File1]\nPath=" + (e.gp2 / "gp2.exe").string() +
                            "\nExisted=1\nCopy=1-gp2.exe\n"
                            "SizeBefore=14\nSha256Before=" +
                            sha256Hex(exeBefore) + "\nSizeAfter=14\nSha256After=" + sha256Hex("EXE-XY23456789") + "\n"),
              std::string::npos);
    // The new file has Existed=0 and an empty Copy=. The expected text allows no size or hash from
    // before right after it.
    EXPECT_NE(manifest.find("[File4]\nPath=" + (e.gp2 / "lfcheck.exe").string() + "\nExisted=0\nCopy=\n"),
              std::string::npos);
    // The only change flagged checksumRepairedLater is f1gstate.sav's, and the manifest is
    // expected to carry this line.
    EXPECT_NE(manifest.find("Checksum=lfcheck\n"), std::string::npos);
}

TEST(RestorePoint, ExportThenRestoreGivesByteIdenticalFiles) {
    RestoreEnv e;
    const auto before = e.files();
    ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
    ASSERT_NE(e.files(), before);

    // With one point present, an empty id restores that point; false means no force.
    const RestoreOutcome out = RestoreFromPoint(e.ctx, "", false);

    EXPECT_TRUE(out.restored) << out.message;
    EXPECT_EQ(e.files(), before);  // lfcheck.exe, which the operation brought, is gone again
    EXPECT_EQ(out.message, "Put back 4 files as they were before \"Export to GP2\" of 2026-12-14 09:30:15.");
    // restored now holds the clock's time of the restore, which the fixed clock makes equal to the
    // creation time.
    EXPECT_EQ(ListRestorePoints(e.ctx).at(0).restored, "2026-12-14 09:30:15");
}

TEST(RestorePoint, RefusesAFileChangedSinceUnlessForced) {
    RestoreEnv e;
    const auto before = e.files();
    ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
    writeFile(e.gp2 / "gp2.exe", "EXE-changed by another tool");
    const auto changed = e.files();

    // The change to gp2.exe makes the whole restore refuse: changedSince names only gp2.exe, and
    // no other file is touched.
    const RestoreOutcome refused = RestoreFromPoint(e.ctx, "", false);
    EXPECT_FALSE(refused.restored);
    EXPECT_EQ(refused.changedSince, std::vector<fs::path>{e.gp2 / "gp2.exe"});
    EXPECT_EQ(refused.message,
              "Nothing was put back: these files were changed since 2026-12-14 09:30:15 by "
              "something else:\n  " +
                  (e.gp2 / "gp2.exe").string() + "\nPut them back all the same with --force.");
    // The folder stays as the other tool left it.
    EXPECT_EQ(e.files(), changed);

    // With force, every file goes back, gp2.exe included, over the other tool's bytes.
    EXPECT_TRUE(RestoreFromPoint(e.ctx, "", true).restored);
    EXPECT_EQ(e.files(), before);
}

TEST(RestorePoint, AChecksumRepairedLaterCountsAsExpected) {
    RestoreEnv e;
    const auto before = e.files();
    ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
    // lfcheck.exe rewrites the last four bytes of f1gstate.sav, and deletes nothing.
    std::string sav = readFile(e.gp2 / "f1gstate.sav");
    // Only the last four bytes change, so the restore goes through without force.
    sav.replace(sav.size() - 4, 4, "\x7F\x7E\x7D\x7C");
    writeFile(e.gp2 / "f1gstate.sav", sav);

    EXPECT_TRUE(RestoreFromPoint(e.ctx, "", false).restored);
    EXPECT_EQ(e.files(), before);

    // Anywhere else a change is somebody else's.
    ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
    sav = readFile(e.gp2 / "f1gstate.sav");
    // A second export makes a new point at the same clock time. Byte 0 of f1gstate.sav lies
    // outside the last four bytes, so changing it makes the restore refuse.
    sav[0] = 's';
    writeFile(e.gp2 / "f1gstate.sav", sav);
    EXPECT_FALSE(RestoreFromPoint(e.ctx, "", false).restored);
}

TEST(RestorePoint, AWriteFailingPartWayPutsEveryFileBack) {
    // Each of the first four writes fails in turn. Each time the files match the snapshot from
    // before, and no restore point is listed.
    for (int failing = 1; failing <= 4; ++failing) {
        RestoreEnv e;
        FailingFileLayer layer(failing);
        e.ctx.fileLayer = &layer;
        const auto before = e.files();
        try {
            ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
            FAIL() << "write " << failing << " should fail";
        } catch (const Error& err) {
            // The layer's failure text is followed by the text passed to ApplyChangePlan.
            EXPECT_NE(err.description().find(": No space left on device. GP2 was left as it was."), std::string::npos)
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
    // A patch at offset 100 cannot fit the 14-byte gp2.exe, so the check fails before anything is
    // written.
    p.patch(e.gp2 / "gp2.exe", 100, "x");
    try {
        ApplyChangePlan(e.ctx, "Export to GP2", p, "GP2 was left as it was.");
        FAIL();
    } catch (const Error& err) {
        // The check's problems follow "Nothing was written:" and a CRLF.
        EXPECT_EQ(err.description(), "Nothing was written:\r\n" + (e.gp2 / "gp2.exe").string() +
                                         " is too short: it has 14 bytes, but byte 100 is to be written.");
    }
    EXPECT_EQ(e.files(), before);
    // Not even the Restore folder is made when the check fails.
    EXPECT_FALSE(fs::exists(e.ctx.appFolder / "Restore"));
}

TEST(RestorePoint, KeepsTheNewestTwentyOrTheNumberSet) {
    // kept 0 leaves the setting unset, which gives the default of 20; 3 sets it.
    for (int kept : {0, 3}) {
        RestoreEnv e;
        if (kept) e.reg.setNumber(kSettingsKey, "RestorePoints", kept);
        for (int i = 0; i < 23; ++i) {
            // Each operation gets its own minute, 0 to 22, so 23 points are made and the oldest
            // ones are dropped.
            e.clock.time.minute = i;
            ApplyChangePlan(e.ctx, "Quick export", e.plan(), "GP2 was left as it was.");
        }
        const auto points = ListRestorePoints(e.ctx);
        ASSERT_EQ(points.size(), static_cast<std::size_t>(kept ? kept : 20));
        EXPECT_EQ(points.front().id, "2026-12-14_09-22-15");
        // Points list newest first. With 20 kept, minutes 22 down to 3 remain; with 3 kept,
        // minutes 22, 21 and 20.
        EXPECT_EQ(points.back().id, kept ? "2026-12-14_09-20-15" : "2026-12-14_09-03-15");
    }
}

TEST(RestorePoint, TwoInOneSecondGetTheirOwnFolders) {
    RestoreEnv e;
    ApplyChangePlan(e.ctx, "Quick export", e.plan(), "GP2 was left as it was.");
    // Both run in the same clock second, so the second point's id gets "-2" and lists first as the
    // newer one.
    ApplyChangePlan(e.ctx, "Quick export", e.plan(), "GP2 was left as it was.");
    const auto points = ListRestorePoints(e.ctx);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].id, "2026-12-14_09-30-15-2");
    EXPECT_EQ(points[1].id, "2026-12-14_09-30-15");
    // An id with no point behind it throws an Error instead of giving an outcome.
    EXPECT_THROW(RestoreFromPoint(e.ctx, "2020-01-01_00-00-00", false), Error);
}

}  // namespace
}  // namespace lapforge::test

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// A stop in the middle of an operation that runs no clean-up of the
// program's: it is no lapforge::Error, so no handler of the program sees it.
struct Killed {};

// Gives the owner write permission, which the damage cases set before they change a stored copy.
void makeWritable(const fs::path& file) { fs::permissions(file, fs::perms::owner_write, fs::perm_options::add); }

// Replaces `from` with `to` in the manifest of `point`.
void editManifest(const RestorePoint& point, const std::string& from, const std::string& to) {
    // Only the first occurrence of from is replaced. A failed ASSERT ends this helper, not the
    // calling test.
    std::string text = readFile(point.folder / "restore.ini");
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    writeFile(point.folder / "restore.ini", text);
}

TEST(RestoreChecks, ADamagedCopyIsNamedAndNothingIsPutBack) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> damage;  // of the copy of gp2.exe
        std::string problem;                          // after "<copy> (of <gp2.exe>) "
    } cases[] = {
        {"truncated to 10 bytes", [](const fs::path& c) { fs::resize_file(c, 10); }, "has 10 bytes instead of 14"},
        {"a flipped byte",
         [](const fs::path& c) {
             std::string b = readFile(c);
             // Flipping the lowest bit of byte 5 keeps the size at 14, so only the SHA-256
             // comparison can catch it.
             b[5] = static_cast<char>(b[5] ^ 0x01);
             writeFile(c, b);
         },
         "does not hold its SHA-256 "},
        {"missing", [](const fs::path& c) { fs::remove(c); }, "is missing or cannot be read"},
    };
    for (const auto& c : cases) {
        RestoreEnv e;
        const RestorePoint p = ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
        const auto exported = e.files();
        const fs::path copy = p.folder / "1-gp2.exe";
        // A copy can be a hard link to a stored content, as
        // EachContentIsStoredOnceHowEverManyRestorePointsKeepIt shows, so the damage reaches that
        // content as well.
        if (fs::exists(copy)) makeWritable(copy);
        c.damage(copy);

        const RestoreOutcome out = RestoreFromPoint(e.ctx, "", false);

        EXPECT_FALSE(out.restored) << c.name;
        const std::string named = "Nothing was put back: these copies of the restore point " + p.id +
                                  " are damaged:\n  " + copy.string() + " (of " + (e.gp2 / "gp2.exe").string() + ") " +
                                  c.problem;
        // Only the start is compared, because the message may go on after the problem.
        EXPECT_EQ(out.message.substr(0, named.size()), named) << c.name;
        // The folder stays as the export left it.
        EXPECT_EQ(e.files(), exported) << c.name;
    }
}

TEST(RestoreChecks, ADamagedManifestIsListedWithWhatIsWrongAndNothingIsPutBack) {
    // Each row is one edit of the manifest and the damage text that both the listing and the
    // restore must report. 18446744073709551620 is 2^64 + 4, which would wrap to the real count of
    // 4 in 64 bits, so it must be rejected rather than accepted. The NUL row's string is built
    // with length 16 so that the NUL and the "x" after it are kept.
    const struct {
        const char* name;
        std::string from, to;  // an edit of the manifest; "{gp2}" stands for the GP2 folder
        std::string damage;
    } cases[] = {
        {"Files not a number", "Files=4\n", "Files=abc\n", "Files=abc is not a whole number"},
        {"Files too many", "Files=4\n", "Files=5\n", "Files=5, but 4 files are listed"},
        {"Files too few", "Files=4\n", "Files=2\n", "Files=2, but 4 files are listed"},
        {"Files that would wrap", "Files=4\n", "Files=18446744073709551620\n",
         "Files=18446744073709551620 is not a whole number"},
        {"Copy outside the point", "Copy=1-gp2.exe\n", "Copy=../../../S.lfs\n",
         "[File1] Copy=../../../S.lfs names no file inside the restore point"},
        {"Copy an absolute path", "Copy=1-gp2.exe\n", "Copy=/etc/passwd\n",
         "[File1] Copy=/etc/passwd names no file inside the restore point"},
        {"a path listed twice, the second as new", "{gp2}/lfcheck.exe\nExisted=0", "{gp2}/gp2.exe\nExisted=0",
         "[File4] Path={gp2}/gp2.exe is listed twice (also in [File1])"},
        {"a NUL byte in a path", "{gp2}/gp2.exe\n", std::string("{gp2}/gp2.exe\0x\n", 16),
         "restore.ini holds a NUL byte"},
        {"no [Restore] section", "[Restore]\n", "[Restor]\n", "restore.ini has no [Restore] section"},
        {"Existed neither 0 nor 1", "Existed=1\nCopy=1-gp2.exe", "Existed=yes\nCopy=1-gp2.exe",
         "[File1] Existed=yes is neither 0 nor 1"},
    };
    for (const auto& c : cases) {
        RestoreEnv e;
        auto fill = [&](std::string s) {
            // Replaces every "{gp2}" in turn until none is left.
            for (std::size_t at; (at = s.find("{gp2}")) != std::string::npos;) s.replace(at, 5, e.gp2.string());
            return s;
        };
        const RestorePoint p = ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
        const auto exported = e.files();
        editManifest(p, fill(c.from), fill(c.to));

        // The damaged point is still listed, with the damage text.
        const std::vector<RestorePoint> listed = ListRestorePoints(e.ctx);
        ASSERT_EQ(listed.size(), 1u) << c.name;
        EXPECT_EQ(listed[0].damage, fill(c.damage)) << c.name;

        const RestoreOutcome out = RestoreFromPoint(e.ctx, "", false);
        EXPECT_FALSE(out.restored) << c.name;
        // The restore reports the same text, ending with a period.
        EXPECT_EQ(out.message,
                  "Nothing was put back: the restore point " + p.id + " is damaged: " + fill(c.damage) + ".")
            << c.name;
        EXPECT_EQ(e.files(), exported) << c.name;
    }
}

TEST(RestoreChecks, APutBackIsAllOrNothing) {
    RestoreEnv e;
    const auto before = e.files();
    ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
    const auto exported = e.files();

    // A read-only target stops it before the first byte changes.
    fs::permissions(e.gp2 / "Circuits" / "F1CT01.DAT",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // The read-only F1CT01.DAT is found before any file changes, so the message names it and the
    // folder stays as exported.
    RestoreOutcome out = RestoreFromPoint(e.ctx, "", false);
    EXPECT_FALSE(out.restored);
    EXPECT_EQ(out.message, "Nothing was put back:\n  " + (e.gp2 / "Circuits" / "F1CT01.DAT").string() +
                               " is read-only: make it writable and try again.");
    EXPECT_EQ(e.files(), exported);
    makeWritable(e.gp2 / "Circuits" / "F1CT01.DAT");

    // A write failing part-way: what was put back gets the exported bytes again.
    for (int failing = 1; failing <= 3; ++failing) {
        // Each of the first three writes of the put back fails in turn. What was already put back
        // gets the exported bytes again, and the message carries the layer's failure text and this
        // explanation.
        FailingFileLayer layer(failing);
        e.ctx.fileLayer = &layer;
        out = RestoreFromPoint(e.ctx, "", false);
        EXPECT_FALSE(out.restored) << failing;
        EXPECT_EQ(out.message.substr(0, 22), "Nothing was put back: ") << failing;
        EXPECT_NE(out.message.find("No space left on device. The files were left as they were."), std::string::npos)
            << out.message;
        EXPECT_EQ(e.files(), exported) << failing;
    }
    // The failing layer is cleared before the real restore.
    e.ctx.fileLayer = nullptr;
    EXPECT_TRUE(RestoreFromPoint(e.ctx, "", false).restored);
    EXPECT_EQ(e.files(), before);
}

TEST(RestoreChecks, APutBackStoppedPartWayIsFinishedByTheNextOne) {
    for (int stop = 1; stop <= 5; ++stop) {  // four files, then the manifest
        RestoreEnv e;
        const auto before = e.files();
        ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
        FailingFileLayer layer(stop, true);
        // The throw ends the put back at the stop-th write, with some files already written back.
        layer.atFailingWrite = [](const fs::path&, const std::string&) { throw Killed{}; };
        e.ctx.fileLayer = &layer;
        EXPECT_THROW(RestoreFromPoint(e.ctx, "", false), Killed);
        e.ctx.fileLayer = nullptr;

        // The next restore, run without a layer, must finish the stopped one and reach the files
        // from before the export.
        const RestoreOutcome out = RestoreFromPoint(e.ctx, "", false);
        EXPECT_TRUE(out.restored) << stop << ": " << out.message;
        EXPECT_EQ(e.files(), before) << stop;
    }
}

TEST(RestoreChecks, AnOperationStoppedAtAnyWriteLeavesItsFilesAsTheyWereOrDoneAndRestorable) {
    RestoreEnv done;
    const auto before = done.files();
    ApplyChangePlan(done.ctx, "Export to GP2", done.plan(), "GP2 was left as it was.");
    const auto after = done.files();
    int writes = 0;
    // Stops at each write in turn until one operation runs to its end. That run's count of writes
    // is kept for the check at the end.
    for (int stop = 1;; ++stop) {
        RestoreEnv e;
        FailingFileLayer layer(stop, true);
        layer.atFailingWrite = [](const fs::path&, const std::string&) { throw Killed{}; };
        e.ctx.fileLayer = &layer;
        bool stopped = false;
        try {
            ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
        } catch (const Killed&) {
            stopped = true;
        }
        e.ctx.fileLayer = nullptr;
        if (!stopped) {
            // The number of writes the completed operation made.
            writes = layer.writes();
            break;
        }
        const auto now = e.files();
        const std::vector<RestorePoint> listed = ListRestorePoints(e.ctx);
        ASSERT_EQ(listed.size(), 1u) << stop;
        // The folder differs from before only if a write into it happened before the stop.
        if (now != before) {
            // Stopped while writing: the restore point is there, incomplete, and puts everything back.
            EXPECT_EQ(listed[0].state, "writing") << stop;
            // A point left in state "writing" is not reported as damaged.
            EXPECT_EQ(listed[0].damage, "") << stop;
            const RestoreOutcome out = RestoreFromPoint(e.ctx, "", false);
            EXPECT_TRUE(out.restored) << stop << ": " << out.message;
            EXPECT_EQ(e.files(), before) << stop;
        } else if (!listed[0].damage.empty()) {
            // Stopped while the copies were made: listed as such, and gone at the next operation.
            EXPECT_EQ(listed[0].damage,
                      "it has no restore.ini: an operation stopped while making it, before anything was changed");
            // The next operation clears the point that has no manifest, so only its own point is
            // listed and the folder ends as after.
            ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
            EXPECT_EQ(ListRestorePoints(e.ctx).size(), 1u) << stop;
            EXPECT_EQ(e.files(), after) << stop;
        }
        // Nothing stray is left in the GP2 folder.
        EXPECT_TRUE(e.files() == before || e.files() == after) << stop;
    }
    // Per file: a stored copy and a link (three files existed), the
    // manifest, four writes, the completed manifest.
    EXPECT_EQ(writes, 3 * 2 + 1 + 4 + 1);
}

TEST(RestoreChecks, TheManifestIsWrittenBeforeTheFirstByteChangesAndCompletedAfter) {
    RestoreEnv e;
    const auto before = e.files();
    FailingFileLayer first(1);
    std::string manifestAtFirstWrite;
    // The callback records the manifest at the first failing write and throws nothing, and the
    // operation still returns its point.
    first.atFailingWrite = [&](const fs::path&, const std::string&) {
        const std::vector<RestorePoint> points = ListRestorePoints(e.ctx);
        ASSERT_EQ(points.size(), 1u);
        manifestAtFirstWrite = readFile(points[0].folder / "restore.ini");
    };
    e.ctx.fileLayer = &first;
    const RestorePoint p = ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
    // At that moment the manifest already says State=writing and holds the hash of gp2.exe from
    // before.
    EXPECT_NE(manifestAtFirstWrite.find("Files=4\nState=writing\n"), std::string::npos) << manifestAtFirstWrite;
    EXPECT_NE(manifestAtFirstWrite.find("Sha256Before=" + sha256Hex(before.at("gp2.exe")) + "\n"), std::string::npos);
    // Once the operation is done, the manifest reads State=done.
    EXPECT_NE(readFile(p.folder / "restore.ini").find("Files=4\nState=done\n"), std::string::npos);

    // Completing it fails: GP2 is put back and the message says so.
    RestoreEnv f;
    // 3 * 2 + 1 + 4 + 1 = 12 is the last write counted in the test above, the one that completes
    // the manifest.
    FailingFileLayer last(3 * 2 + 1 + 4 + 1, true);
    f.ctx.fileLayer = &last;
    try {
        ApplyChangePlan(f.ctx, "Export to GP2", f.plan(), "GP2 was left as it was.");
        FAIL();
    } catch (const Error& err) {
        // Both envs run at the same clock time, so f's point has p.id too, and the message names
        // that point's manifest.
        EXPECT_EQ(err.description(), "The restore point cannot be completed: Cannot write " +
                                         (f.ctx.appFolder / "Restore" / p.id / "restore.ini").string() +
                                         ": No space left on device. GP2 was left as it was.");
    }
    EXPECT_EQ(f.files(), before);
    // The files are back as they were, and no point is listed.
    EXPECT_TRUE(ListRestorePoints(f.ctx).empty());
}

TEST(RestoreChecks, EachContentIsStoredOnceHowEverManyRestorePointsKeepIt) {
    RestoreEnv e;
    // Only the newest three points are kept.
    e.reg.setNumber(kSettingsKey, "RestorePoints", 3);
    const fs::path file = e.gp2 / "gp2.exe";
    std::vector<RestorePoint> points;
    // Each copy holds the file from before its patch: even rounds store "EXE-0123456789" and odd
    // rounds "EXE-XY23456789".
    for (int i = 0; i < 8; ++i) {
        e.clock.time.minute = i;
        ChangePlan p;
        p.patch(file, 4, i % 2 ? "01" : "XY");  // "EXE-0123456789" and "EXE-XY23456789" by turns
        points.push_back(ApplyChangePlan(e.ctx, "Quick export", p, "GP2 was left as it was."));
    }
    std::vector<std::string> stored;
    // Contents holds one file per distinct content, named by its SHA-256 in hex, however many
    // points keep it.
    for (const auto& entry : fs::directory_iterator(e.ctx.appFolder / "Restore" / "Contents"))
        stored.push_back(entry.path().filename().string());
    std::sort(stored.begin(), stored.end());
    std::vector<std::string> expected = {sha256Hex("EXE-0123456789"), sha256Hex("EXE-XY23456789")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);
    // The kept points are rounds 5, 6 and 7. Rounds 5 and 7 both stored the "XY" content, so the
    // newest copy shares one file with that content and round 5's copy.
    const RestorePoint& newest = points.back();
    EXPECT_EQ(fs::hard_link_count(newest.folder / "1-gp2.exe"), 3u);  // the content and two of the three points
    EXPECT_EQ(ListRestorePoints(e.ctx).size(), 3u);

    // A content no restore point keeps any more is removed with the last of them.
    e.reg.setNumber(kSettingsKey, "RestorePoints", 1);
    e.clock.time.minute = 30;
    ChangePlan p;
    p.patch(file, 4, "ZZ");
    ApplyChangePlan(e.ctx, "Quick export", p, "GP2 was left as it was.");
    std::size_t left = 0;
    for (const auto& entry : fs::directory_iterator(e.ctx.appFolder / "Restore" / "Contents")) {
        EXPECT_EQ(entry.path().filename().string(), sha256Hex("EXE-0123456789"));
        ++left;
    }
    EXPECT_EQ(left, 1u);
}

TEST(RestoreChecks, ARestorePointOfPlainCopiesWithoutStateStillRestores) {
    RestoreEnv e;
    const auto before = e.files();
    const RestorePoint p = ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
    // As the program wrote them before: a plain copy beside the manifest, no State= line.
    for (const char* copy : {"1-gp2.exe", "2-f1gstate.sav", "3-F1CT01.DAT"}) {
        // Removing the file and writing it again makes each copy a plain file, no longer linked to
        // Contents.
        const std::string bytes = readFile(p.folder / copy);
        fs::remove(p.folder / copy);
        writeFile(p.folder / copy, bytes);
    }
    // With Contents gone and State= dropped, only the plain copies and the manifest are left.
    fs::remove_all(e.ctx.appFolder / "Restore" / "Contents");
    editManifest(p, "State=done\n", "");

    const RestoreOutcome out = RestoreFromPoint(e.ctx, "", false);
    EXPECT_TRUE(out.restored) << out.message;
    EXPECT_EQ(e.files(), before);
}

}  // namespace
}  // namespace lapforge::test

#include "platform/folder_lock.h"
#include "safety/gp2_writer_lock.h"

#include <sys/stat.h>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// Like Killed, an exception type that is no Error, thrown by callbacks to stop an operation
// part-way.
struct Stopped {};

// Fills "{gp2}", "{real}" (its real path), "{out}" and "{id}" into a text.
std::string filled(std::string s, const fs::path& gp2, const fs::path& out, const std::string& id) {
    // {real} is fs::canonical of gp2, with links and ".." resolved, which is the form the expected
    // messages use.
    const std::map<std::string, std::string> values = {
        {"{gp2}", gp2.string()}, {"{real}", fs::canonical(gp2).string()}, {"{out}", out.string()}, {"{id}", id}};
    for (const auto& [key, value] : values)
        for (std::size_t at; (at = s.find(key)) != std::string::npos;) s.replace(at, key.size(), value);
    return s;
}

// Works like editManifest: only the first occurrence is replaced, and a failed ASSERT ends this
// helper.
void edit(const RestorePoint& point, const std::string& from, const std::string& to) {
    std::string text = readFile(point.folder / "restore.ini");
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    writeFile(point.folder / "restore.ini", text);
}

// Each case aims a restore at something outside gp2, or turns a gp2 file into something other than
// a plain file. Even with force nothing is put back, out/victim keeps "precious", and every plain
// file in gp2 keeps its bytes.
TEST(RestoreConfined, AHostileManifestWritesAndDeletesNothingOutsideItsGP2Folder) {
    const struct {
        const char* name;
        std::function<void(const fs::path& gp2, const fs::path& out, const RestorePoint&)> change;
        std::string message;
    } cases[] = {
        {"Path= outside the GP2 folder",
         [](const fs::path& g, const fs::path& o, const RestorePoint& p) {
             edit(p, "Path=" + (g / "gp2.exe").string() + "\n", "Path=" + (o / "victim").string() + "\n");
         },
         "Nothing was put back from the restore point {id}:\n  {out}/victim lies outside the folder {real} the "
         "restore point was made for"},
        {"Path= leading out through ..",
         [](const fs::path& g, const fs::path&, const RestorePoint& p) {
             // A path through ".." is reported by where it leads, out/victim.
             edit(p, "Path=" + (g / "gp2.exe").string() + "\n",
                  "Path=" + (g / ".." / "outside" / "victim").string() + "\n");
         },
         "Nothing was put back from the restore point {id}:\n  {out}/victim lies outside the folder {real} the "
         "restore point was made for"},
        {"Path= through a linked folder",
         [](const fs::path& g, const fs::path& o, const RestorePoint& p) {
             // A path through a linked folder is reported as written, under gp2.
             fs::create_directory_symlink(o, g / "Linked");
             edit(p, "Path=" + (g / "gp2.exe").string() + "\n", "Path=" + (g / "Linked" / "victim").string() + "\n");
         },
         "Nothing was put back from the restore point {id}:\n  {gp2}/Linked/victim lies outside the folder {real} the "
         "restore point was made for"},
        {"an added file to delete, with its own SHA-256 as after",
         [](const fs::path&, const fs::path& o, const RestorePoint& p) {
             // The added entry has exactly the victim's size and hash as its after-values, so it
             // would pass a check of those. The folder check must still refuse it.
             edit(p, "Files=4\n", "Files=5\n");
             std::string text = readFile(p.folder / "restore.ini");
             text += "\n[File5]\nPath=" + (o / "victim").string() +
                     "\nExisted=0\nCopy=\nSizeAfter=8\nSha256After=" + sha256Hex("precious") + "\n";
             writeFile(p.folder / "restore.ini", text);
         },
         "Nothing was put back from the restore point {id}:\n  {out}/victim lies outside the folder {real} the "
         "restore point was made for"},
        {"a second Path= in one section",
         [](const fs::path& g, const fs::path& o, const RestorePoint& p) {
             // Two Path= lines in one section make the manifest damaged rather than letting either
             // one win.
             edit(p, "Path=" + (g / "gp2.exe").string() + "\n",
                  "Path=" + (g / "gp2.exe").string() + "\nPath=" + (o / "victim").string() + "\n");
         },
         "Nothing was put back: the restore point {id} is damaged: [File1] Path= is there twice."},
        {"a GP2 file now a link to a file elsewhere",
         [](const fs::path& g, const fs::path& o, const RestorePoint&) {
             fs::remove(g / "gp2.exe");
             fs::create_symlink(o / "victim", g / "gp2.exe");
         },
         "Nothing was put back from the restore point {id}:\n  {gp2}/gp2.exe is now a symbolic link, not a file"},
        {"a GP2 file now a FIFO",
         [](const fs::path& g, const fs::path&, const RestorePoint&) {
             fs::remove(g / "f1gstate.sav");
             // mkfifo puts a named pipe where f1gstate.sav was.
             ASSERT_EQ(mkfifo((g / "f1gstate.sav").c_str(), 0644), 0);
         },
         "Nothing was put back from the restore point {id}:\n  {gp2}/f1gstate.sav is now a FIFO (named pipe), not a "
         "file"},
        {"Folder= widened to hold the file outside",
         [](const fs::path& g, const fs::path& o, const RestorePoint& p) {
             // Raising Folder= to gp2's parent would take in out/victim, but that folder is
             // refused, as the expected message gives.
             edit(p, "Folder=" + fs::canonical(g).string() + "\n",
                  "Folder=" + fs::canonical(g.parent_path()).string() + "\n");
             edit(p, "Path=" + (g / "gp2.exe").string() + "\n", "Path=" + (o / "victim").string() + "\n");
         },
         "Nothing was put back: the folder {real}/.. of the restore point is no GP2 folder, and not all of its files "
         "are track files right in it."},
    };
    for (const auto& c : cases) {
        RestoreEnv e;
        const fs::path out = e.dir / "outside";
        writeFile(out / "victim", "precious");
        const RestorePoint p = ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
        c.change(e.gp2, out, p);
        std::map<std::string, std::string> exported;
        // The snapshot is taken after the change, is keyed by full path and skips links, so
        // nothing is read from outside gp2.
        for (const auto& entry : fs::recursive_directory_iterator(e.gp2))
            if (entry.is_regular_file() && !entry.is_symlink())
                exported[entry.path().string()] = readFile(entry.path());

        const RestoreOutcome r = RestoreFromPoint(e.ctx, "", true);  // not even with --force

        EXPECT_FALSE(r.restored) << c.name;
        std::string expected = filled(c.message, e.gp2, out, p.id);
        // filled writes "{real}/.." as plain text. It is replaced here by the canonical dir, which
        // is what the message shows.
        for (std::size_t at; (at = expected.find(fs::canonical(e.gp2).string() + "/..")) != std::string::npos;)
            expected.replace(at, fs::canonical(e.gp2).string().size() + 3, fs::canonical(e.dir.path()).string());
        EXPECT_EQ(r.message, expected) << c.name;
        EXPECT_EQ(readFile(out / "victim"), "precious") << c.name;
        for (const auto& [path, bytes] : exported) EXPECT_EQ(readFile(path), bytes) << c.name << " " << path;
    }
}

TEST(RestoreConfined, APointOfAnotherGP2FolderIsPutBackOnlyThereHoldingThatFoldersLock) {
    RestoreEnv e;
    // With gp2Folder set, the manifest records the canonical folder as Folder= right after
    // State=done.
    e.ctx.gp2Folder = e.gp2;
    const auto before = e.files();
    const RestorePoint p = ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
    EXPECT_NE(readFile(p.folder / "restore.ini").find("State=done\nFolder=" + fs::canonical(e.gp2).string() + "\n"),
              std::string::npos);
    const auto exported = e.files();
    // The user has moved on to another GP2 folder.
    const fs::path other = e.dir / "GP2b";
    writeFile(other / "gp2.exe", "another GP2");
    // The context now names another folder, yet the point is put back only into its own.
    e.ctx.gp2Folder = other;
    // How long a restore waits for a folder's lock before giving up.
    e.ctx.writerWait = std::chrono::milliseconds(50);
    {
        // The lock of the point's folder is taken here with no wait and held for the whole scope,
        // so the restore cannot take it.
        const FolderLock held = FolderLock::take(e.gp2, e.dir / "locks", std::chrono::milliseconds(0));
        try {
            RestoreFromPoint(e.ctx, "", false);
            FAIL() << "the lock of the point's folder is held elsewhere";
        } catch (const Error& err) {
            // The error text contains kAnotherWriter, and the next check shows no file changed.
            EXPECT_NE(err.description().find(kAnotherWriter), std::string::npos) << err.description();
        }
        EXPECT_EQ(e.files(), exported);
    }
    // With the lock released, the restore goes through and GP2b's gp2.exe stays as it was.
    const RestoreOutcome r = RestoreFromPoint(e.ctx, "", false);
    EXPECT_TRUE(r.restored) << r.message;
    EXPECT_EQ(e.files(), before);
    EXPECT_EQ(readFile(other / "gp2.exe"), "another GP2");
}

TEST(RestoreConfined, APointWithoutItsFolderIsPutBackOnlyIntoTheGP2FolderSetNow) {
    RestoreEnv e;
    const auto before = e.files();
    const RestorePoint p = ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
    edit(p, "Folder=" + fs::canonical(e.gp2).string() + "\n", "");  // as an earlier Lapforge wrote it

    // The point has no Folder=, so its files must all lie in the folder set now. GP2b doesn't hold
    // them, so nothing is put back.
    e.ctx.gp2Folder = e.dir / "GP2b";
    fs::create_directories(e.ctx.gp2Folder);
    RestoreOutcome r = RestoreFromPoint(e.ctx, "", false);
    EXPECT_FALSE(r.restored);
    EXPECT_EQ(r.message, "Nothing was put back: the restore point " + p.id +
                             " was made by an earlier Lapforge that did not note its GP2 folder, and its files do not "
                             "all lie in the GP2 folder " +
                             e.ctx.gp2Folder.string() + ".");

    // Setting gp2Folder back to the folder the files lie in lets the restore go through.
    e.ctx.gp2Folder = e.gp2;
    r = RestoreFromPoint(e.ctx, "", false);
    EXPECT_TRUE(r.restored) << r.message;
    EXPECT_EQ(e.files(), before);
}

TEST(RestoreConfined, AFileTheOperationMadeIsDeletedOnlyWhileItHoldsWhatItLeft) {
    RestoreEnv e;
    ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
    // The operation made lfcheck.exe with "MZ"; it now holds other bytes.
    writeFile(e.gp2 / "lfcheck.exe", "MZ, the user's own");

    // Without force, the changed file blocks the whole restore.
    RestoreOutcome r = RestoreFromPoint(e.ctx, "", false);
    EXPECT_FALSE(r.restored);
    EXPECT_EQ(r.changedSince, std::vector<fs::path>{e.gp2 / "lfcheck.exe"});

    // With force the other files go back. lfcheck.exe, made by the operation and changed since, is
    // kept instead of deleted, and the message lists it.
    r = RestoreFromPoint(e.ctx, "", true);
    EXPECT_TRUE(r.restored) << r.message;
    EXPECT_EQ(readFile(e.gp2 / "lfcheck.exe"), "MZ, the user's own");
    EXPECT_EQ(readFile(e.gp2 / "gp2.exe"), "EXE-0123456789");
    EXPECT_NE(r.message.find("\nThese files, which it made and something else changed since, were kept:\n  " +
                             (e.gp2 / "lfcheck.exe").string()),
              std::string::npos)
        << r.message;
}

// gp2.exe patched at many places, as an export patches it.
ChangePlan manyPatches(const fs::path& gp2) {
    ChangePlan p;
    // Five one-byte patches at offsets 4, 6, 8, 10 and 12, so the bytes between them are never
    // patched.
    for (int i = 0; i < 5; ++i) p.patch(gp2 / "gp2.exe", 4 + 2 * static_cast<std::uint64_t>(i), "#");
    p.patch(gp2 / "f1gstate.sav", 0, "sav");
    // Two patches of f1gstate.sav make seven patches in all.
    p.patch(gp2 / "f1gstate.sav", 8, "gh!");
    return p;
}

// A gp2.exe of several pieces of the put back's reading, patched across a
// piece's edge, at a block's edge and at its end: what is put back, what a
// failed put back leaves, and what counts as changed by something else.
TEST(RestoreInterrupted, ALargePatchedFileIsCheckedAndPutBackPieceByPiece) {
    // 300000 letters that vary with position, so a byte put back at the wrong place shows up as a
    // difference.
    std::string exe(300000, '\0');
    for (std::size_t i = 0; i < exe.size(); ++i) exe[i] = static_cast<char>('A' + (i * 7 + i / 251) % 26);
    auto largePlan = [](const fs::path& gp2) {
        ChangePlan p;
        p.patch(gp2 / "gp2.exe", 4096, "12");
        // Fifteen bytes from offset 131068 end at byte 131082; the case at 131083 changes the byte
        // just after them.
        p.patch(gp2 / "gp2.exe", 131068, "across-the-edge");
        // Five bytes from 299995 end at the file's last byte, 299999.
        p.patch(gp2 / "gp2.exe", 299995, "tail!");
        p.patch(gp2 / "f1gstate.sav", 0, "sav");
        return p;
    };
    const struct {
        const char* what;
        int stopAt;            // 0: the export finishes; n: it stops at its n-th patch
        std::size_t changeAt;  // != 0: another tool changes this byte afterwards
        int failRestoreAt;     // != 0: that write of the put back fails
    } cases[] = {{"a finished export", 0, 0, 0},
                 {"stopped after the first patch", 2, 0, 0},
                 {"stopped after the second patch", 3, 0, 0},
                 {"a byte changed in the second piece", 0, 200000, 0},
                 {"a byte changed just past a patch", 0, 131083, 0},
                 {"a put back failing at its second write", 0, 0, 2}};
    for (const auto& c : cases) {
        RestoreEnv e;
        writeFile(e.gp2 / "gp2.exe", exe);
        const auto before = e.files();
        // stopAt 0 lets the export finish, and 2 stops it at the second patch, after the first was
        // written.
        FailingFileLayer stopping(c.stopAt);
        stopping.eachPatch = true;
        stopping.atFailingWrite = [](const fs::path&, const std::string&) { throw Stopped{}; };
        e.ctx.fileLayer = &stopping;
        // Stopped is caught and dropped, so the case can go on from the half-done state.
        try {
            ApplyChangePlan(e.ctx, "Quick export", largePlan(e.gp2), "GP2 was left as it was.");
        } catch (const Stopped&) {
        }
        e.ctx.fileLayer = nullptr;
        if (c.changeAt != 0) {
            std::string changed = readFile(e.gp2 / "gp2.exe");
            // The byte is changed by hand after the export, outside the patched bytes, so the
            // restore refuses until forced.
            changed[c.changeAt] = '#';
            writeFile(e.gp2 / "gp2.exe", changed);
            const RestoreOutcome refused = RestoreFromPoint(e.ctx, "", false);
            EXPECT_FALSE(refused.restored) << c.what;
            EXPECT_EQ(refused.changedSince, std::vector<fs::path>{e.gp2 / "gp2.exe"}) << c.what;
            EXPECT_EQ(readFile(e.gp2 / "gp2.exe"), changed) << c.what;
            EXPECT_TRUE(RestoreFromPoint(e.ctx, "", true).restored) << c.what;
            EXPECT_EQ(e.files(), before) << c.what;
            continue;
        }
        if (c.failRestoreAt != 0) {
            const auto exported = e.files();
            FailingFileLayer failing(c.failRestoreAt);
            e.ctx.fileLayer = &failing;
            // The failed put back leaves the exported bytes, and a plain restore afterwards still
            // succeeds.
            EXPECT_FALSE(RestoreFromPoint(e.ctx, "", false).restored) << c.what;
            e.ctx.fileLayer = nullptr;
            EXPECT_EQ(e.files(), exported) << c.what;
        }
        const RestoreOutcome out = RestoreFromPoint(e.ctx, "", false);
        EXPECT_TRUE(out.restored) << c.what << ": " << out.message;
        EXPECT_EQ(e.files(), before) << c.what;
    }
}

TEST(RestoreInterrupted, AHalfPatchedFileIsPutBackWithoutForceAndByTheNextWriter) {
    std::map<std::string, std::string> before;
    // One round per patch to stop at, each tried once with a direct restore and once through the
    // next writer.
    for (int stop = 1;; ++stop) {
        for (bool nextWriter : {false, true}) {
            RestoreEnv e;
            e.ctx.gp2Folder = e.gp2;
            before = e.files();
            FailingFileLayer layer(stop);
            layer.eachPatch = true;
            layer.atFailingWrite = [](const fs::path&, const std::string&) { throw Stopped{}; };
            e.ctx.fileLayer = &layer;
            bool stopped = false;
            try {
                ApplyChangePlan(e.ctx, "Quick export", manyPatches(e.gp2), "GP2 was left as it was.");
            } catch (const Stopped&) {
                stopped = true;
            }
            e.ctx.fileLayer = nullptr;
            if (!stopped) {
                EXPECT_EQ(stop, 8);  // five patches of gp2.exe, two of f1gstate.sav
                return;
            }
            const std::string round = "stopped at patch " + std::to_string(stop);
            // The stopped export leaves its point in state "writing".
            ASSERT_EQ(ListRestorePoints(e.ctx).at(0).state, "writing") << round;
            // Taking the folder lock and releasing it at once is enough to put back the stopped
            // export.
            if (nextWriter) {
                // The next writer into the folder puts it back first, and says so.
                { const FolderLock lock = lockGP2Folder(e.ctx); }
                EXPECT_EQ(e.files(), before) << round;
                // At stop 1 nothing had been patched yet, so the message is checked only for later
                // stops. It names both files the export was to change.
                if (stop > 1) {
                    ASSERT_EQ(e.prompter.messages.size(), 1u) << round;
                    EXPECT_EQ(
                        e.prompter.messages[0].text,
                        "\"Quick export\" of 2026-12-14 09:30:15 stopped part-way. Lapforge put its files back as "
                        "they were before it (restore point 2026-12-14_09-30-15):\n  " +
                            (e.gp2 / "gp2.exe").string() + "\n  " + (e.gp2 / "f1gstate.sav").string())
                        << round;
                }
                // After that, the point reads "done".
                EXPECT_EQ(ListRestorePoints(e.ctx).at(0).state, "done") << round;
            } else {
                // Without the next writer, a restore without force still works, because the
                // patched bytes are as the export left them.
                const RestoreOutcome r = RestoreFromPoint(e.ctx, "", false);
                EXPECT_TRUE(r.restored) << round << ": " << r.message;
                EXPECT_EQ(e.files(), before) << round;
            }
        }
    }
}

TEST(RestoreInterrupted, AByteChangedOutsideThePatchedBytesIsStillSomebodyElses) {
    RestoreEnv e;
    // Stopping at the third patch leaves gp2.exe with two of its five patches.
    FailingFileLayer layer(3);
    layer.eachPatch = true;
    layer.atFailingWrite = [](const fs::path&, const std::string&) { throw Stopped{}; };
    e.ctx.fileLayer = &layer;
    EXPECT_THROW(ApplyChangePlan(e.ctx, "Quick export", manyPatches(e.gp2), "GP2 was left as it was."), Stopped);
    e.ctx.fileLayer = nullptr;
    std::string exe = readFile(e.gp2 / "gp2.exe");
    exe[13] = '!';  // never patched
    writeFile(e.gp2 / "gp2.exe", exe);

    // Byte 13 lies past the last patch, at offset 12, so its change counts as another tool's and
    // the restore refuses.
    const RestoreOutcome r = RestoreFromPoint(e.ctx, "", false);
    EXPECT_FALSE(r.restored);
    EXPECT_EQ(r.changedSince, std::vector<fs::path>{e.gp2 / "gp2.exe"});
}

// A disk with no room left: a file can be patched in place, but no new
// file (a temporary file of a replace) can be written.
class FullDiskLayer : public FileLayer {
public:
    // Every whole-file write fails with the disk-full text. Patching in place is not overridden,
    // so it goes through the base FileLayer.
    void replaceWhole(const fs::path& file, const std::string&) override {
        throw Error(kErrFileIO, "Cannot write " + file.string() + ": No space left on device", "FileLayer");
    }
    // Staging a replace fails in the same way.
    void stageReplace(const fs::path& file, const std::string& content, ReplaceBatch&) override {
        replaceWhole(file, content);
    }
};

TEST(RestoreFullDisk, AFailedFirstReplaceLeavesGP2AsItWasAndNoRestorePoint) {
    RestoreEnv e;
    const auto before = e.files();
    FullDiskLayer full;
    e.ctx.fileLayer = &full;
    try {
        ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
        FAIL();
    } catch (const Error& err) {
        // The replace of F1CT01.DAT is the first to fail. The message names it and appends the
        // text passed in.
        EXPECT_EQ(err.description(), "Cannot write " + (e.gp2 / "Circuits" / "F1CT01.DAT").string() +
                                         ": No space left on device. GP2 was left as it was.");
    }
    EXPECT_EQ(e.files(), before);
    EXPECT_TRUE(ListRestorePoints(e.ctx).empty());
}

TEST(RestoreFullDisk, PatchedFilesArePutBackInPlaceWithoutRoomForACopy) {
    RestoreEnv e;
    const auto before = e.files();
    // manyPatches holds only patches, so putting them back needs no whole-file write.
    ApplyChangePlan(e.ctx, "Quick export", manyPatches(e.gp2), "GP2 was left as it was.");
    FullDiskLayer full;
    e.ctx.fileLayer = &full;
    const RestoreOutcome r = RestoreFromPoint(e.ctx, "", false);
    EXPECT_TRUE(r.restored) << r.message;
    EXPECT_EQ(e.files(), before);
}

TEST(RestoreDamaged, APointWhoseManifestIsADanglingLinkIsListedAndNeverPruned) {
    RestoreEnv e;
    e.reg.setNumber(kSettingsKey, "RestorePoints", 1);
    const RestorePoint p = ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
    // restore.ini is swapped for a link to a file that doesn't exist.
    fs::remove(p.folder / "restore.ini");
    fs::create_symlink(e.dir / "nowhere.ini", p.folder / "restore.ini");

    std::vector<RestorePoint> listed = ListRestorePoints(e.ctx);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].damage, "its restore.ini is a symbolic link, not the manifest Lapforge wrote");

    // Three more operations at minutes 31 to 33, with one point kept, prune the others. This point
    // stays, and its link is left as it is.
    for (int minute = 31; minute <= 33; ++minute) {
        e.clock.time.minute = minute;
        ApplyChangePlan(e.ctx, "Export to GP2", e.plan(), "GP2 was left as it was.");
    }
    EXPECT_TRUE(fs::is_symlink(p.folder / "restore.ini"));
    listed = ListRestorePoints(e.ctx);
    ASSERT_EQ(listed.size(), 2u);  // the newest, as set, and the one that cannot be read
    // The damaged point lists after the newest one.
    EXPECT_EQ(listed[1].id, p.id);
}

}  // namespace
}  // namespace lapforge::test
