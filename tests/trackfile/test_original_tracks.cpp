// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackfile/original_tracks.h"

#include "demo/sample_tracks.h"
#include "platform/error.h"
#include "support/track_fixture.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {

// A marker value written into every field before a call. Any field still holding it afterwards was
// not assigned by the call.
constexpr const char* kKeep = "keep";  // what the caller put into a field before the call

// Sets every field listed by trackInfoFields() to kKeep through its pointer-to-member. Comparing
// against another prefilled() copy then shows exactly which fields a call changed.
TrackFileInfo prefilled() {
    TrackFileInfo info;
    for (const TrackInfoField& f : trackInfoFields()) info.*f.member = kKeep;
    return info;
}

// One expected recognition per table row. A null tyre, qualifying or race time means that field
// must keep kKeep. `original` means the four original defaults must also be set, as
// SetOriginalDefaults does.
struct CircuitCase {
    int row;
    std::uintmax_t size;
    const char* name;
    const char* country;
    const char* laps;
    const char* length;
    const char* tyre;  // nullptr: not assigned
    const char* qual;
    const char* race;
    bool original;
    const char* yearLabel;
};

// Rows are keyed by exact file size. Rows 21 and 24 share 40812 bytes, and the tie-break test
// below separates them. An empty laps string is still an assignment, so it overwrites kKeep. Only
// rows 18 to 20 carry a year label.
const CircuitCase kCircuits[] = {
    {1, 32406, "Interlagos", "Brazil", "71", "4325", "20140", "1:15.962", "1:18.455", true, ""},
    {2, 32506, "TI Circuit Aida", "Japan", "83", "3723", "30746", "1:10.218", "1:14.023", true, ""},
    {3, 37678, "Imola", "San Marino", "61", "5040", "23496", "1:21.548", "1:24.438", true, ""},
    {4, 58290, "Monte-Carlo", "Monaco", "78", "3328", "32384", "1:18.560", "1:21.078", true, ""},
    {5, 34061, "Barcelona", "Spain", "65", "4747", "21237", "1:21.908", "1:25.155", true, ""},
    {6, 34392, "Gilles Villeneuve", "Canada", "69", "4430", "22009", "1:26.178", "1:28.927", true, ""},
    {7, 31767, "Magny Cours", "France", "72", "4271", "21994", "1:16.282", "1:19.678", true, ""},
    {8, 38617, "Silverstone", "Great Britain", "60", "5153", "21012", "1:24.960", "1:27.100", true, ""},
    {9, 31876, "Hockenheim", "Germany", "45", "6802", "15215", "1:43.582", "1:46.211", true, ""},
    {10, 34956, "Hungaroring", "Hungary", "77", "3968", "21310", "1:18.258", "1:20.881", true, ""},
    {11, 45598, "Spa-Francorchamps", "Belgium", "44", "6940", "25892", "2:21.163", "1:57.117", true, ""},
    {12, 41038, "Monza", "Italy", "53", "5800", "16570", "1:23.844", "1:25.930", true, ""},
    {13, 37263, "Estoril", "Portugal", "71", "4350", "17000", "1:20.608", "1:22.446", true, ""},
    {14, 33059, "Jerez", "Europe", "69", "4428", "24952", "1:22.762", "1:25.040", true, ""},
    {15, 35730, "Suzuka", "Japan", "53", "5859", "23703", "1:37.209", "1:56.597", true, ""},
    {16, 44586, "Adelaide", "Australia", "81", "3780", "20054", "1:16.179", "1:17.140", true, ""},
    {17, 40888, "Brands Hatch", "England", "", "4216", nullptr, nullptr, nullptr, false, ""},
    {18, 40844, "Buenos Aires", "Argentina", "72", "4282", nullptr, nullptr, nullptr, false, "Year: 1996"},
    {19, 37406, "Imola", "San Marino", "63", "5150", nullptr, nullptr, nullptr, false, "Year: 1996"},
    {20, 33789, "Barcelona", "Spain", "65", "4701", nullptr, nullptr, nullptr, false, "Year: 1996"},
    {21, 40812, "Paul Ricard", "France", "", "3798", nullptr, nullptr, nullptr, false, ""},
    {22, 38127, "Silverstone", "England", "61", "5238", nullptr, nullptr, nullptr, false, ""},
    {23, 40882, "A1-Ring", "Austria", "71", "4267", nullptr, nullptr, nullptr, false, ""},
    {24, 40812, "Zandvoort", "Nederlands", "", "2487", nullptr, nullptr, nullptr, false, ""},
    {25, 41018, "N\xFCrburgring", "Germany", "68", "4214", nullptr, nullptr, nullptr, false, ""},
    {26, 32843, "Donington", "England", "", "4023", nullptr, nullptr, nullptr, false, ""},
    {27, 40848, "Melbourne", "Australia", "58", "5218", nullptr, nullptr, nullptr, false, ""},
};

