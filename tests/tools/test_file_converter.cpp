// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/file_converter.h"

#include "platform/error.h"
#include "support/old_formats.h"
#include "tools/tools_presenter.h"
#include "tools_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

// The bytes of one section, from its header line up to the next section.
std::string sectionBytes(const std::string& file, const std::string& name) {
    // Builds the header line exactly as it appears in the file, CR LF included; for "Track 1" it
    // searches for "[Track 1]\r\n", 11 bytes.
    const std::string header = "[" + name + "]\r\n";
    const auto at = file.find(header);
    // An absent section yields "<missing>", so a failed expectation prints a readable value
    // instead of a blank.
    if (at == std::string::npos) return "<missing>";
    // The search starts at the header's own CR LF (at + 11 - 2 = at + 9 for "[Track 1]"), so an
    // empty section followed directly by another header ends right after its header line.
    const auto next = file.find("\r\n[", at + header.size() - 2);
    // The slice keeps the CR LF that precedes the next "[" (hence next + 2). The last section has
    // no header after it and runs to the end of the file.
    return file.substr(at, next == std::string::npos ? std::string::npos : next + 2 - at);
}

// Runs f and returns the number of the Error it throws, or 0 when nothing is thrown. Exceptions of
// other types reach the test unchanged.
template <typename F>
int errorNumber(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

// Conversion tests write their inputs under dir, call the converters with ctx, and then check
// three things: the bytes written, the Error thrown, and the messages prompter recorded.
class FileConverter : public ToolsFixture, public ::testing::Test {
protected:
    // The template every output starts from: a few keys per slot.
    static std::string smallTemplate() {
        // Sixteen track sections plus Misc give the 17 sections the noise test counts. Every slot
        // starts with Laps=50 and RTime=1:20.000, so seeing those values in an output shows the
        // converter left that key alone.
        std::string t = "#LF14\r\n";
        for (int n = 1; n <= 16; ++n)
            t += "[Track " + std::to_string(n) + "]\r\nTPath=\r\nLaps=50\r\nRTime=1:20.000\r\n";
        return t + "[Misc]\r\nYear=1994\r\n";
    }
    fs::path output() const { return dir / "out.lfs"; }
    // The converters fill an existing output, and a missing one raises Error 53. Each conversion
    // test therefore writes the template there first. The bad-input test then compares the output
    // with the template to show nothing was written.
    void makeOutput() const { writeFile(output(), smallTemplate()); }
    // ConvertFile takes its template from the application folder. One test installs it as
    // "MALL.LDA" to show the lookup ignores case.
    void installTemplate(const std::string& name = "Mall.lda") const {
        writeFile(ctx.appFolder / name, smallTemplate());
    }
};

TEST_F(FileConverter, RecognisesFilesByNameThenSizeThenFirstLine) {
    // The cases fix the order of the checks. First, the name database.tdb in any case, with no
    // further extension, decides even at 14288 bytes. Next, an exact size of 14288, 14336 or 9826
    // bytes decides whatever the content or extension. Last, a first line starting "#LF14" in any
    // case gives Season14. One byte short (14287) or "#LF1" stays Unknown.
    struct Case {
        std::string name;
        std::string bytes;
        OldFileKind kind;
        std::string caption;
    } cases[] = {
        {"old.lfs", std::string(14288, ' '), OldFileKind::Season10, "File Converter - Lapforge v1.0/1.1 file"},
        {"old.xyz", std::string(14288, 'a'), OldFileKind::Season10, "File Converter - Lapforge v1.0/1.1 file"},
        {"wtm.set", std::string(14336, '\0'), OldFileKind::WinTrackMan15, "File Converter - WinTrackMan 1.5 file"},
        {"old12.lfs", std::string(9826, ' '), OldFileKind::Season12, "File Converter - Lapforge v1.2 file"},
        {"database.tdb", std::string(252, ' '), OldFileKind::LapDatabase13,
         "File Converter - Lapforge v1.3 Lap Time Database"},
        {"DATABASE.TDB", std::string(14288, ' '), OldFileKind::LapDatabase13,
         "File Converter - Lapforge v1.3 Lap Time Database"},
        {"DataBase.tdb", "", OldFileKind::LapDatabase13, "File Converter - Lapforge v1.3 Lap Time Database"},
        {"now.lfs", "#LF14\r\n[Track 1]\r\n", OldFileKind::Season14, "File Converter - Lapforge v1.4"},
        {"lower.lfs", "#lf14", OldFileKind::Season14, "File Converter - Lapforge v1.4"},
        {"short.lfs", "#LF1", OldFileKind::Unknown, "File Converter - Unknown file"},
        {"empty.lfs", "", OldFileKind::Unknown, "File Converter - Unknown file"},
        {"one.lfs", "#", OldFileKind::Unknown, "File Converter - Unknown file"},
        {"near.lfs", std::string(14287, ' '), OldFileKind::Unknown, "File Converter - Unknown file"},
        {"database.tdb.bak", std::string(252, ' '), OldFileKind::Unknown, "File Converter - Unknown file"},
    };
    for (const Case& c : cases) {
        // A fresh folder per case keeps each file alone in its folder, whatever the case of its
        // name.
        TempDir folder;
        writeFile(folder / c.name, c.bytes);
        OldFileKind kind = RecogniseOldFile(folder / c.name);
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(converterCaption(kind), c.caption) << c.name;
        // Only Season14 and Unknown are refused for conversion; every other kind is convertible.
        EXPECT_EQ(isConvertible(kind), kind != OldFileKind::Season14 && kind != OldFileKind::Unknown);
    }
    // A missing file raises Error 53 rather than reading as an empty, Unknown file.
    EXPECT_EQ(errorNumber([&] { RecogniseOldFile(dir / "missing.lfs"); }), 53);
    // A folder passed as the input also raises 53.
    EXPECT_EQ(errorNumber([&] { RecogniseOldFile(dir.path()); }), 53);
}

TEST_F(FileConverter, SelectingAFileSetsCaptionButtonsAndProposal) {
    writeFile(dir / "wtm.set", std::string(14336, '\0'));
    writeFile(dir / "database.tdb", "");
    writeFile(dir / "now.lfs", "#LF14\r\n");
    // The lap-time database disables the output box because its lines go to Time.lda in the
    // application folder. A Lapforge 1.4 file has Convert disabled but still gets an enabled
    // output box and a proposal.
    struct Case {
        std::string name;
        std::string caption;
        bool convert, output;
        std::string proposal;
    } cases[] = {
        {"wtm.set", "File Converter - WinTrackMan 1.5 file", true, true, "wtm.lfs"},
        {"database.tdb", "File Converter - Lapforge v1.3 Lap Time Database", true, false, ""},
        {"now.lfs", "File Converter - Lapforge v1.4", false, true, "lf14now.lfs"},
    };
    for (const Case& c : cases) {
        ConverterSelection s = SelectConverterFile(dir / c.name, ctx.appFolder);
        EXPECT_EQ(s.caption, c.caption);
        EXPECT_EQ(s.convertEnabled, c.convert) << c.name;
        EXPECT_EQ(s.outputEnabled, c.output) << c.name;
        // The lap-time database goes to the program's own Time.lda.
        EXPECT_EQ(s.output, c.proposal.empty() ? ctx.appFolder / "Time.lda" : dir / c.proposal) << c.name;
    }
    // The pattern accepts the .lfs and .set extensions and the exact name database.tdb, all in any
    // case. A further extension such as .bak or .old, or a bare "lfs", does not match.
    for (const char* name : {"a.lfs", "B.SET", "DataBase.TDB", "x.Lfs"})
        EXPECT_TRUE(matchesConverterPattern(name)) << name;
    for (const char* name : {"a.lda", "database.tdb.old", "lfs", "a.set.bak"})
        EXPECT_FALSE(matchesConverterPattern(name)) << name;
}

TEST_F(FileConverter, ProposesAnOutputBesideTheInput) {
    // Season 1.0/1.1 and 1.2 files keep their extension and gain the prefix "lf14". A WinTrackMan
    // file instead gets ".lfs" in place of its extension, or added when it has none, as for
    // "/wtm".
    EXPECT_EQ(ProposeOutputPath("/seasons/old.lfs", OldFileKind::Season10), fs::path("/seasons/lf14old.lfs"));
    EXPECT_EQ(ProposeOutputPath("/seasons/old.set", OldFileKind::Season12), fs::path("/seasons/lf14old.set"));
    EXPECT_EQ(ProposeOutputPath("/seasons/wtm95.set", OldFileKind::WinTrackMan15), fs::path("/seasons/wtm95.lfs"));
    EXPECT_EQ(ProposeOutputPath("/wtm", OldFileKind::WinTrackMan15), fs::path("/wtm.lfs"));
    // A WinTrackMan season that is itself an .lfs file would be proposed as
    // its own output: the proposal of the other seasons is kept instead.
    EXPECT_EQ(ProposeOutputPath("/seasons/wtm95.lfs", OldFileKind::WinTrackMan15), fs::path("/seasons/lf14wtm95.lfs"));
    // The clash check ignores case: ".LFS" counts as ".lfs", and the fallback keeps the input's
    // own spelling.
    EXPECT_EQ(ProposeOutputPath("/seasons/WTM95.LFS", OldFileKind::WinTrackMan15), fs::path("/seasons/lf14WTM95.LFS"));
}

TEST_F(FileConverter, WinTrackManSlotsBecomeKeysInTheirOrder) {
    WinTrackManFile wtm;
    // A WinTrackMan slot holds path, name, country, adjective, big picture, small picture, two
    // length bytes, laps and ware, in that order.
    wtm.slot(1, {"C:\\GP2\\Tracks\\monza.dat", "Monza", "Italy", "Italian", "C:\\Pics\\big.bmp", "C:\\Pics\\small.bmp",
                 0, 55, 53, 16570});
    wtm.slot(2, {"C:\\x.dat", "", "Brazil", "Brazilian", "", "", 100, 10, 300, 65535});
    writeFile(dir / "wtm.set", wtm.bytes());
    makeOutput();
    // Values replace the template's TPath and Laps where they stand, and RTime is left as it was.
    // Keys the template lacks are appended to the slot's section in the fixed order Name,
    // Adjective, Country, Ware, BPic, SPic, Length.
    ConvertWinTrackMan(ctx, dir / "wtm.set", output());
    const std::string out = readFile(output());
    EXPECT_EQ(sectionBytes(out, "Track 1"),
              "[Track 1]\r\nTPath=C:\\GP2\\Tracks\\monza.dat\r\nLaps=53\r\nRTime=1:20.000\r\nName=Monza\r\n"
              "Adjective=Italian\r\nCountry=Italy\r\nWare=16570\r\nBPic=C:\\Pics\\big.bmp\r\n"
              "SPic=C:\\Pics\\small.bmp\r\nLength=4290\r\n");
    // A zero-length name is written empty; the length is whole metres.
    EXPECT_EQ(sectionBytes(out, "Track 2"),
              "[Track 2]\r\nTPath=C:\\x.dat\r\nLaps=300\r\nRTime=1:20.000\r\nName=\r\nAdjective=Brazilian\r\n"
              "Country=Brazil\r\nWare=65535\r\nBPic=\r\nSPic=\r\nLength=810\r\n");
    // An unused slot of zero bytes still writes every key.
    EXPECT_EQ(sectionBytes(out, "Track 16"),
              "[Track 16]\r\nTPath=\r\nLaps=0\r\nRTime=1:20.000\r\nName=\r\nAdjective=\r\nCountry=\r\nWare=0\r\n"
              "BPic=\r\nSPic=\r\nLength=0\r\n");
    // Misc is copied through untouched.
    EXPECT_EQ(sectionBytes(out, "Misc"), "[Misc]\r\nYear=1994\r\n");
}

TEST_F(FileConverter, WinTrackManLengthUsesBothBytesWithTheirOwnScale) {
    // Only the two length bytes vary; everything else in the slot is fixed. The high byte weighs
    // far more: hi 55 alone gives 4290. Rounding is to the nearest metre: lo 2 alone gives 1,
    // while lo 1 alone gives 0.
    struct Case {
        std::uint8_t lo, hi;
        std::string text;
    } cases[] = {
        // Rounded to whole metres, as the window's length box saves them.
        {0, 55, "4290"}, {0, 0, "0"}, {1, 0, "0"}, {255, 255, "19967"}, {10, 1, "81"}, {28, 27, "2114"}, {2, 0, "1"},
    };
    for (const Case& c : cases) {
        WinTrackManFile wtm;
        wtm.slot(1, {"a.dat", "A", "", "", "", "", c.lo, c.hi, 1, 1});
        // The reader works on bytes in memory and returns one key/value list per slot. Length is
        // the last pair of slot 1.
        SeasonValues season = ReadWinTrackManSeason(wtm.bytes());
        EXPECT_EQ(season[0].back(), (std::pair<std::string, std::string>{"Length", c.text}))
            << int(c.lo) << "/" << int(c.hi);
    }
}

TEST_F(FileConverter, WinTrackManStringsStayInsideTheirFieldsAndOneLine) {
    WinTrackManFile wtm;
    wtm.slot(1, {"a.dat", "Name", "Country", "Adj", "", "", 0, 0, 0, 0});
    // Offsets are within slot 1: 0 holds the path length, 256 the name length, and the name's
    // characters start at 257.
    wtm.poke(1, 256, 200);   // a name length far beyond its 26 characters
    wtm.poke(1, 258, '\r');  // a line break inside the name
    wtm.poke(1, 259, '\n');
    wtm.poke(1, 0, 3);  // "a.d" of the path, then a NUL cuts nothing more
    SeasonValues season = ReadWinTrackManSeason(wtm.bytes());
    // A path length of 3 keeps only "a.d" of "a.dat".
    EXPECT_EQ(season[0][0].second, "a.d");
    // The name reads "N", CR, LF, "e". The stated length of 200 is capped at 26 characters, CR and
    // LF each become a blank, and the value ends at the NUL after "e".
    EXPECT_EQ(season[0][1].second, "N  e");  // 26 characters at most, cut at the first NUL byte
}

TEST_F(FileConverter, Season10FieldsAreTrimmedAndMarkersLeaveTheTemplateValue) {
    // A 1.0/1.1 slot holds path, country, adjective, name, laps, ware, small picture, big picture
    // and length, in that order.
    Season10File old;
    old.slot(1, {"  C:\\GP2\\monza.dat ", "Italy", "Italian", "Monza", "53", "", "C:\\s.bmp", "  C:\\b.bmp", "5800"});
    // "No Data", or "No" in the three-character laps field, marks a missing value, and that key is
    // not written. Here Laps keeps the template's 50. Empty fields, such as Ware and SPic in slot
    // 1, are skipped as well.
    old.slot(2, {"C:\\b.dat", "No Data", "No Data", "Spa", "No", "", "", "", "No"});
    writeFile(dir / "old.lfs", old.bytes());
    makeOutput();
    ConvertSeason10(ctx, dir / "old.lfs", output());
    const std::string out = readFile(output());
    // Blanks around the path and the big picture are trimmed. The appended keys follow the 1.0/1.1
    // order: Adjective, Country, Name, SPic, BPic, Length.
    EXPECT_EQ(sectionBytes(out, "Track 1"),
              "[Track 1]\r\nTPath=C:\\GP2\\monza.dat\r\nLaps=53\r\nRTime=1:20.000\r\nAdjective=Italian\r\n"
              "Country=Italy\r\nName=Monza\r\nSPic=C:\\s.bmp\r\nBPic=C:\\b.bmp\r\nLength=5800\r\n");
    EXPECT_EQ(sectionBytes(out, "Track 2"),
              "[Track 2]\r\nTPath=C:\\b.dat\r\nLaps=50\r\nRTime=1:20.000\r\nName=Spa\r\n");
    // An unused slot leaves its template section as it was.
    EXPECT_EQ(sectionBytes(out, "Track 3"), "[Track 3]\r\nTPath=\r\nLaps=50\r\nRTime=1:20.000\r\n");
}

// Only blanks are trimmed and compared with the marker; the value written
// ends at its first NUL byte, as a text handed to the profile functions does.
TEST_F(FileConverter, FixedFieldsAreTrimmedOfBlanksBeforeTheyEndAtANulByte) {
    // In record 1, the path sits at offset 0 with width 200, the name at 240 with width 30, laps
    // at 270 with width 3, and the small picture at 273 with width 200.
    struct Case {
        const char* what;
        std::size_t offset, width;
        std::string field;
        std::string expectedSection;
    } cases[] = {
        {"name with blanks before NUL padding", 240, 30, "  Spa  " + std::string(23, '\0'),
         "[Track 1]\r\nTPath=\r\nLaps=50\r\nRTime=1:20.000\r\nName=Spa  \r\n"},
        {"marker followed by NUL bytes is no marker", 270, 3, std::string("No\0", 3),
         "[Track 1]\r\nTPath=\r\nLaps=No\r\nRTime=1:20.000\r\n"},
        {"picture field of NUL bytes is not empty", 273, 200, std::string(200, '\0'),
         "[Track 1]\r\nTPath=\r\nLaps=50\r\nRTime=1:20.000\r\nSPic=\r\n"},
        {"marker padded with blanks is the marker", 0, 200, "No Data" + std::string(193, ' '),
         "[Track 1]\r\nTPath=\r\nLaps=50\r\nRTime=1:20.000\r\n"},
    };
    for (const Case& c : cases) {
        std::string bytes = Season10File().bytes();
        // The replacement has the field's own width, so the file keeps the exact size the reader
        // demands.
        bytes.replace(c.offset, c.width, c.field);
        writeFile(dir / "old.lfs", bytes);
        makeOutput();
        ConvertSeason10(ctx, dir / "old.lfs", output());
        EXPECT_EQ(sectionBytes(readFile(output()), "Track 1"), c.expectedSection) << c.what;
    }
}

TEST_F(FileConverter, Season12ReadsSixteenRecordsAndIgnoresTheSeventeenth) {
    // Version 1.2 marks missing values with "NoLf", and with "NoL" in the three-character laps
    // field. Its appended keys follow the order Name, Country, Adjective, Ware, SPic, BPic,
    // Length.
    Season12File old;
    old.slot(1, {"C:\\monza.dat", "Italy", "Italian", "Monza", "53", "16570", "C:\\s.bmp", "C:\\b.bmp", "5800"});
    old.slot(16, {"C:\\last.dat", "NoLf", "NoLf", "Last", "NoL", "NoLf", "NoLf", "NoLf", "NoLf"});
    writeFile(dir / "old12.lfs", old.bytes());
    makeOutput();
    ConvertSeason12(ctx, dir / "old12.lfs", output());
    const std::string out = readFile(output());
    EXPECT_EQ(sectionBytes(out, "Track 1"),
              "[Track 1]\r\nTPath=C:\\monza.dat\r\nLaps=53\r\nRTime=1:20.000\r\nName=Monza\r\nCountry=Italy\r\n"
              "Adjective=Italian\r\nWare=16570\r\nSPic=C:\\s.bmp\r\nBPic=C:\\b.bmp\r\nLength=5800\r\n");
    EXPECT_EQ(sectionBytes(out, "Track 16"),
              "[Track 16]\r\nTPath=C:\\last.dat\r\nLaps=50\r\nRTime=1:20.000\r\nName=Last\r\n");
    // Only sixteen records become sections; the file's seventeenth record produces no "Track 17".
    EXPECT_EQ(out.find("Track 17"), std::string::npos);
}

TEST_F(FileConverter, ReadersRefuseBadInputsWithoutWriting) {
    struct Reader {
        const char* name;
        std::size_t size;
        void (*convert)(AppContext&, const fs::path&, const fs::path&);
    } readers[] = {
        {"WinTrackMan", 14336, ConvertWinTrackMan},
        {"1.0/1.1", 14288, ConvertSeason10},
        {"1.2", 9826, ConvertSeason12},
    };
    for (const Reader& r : readers) {
        // The inputs are empty, one byte, one byte short, half size, and one byte over. Each noise
        // input gets its own seed.
        const std::string inputs[] = {"", "x", noiseBytes(r.size - 1, 7), noiseBytes(r.size / 2, 8),
                                      noiseBytes(r.size + 1, 9)};
        for (const std::string& bytes : inputs) {
            makeOutput();
            writeFile(dir / "bad", bytes);
            try {
                r.convert(ctx, dir / "bad", output());
                ADD_FAILURE() << r.name << " accepted " << bytes.size() << " bytes";
            } catch (const Error& e) {
                // Every wrong size raises Error 321, and its description names both the actual and
                // the required byte counts.
                EXPECT_EQ(e.number(), 321) << r.name;
                EXPECT_NE(e.description().find("the file has " + std::to_string(bytes.size()) + " bytes instead of " +
                                               std::to_string(r.size) + "."),
                          std::string::npos)
                    << e.description();
            }
            // The output still equals the template, so the size check runs before anything is
            // written.
            EXPECT_EQ(readFile(output()), smallTemplate()) << r.name;
        }
        // A missing input or a missing output: Error 53, nothing written.
        EXPECT_EQ(errorNumber([&] { r.convert(ctx, dir / "nothing", output()); }), 53);
        writeFile(dir / "good", std::string(r.size, ' '));
        // An input of the right size with a missing output also gives 53. The output is not
        // created, because converters only fill a file that exists.
        EXPECT_EQ(errorNumber([&] { r.convert(ctx, dir / "good", dir / "no-output.lfs"); }), 53);
        EXPECT_FALSE(fs::exists(dir / "no-output.lfs"));
    }
}

TEST_F(FileConverter, RandomBytesOfTheRightSizeGiveAWellFormedSeasonFile) {
    struct Reader {
        std::size_t size;
        void (*convert)(AppContext&, const fs::path&, const fs::path&);
    } readers[] = {{14336, ConvertWinTrackMan}, {14288, ConvertSeason10}, {9826, ConvertSeason12}};
    for (const Reader& r : readers) {
        // One seed is enough to exercise each reader once on noise of its exact size.
        for (std::uint32_t seed : {1u}) {
            makeOutput();
            writeFile(dir / "noise", noiseBytes(r.size, seed));
            r.convert(ctx, dir / "noise", output());
            const std::string out = readFile(output());
            // Every line is the first line, a section or a key: nothing broke a value into lines.
            std::size_t pos = 0, sections = 0;
            // The walk assumes every line ends with CR LF; a final line without one trips the
            // ASSERT.
            while (pos < out.size()) {
                const auto end = out.find("\r\n", pos);
                ASSERT_NE(end, std::string::npos);
                const std::string line = out.substr(pos, end - pos);
                // The three-argument string keeps the NUL; a plain literal would end at it and
                // search only for CR and LF.
                EXPECT_EQ(line.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
                // rfind with position 0 tests whether the line starts with "[".
                if (line.rfind("[", 0) == 0) ++sections;
                else EXPECT_TRUE(line == "#LF14" || line.find('=') != std::string::npos) << line;
                pos = end + 2;
            }
            // Sixteen tracks plus Misc: noise may not add or drop a section.
            EXPECT_EQ(sections, 17u);
        }
    }
}

TEST_F(FileConverter, LapDatabaseRecordsBecomeAQualifyingAndARaceLine) {
    // An old record holds track, qualifying time, race time, qualifying team, race team,
    // qualifying driver, race driver, qualifying date and race date.
    const std::string db = oldLapRecordBytes({"Monza", "1:23.844", "1:25.930", "Williams", "Ferrari", "D. Hill",
                                              "J. Alesi", "1994-09-10", "1994-09-11"}) +
                           oldLapRecordBytes({"  Imola", "", "", "", "", "", "", "", ""});
    writeFile(dir / "database.tdb", db);
    writeFile(ctx.appFolder / "Time.lda", "1:10.000;1999-01-01;Race;Old;Team;Track\r\n");
    EXPECT_EQ(ConvertLapDatabase(ctx, dir / "database.tdb").records, 2);
    // Existing lines stay first. Each record adds a Qual and a Race line of the form
    // time;date;type;driver;team;track. Empty times and dates are padded to 8 and 10 blanks, and
    // leading blanks of "  Imola" are trimmed.
    const std::string once =
        "1:10.000;1999-01-01;Race;Old;Team;Track\r\n"
        "1:23.844;1994-09-10;Qual;D. Hill;Williams;Monza\r\n"
        "1:25.930;1994-09-11;Race;J. Alesi;Ferrari;Monza\r\n"
        "        ;          ;Qual;;;Imola\r\n"
        "        ;          ;Race;;;Imola\r\n";
    EXPECT_EQ(readFile(ctx.appFolder / "Time.lda"), once);
    // Converted again, nothing is added twice.
    const LapDatabaseAdded again = ConvertLapDatabase(ctx, dir / "database.tdb");
    EXPECT_EQ(again.records, 0);
    // A second run finds both records' lines present; it appends nothing and counts them as
    // already present.
    EXPECT_EQ(again.alreadyPresent, 2);
    EXPECT_EQ(readFile(ctx.appFolder / "Time.lda"), once);
}

TEST_F(FileConverter, LapDatabaseAddsOnlyTheLinesTimeLdaLacks) {
    writeFile(dir / "database.tdb",
              oldLapRecordBytes({"Monza", "1:23.844", "1:25.930", "", "", "D. Hill", "J. Alesi", "", ""}) +
                  oldLapRecordBytes({"Spa", "2:21.163", "1:57.117", "", "", "", "", "", ""}));
    // The Monza qualifying line is there already (a file ending without a line break).
    writeFile(ctx.appFolder / "Time.lda", "1:23.844;          ;Qual;D. Hill;;Monza");
    const LapDatabaseAdded added = ConvertLapDatabase(ctx, dir / "database.tdb");
    // A record counts as added when any of its lines is new. Only Monza's race line and both Spa
    // lines are appended, after the missing CR LF is put at the end of the existing line.
    EXPECT_EQ(added.records, 2);
    EXPECT_EQ(added.alreadyPresent, 0);
    EXPECT_EQ(readFile(ctx.appFolder / "Time.lda"),
              "1:23.844;          ;Qual;D. Hill;;Monza\r\n"
              "1:25.930;          ;Race;J. Alesi;;Monza\r\n"
              "2:21.163;          ;Qual;;;Spa\r\n"
              "1:57.117;          ;Race;;;Spa\r\n");
}

TEST_F(FileConverter, OldDatesBecomeTheProgramsOwnFormOnConversion) {
    const struct {
        const char* field;
        const char* date;
    } cases[] = {
        {"08/28/1994", "1994-08-28"}, {"8/28/1994 ", "1994-08-28"}, {"8/2/1994  ", "1994-08-02"},
        {"28/08/1994", "1994-08-28"}, {"28.08.1994", "1994-08-28"}, {"1994-08-28", "1994-08-28"},
        {"          ", "          "}, {"02/30/1994", "02/30/1994"}, {"08/28/94  ", "08/28/94  "},
        {"13/13/1994", "13/13/1994"}, {"08-28-1994", "08-28-1994"}, {"08/28.1994", "08/28.1994"},
        {"x8/28/1994", "x8/28/1994"}, {"123/1/1994", "123/1/1994"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgramDate(c.field), c.date) << c.field;

    const std::string db = oldLapRecordBytes(
        {"Monza", "1:23.844", "1:25.930", "Williams", "Ferrari", "D. Hill", "J. Alesi", "08/28/1994", "9/11/1994"});
    writeFile(dir / "database.tdb", db);
    // Both dates of the record are converted when it is written to Time.lda.
    EXPECT_EQ(ConvertLapDatabase(ctx, dir / "database.tdb").records, 1);
    EXPECT_EQ(readFile(ctx.appFolder / "Time.lda"),
              "1:23.844;1994-08-28;Qual;D. Hill;Williams;Monza\r\n"
              "1:25.930;1994-09-11;Race;J. Alesi;Ferrari;Monza\r\n");
}

TEST_F(FileConverter, LapDatabaseCountsRecordsByRoundingHalvesToEven) {
    struct Case {
        std::size_t size;
        std::size_t records;
    } cases[] = {{0, 0},   {1, 0},   {63, 0},  {64, 1},  {126, 1}, {189, 2},
                 {190, 2}, {252, 2}, {314, 2}, {315, 2}, {316, 3}, {441, 4}};
    for (const Case& c : cases) {
        // Seeding with the size makes each noise input different yet repeatable.
        std::string bytes = noiseBytes(c.size, static_cast<std::uint32_t>(c.size));
        std::vector<std::string> lines = ReadLapDatabase13(bytes);
        ASSERT_EQ(lines.size(), 2 * c.records) << c.size;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            EXPECT_EQ(line.find_first_of(std::string("\r\n\0", 3)), std::string::npos) << c.size;
            // Time (8) plus ";" plus date (10) puts the type at offset 19. Lines alternate Qual
            // and Race.
            EXPECT_EQ(line.substr(19, 6), i % 2 ? ";Race;" : ";Qual;") << c.size;
        }
    }
    // The part of a short last record that is missing reads as blanks.
    std::string half = oldLapRecordBytes({"Monza", "1:23.844", "1:25.930", "", "", "", "", "", ""}).substr(0, 64);
    EXPECT_EQ(ReadLapDatabase13(half),
              (std::vector<std::string>{"1:23.844;          ;Qual;;;Monza", "1:25.930;          ;Race;;;Monza"}));
}

TEST_F(FileConverter, LapDatabaseReaderTakesBrokenFilesWithoutHarm) {
    struct Case {
        const char* what;
        std::string bytes;
        int records;
    } cases[] = {
        {"empty", "", 0},
        {"one byte", "x", 0},
        {"one record cut short", oldLapRecordBytes({"Monza", "1:23.844", "", "", "", "", "", "", ""}).substr(0, 125),
         1},
        {"noise", noiseBytes(1000, 5), 8},
    };
    for (const Case& c : cases) {
        TempDir app;
        // A fresh application folder per case starts each conversion without Time.lda, so nothing
        // counts as already present.
        ctx.appFolder = app.path();
        writeFile(dir / "database.tdb", c.bytes);
        EXPECT_EQ(ConvertLapDatabase(ctx, dir / "database.tdb").records, c.records) << c.what;
        // With no record to add, Time.lda is not even created.
        if (c.records == 0) {
            EXPECT_FALSE(fs::exists(app / "Time.lda")) << c.what;
            continue;
        }
        const std::string written = readFile(app / "Time.lda");
        std::size_t lines = 0;
        for (std::size_t at = 0; (at = written.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
        EXPECT_EQ(lines, 2u * static_cast<std::size_t>(c.records)) << c.what;
        EXPECT_EQ(written.find('\0'), std::string::npos);
        // No line break other than the one that ends each record.
        EXPECT_EQ(static_cast<std::size_t>(std::count(written.begin(), written.end(), '\n')), lines) << c.what;
        EXPECT_EQ(static_cast<std::size_t>(std::count(written.begin(), written.end(), '\r')), lines) << c.what;
    }
    // A missing database raises 53 like the season readers.
    EXPECT_EQ(errorNumber([&] { ConvertLapDatabase(ctx, dir / "gone.tdb"); }), 53);
}

TEST_F(FileConverter, ConvertFileTurnsAnOldSeasonIntoANewSeasonFileFromTheTemplate) {
    installTemplate("MALL.LDA");  // found without regard to case
    Season10File old;
    old.slot(1, {"C:\\monza.dat", "Italy", "Italian", "Monza", "53", "", "", "", "5800"});
    writeFile(dir / "old.lfs", old.bytes());
    writeFile(output(), "an older file of that name\r\n");
    // The existing output is replaced with the template-based result rather than filled in.
    ConvertResult r = ConvertFile(ctx, dir / "old.lfs", output());
    EXPECT_EQ(r.kind, OldFileKind::Season10);
    EXPECT_EQ(r.output, output());
    std::string expected = smallTemplate();
    // Inserting before "[Track 2]" places the new keys at the end of Track 1's section. Empty
    // fields (ware, pictures) add nothing.
    expected.replace(expected.find("[Track 2]"), 0,
                     "Adjective=Italian\r\nCountry=Italy\r\nName=Monza\r\nLength=5800\r\n");
    // The 15 characters are "TPath=\r\nLaps=50" (6 + 2 + 7). find returns Track 1's copy, the
    // first one.
    expected.replace(expected.find("TPath=\r\nLaps=50"), 15, "TPath=C:\\monza.dat\r\nLaps=53");
    EXPECT_EQ(readFile(output()), expected);
    // A season conversion shows no message; only the database conversion reports through the
    // prompter.
    EXPECT_TRUE(prompter.messages.empty());
    // No temporary file is left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    // Three entries mean the work file used during conversion is gone and nothing else was
    // created.
    EXPECT_EQ(entries, 3);  // app, old.lfs, out.lfs
}

TEST_F(FileConverter, ConvertFileAddsTheLapDatabaseAndSaysSo) {
    writeFile(dir / "DATABASE.TDB", oldLapRecordBytes({"Spa", "2:21.163", "1:57.117", "", "", "", "", "", ""}));
    // An empty output path is accepted, because the database always goes to the application
    // folder's Time.lda.
    ConvertResult r = ConvertFile(ctx, dir / "DATABASE.TDB", {});
    EXPECT_EQ(r.kind, OldFileKind::LapDatabase13);
    EXPECT_EQ(r.records, 1);
    EXPECT_EQ(readFile(ctx.appFolder / "Time.lda"),
              "2:21.163;          ;Qual;;;Spa\r\n1:57.117;          ;Race;;;Spa\r\n");
    ASSERT_EQ(prompter.messages.size(), 1u);
    const std::string database = (ctx.appFolder / "Time.lda").string();
    // The text gives records and lap times (two per record), with the singular for 1. The result
    // carries the same text as the message shown.
    EXPECT_EQ(prompter.messages[0].text, "1 record (2 lap times) added to the lap-time database " + database + ".");
    EXPECT_EQ(prompter.messages[0].buttons, Buttons::OK);
    EXPECT_EQ(prompter.messages[0].icon, Icon::Information);
    EXPECT_EQ(prompter.messages[0].title, "GP2 Lapforge");
    EXPECT_EQ(r.message, prompter.messages[0].text);

    r = ConvertFile(ctx, dir / "DATABASE.TDB", {});
    EXPECT_EQ(r.records, 0);
    ASSERT_EQ(prompter.messages.size(), 2u);
    // Plural for 0, and the already-present count is added as a second sentence.
    EXPECT_EQ(prompter.messages[1].text, "0 records (0 lap times) added to the lap-time database " + database +
                                             ". 1 record already in it was not added again.");
}

TEST_F(FileConverter, ConvertFileRefusesWhatItCannotDoAndLeavesNoFile) {
    installTemplate();
    Season12File old;
    writeFile(dir / "old12.lfs", old.bytes());
    writeFile(dir / "now.lfs", "#LF14\r\n");
    fs::create_directories(dir / "ro");
    writeFile(dir / "ro" / "locked.lfs", "locked\r\n");
    // Read-only, so writing there fails for users other than root.
    fs::permissions(dir / "ro" / "locked.lfs", fs::perms::owner_read);
    // A folder with a season file's name, used as an output.
    fs::create_directories(dir / "folder.lfs");

    struct Case {
        fs::path input, output;
        int number;
        std::string description;
    } cases[] = {
        {dir / "old12.lfs", dir / "old12.lfs", 5,
         "The output file is the input file; choose another name for the new season file."},
        {dir / "old12.lfs", dir / "." / "old12.lfs", 5,
         "The output file is the input file; choose another name for the new season file."},
        {dir / "old12.lfs", dir / "missing" / "new.lfs", 76, "Path not found: " + (dir / "missing").string()},
        {dir / "old12.lfs", dir / "folder.lfs", 70,
         "Permission denied: " + (dir / "folder.lfs").string() + " is a folder"},
        {dir / "old12.lfs", {}, 5, "No output file is given."},
        {dir / "now.lfs", dir / "new.lfs", 321,
         "This file cannot be converted (File Converter - Lapforge v1.4): " + (dir / "now.lfs").string()},
        {dir / "nothing.lfs", dir / "new.lfs", 53, "File not found: " + (dir / "nothing.lfs").string()},
    };
    // For a normal user, the first case checks the read-only output instead; the "." case still
    // covers output equal to input.
    if (geteuid() != 0) {  // root writes into read-only files
        cases[0].output = dir / "ro" / "locked.lfs";
        cases[0].number = 70;
        cases[0].description = "Permission denied: " + (dir / "ro" / "locked.lfs").string();
    }
    for (const Case& c : cases) {
        try {
            ConvertFile(ctx, c.input, c.output);
            ADD_FAILURE() << "converted into " << c.output;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number) << c.output;
            EXPECT_EQ(e.description(), c.description);
        }
    }
    // No failed case touched the input or the locked file.
    EXPECT_EQ(readFile(dir / "old12.lfs"), old.bytes());
    EXPECT_EQ(readFile(dir / "ro" / "locked.lfs"), "locked\r\n");
    EXPECT_FALSE(fs::exists(dir / "new.lfs"));
    // No work file (these carry "lapforge" in their names) is left anywhere under dir after the
    // refusals.
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
        EXPECT_EQ(e.path().filename().string().find("lapforge"), std::string::npos) << e.path();
    }
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(FileConverter, ConvertFileWithoutTemplateOrWithBadInputWritesNoOutput) {
    Season10File old;
    writeFile(dir / "old.lfs", old.bytes());
    try {
        ConvertFile(ctx, dir / "old.lfs", output());
        ADD_FAILURE() << "converted without a template";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 53);
        // The missing template is reported by its lowercase name in the application folder.
        EXPECT_EQ(e.description(), "File not found: " + (ctx.appFolder / "mall.lda").string());
    }
    EXPECT_FALSE(fs::exists(output()));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    // Two entries mean neither the output nor any work file was created.
    EXPECT_EQ(entries, 2);  // app, old.lfs
}

}  // namespace
}  // namespace lapforge::test
