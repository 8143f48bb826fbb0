// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a real Export.bat under DOSBox (headless), started by the program's
// DOSBox launcher with only the folders the batch needs mounted, and checks
// that the checksum fixer ran in the right folder on the right file: with
// the DOSBox found on PATH, and with a configured command (a wrapper script
// in a folder with blanks and letters outside ASCII) and a -conf file.  The
// GP2 folder "Grand Prix 2" sits beside a look-alike "Grand Prix 2 backup"
// that the folder lists first, so only aliases numbered in listing order, as
// DOSBox numbers them, lead a path into the right folder.

#include "gp2/batch_runner.h"
#include "gp2/gp2_export_presenter.h"
#include "gp2/gp2lap_config.h"
#include "platform/dos_path.h"
#include "platform/dosbox_shell.h"
#include "platform/ini_file.h"
#include "program/app_context.h"
#include "season/season_document.h"
#include "support/fakes.h"
#include "support/gp2_fixture.h"
#include "support/look_alike.h"
#include "support/run_process.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <system_error>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// A DOS program of a few bytes (a .COM image; DOS runs a file without the
// "MZ" header as one whatever its extension) that writes its command tail
// into TAIL.TXT in the current folder:
//   mov ah,3Ch / xor cx,cx / mov dx,name / int 21h / jc done    create TAIL.TXT
//   mov bx,ax / mov ah,40h / mov cl,[80h] / xor ch,ch
//   mov dx,81h / int 21h                                        write the tail
//   mov ah,3Eh / int 21h                                        close
//   done: mov ax,4C00h / int 21h                                exit
//   name db "TAIL.TXT",0
const std::string kTailWriter = std::string(
    "\xB4\x3C\x31\xC9\xBA\x23\x01\xCD\x21\x72\x13\x89\xC3\xB4\x40\x8A\x0E\x80\x00\x30\xED"
    "\xBA\x81\x00\xCD\x21\xB4\x3E\xCD\x21\xB8\x00\x4C\xCD\x21"
    "TAIL.TXT\0",
    44);

// A season whose slots name no track file: the export writes only the names,
// laps and lengths, the lap times and the checksum block.
std::string seasonText() {
    std::string s = "#LF14\r\n";
    for (int n = 1; n <= 16; ++n) {
        s += "[Track " + std::to_string(n) + "]\r\nTPath=\r\nName=Track " + std::to_string(n) +
             "\r\nCountry=Land\r\nAdjective=Landish\r\nLaps=20\r\nLength=5000\r\nWare=1000\r\n"
             "QTime=1:20.000\r\nQDriver=Q\r\nQTeam=T\r\nQDate=1996-01-01\r\nRTime=1:21.000\r\nRDriver=R\r\n"
             "RTeam=T\r\nRDate=1996-01-02\r\n";
    }
    s += "[Misc]\r\nPoint=1006040302010000000000000000000000000000000000000000\r\nQuick=5\r\n0as1=0\r\n"
         "Year=1996\r\nSaveLap=0\r\nAids=11111110111111011111101001110100001\r\nCWeight=1313\r\nExePath=\r\nExe=\r\n"
         "[Player]\r\nQPower=790\r\nRPower=780\r\nGrip=198\r\nWeight=1313\r\nNoSpeed=0\r\nSpeed=50\r\nUseTeam=0\r\n";
    return s;
}

// Starts `batch` through the launcher with `settings`, DOSBox headless and
// waited for, with "exit" after the batch so that the run ends.
struct LauncherRun {
    bool started = false;
    ProcessResult result;
    std::string program;
    std::vector<std::string> args;
    std::string notices;
};

LauncherRun runThroughLauncher(const fs::path& batch, const DosBoxSettings& settings) {
    LauncherRun run;
    TempDir home;
    std::ostringstream notices;
    DosBoxShell shell(notices, settings);
    shell.setStarter([&](const std::string& program, const std::vector<std::string>& args) {
        run.program = program;
        run.args = args;
        std::vector<std::string> words = {"-k", "10", "120", program};
        words.insert(words.end(), args.begin(), args.end());
        words.insert(words.end(), {"-c", "exit"});
        run.result =
            runProcess(findOnPath("timeout"), words,
                       {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"HOME", home.path().string()}});
        return run.result.status == 0;
    });
    run.started = shell.runBatch(batch);
    run.notices = notices.str();
    return run;
}