// Each generated circuit file must yield its own row and year label. It must assign exactly the
// fields listed for that row and leave every other field at kKeep.
TEST(RecogniseOriginalTrack, EveryKnownSizeYieldsItsOwnRowAndNothingElse) {
    TrackHarness h;
    for (const CircuitCase& c : kCircuits) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        const auto file = h.track("f" + std::to_string(c.row) + ".dat", MakeKnownCircuitFile(c.row));
        // Recognition rests on the size alone, so the fixture has to produce exactly the tabled
        // size. Otherwise the rest of the loop would test the wrong row.
        ASSERT_EQ(std::filesystem::file_size(file), c.size);

        TrackFileInfo info = prefilled();
        const RecognisedTrack result = RecogniseOriginalTrack(file, info);

        ASSERT_TRUE(result.recognised);
        EXPECT_EQ(result.row, c.row);
        EXPECT_EQ(result.yearLabel, c.yearLabel);
        TrackFileInfo expected = prefilled();
        expected.Name = c.name;
        expected.Country = c.country;
        expected.Laps = c.laps;
        expected.LengthMeters = c.length;
        // Rows with null times leave those three fields at kKeep. This is why the expected value
        // starts from prefilled() rather than from an empty info.
        if (c.tyre) expected.Tyre = c.tyre;
        if (c.qual) expected.LapRecordQualify = c.qual;
        if (c.race) expected.LapRecord = c.race;
        if (c.original) {
            expected.Year = "1994";
            expected.Event = "Formula 1";
            expected.Author = "Microprose";
            expected.Desc = "Original GP2 Track";
        }
        EXPECT_EQ(info, expected);
    }
}

// Both size-40812 circuits are built from row 21. Offset 40809 is 3 bytes before the end of the
// file. Only an upper-case 'Z' there gives Paul Ricard. A lower-case 'z', a 'Y' or a NUL all give
// Zandvoort.
TEST(RecogniseOriginalTrack, OnlyAnUpperCaseZAtTheTieBreakByteIsPaulRicard) {
    TrackHarness h;
    const struct {
        char byte;
        const char* name;
    } cases[] = {{'Z', "Paul Ricard"}, {'z', "Zandvoort"}, {'Y', "Zandvoort"}, {'\0', "Zandvoort"}};
    for (const auto& c : cases) {
        std::string bytes = MakeKnownCircuitFile(21);
        bytes[40809] = c.byte;
        const auto file = h.track("tie.dat", bytes);
        TrackFileInfo info;
        // The result is used directly as a condition here, so it converts to true when a circuit
        // is recognised.
        ASSERT_TRUE(RecogniseOriginalTrack(file, info));
        EXPECT_EQ(info.Name, c.name) << "byte " << int(c.byte);
    }
}

