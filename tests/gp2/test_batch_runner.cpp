// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/batch_runner.h"

#include "gp2export_harness.h"
#include "platform/dos_path.h"
#include "platform/dosbox_shell.h"
#include "platform/error.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

TEST(BatchRunner, WritesCrLfLinesReplacingTheOldFileAndStartsItOnce) {
    ExportHarness h;
    writeFile(h.ctx.batFolder() / "Setup.bat", "old line\r\nsecond old line\r\n");

    EXPECT_TRUE(RunBatch(h.ctx, "Setup.bat", {"@echo off", "cls", "echo You can close this window now."}));

    const std::string expected = "@echo off\r\ncls\r\necho You can close this window now.\r\n";
    EXPECT_EQ(readFile(h.ctx.batFolder() / "Setup.bat"), expected);
    ASSERT_EQ(h.shell.started.size(), 1u);
    EXPECT_EQ(h.shell.started[0].kind, "batch");
    EXPECT_EQ(h.shell.started[0].target, (h.ctx.batFolder() / "Setup.bat").string());
    EXPECT_EQ(h.shell.started[0].contents, expected);
}

TEST(BatchRunner, MakesAMissingBatFolderAndWritesWithoutStarting) {
    ExportHarness h;
    fs::remove_all(h.ctx.batFolder());

    fs::path file = WriteBatch(h.ctx, "gp2info.bat", {"cls"});

    EXPECT_EQ(file, h.ctx.batFolder() / "gp2info.bat");
    EXPECT_EQ(readFile(file), "cls\r\n");
    EXPECT_TRUE(h.shell.started.empty());
}

TEST(BatchRunner, RefusesALineWithABatchMetacharacterAndKeepsTheOldFile) {
    for (std::string bad : {"&", "|", "<", ">", "^", "%", "\""}) {
        ExportHarness h;
        writeFile(h.ctx.batFolder() / "Export.bat", "kept\r\n");
        try {
            RunBatch(h.ctx, "Export.bat", {"@echo off", "lfcheck a" + bad + "b.dat"});
            ADD_FAILURE() << "no error for " << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 5);
            EXPECT_EQ(e.description(), "The line \"lfcheck a" + bad +
                                           "b.dat\" cannot be written into a batch file: "
                                           "DOS reads the character " +
                                           bad + " in it as a command symbol.");
        }
        EXPECT_EQ(readFile(h.ctx.batFolder() / "Export.bat"), "kept\r\n");
        EXPECT_TRUE(h.shell.started.empty());
    }
}

struct ChecksumCase {
    bool deleteLfcheck;
    const char* closingEcho;
    const char* fileArgument;
    const char* expectedName;  // the argument of lfcheck
};

TEST(BatchRunner, ChecksumBlockUsesTheDosFolderItsDriveAndTheFileName) {
    const ChecksumCase cases[] = {
        {false, kCloseWindowNow, "", "MYTRAC~1.DAT"},
        {true, kNowCloseWindow, "", "MYTRAC~1.DAT"},
        {false, kCloseWindowNow, "f1gstate.sav", "f1gstate.sav"},
    };
    for (const auto& c : cases) {
        ExportHarness h;
        fs::path folder = h.dir / "Season One";
        fs::create_directories(folder);
        writeFile(folder / "My Track.dat", "x");
        std::string dosFolder = dosShortPath(folder);
        ASSERT_EQ(dosFolder.substr(0, 3), "C:\\");
        ASSERT_EQ(dosFolder.substr(dosFolder.size() - 9), "\\SEASON~1");

        auto lines = ChecksumBlock(h.ctx, folder / "My Track.dat", c.deleteLfcheck, c.closingEcho, c.fileArgument);

        std::vector<std::string> expected = {"@echo off", "cd " + dosFolder,
                                             "C:", std::string("lfcheck ") + c.expectedName};
        if (c.deleteLfcheck) expected.push_back("del lfcheck.exe");
        expected.push_back("cls");
        expected.push_back(c.closingEcho);
        EXPECT_EQ(lines, expected);
    }
}

