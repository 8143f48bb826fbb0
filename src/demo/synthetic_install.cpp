// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/synthetic_install.h"

#include "gp2/checksum.h"

#include "gp2/gp2_info.h"
#include "gp2/gp2_release.h"
#include "gp2/text_block.h"
#include "platform/error.h"
#include "platform/files.h"

#include <cstring>

namespace lapforge {
namespace {

SyntheticValues makeValues() {
    SyntheticValues v;
    v.names = {"Interlagos",  "TI Circuit",  "Imola",      "Monte Carlo", "Catalunya",         "Montreal",
               "Magny Cours", "Silverstone", "Hockenheim", "Hungaroring", "Spa-Francorchamps", "Monza",
               "Estoril",     "Jerez",       "Suzuka",     "Adelaide"};
    v.countries = {"Brazil",  "Pacific", "San Marino", "Monaco", "Spain",    "Canada", "France", "Great Britain",
                   "Germany", "Hungary", "Belgium",    "Italy",  "Portugal", "Europe", "Japan",  "Australia"};
    v.adjectives = {"Brazilian ",  "Pacific ",  "San Marino ", "Monaco ",    "Spanish ", "Canadian ",
                    "French ",     "British ",  "German ",     "Hungarian ", "Belgian ", "Italian ",
                    "Portuguese ", "European ", "Japanese ",   "Australian "};
    v.laps = {71, 53, 58, 78, 65, 69, 72, 60, 45, 77, 44, 53, 71, 69, 53, 81};
    // Feet, as GP2 keeps the lengths: 4325 m, 5012 m, ... (see the tests).
    v.lengthFeet = {14195, 16450, 16542, 10923, 15580, 14540, 13949, 16598,
                    22394, 13023, 22978, 19036, 14310, 14533, 19246, 12406};
    v.ware = {23000, 24000, 25000, 26000, 27000, 28000, 29000, 30000,
              31000, 32000, 33000, 34000, 35000, 36000, 14000, 40000};
    v.points = {10, 6, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 101, 101};
    v.level = "1994";
    v.oneAsNull = 254;
    v.help = {127, 126, 126, 114, 66};  // the GP2 default aids
    v.saveLapTime = std::string("\x5C\x72", 2);
    v.saveLapTime2 = std::string("\x72\x5C", 2);
    v.cWeight = 1313;
    v.pqPower = 790;
    v.prPower = 780;
    v.pWeight = 1313;
    v.pGrip = 198;
    v.noPitSpeed = 116;
    v.pitSpeed = 50 * 324 + 392;
    v.useTeam = 255;
    v.quickRace = 5;
    for (int n = 0; n < 16; ++n) {
        std::string number = (n < 9 ? "0" : "") + std::to_string(n + 1);
        v.qualifying[static_cast<std::size_t>(n)] = {"Qualifier " + number, "Team Q" + number, 80000 + 1111 * n,
                                                     static_cast<std::int16_t>(6000 + n)};
        v.race[static_cast<std::size_t>(n)] = {"Racer " + number, "Team R" + number, 82000 + 1234 * n,
                                               static_cast<std::int16_t>(6100 + n)};
    }
    // The last slot fills its name fields exactly: no NUL after them.
    v.qualifying[15].driver = "Maximilian Wolfgangson";  // 22
    v.qualifying[15].team = "Scuderia Abc";              // 12
    return v;
}

void put(std::string& file, std::uint64_t offset, const std::string& bytes) {
    if (offset + bytes.size() <= file.size()) file.replace(offset, bytes.size(), bytes);
}

std::string le(std::uint32_t value, int width) {
    std::string bytes;
    for (int i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The filler repeats every 251 x 255 bytes; build one period and copy it.
constexpr std::uint64_t kFillerPeriod = 251 * 255;

std::string filled(std::uint64_t size) {
    std::string period(kFillerPeriod, '\0');
    for (std::uint64_t i = 0; i < kFillerPeriod; ++i) period[i] = static_cast<char>(syntheticFiller(i));
    std::string bytes;
    bytes.reserve(size);
    while (bytes.size() + kFillerPeriod <= size) bytes += period;
    bytes.append(period, 0, size - bytes.size());
    return bytes;
}

std::string padded(const std::string& text, std::size_t width) {
    std::string bytes = text.substr(0, width);
    bytes.resize(width, '\0');
    return bytes;
}

struct Names {
    std::string exe, gameState, circuits, circuitPrefix, circuitExt, jams, bitmaps, menuPictures;
};

Names namesFor(InstallNameCase nameCase) {
    if (nameCase == InstallNameCase::Upper)
        return {"GP2.EXE", "F1GSTATE.SAV", "CIRCUITS", "F1CT", ".DAT", "GAMEJAMS", "BITMAPS", "F1PCSVGA.BIN"};
    return {"gp2.exe", "f1gstate.sav", "Circuits", "f1ct", ".dat", "gamejams", "bitmaps", "f1pcsvga.bin"};
}

}  // namespace

const SyntheticValues& syntheticValues() {
    static const SyntheticValues values = makeValues();
    return values;
}

std::uint8_t syntheticFiller(std::uint64_t offset) {
    // Never 0, so the filler never looks like the end of a text.
    return static_cast<std::uint8_t>(1 + (offset * 37 + offset / 251) % 255);
}

std::string syntheticExeBytes(const SyntheticInstallOptions& options) {
    const int release = options.release;
    if (releaseLabel(release).empty())
        throw Error(kErrInvalidArgument, "Unknown GP2 release " + std::to_string(release), "SyntheticInstall");
    const SyntheticValues& v = syntheticValues();
    const GP2Info info;
    std::string exe = filled(options.exeSize ? options.exeSize : kSyntheticExeSize);

    for (const auto& s : releaseSignatures())
        if (s.release == release) put(exe, s.offset, s.text);

    put(exe, static_cast<std::uint64_t>(info.OneAsNull(release)), le(v.oneAsNull, 1));
    for (int n = 1; n <= 16; ++n) {
        auto i = static_cast<std::size_t>(n - 1);
        put(exe, static_cast<std::uint64_t>(lapsOffset(info, release, n)), le(v.laps[i], 1));
        put(exe, static_cast<std::uint64_t>(lengthOffset(info, release, n)), le(v.lengthFeet[i], 2));
        put(exe, static_cast<std::uint64_t>(wareOffset(info, n)), le(v.ware[i], 2));
    }
    std::string points;
    for (auto p : v.points) points += static_cast<char>(p);
    put(exe, static_cast<std::uint64_t>(info.Point(release)), points);
    put(exe, static_cast<std::uint64_t>(info.Level(release)), v.level);
    put(exe, static_cast<std::uint64_t>(info.Text(release)), buildTextBlock(v.names, v.countries, v.adjectives));

    std::string help;
    for (auto h : v.help) help += static_cast<char>(h);
    put(exe, static_cast<std::uint64_t>(info.Help()), help);
    put(exe, static_cast<std::uint64_t>(info.SaveLapTime()), v.saveLapTime);
    put(exe, static_cast<std::uint64_t>(info.SaveLapTime2()), v.saveLapTime2);
    put(exe, static_cast<std::uint64_t>(info.CWeight()), le(static_cast<std::uint16_t>(v.cWeight), 2));
    put(exe, static_cast<std::uint64_t>(info.PQPower()), le(static_cast<std::uint16_t>(v.pqPower), 2));
    put(exe, static_cast<std::uint64_t>(info.PRPower()), le(static_cast<std::uint16_t>(v.prPower), 2));
    put(exe, static_cast<std::uint64_t>(info.PWeight()), le(static_cast<std::uint16_t>(v.pWeight), 2));
    put(exe, static_cast<std::uint64_t>(info.PGrip()), le(v.pGrip, 2));
    put(exe, static_cast<std::uint64_t>(info.NoPitSpeed()), le(v.noPitSpeed, 1));
    put(exe, static_cast<std::uint64_t>(info.PitSpeed()), le(static_cast<std::uint32_t>(v.pitSpeed), 4));
    put(exe, static_cast<std::uint64_t>(info.UseTeam()), le(v.useTeam, 1));
    return exe;
}

std::string syntheticGameStateBytes() {
    const SyntheticValues& v = syntheticValues();
    std::string sav = filled(kSyntheticGameStateSize);
    put(sav, kQuickRaceOffset, le(v.quickRace, 1));
    for (int n = 1; n <= 16; ++n) {
        auto base = static_cast<std::uint64_t>(lapRecordOffset(n));
        auto i = static_cast<std::size_t>(n - 1);
        for (RecordKind kind : {RecordKind::Qualifying, RecordKind::Race}) {
            const auto& r = kind == RecordKind::Qualifying ? v.qualifying[i] : v.race[i];
            LapRecordLayout l = lapRecordLayout(kind);
            put(sav, base + static_cast<std::uint64_t>(l.driver), padded(r.driver, kRecordDriverWidth));
            put(sav, base + static_cast<std::uint64_t>(l.team), padded(r.team, kRecordTeamWidth));
            put(sav, base + static_cast<std::uint64_t>(l.time), le(static_cast<std::uint32_t>(r.milliseconds), 4));
            put(sav, base + static_cast<std::uint64_t>(l.date), le(static_cast<std::uint16_t>(r.days), 2));
        }
    }
    // f1gstate.sav ends with the checksum GP2 checks.
    return checksum::repaired(std::move(sav));
}

SyntheticInstall buildSyntheticInstall(const std::filesystem::path& folder, const SyntheticInstallOptions& options) {
    const Names names = namesFor(options.nameCase);
    std::filesystem::create_directories(folder);
    SyntheticInstall install;
    install.folder = folder;
    install.exe = folder / names.exe;
    writeFileAtomic(install.exe, syntheticExeBytes(options));
    if (options.withGameState) {
        install.gameState = folder / names.gameState;
        writeFileAtomic(install.gameState, syntheticGameStateBytes());
    }
    const auto circuits = folder / names.circuits;
    std::filesystem::create_directories(circuits);
    for (int n = 1; n <= 16; ++n) {
        std::string number = (n < 10 ? "0" : "") + std::to_string(n);
        auto& path = install.circuits[static_cast<std::size_t>(n - 1)];
        path = circuits / (names.circuitPrefix + number + names.circuitExt);
        writeFileAtomic(path, "Synthetic GP2 circuit " + number + " (" +
                                  syntheticValues().names[static_cast<std::size_t>(n - 1)] + ")\r\n" +
                                  std::string(static_cast<std::size_t>(64 + n), '\x5A'));
    }
    std::filesystem::create_directories(folder / names.jams);
    std::filesystem::create_directories(folder / names.bitmaps);
    install.menuPictures = folder / names.bitmaps / names.menuPictures;
    writeFileAtomic(install.menuPictures, "Synthetic menu pictures\r\n");
    return install;
}

}  // namespace lapforge