// The sizes include 32405 and 32407, which sit on either side of Interlagos (32406), and 40813,
// one past the shared 40812. Sizes below 6100 are filled with raw 'x' bytes, and larger ones come
// from a sample track of that size. None of them may assign any field.
TEST(RecogniseOriginalTrack, AnUnknownSizeAssignsNothing) {
    TrackHarness h;
    for (std::uintmax_t size : {0u, 8u, 32405u, 32407u, 40813u}) {
        SampleTrack sample;
        sample.size = size;
        std::string bytes = size < 6100 ? std::string(size, 'x') : MakeSampleTrack(sample);
        const auto file = h.track("unknown.dat", bytes);
        TrackFileInfo info = prefilled();
        const RecognisedTrack result = RecogniseOriginalTrack(file, info);
        EXPECT_FALSE(result.recognised) << size;
        EXPECT_EQ(result.row, 0);
        // Nothing may be assigned, not even partly, when the size is unknown.
        EXPECT_EQ(info, prefilled());
    }
}

// Each broken input must come back unrecognised, with every prefilled field and every file byte
// unchanged.
TEST(RecogniseOriginalTrack, BrokenInputsAreNotRecognisedAndStayUntouched) {
    for (const BrokenInput& input : brokenInputs()) {
        TrackHarness h;
        const auto file = h.track("broken.dat", input.bytes);
        TrackFileInfo info = prefilled();
        EXPECT_FALSE(RecogniseOriginalTrack(file, info).recognised) << input.name;
        EXPECT_EQ(info, prefilled()) << input.name;
        EXPECT_EQ(readFile(file), input.bytes) << input.name;
    }
}

// A missing file throws an Error numbered 53 instead of returning an unrecognised result. The call
// must not create the file either.
TEST(RecogniseOriginalTrack, AMissingFileIsError53) {
    TrackHarness h;
    TrackFileInfo info;
    try {
        RecogniseOriginalTrack(h.tracks / "gone.dat", info);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 53);
    }
    EXPECT_FALSE(std::filesystem::exists(h.tracks / "gone.dat"));
}

// Only Year, Event, Author and Desc change. Every other prefilled field keeps kKeep.
TEST(SetOriginalDefaults, AssignsTheFourDefaultsOnly) {
    TrackFileInfo info = prefilled();
    SetOriginalDefaults(info);
    TrackFileInfo expected = prefilled();
    expected.Year = "1994";
    expected.Event = "Formula 1";
    expected.Author = "Microprose";
    expected.Desc = "Original GP2 Track";
    EXPECT_EQ(info, expected);
}

// Lookup lower-cases the name and trims spaces only. So "ENGLAND" and "  Great Britain  " are
// found, but "\tJapan" is not, and neither is "South  Africa" with its inner double space.
// Unlisted names such as "Nederlands" give an empty string. Some entries map to themselves, as
// "Pacific" and "Valhalla" do.
TEST(CountryAdjective, LooksUpTheTrimmedLowerCasedName) {
    const struct {
        const char* country;
        const char* adjective;
    } cases[] = {
        {"Brazil", "Brazilian"},
        {"  Great Britain  ", "British"},
        {"ENGLAND", "British"},
        {"Nederlands", ""},
        {"Pacific", "Pacific"},
        {"netherland", "Dutch"},
        {"Holland", "Dutch"},
        {"Luxembourg (Germany)", "Luxembourg"},
        {"malaysia", "Malysian"},
        {"Argentine", "Argentine"},
        {"Schweiz", "Swiss"},
        {"south africa", "South African"},
        {"South  Africa", ""},
        {"usa", "USA"},
        {"Mother Earth", "Mother Earth"},
        {"Valhalla", "Valhalla"},
        {"", ""},
        {"   ", ""},
        {"\tJapan", ""},  // only blanks are trimmed
        {"Japan", "Japanese"},
        {"Portugal", "Portuguese"},
    };
    for (const auto& c : cases) EXPECT_EQ(CountryAdjective(c.country), c.adjective) << "[" << c.country << "]";
}

}  // namespace
}  // namespace lapforge::test