TEST(BatchRunner, AFolderDOSBoxCannotEnterOnItsDriveGivesNoChecksumBlock) {
    ExportHarness h;
    h.ctx.gp2Folder = h.dir / "Grand Prix 2";
    // Below the GP2 folder the folder's name is on the DOS path of drive C:.
    const fs::path folder = h.ctx.gp2Folder / "GP2[19 test";
    fs::create_directories(folder);
    writeFile(folder / "t.dat", "x");
    try {
        ChecksumBlock(h.ctx, folder / "t.dat", false, kCloseWindowNow);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.description(), dosPathRefusal(folder, h.ctx.gp2Folder));
        EXPECT_NE(e.description().find("Please rename \"GP2[19 test\""), std::string::npos) << e.description();
    }
    // Elsewhere the folder is a drive of its own, and its name is on no DOS
    // path: the same name, and letters outside ASCII, are taken.
    for (const char* name : {"GP2[19 test", "Pistes für GP2"}) {
        const fs::path own = h.dir / name;
        writeFile(own / "t.dat", "x");
        const auto lines = ChecksumBlock(h.ctx, own / "t.dat", false, kCloseWindowNow);
        EXPECT_EQ(crlfLines(lines).rfind("@echo off\r\ncd C:\\", 0), 0u) << name;
        const fs::path batch = WriteBatch(h.ctx, "Setup.bat", lines);
        EXPECT_EQ(readFile(batch),
                  "@echo off\r\ncd E:\\\r\nE:\r\nlfcheck T.DAT\r\ncls\r\n" + std::string(kCloseWindowNow) + "\r\n")
            << name;
        EXPECT_EQ(readDriveList(batch)->back(), own) << name;
    }
}

TEST(BatchRunner, PathsWithAMetacharacterOrWithoutShortFormAreRefused) {
    ExportHarness h;
    fs::path folder = h.dir / "R&D";
    fs::create_directories(folder);
    writeFile(folder / "t.dat", "x");
    try {
        ChecksumBlock(h.ctx, folder / "t.dat", false, kCloseWindowNow);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.description(), "The path " + (folder / "t.dat").string() +
                                       " cannot be written into a batch file: DOS reads the character & in it as "
                                       "a command symbol. Please rename the file or folder.");
    }
    try {
        BatchPath(h.ctx, h.dir / "missing.dat");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 53);
    }
}

struct LfcheckCase {
    const char* inFolder;  // name of an lfcheck already in the target folder, "" for none
    const char* inUtils;   // path below the app folder of the shipped copy, "" for none
    bool copied;
};

TEST(BatchRunner, CopyLfcheckIntoCopiesOnlyWhenTheFolderHasNone) {
    const LfcheckCase cases[] = {
        {"LFCHECK.EXE", "GP2Utils/lfcheck.exe", false},
        {"", "gp2utils/LFCheck.EXE", true},
        {"", "GP2Utils/lfcheck.exe", true},
    };
    for (const auto& c : cases) {
        ExportHarness h;
        fs::path target = h.dir / "Tracks";
        fs::create_directories(target);
        if (*c.inFolder) writeFile(target / c.inFolder, "own copy");
        fs::path shipped = h.ctx.appFolder / c.inUtils;
        fs::create_directories(shipped.parent_path());
        writeFile(shipped, std::string("MZ\0\x01utility", 11));

        EXPECT_EQ(CopyLfcheckInto(h.ctx, target), c.copied) << c.inUtils;
        if (c.copied) {
            EXPECT_EQ(readFile(target / "lfcheck.exe"), std::string("MZ\0\x01utility", 11));
        } else {
            EXPECT_EQ(readFile(target / c.inFolder), "own copy");
            EXPECT_FALSE(fs::exists(target / "lfcheck.exe"));
        }
    }
}

TEST(BatchRunner, CopyLfcheckIntoFailsWhenTheUtilityIsNowhere) {
    ExportHarness h;
    fs::path target = h.dir / "Tracks";
    fs::create_directories(target);
    try {
        CopyLfcheckInto(h.ctx, target);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_EQ(e.description(), "File not found: lfcheck.exe is not in " + (h.ctx.appFolder / "GP2Utils").string());
    }
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_EQ(FindUtility(h.ctx, "lfcheck.exe"), fs::path());
}

}  // namespace
}  // namespace lapforge::test

