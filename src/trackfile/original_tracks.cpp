// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackfile/original_tracks.h"

#include "platform/error.h"
#include "trackfile/track_bytes.h"

#include <map>

namespace lapforge {

namespace fs = std::filesystem;

const std::vector<KnownCircuit>& knownCircuits() {
    using S = std::optional<std::string>;
    static const std::vector<KnownCircuit> table = {
        {1, 32406, {}, "Interlagos", "Brazil", "71", "4325", S("20140"), S("1:15.962"), S("1:18.455"), true, false},
        {2, 32506, {}, "TI Circuit Aida", "Japan", "83", "3723", S("30746"), S("1:10.218"), S("1:14.023"), true, false},
        {3, 37678, {}, "Imola", "San Marino", "61", "5040", S("23496"), S("1:21.548"), S("1:24.438"), true, false},
        {4, 58290, {}, "Monte-Carlo", "Monaco", "78", "3328", S("32384"), S("1:18.560"), S("1:21.078"), true, false},
        {5, 34061, {}, "Barcelona", "Spain", "65", "4747", S("21237"), S("1:21.908"), S("1:25.155"), true, false},
        {6,
         34392,
         {},
         "Gilles Villeneuve",
         "Canada",
         "69",
         "4430",
         S("22009"),
         S("1:26.178"),
         S("1:28.927"),
         true,
         false},
        {7, 31767, {}, "Magny Cours", "France", "72", "4271", S("21994"), S("1:16.282"), S("1:19.678"), true, false},
        {8,
         38617,
         {},
         "Silverstone",
         "Great Britain",
         "60",
         "5153",
         S("21012"),
         S("1:24.960"),
         S("1:27.100"),
         true,
         false},
        {9, 31876, {}, "Hockenheim", "Germany", "45", "6802", S("15215"), S("1:43.582"), S("1:46.211"), true, false},
        {10, 34956, {}, "Hungaroring", "Hungary", "77", "3968", S("21310"), S("1:18.258"), S("1:20.881"), true, false},
        // The qualifying record of Spa is slower than its race record, as GP2 ships it.
        {11,
         45598,
         {},
         "Spa-Francorchamps",
         "Belgium",
         "44",
         "6940",
         S("25892"),
         S("2:21.163"),
         S("1:57.117"),
         true,
         false},
        {12, 41038, {}, "Monza", "Italy", "53", "5800", S("16570"), S("1:23.844"), S("1:25.930"), true, false},
        {13, 37263, {}, "Estoril", "Portugal", "71", "4350", S("17000"), S("1:20.608"), S("1:22.446"), true, false},
        {14, 33059, {}, "Jerez", "Europe", "69", "4428", S("24952"), S("1:22.762"), S("1:25.040"), true, false},
        {15, 35730, {}, "Suzuka", "Japan", "53", "5859", S("23703"), S("1:37.209"), S("1:56.597"), true, false},
        {16, 44586, {}, "Adelaide", "Australia", "81", "3780", S("20054"), S("1:16.179"), S("1:17.140"), true, false},
        {17, 40888, {}, "Brands Hatch", "England", "", "4216", {}, {}, {}, false, false},
        {18, 40844, {}, "Buenos Aires", "Argentina", "72", "4282", {}, {}, {}, false, true},
        {19, 37406, {}, "Imola", "San Marino", "63", "5150", {}, {}, {}, false, true},
        {20, 33789, {}, "Barcelona", "Spain", "65", "4701", {}, {}, {}, false, true},
        {21, 40812, 'Z', "Paul Ricard", "France", "", "3798", {}, {}, {}, false, false},
        {22, 38127, {}, "Silverstone", "England", "61", "5238", {}, {}, {}, false, false},
        {23, 40882, {}, "A1-Ring", "Austria", "71", "4267", {}, {}, {}, false, false},
        {24, 40812, {}, "Zandvoort", "Nederlands", "", "2487", {}, {}, {}, false, false},
        {25, 41018, {}, "N\xFCrburgring", "Germany", "68", "4214", {}, {}, {}, false, false},
        {26, 32843, {}, "Donington", "England", "", "4023", {}, {}, {}, false, false},
        {27, 40848, {}, "Melbourne", "Australia", "58", "5218", {}, {}, {}, false, false},
    };
    return table;
}

RecognisedTrack RecogniseOriginalTrack(const fs::path& path, TrackFileInfo& info) {
    const std::uintmax_t size = trackFileSize(path, "RecogniseOriginalTrack");
    const KnownCircuit* match = nullptr;
    std::optional<char> tieBreak;
    for (const KnownCircuit& row : knownCircuits()) {
        if (row.size != size) continue;
        if (size == kTieBreakSize) {
            if (!tieBreak) {
                const std::string byte = readTrackBytes(path, kTieBreakOffset, 1, "RecogniseOriginalTrack");
                if (byte.size() != 1) throw Error(kErrFileIO, "Cannot read " + path.string(), "RecogniseOriginalTrack");
                tieBreak = byte[0];
            }
            // A row with a tie-break byte needs it exactly; the row without
            // one takes every other byte.
            if (row.tieBreak && *row.tieBreak != *tieBreak) continue;
        }
        match = &row;
        break;
    }
    if (!match) return {};

    info.Name = match->Name;
    info.Country = match->Country;
    info.Laps = match->Laps;
    info.LengthMeters = match->LengthMeters;
    if (match->Tyre) info.Tyre = *match->Tyre;
    if (match->LapRecordQualify) info.LapRecordQualify = *match->LapRecordQualify;
    if (match->LapRecord) info.LapRecord = *match->LapRecord;
    if (match->original) SetOriginalDefaults(info);

    RecognisedTrack result;
    result.recognised = true;
    result.row = match->row;
    if (match->year1996) result.yearLabel = "Year: 1996";
    return result;
}

void SetOriginalDefaults(TrackFileInfo& info) {
    info.Year = "1994";
    info.Event = "Formula 1";
    info.Author = "Microprose";
    info.Desc = "Original GP2 Track";
}

std::string CountryAdjective(const std::string& country) {
    static const std::map<std::string, std::string> adjectives = {
        {"australia", "Australian"},
        {"brazil", "Brazilian"},
        {"japan", "Japanese"},
        {"austria", "Austrian"},
        {"sweden", "Swedish"},
        {"china", "Chinese"},
        {"america", "American"},
        {"europe", "European"},
        {"portugal", "Portuguese"},
        {"italy", "Italian"},
        {"belgium", "Belgian"},
        {"hungary", "Hungarian"},
        {"germany", "German"},
        {"canada", "Canadian"},
        {"france", "French"},
        {"spain", "Spanish"},
        {"monaco", "Monaco"},
        {"san marino", "San Marino"},
        {"pacific", "Pacific"},
        {"mexico", "Mexican"},
        {"finland", "Finnish"},
        {"holland", "Dutch"},
        {"netherlands", "Dutch"},
        {"netherland", "Dutch"},
        {"south africa", "South African"},
        {"usa", "USA"},
        {"england", "British"},
        {"great britain", "British"},
        {"argentine", "Argentine"},
        {"argentina", "Argentine"},
        {"schweiz", "Swiss"},
        {"switzerland", "Swiss"},
        {"mother earth", "Mother Earth"},
        {"luxembourg (germany)", "Luxembourg"},
        {"luxembourg", "Luxembourg"},
        {"malysia", "Malysian"},
        {"malaysia", "Malysian"},
        {"valhalla", "Valhalla"},
    };
    // Trim blanks only (as the program's Trim does), then lower ASCII
    // letters; the keys are all plain ASCII.
    const std::size_t first = country.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    const std::size_t last = country.find_last_not_of(' ');
    std::string key = country.substr(first, last - first + 1);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const auto it = adjectives.find(key);
    return it == adjectives.end() ? std::string() : it->second;
}

}  // namespace lapforge
