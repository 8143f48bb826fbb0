#include "gp2/batch_runner.h"

#include "gp2export_harness.h"
#include "platform/dos_path.h"
#include "platform/error.h"

#include <gtest/gtest.h>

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
            EXPECT_EQ(e.description(), "The line \"lfcheck a" + bad + "b.dat\" cannot be written into a batch file: "
                                       "DOS reads the character " + bad + " in it as a command symbol.");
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

        std::vector<std::string> expected = {"@echo off", "cd " + dosFolder, "C:",
                                             std::string("lfcheck ") + c.expectedName};
        if (c.deleteLfcheck) expected.push_back("del lfcheck.exe");
        expected.push_back("cls");
        expected.push_back(c.closingEcho);
        EXPECT_EQ(lines, expected);
    }
}

TEST(BatchRunner, AFolderDOSBoxCannotEnterGivesNoChecksumBlock) {
    ExportHarness h;
    const fs::path folder = h.dir / "GP2[19 test";
    fs::create_directories(folder);
    writeFile(folder / "t.dat", "x");
    try {
        ChecksumBlock(h.ctx, folder / "t.dat", false, kCloseWindowNow);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.description(), dosPathRefusal(folder));
        EXPECT_NE(e.description().find("Please rename \"GP2[19 test\""), std::string::npos) << e.description();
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
        EXPECT_EQ(e.description(),
                  "File not found: lfcheck.exe is not in " + (h.ctx.appFolder / "GP2Utils").string());
    }
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_EQ(FindUtility(h.ctx, "lfcheck.exe"), fs::path());
}

}  // namespace
}  // namespace lapforge::test