// Whether any argument mounts the root of the disk.
bool mountsTheRoot(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a.rfind("mount ", 0) == 0 && (a.substr(a.size() - 2) == " /" || a.substr(a.size() - 4) == " \"/\"");
    });
}

// The GP2 folder beside its look-alike, with a checksum only lfcheck.exe
// repairs, and an Export.bat that runs the stand-in lfcheck.exe on it.
struct ExportedBatch {
    BasicTestApp<TempDir> app{"APP"};
    fs::path gp2, backup, batch;
};

void exportWithForeignChecksum(ExportedBatch& e) {
    const fs::path folder = lookAlikeFolders(e.app.dir.path());
    e.gp2 = folder / "Grand Prix 2";
    e.backup = folder / "Grand Prix 2 backup";
    Gp2Fixture installed = makeGp2Fixture(e.gp2, 1);
    makeGp2Fixture(e.backup, 1);
    // A checksum the program cannot repair itself: the batch runs lfcheck.exe on it.
    giveForeignChecksum(installed);

    AppContext& ctx = e.app.ctx;
    ctx.gp2Folder = e.gp2;
    fs::create_directories(ctx.appFolder / "Bat");
    fs::create_directories(ctx.appFolder / "File");
    writeFile(ctx.appFolder / "GP2Utils" / "lfcheck.exe", kTailWriter);
    SeasonDocument doc;
    doc.WorkingCopy = ctx.appFolder / "File" / "lf1442.lda";
    writeFile(doc.WorkingCopy, seasonText());

    ExportOptions options;
    options.trackFiles = false;
    options.lapTimes = true;
    options.startBatch = false;
    const ExportResult result = ExportGP2(ctx, doc, options);
    ASSERT_EQ(result.status, ExportStatus::Exported) << result.message;
    ASSERT_FALSE(result.batchFile.empty());
    e.batch = result.batchFile;
    // The GP2 folder is drive C: of its own.
    EXPECT_EQ(readFile(e.batch),
              "@echo off\r\ncd C:\\\r\nC:\r\nlfcheck f1gstate.sav\r\ncls\r\n" + std::string(kCloseWindowNow) + "\r\n");
    EXPECT_EQ(readDriveList(e.batch), (std::vector<fs::path>{e.gp2, ctx.appFolder / "Bat"}));
}

TEST(DosBoxBatch, TheChecksumFixerRunsInTheGP2FolderOnF1gstateSav) {
    ASSERT_FALSE(findOnPath("dosbox").empty()) << "DOSBox is installed by make deps";
    ASSERT_FALSE(findOnPath("timeout").empty());
    ExportedBatch e;
    ASSERT_NO_FATAL_FAILURE(exportWithForeignChecksum(e));

    // No command set: the launcher finds DOSBox itself.
    const LauncherRun run = runThroughLauncher(e.batch, DosBoxSettings{"", "", "the DOSBox setting"});
    ASSERT_TRUE(run.started) << run.notices << run.result.out << run.result.err;
    EXPECT_EQ(run.program, findOnPath("dosbox"));
    EXPECT_EQ(run.args, (std::vector<std::string>{"-c", "mount C \"" + e.gp2.string() + "\"", "-c",
                                                  "mount D \"" + (e.app.ctx.appFolder / "Bat").string() + "\"", "-c",
                                                  "D:", "-c", "call D:\\EXPORT.BAT"}));
    EXPECT_FALSE(mountsTheRoot(run.args));

    EXPECT_EQ(readFile(e.gp2 / "TAIL.TXT"), " f1gstate.sav");
    std::error_code ec;
    EXPECT_FALSE(fs::exists(e.backup / "TAIL.TXT", ec));
}

