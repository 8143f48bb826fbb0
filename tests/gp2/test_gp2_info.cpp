// SPDX-License-Identifier: GPL-3.0-or-later
// The data map: every area of gp2.exe and f1gstate.sav is written at its own
// offset for each release, and nothing else in the file changes.
#include "gp2/gp2_areas.h"
#include "gp2/gp2_info.h"
#include "gp2/text_block.h"
#include "platform/error.h"
#include "support/gp2_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>

namespace lapforge {
namespace {

using test::Gp2Fixture;
using test::makeGp2Fixture;
using test::readFile;
using test::TempDir;

struct ReleaseOffsets {
    int release;
    std::int32_t oneAsNull, laps, length, point, level, text;
};

// The per-release offsets as GP2's releases place them.
constexpr std::array<ReleaseOffsets, 7> kReleases{{
    {1, 0x1DC867, 0x1DC868, 0x1DD02D, 0x1DD10D, 0x566248, 0x56B50C},
    {2, 0x1DC867, 0x1DC868, 0x1DD02D, 0x1DD10D, 0x566248, 0x56B50D},
    {3, 0x1DC897, 0x1DC898, 0x1DD05D, 0x1DD13D, 0x5662C5, 0x56BE32},
    {4, 0x1DC89B, 0x1DC89C, 0x1DD061, 0x1DD141, 0x5663BF, 0x56C2E7},
    {5, 0x1DC8BB, 0x1DC8BC, 0x1DD081, 0x1DD161, 0x56894E, 0x56C829},
    {6, 0x1DC897, 0x1DC898, 0x1DD05D, 0x1DD13D, 0x56648A, 0x56C59B},
    {7, 0x1DC8D7, 0x1DC8D8, 0x1DD09D, 0x1DD17D, 0x56633E, 0x56C4DA},
}};

class PerRelease : public ::testing::TestWithParam<ReleaseOffsets> {};

TEST_P(PerRelease, GP2InfoGivesTheReleasesOffsets) {
    const ReleaseOffsets& r = GetParam();
    GP2Info info;
    EXPECT_EQ(info.OneAsNull(r.release), r.oneAsNull);
    EXPECT_EQ(info.Laps(r.release), r.laps);
    EXPECT_EQ(info.Length(r.release), r.length);
    EXPECT_EQ(info.Point(r.release), r.point);
    EXPECT_EQ(info.Level(r.release), r.level);
    EXPECT_EQ(info.Text(r.release), r.text);
}

void put(std::string& file, std::size_t offset, const std::string& bytes) { file.replace(offset, bytes.size(), bytes); }

TEST_P(PerRelease, EveryAreaIsWrittenAtItsOffsetAndNothingElse) {
    const ReleaseOffsets& r = GetParam();
    TempDir dir;
    Gp2Fixture fx = makeGp2Fixture(dir.path(), r.release);

    std::string expected = fx.exeBytes;
    {
        Gp2File exe(fx.install.exe, Gp2File::Mode::ReadWrite);
        for (int n = 1; n <= 16; ++n) {
            ASSERT_TRUE(patchLaps(exe, r.release, n, std::to_string(20 + n)));
            ASSERT_TRUE(patchLength(exe, r.release, n, "5000"));
            ASSERT_TRUE(patchWare(exe, n, "40000"));
            put(expected, static_cast<std::size_t>(r.laps + n - 1), std::string(1, static_cast<char>(20 + n)));
            put(expected, static_cast<std::size_t>(r.length + 7 * (n - 1)), "\x1B\x40");  // 16411
            put(expected, static_cast<std::size_t>(0x138A48 + 2 * (n - 1)), "\x40\x9C");  // 40000
        }
        ASSERT_TRUE(patchPoints(exe, r.release, "100604030201" + std::string(38, '0') + "09"));
        put(expected, static_cast<std::size_t>(r.point),
            std::string("\x0A\x06\x04\x03\x02\x01", 6) + std::string(19, '\0') + "\x09");
        ASSERT_TRUE(patchYear(exe, r.release, "98"));
        put(expected, static_cast<std::size_t>(r.level), "98  ");
        ASSERT_TRUE(patchOneAsNull(exe, r.release, "1"));
        put(expected, static_cast<std::size_t>(r.oneAsNull), "\xFF");

        TextBlock installed = readInstalledTextBlock(exe, r.release);
        installed.names[2] = "Xmola";
        installed.adjectives[15] = "Aussie    ";
        std::string block = buildTextBlock(installed.names, installed.countries, installed.adjectives);
        patchTextBlock(exe, r.release, block);
        put(expected, static_cast<std::size_t>(r.text), block);

        ASSERT_TRUE(patchSaveLap(exe, "1"));
        put(expected, 0xFB599, "\x64\x90");
        put(expected, 0x1076AA, "\x90\x90");
        ASSERT_TRUE(patchAids(exe, "10000001000000000000000000000000000"));
        put(expected, 0x12AF14, std::string("\x01\x01\x00\x00\x00", 5));
        ASSERT_TRUE(patchCWeight(exe, "1500"));
        put(expected, 0x1390CC, "\xDC\x05");
        ASSERT_TRUE(patchQPower(exe, "800"));
        put(expected, 0xA5A9F, std::string("\x20\x03", 2));
        ASSERT_TRUE(patchRPower(exe, "700"));
        put(expected, 0xA5A98, "\xBC\x02");
        ASSERT_TRUE(patchGrip(exe, "250"));
        put(expected, 0x1390E0, std::string("\xFA\x00", 2));
        ASSERT_TRUE(patchWeight(exe, "1400"));
        put(expected, 0x1390C8, "\x78\x05");
        ASSERT_TRUE(patchNoSpeed(exe, "1"));
        put(expected, 0x91B73, "\xEB");
        ASSERT_TRUE(patchPitSpeed(exe, "60"));
        put(expected, 0x138844, std::string("\x78\x4D\x00\x00", 4));  // 19832
        ASSERT_TRUE(patchUseTeam(exe, "1"));
        put(expected, 0xA5A8B, std::string(1, '\0'));
    }
    std::string now = test::readAllBytes(fx.install.exe);
    ASSERT_EQ(now.size(), fx.exeBytes.size());
    EXPECT_TRUE(now == expected) << test::describeDifferences(expected, now);
}

TEST_P(PerRelease, ReadsTheInstalledValuesBack) {
    const ReleaseOffsets& r = GetParam();
    TempDir dir;
    Gp2Fixture fx = makeGp2Fixture(dir.path(), r.release);
    Gp2File exe(fx.install.exe, Gp2File::Mode::Read);
    EXPECT_EQ(readLaps(exe, r.release, 1), "71");
    EXPECT_EQ(readLaps(exe, r.release, 16), "81");
    EXPECT_EQ(readLength(exe, r.release, 1), "4325");
    EXPECT_EQ(readLength(exe, r.release, 16), "3780");
    // Places 25 and 26 hold 101, which reads "00".
    EXPECT_EQ(readPoints(exe, r.release), "100604030201" + std::string(40, '0'));
    EXPECT_EQ(readYear(exe, r.release), "1994");
    EXPECT_EQ(readOneAsNull(exe, r.release), "0");
    TextBlock block = readInstalledTextBlock(exe, r.release);
    EXPECT_EQ(block.names[0], "Interlagos");
    EXPECT_EQ(block.countries[15], "Australia");
    EXPECT_EQ(block.adjectives[7], "British ");
}

INSTANTIATE_TEST_SUITE_P(AllReleases, PerRelease, ::testing::ValuesIn(kReleases),
                         [](const auto& info) { return "Release" + std::to_string(info.param.release); });

TEST(GP2Info, SameAreasInEveryRelease) {
    GP2Info info;
    EXPECT_EQ(info.NoPitSpeed(), 596851);
    EXPECT_EQ(info.UseTeam(), 678539);
    EXPECT_EQ(info.PRPower(), 678552);
    EXPECT_EQ(info.PQPower(), 678559);
    EXPECT_EQ(info.SaveLapTime(), 1029529);
    EXPECT_EQ(info.SaveLapTime2(), 1078954);
    EXPECT_EQ(info.Help(), 1224468);
    EXPECT_EQ(info.PitSpeed(), 1280068);
    EXPECT_EQ(info.Ware(), 1280584);
    EXPECT_EQ(info.PWeight(), 1282248);
    EXPECT_EQ(info.CWeight(), 1282252);
    EXPECT_EQ(info.PGrip(), 1282272);
}

TEST(GP2Info, ReleaseOutsideOneToSevenHasNoOffsets) {
    GP2Info info;
    for (int release : {0, 8, -1}) {
        EXPECT_THROW(info.Laps(release), Error);
        EXPECT_THROW(info.Text(release), Error);
    }
}

TEST(GameState, RecordsAndQuickRaceAreWrittenAtTheirOffsetsOnly) {
    TempDir dir;
    Gp2Fixture fx = makeGp2Fixture(dir.path(), 1);
    std::string expected = fx.gameStateBytes;
    {
        Gp2File sav(fx.install.gameState, Gp2File::Mode::ReadWrite);
        ASSERT_TRUE(patchQuickRace(sav, "25"));
        put(expected, 647, "\x19");
        // Slot 1 at 649, slot 16 at 649 + 15 * 88 = 1969.
        ASSERT_TRUE(patchRecordDriver(sav, 1, RecordKind::Qualifying, "Ann"));
        put(expected, 649, std::string("Ann") + std::string(19, '\0'));
        ASSERT_TRUE(patchRecordTeam(sav, 1, RecordKind::Qualifying, "Blue"));
        put(expected, 649 + 24, std::string("Blue") + std::string(8, '\0'));
        ASSERT_TRUE(patchRecordTime(sav, 1, RecordKind::Qualifying, "1:23.456"));
        put(expected, 649 + 38, std::string("\x00\x46\x01\x00", 4));  // 83456
        ASSERT_TRUE(patchRecordDate(sav, 1, RecordKind::Qualifying, "1978-01-02"));
        put(expected, 649 + 42, std::string("\x01\x00", 2));
        ASSERT_TRUE(patchRecordDriver(sav, 16, RecordKind::Race, "Bob"));
        put(expected, 1969 + 44, std::string("Bob") + std::string(19, '\0'));
        ASSERT_TRUE(patchRecordTeam(sav, 16, RecordKind::Race, "Red"));
        put(expected, 1969 + 68, std::string("Red") + std::string(9, '\0'));
        ASSERT_TRUE(patchRecordTime(sav, 16, RecordKind::Race, "0:59.999"));
        put(expected, 1969 + 82, std::string("\x5F\xEA\x00\x00", 4));  // 59999
        ASSERT_TRUE(patchRecordDate(sav, 16, RecordKind::Race, "1999-06-19"));
        put(expected, 1969 + 86, std::string("\x9F\x1E", 2));  // 7839 days
    }
    std::string now = readFile(fx.install.gameState);
    EXPECT_TRUE(now == expected) << test::describeDifferences(expected, now);
}

TEST(GameState, EmptyKeysLeaveTheFileAlone) {
    TempDir dir;
    Gp2Fixture fx = makeGp2Fixture(dir.path(), 1);
    {
        Gp2File sav(fx.install.gameState, Gp2File::Mode::ReadWrite);
        for (RecordKind kind : {RecordKind::Qualifying, RecordKind::Race}) {
            EXPECT_FALSE(patchRecordDriver(sav, 3, kind, ""));
            EXPECT_FALSE(patchRecordTeam(sav, 3, kind, ""));
            EXPECT_FALSE(patchRecordTime(sav, 3, kind, ""));
            EXPECT_FALSE(patchRecordDate(sav, 3, kind, ""));
        }
        EXPECT_FALSE(patchQuickRace(sav, "fast"));
    }
    EXPECT_TRUE(readFile(fx.install.gameState) == fx.gameStateBytes);
}

TEST(GameState, ReadsTheInstalledRecords) {
    TempDir dir;
    Gp2Fixture fx = makeGp2Fixture(dir.path(), 4);
    Gp2File sav(fx.install.gameState, Gp2File::Mode::Read);
    EXPECT_EQ(readQuickRace(sav), "5");
    EXPECT_EQ(readRecordDriver(sav, 1, RecordKind::Qualifying), "Qualifier 01");
    EXPECT_EQ(readRecordTeam(sav, 1, RecordKind::Race), "Team R01");
    EXPECT_EQ(readRecordTime(sav, 1, RecordKind::Qualifying), "1:20.000");
    EXPECT_EQ(readRecordTime(sav, 2, RecordKind::Race), "1:23.234");
    EXPECT_EQ(readRecordDate(sav, 1, RecordKind::Qualifying), "1994-06-06");
    // A name that fills its field has no NUL and reads back whole.
    EXPECT_EQ(readRecordDriver(sav, 16, RecordKind::Qualifying), "Maximilian Wolfgangson");
    EXPECT_EQ(readRecordTeam(sav, 16, RecordKind::Qualifying), "Scuderia Abc");
}

TEST(Gp2File, AWriteOrReadPastTheEndFailsAndChangesNothing) {
    TempDir dir;
    // Ends inside slot 1's qualifying lap time (687..690).
    test::writeFile(dir / "small.sav", std::string(689, 'x'));
    {
        Gp2File sav(dir / "small.sav", Gp2File::Mode::ReadWrite);
        // The quick-race byte fits, the first lap record does not.
        EXPECT_TRUE(patchQuickRace(sav, "7"));
        try {
            patchRecordTime(sav, 1, RecordKind::Qualifying, "1:00.000");
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 62);
        }
        EXPECT_THROW(sav.read(680, 20), Error);
        EXPECT_EQ(sav.readUpTo(680, 20), std::string(9, 'x'));
    }
    std::string expected(689, 'x');
    expected[647] = '\x07';
    EXPECT_EQ(readFile(dir / "small.sav"), expected);
}

TEST(Gp2File, MissingFileIsErrorFiftyThreeAndAReadOnlyOpenCannotWrite) {
    TempDir dir;
    try {
        Gp2File missing(dir / "gp2.exe", Gp2File::Mode::Read);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 53);
    }
    test::writeFile(dir / "f.bin", "abc");
    Gp2File file(dir / "f.bin", Gp2File::Mode::Read);
    EXPECT_THROW(file.write(0, "z"), Error);
    EXPECT_EQ(readFile(dir / "f.bin"), "abc");
}