namespace lapforge::test {
namespace {

// One batch: the files whose checksums it repairs (paths below the test's
// folder), the lines it holds once written, and the folders DOSBox mounts
// for it, C: first.
struct MountCase {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> written;
    std::vector<std::string> mounted;  // below the test's folder; "App/Bat" is the batch's own
};

TEST(BatchRunner, EachFolderTheBatchReachesIsMountedAsADriveOfItsOwnAndItsLinesUseThoseDrives) {
    const std::vector<MountCase> cases = {
        {"the game state in the GP2 folder",
         {"Grand Prix 2/f1gstate.sav"},
         {"@echo off", "cd C:\\", "C:", "lfcheck F1GSTATE.SAV", "cls", kCloseWindowNow},
         {"Grand Prix 2", "App/Bat"}},
        {"a track below the GP2 folder keeps drive C:",
         {"Grand Prix 2/Custom tracks/imola 2001.dat"},
         {"@echo off", "cd C:\\CUSTOM~1", "C:", "lfcheck IMOLA2~1.DAT", "cls", kCloseWindowNow},
         {"Grand Prix 2", "App/Bat"}},
        {"two tracks in one folder with blanks share its drive",
         {"My Tracks/monza 99.dat", "My Tracks/spa.dat"},
         {"@echo off", "cd E:\\", "E:", "lfcheck MONZA9~1.DAT", "cls", kCloseWindowNow, "@echo off", "cd E:\\",
          "E:", "lfcheck SPA.DAT", "cls", kCloseWindowNow},
         {"Grand Prix 2", "App/Bat", "My Tracks"}},
        {"a folder with letters outside ASCII and a second folder",
         {"Pistes für GP2/Interlagos/brazil.dat", "My Tracks/spa.dat"},
         {"@echo off", "cd E:\\", "E:", "lfcheck BRAZIL.DAT", "cls", kCloseWindowNow, "@echo off", "cd F:\\",
          "F:", "lfcheck SPA.DAT", "cls", kCloseWindowNow},
         {"Grand Prix 2", "App/Bat", "Pistes für GP2/Interlagos", "My Tracks"}},
    };
    for (const MountCase& c : cases) {
        ExportHarness h;
        const fs::path base = h.dir.path();
        h.ctx.gp2Folder = base / "Grand Prix 2";
        fs::create_directories(h.ctx.gp2Folder);
        for (const std::string& file : c.files) writeFile(base / file, "track");
        std::vector<std::string> lines;
        for (const std::string& file : c.files) {
            const auto block = ChecksumBlock(h.ctx, base / file, false, kCloseWindowNow);
            lines.insert(lines.end(), block.begin(), block.end());
        }

        const fs::path batch = WriteBatch(h.ctx, "Export.bat", lines);

        EXPECT_EQ(readFile(batch), crlfLines(c.written)) << c.name;
        std::vector<fs::path> folders;
        std::vector<std::string> expectedArgs;
        for (std::size_t i = 0; i < c.mounted.size(); ++i) {
            folders.push_back(base / c.mounted[i]);
            expectedArgs.insert(expectedArgs.end(), {"-c", "mount " + std::string(1, static_cast<char>('C' + i)) +
                                                               " \"" + (base / c.mounted[i]).string() + "\""});
        }
        EXPECT_EQ(readDriveList(batch), folders) << c.name;
        expectedArgs.insert(expectedArgs.end(), {"-c", "D:", "-c", "call D:\\EXPORT.BAT"});

        // A stand-in for DOSBox that is never run: the starter records the call.
        const fs::path dosbox = base / "dosbox";
        writeFile(dosbox, "");
        fs::permissions(dosbox, fs::perms::owner_exec, fs::perm_options::add);
        std::ostringstream notices;
        DosBoxShell shell(notices, {dosbox.string(), "", "--dosbox"},
                          {[](const std::string&) { return std::string(); },
                           [](const std::string&, const std::string&) { return false; }});
        std::string program;
        std::vector<std::string> args;
        shell.setStarter([&](const std::string& p, const std::vector<std::string>& a) {
            program = p;
            args = a;
            return true;
        });
        EXPECT_TRUE(shell.runBatch(batch)) << notices.str();
        EXPECT_EQ(program, dosbox.string());
        EXPECT_EQ(args, expectedArgs) << c.name;
    }
}

TEST(BatchRunner, ABatchThatReachesMoreFoldersThanThereAreDriveLettersIsRefused) {
    ExportHarness h;
    const fs::path base = h.dir.path();
    h.ctx.gp2Folder = base / "GP2";
    fs::create_directories(h.ctx.gp2Folder);
    std::vector<std::string> lines;
    // C: is GP2, D: the Bat folder: 21 more folders fit, the 22nd does not.
    for (int n = 1; n <= 22; ++n) {
        const fs::path track = base / ("T" + std::to_string(n)) / "t.dat";
        writeFile(track, "track");
        lines.push_back("lfcheck " + BatchPath(h.ctx, track));
    }
    writeFile(h.ctx.batFolder() / "Export.bat", "kept\r\n");
    try {
        WriteBatch(h.ctx, "Export.bat", lines);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.description(), "DOSBox has no drive letter left for " + (base / "T22").string() +
                                       ": this run already mounts 23 folders as the drives C: to Y:, one for each "
                                       "folder it reaches. Please put the files it needs into fewer folders.");
    }
    lines.pop_back();
    const fs::path batch = WriteBatch(h.ctx, "Export.bat", lines);
    EXPECT_EQ(readDriveList(batch)->size(), 23u);
    EXPECT_EQ(readFile(batch).substr(0, 21), "lfcheck E:\\T.DAT\r\nlfc");
    EXPECT_NE(readFile(batch).find("lfcheck Y:\\T.DAT\r\n"), std::string::npos);
}

}  // namespace
}  // namespace lapforge::test
