// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed GP2 files an export reads, when what stands at their names is no
// regular file.
#include "gp2/gp2_export_presenter.h"
#include "gp2/gp2_file.h"

#include "gp2export_harness.h"
#include "safety/restore_point.h"
#include "support/gp2_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <functional>
#include <map>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// Every entry below `folder` as it is (links not followed): files with their
// bytes, anything else by its kind.
std::map<std::string, std::string> entries(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const fs::file_status st = it->symlink_status();
        const std::string name = it->path().lexically_relative(folder).string();
        if (fs::is_symlink(st)) {
            out[name] = "<link to " + fs::read_symlink(it->path()).string() + ">";
        } else if (fs::is_regular_file(st)) {
            out[name] = readFile(it->path());
        } else {
            out[name] = fs::is_directory(st) ? "<folder>" : "<other>";
        }
    }
    return out;
}

struct Kind {
    const char* name;
    std::function<void(const fs::path&)> make;  // puts it at the path (nothing there)
    const char* words;                          // what the message calls it
};

const Kind kKinds[] = {
    {"FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "a FIFO (named pipe)"},
    {"folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder"},
    {"link loop",
     [](const fs::path& p) {
         fs::create_symlink(p.filename().string() + ".other", p);
         fs::create_symlink(p.filename(), p.string() + ".other");
     },
     "a link loop (its symbolic links lead in a circle)"},
    {"link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, "a link to a device"},
    {"link to a missing file", [](const fs::path& p) { fs::create_symlink("gone.bin", p); },
     "a link to a missing file"},
};

struct TargetEnv : ExportHarness {
    Gp2Fixture fx;
    SeasonDocument doc;

    TargetEnv() {
        fx = makeGp2Fixture(dir / "GP2", 1);
        ctx.gp2Folder = fx.folder();
        fs::create_directories(ctx.appFolder / "GP2Utils");
        writeFile(ctx.appFolder / "GP2Utils" / "lfcheck.exe", "MZ lfcheck");
        writeFile(fx.folder() / "GP2LAP.EXE", "MZ gp2lap");
        writeFile(fx.folder() / "gp2lap.cfg", "[Track Files]\r\nf1ct01 = \"circuits\\f1ct01.dat\"\r\n");
        doc.WorkingCopy = ctx.appFolder / "File" / "lf1442.lda";
        writeFile(doc.WorkingCopy, seasonWorkingCopyText());
    }
};

TEST(ExportTargets, AGP2FileThatIsNoRegularFileIsRefusedByNameAndNothingIsWritten) {
    struct File {
        const char* name;
        std::function<fs::path(const TargetEnv&)> path;
        bool gp2Lap;  // the export is a GP2Lap track set
    };
    const File files[] = {
        {"gp2.exe", [](const TargetEnv& e) { return e.fx.install.exe; }, false},
        {"f1gstate.sav", [](const TargetEnv& e) { return e.fx.install.gameState; }, false},
        {"gp2lap.exe", [](const TargetEnv& e) { return e.fx.folder() / "GP2LAP.EXE"; }, true},
        {"gp2lap.cfg", [](const TargetEnv& e) { return e.fx.folder() / "gp2lap.cfg"; }, true},
    };
    for (const File& f : files) {
        for (const Kind& k : kKinds) {
            SCOPED_TRACE(std::string(k.name) + " at " + f.name);
            TargetEnv e;
            const fs::path target = f.path(e);
            fs::remove(target);
            k.make(target);
            const auto before = entries(e.fx.folder());
            ExportOptions o;
            o.lapTimes = o.gp2Settings = true;  // f1gstate.sav is read
            o.gp2LapTrackSet = f.gp2Lap;

            const ExportResult r = ExportGP2(e.ctx, e.doc, o);

            const std::string expected = "Nothing was exported to GP2:\r\n" + target.string() + " is " + k.words +
                                         ", not a file.";
            EXPECT_EQ(r.status, ExportStatus::CheckFailed);
            EXPECT_EQ(r.message, expected);
            ASSERT_EQ(e.prompter.messages.size(), 1u);
            EXPECT_EQ(e.prompter.messages[0].text, expected);
            EXPECT_TRUE(r.written.empty());
            EXPECT_TRUE(r.warnings.empty());
            EXPECT_EQ(entries(e.fx.folder()), before);
            EXPECT_TRUE(ListRestorePoints(e.ctx).empty());
            EXPECT_FALSE(fs::exists(e.ctx.batFolder() / "Export.bat"));
            EXPECT_TRUE(e.shell.started.empty());
        }
    }
}

TEST(ExportTargets, Gp2FileProblemNamesOnlyWhatIsThereAndIsNoFile) {
    TempDir dir;
    writeFile(dir / "GP2.EXE", "MZ");
    fs::create_symlink("GP2.EXE", dir / "link.exe");
    EXPECT_EQ(gp2FileProblem(dir.path(), "gp2.exe"), "");       // a file, found in any case
    EXPECT_EQ(gp2FileProblem(dir.path(), "link.exe"), "");      // a link to a file
    EXPECT_EQ(gp2FileProblem(dir.path(), "f1gstate.sav"), "");  // nothing there
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const fs::path p = dir / (std::string("x-") + k.name);
        k.make(p);
        EXPECT_EQ(gp2FileProblem(dir.path(), p.filename().string()), p.string() + " is " + k.words + ", not a file.");
    }
}

}  // namespace
}  // namespace lapforge::test
