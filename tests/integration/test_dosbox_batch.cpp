// Runs a real Export.bat under DOSBox (headless) and checks that the checksum
// fixer ran in the right folder on the right file.  The GP2 folder "Grand
// Prix 2" sits beside a look-alike "Grand Prix 2 backup" that the folder
// lists first, so only aliases numbered in listing order, as DOSBox numbers
// them, lead the batch into the right folder.

#include "gp2/gp2_export.h"
#include "gp2/gp2lap_config.h"
#include "season/profile.h"
#include "platform/dos_path.h"
#include "platform/dosbox_shell.h"
#include "season/app_context.h"
#include "season/season_document.h"
#include "support/fakes.h"
#include "support/gp2_fixture.h"
#include "support/look_alike.h"
#include "support/run_process.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

#include <gtest/gtest.h>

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

TEST(DosBoxBatch, TheChecksumFixerRunsInTheGP2FolderOnF1gstateSav) {
    const std::string dosbox = findOnPath("dosbox");
    ASSERT_FALSE(dosbox.empty()) << "DOSBox is installed by make deps";
    const std::string timeout = findOnPath("timeout");
    ASSERT_FALSE(timeout.empty());

    // Plain 8.3 names down to the look-alikes, under /tmp: the DOS paths stay
    // short and free of characters DOSBox does not take.
    BasicTestApp<TempDir> app("APP");
    const fs::path folder = lookAlikeFolders(app.dir.path());
    const fs::path gp2 = folder / "Grand Prix 2";
    const fs::path backup = folder / "Grand Prix 2 backup";
    Gp2Fixture installed = makeGp2Fixture(gp2, 1);
    makeGp2Fixture(backup, 1);
    // A checksum the program cannot repair itself: the batch runs lfcheck.exe on it.
    giveForeignChecksum(installed);
    ASSERT_EQ(dosPathRefusal(gp2), "");

    AppContext& ctx = app.ctx;
    ctx.gp2Folder = gp2;
    fs::create_directories(ctx.appFolder / "Bat");
    fs::create_directories(ctx.appFolder / "File");
    writeFile(ctx.appFolder / "GP2Utils" / "lfcheck.exe", kTailWriter);
    SeasonDocument doc;
    doc.WorkingCopy = ctx.appFolder / "File" / "lf1442.lda";
    writeFile(doc.WorkingCopy, seasonText());

    ExportOptions options;
    options.chkTheTrack = false;
    options.chkTimes = true;
    options.startBatch = false;
    const ExportResult result = ExportGP2(ctx, doc, options);
    ASSERT_EQ(result.status, ExportStatus::Exported) << result.message;
    ASSERT_FALSE(result.batchFile.empty());
    const std::string gp2Dos = dosShortPath(gp2);
    EXPECT_EQ(gp2Dos.substr(gp2Dos.size() - 9), "\\GRANDP~2");
    EXPECT_NE(readFile(result.batchFile).find("\r\ncd " + gp2Dos + "\r\n"), std::string::npos);

    // DOSBox with the host root as C:, the batch called, then "exit".
    TempDir home;
    const ProcessResult run = runProcess(
        timeout, {"-k", "10", "120", dosbox, "-c", "mount c /", "-c", "c:", "-c", "call " + dosShortPath(result.batchFile),
                  "-c", "exit"},
        {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"HOME", home.path().string()}});
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    EXPECT_EQ(readFile(gp2 / "TAIL.TXT"), " f1gstate.sav");
    std::error_code ec;
    EXPECT_FALSE(fs::exists(backup / "TAIL.TXT", ec));
}

// DOSBox with the host root as C:, `batch` called, then "exit".
ProcessResult runUnderDosBox(const fs::path& batch) {
    TempDir home;
    return runProcess(findOnPath("timeout"),
                      {"-k", "10", "120", findOnPath("dosbox"), "-c", "mount c /", "-c", "c:", "-c",
                       "call " + dosShortPath(batch), "-c", "exit"},
                      {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"HOME", home.path().string()}});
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
    options.chkTrackName = options.chkLap = options.chkTrackLength = false;
    options.gp2LapTrackSet = true;
    const ExportResult result = ExportGP2(ctx, doc, options);
    ASSERT_EQ(result.status, ExportStatus::Exported) << result.message;
    const auto values = readGp2LapTrackFiles(readFile(gp2 / "gp2lap.cfg"));
    EXPECT_EQ(values[4], "CIRCUITS\\BRAZIL99.DAT");
    EXPECT_EQ(values[5], "LFTRACKS\\IMOLA.DAT");

    // From the GP2 folder's DOS view, each value names an existing file.
    std::string batch = "@echo off\r\ncd " + dosShortPath(gp2) + "\r\n";
    std::string expected;
    for (int n = 1; n <= 6; ++n) {
        const std::string slot = "SLOT" + std::string(n < 10 ? "0" : "") + std::to_string(n);
        batch += "if exist " + values[static_cast<std::size_t>(n - 1)] + " echo " + slot + ">>FOUND.TXT\r\n";
        expected += slot + "\n";
    }
    const fs::path check = app.dir.path() / "CHECK.BAT";
    writeFile(check, batch);
    const ProcessResult run = runUnderDosBox(check);
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    std::string found = readFile(gp2 / "FOUND.TXT");
    std::erase(found, '\r');
    EXPECT_EQ(found, expected) << batch;
}

}  // namespace
}  // namespace lapforge::test