TEST(DosBoxBatch, AConfiguredCommandAndConfigurationFileRunTheBatchAsWell) {
    const std::string dosbox = findOnPath("dosbox");
    ASSERT_FALSE(dosbox.empty()) << "DOSBox is installed by make deps";
    ASSERT_FALSE(findOnPath("timeout").empty());
    ExportedBatch e;
    ASSERT_NO_FATAL_FAILURE(exportWithForeignChecksum(e));

    // A wrapper that insists on its own first argument and then is DOSBox,
    // and a configuration file whose [autoexec] leaves a mark in a folder of
    // its own before the launcher's commands run.
    const fs::path tools = e.app.dir.path() / "DOSBox für GP2";
    const fs::path wrapper = tools / "run dosbox";
    writeFile(wrapper, "#!/bin/sh\n[ \"$1\" = --from-lapforge ] || exit 3\nshift\nexec '" + dosbox + "' \"$@\"\n");
    fs::permissions(wrapper, fs::perms::owner_exec, fs::perm_options::add);
    const fs::path marks = e.app.dir.path() / "MARKS";
    fs::create_directories(marks);
    const fs::path conf = tools / "gp2 dosbox.conf";
    writeFile(conf, "[autoexec]\nmount y \"" + marks.string() + "\"\ny:\necho read>CONF.TXT\n");

    const LauncherRun run = runThroughLauncher(
        e.batch, DosBoxSettings{"'" + wrapper.string() + "' --from-lapforge", conf.string(), "the DOSBox setting"});
    ASSERT_TRUE(run.started) << run.notices << run.result.out << run.result.err;
    EXPECT_EQ(run.program, wrapper.string());
    EXPECT_EQ(run.args, (std::vector<std::string>{"--from-lapforge", "-conf", conf.string(), "-c",
                                                  "mount C \"" + e.gp2.string() + "\"", "-c",
                                                  "mount D \"" + (e.app.ctx.appFolder / "Bat").string() + "\"", "-c",
                                                  "D:", "-c", "call D:\\EXPORT.BAT"}));

    std::string mark = readFile(marks / "CONF.TXT");
    std::erase(mark, '\r');
    EXPECT_EQ(mark, "read\n");
    EXPECT_EQ(readFile(e.gp2 / "TAIL.TXT"), " f1gstate.sav");
    std::error_code ec;
    EXPECT_FALSE(fs::exists(e.backup / "TAIL.TXT", ec));
}

TEST(DosBoxBatch, TheFixerRunsOnATrackInAFolderWhoseNameDOSCouldNotEnter) {
    ASSERT_FALSE(findOnPath("dosbox").empty()) << "DOSBox is installed by make deps";
    ASSERT_FALSE(findOnPath("timeout").empty());
    // Blanks, brackets and letters outside ASCII: the folder is a drive of
    // its own, and its name reaches DOS nowhere.
    BasicTestApp<TempDir> app("APP");
    AppContext& ctx = app.ctx;
    ctx.gp2Folder = app.dir.path() / "GP2";
    makeGp2Fixture(ctx.gp2Folder, 1);
    const fs::path tracks = app.dir.path() / "Pistes für GP2 [2001]";
    writeFile(tracks / "monza 99.dat", "track");
    writeFile(tracks / "lfcheck.exe", kTailWriter);
    const fs::path batch = WriteBatch(ctx, "Setup.bat",
                                      ChecksumBlock(ctx, tracks / "monza 99.dat", false, kCloseWindowNow));
    EXPECT_EQ(readFile(batch),
              "@echo off\r\ncd E:\\\r\nE:\r\nlfcheck MONZA9~1.DAT\r\ncls\r\n" + std::string(kCloseWindowNow) + "\r\n");

    const LauncherRun run = runThroughLauncher(batch, DosBoxSettings{findOnPath("dosbox"), "", "--dosbox"});
    ASSERT_TRUE(run.started) << run.notices << run.result.out << run.result.err;
    EXPECT_EQ(run.args[5], "mount E \"" + tracks.string() + "\"");
    EXPECT_EQ(readFile(tracks / "TAIL.TXT"), " MONZA9~1.DAT");
}