TEST(TextArea, ABlockLargerThanTheInstalledOneIsRefusedAndNothingIsWritten) {
    TempDir dir;
    Gp2Fixture fx = makeGp2Fixture(dir.path(), 5);
    {
        Gp2File exe(fx.install.exe, Gp2File::Mode::ReadWrite);
        TextBlock installed = readInstalledTextBlock(exe, 5);
        EXPECT_EQ(installed.size, buildTextBlock(installed.names, installed.countries, installed.adjectives).size());
        installed.names[0] += "X";  // one byte more than there is room for
        try {
            patchTextBlock(exe, 5, buildTextBlock(installed.names, installed.countries, installed.adjectives));
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrBadFileFormat);
        }
    }
    EXPECT_TRUE(test::readAllBytes(fx.install.exe) == fx.exeBytes);
}

TEST(SyntheticInstall, LaysOutTheFilesInTheChosenCase) {
    const struct {
        InstallNameCase nameCase;
        const char *exe, *state, *circuit1, *circuit16, *jams, *pictures;
    } cases[] = {
        {InstallNameCase::Mixed, "gp2.exe", "f1gstate.sav", "Circuits/f1ct01.dat", "Circuits/f1ct16.dat", "gamejams",
         "bitmaps/f1pcsvga.bin"},
        {InstallNameCase::Upper, "GP2.EXE", "F1GSTATE.SAV", "CIRCUITS/F1CT01.DAT", "CIRCUITS/F1CT16.DAT", "GAMEJAMS",
         "BITMAPS/F1PCSVGA.BIN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exe);
        TempDir dir;
        SyntheticInstallOptions options;
        options.nameCase = c.nameCase;
        SyntheticInstall install = buildSyntheticInstall(dir / "gp2", options);
        EXPECT_EQ(install.exe, dir / "gp2" / c.exe);
        EXPECT_EQ(install.gameState, dir / "gp2" / c.state);
        EXPECT_EQ(install.circuits[0], dir / "gp2" / c.circuit1);
        EXPECT_EQ(install.circuits[15], dir / "gp2" / c.circuit16);
        EXPECT_EQ(install.menuPictures, dir / "gp2" / c.pictures);
        EXPECT_EQ(std::filesystem::file_size(install.exe), kSyntheticExeSize);
        EXPECT_GE(std::filesystem::file_size(install.gameState), 2057u);
        for (const auto& circuit : install.circuits) EXPECT_TRUE(std::filesystem::is_regular_file(circuit));
        EXPECT_TRUE(std::filesystem::is_directory(dir / "gp2" / c.jams));
        EXPECT_TRUE(std::filesystem::is_regular_file(install.menuPictures));
    }
}

TEST(SyntheticInstall, FillerEverywhereNoAreaLies) {
    const std::string exe = syntheticExeBytes({});
    for (std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{64004}, std::uint64_t{64005}, std::uint64_t{1000000},
                                 kSyntheticExeSize - 1}) {
        EXPECT_EQ(static_cast<unsigned char>(exe[offset]), syntheticFiller(offset)) << offset;
        EXPECT_NE(syntheticFiller(offset), 0);
    }
    // The bytes between two length values are filler as well.
    EXPECT_EQ(static_cast<unsigned char>(exe[0x1DD02D + 2]), syntheticFiller(0x1DD02D + 2));
    SyntheticInstallOptions noGameState;
    noGameState.withGameState = false;
    TempDir dir;
    EXPECT_TRUE(buildSyntheticInstall(dir / "gp2", noGameState).gameState.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "gp2" / "f1gstate.sav"));
}

}  // namespace
}  // namespace lapforge