TEST(DosBoxBatch, EveryTrackOfAGp2LapTrackSetIsFoundFromTheGP2Folder) {
    ASSERT_FALSE(findOnPath("dosbox").empty()) << "DOSBox is installed by make deps";
    ASSERT_FALSE(findOnPath("timeout").empty());

    BasicTestApp<TempDir> app("APP");
    const fs::path folder = lookAlikeFolders(app.dir.path());
    const fs::path gp2 = folder / "Grand Prix 2";
    makeGp2Fixture(gp2, 1);
    makeGp2Fixture(folder / "Grand Prix 2 backup", 1);
    writeFile(gp2 / "gp2lap.exe", "MZ gp2lap stand-in");
    writeFile(gp2 / "gp2lap.cfg", "[Track Files]\r\nf1ct01 = \"circuits\\f1ct01.dat\"\r\n");

    AppContext& ctx = app.ctx;
    ctx.gp2Folder = gp2;
    fs::create_directories(ctx.appFolder / "Bat");
    fs::create_directories(ctx.appFolder / "File");
    SeasonDocument doc;
    doc.WorkingCopy = ctx.appFolder / "File" / "lf1442.lda";
    writeFile(doc.WorkingCopy, seasonText());
    // Tracks outside the GP2 folder, one inside under an 8.3 path, one inside under a long name.
    const char* const names[] = {"Interlagos", "Autodromo Hermanos Rodriguez", "Monza", "Spa", "Monza", "Imola"};
    for (int n = 1; n <= 6; ++n) {
        fs::path track = app.dir.path() / "My Tracks" / ("track number " + std::to_string(n) + ".dat");
        if (n == 5) track = gp2 / "Circuits" / "brazil99.dat";
        if (n == 6) track = gp2 / "Custom tracks" / "imola 2001.dat";
        writeFile(track, "track " + std::to_string(n));
        const std::string section = "Track " + std::to_string(n);
        writeProfileString(section, "TPath", track.string(), doc.WorkingCopy);
        writeProfileString(section, "Name", names[n - 1], doc.WorkingCopy);
    }

    ExportOptions options;
    options.trackNames = options.lapData = options.trackLength = false;
    options.gp2LapTrackSet = true;
    const ExportResult result = ExportGP2(ctx, doc, options);
    ASSERT_EQ(result.status, ExportStatus::Exported) << result.message;
    const auto values = readGp2LapTrackFiles(readFile(gp2 / "gp2lap.cfg"));
    EXPECT_EQ(values[4], "CIRCUITS\\BRAZIL99.DAT");
    EXPECT_EQ(values[5], "LFTRACKS\\IMOLA.DAT");

    // From the GP2 folder's DOS view, each value names an existing file.  The
    // check's lines are put onto drives as a batch of the program's is.
    std::vector<std::string> lines = {"@echo off", "cd " + dosShortPath(gp2), "C:"};
    std::string expected;
    for (int n = 1; n <= 6; ++n) {
        const std::string slot = "SLOT" + std::string(n < 10 ? "0" : "") + std::to_string(n);
        lines.push_back("if exist " + values[static_cast<std::size_t>(n - 1)] + " echo " + slot + ">>FOUND.TXT");
        expected += slot + "\n";
    }
    const fs::path check = app.dir.path() / "CHECK.BAT";
    DosDrives drives;
    drives.mount(gp2);
    drives.mount(app.dir.path());
    std::string batch;
    for (const std::string& line : linesOnDrives(lines, drives)) batch += line + "\r\n";
    ASSERT_EQ(batch.rfind("@echo off\r\ncd C:\\\r\nC:\r\nif exist ", 0), 0u) << batch;
    writeFile(check, batch);
    writeDriveList(check, drives.folders());
    const LauncherRun run = runThroughLauncher(check, DosBoxSettings{findOnPath("dosbox"), "", "--dosbox"});
    ASSERT_TRUE(run.started) << run.notices << run.result.out << run.result.err;

    std::string found = readFile(gp2 / "FOUND.TXT");
    std::erase(found, '\r');
    EXPECT_EQ(found, expected) << batch;
}

}  // namespace
}  // namespace lapforge::test
