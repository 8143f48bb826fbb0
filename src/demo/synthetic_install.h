// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace lapforge {

// A made-up GP2 installation for tests and the demo: a gp2.exe of the size
// the data areas need, carrying a release's signature and plausible values
// in every area, an f1gstate.sav, the sixteen circuit files and the folders
// gamejams/ and bitmaps/.  Nothing in it comes from a real GP2.

enum class InstallNameCase {
    Mixed,  // gp2.exe, f1gstate.sav, Circuits/f1ct01.dat, gamejams/, bitmaps/f1pcsvga.bin
    Upper,  // GP2.EXE, F1GSTATE.SAV, CIRCUITS/F1CT01.DAT, GAMEJAMS/, BITMAPS/F1PCSVGA.BIN (as from a CD)
};

struct SyntheticInstallOptions {
    int release = 1;  // 1..7
    InstallNameCase nameCase = InstallNameCase::Mixed;
    bool withGameState = true;  // write f1gstate.sav
    // 0: the default size; otherwise gp2.exe gets exactly this many bytes
    // (the areas that do not fit are left out).
    std::uint64_t exeSize = 0;
};

// The values the installation holds, as raw field values.
struct SyntheticValues {
    std::array<std::string, 16> names;
    std::array<std::string, 16> countries;
    std::array<std::string, 16> adjectives;  // with their trailing blank
    std::array<std::uint8_t, 16> laps;
    std::array<std::uint16_t, 16> lengthFeet;
    std::array<std::uint16_t, 16> ware;
    std::array<std::uint8_t, 26> points;
    std::string level;  // 4 bytes
    std::uint8_t oneAsNull;
    std::array<std::uint8_t, 5> help;
    std::string saveLapTime, saveLapTime2;  // 2 bytes each
    std::int16_t cWeight, pqPower, prPower, pWeight;
    std::uint16_t pGrip;
    std::uint8_t noPitSpeed;
    std::int32_t pitSpeed;
    std::uint8_t useTeam;
    std::uint8_t quickRace;
    struct Record {
        std::string driver, team;  // up to 22 and 12 bytes
        std::int32_t milliseconds;
        std::int16_t days;  // since 1978-01-01
    };
    std::array<Record, 16> qualifying, race;
};

const SyntheticValues& syntheticValues();

// The default size of the synthetic gp2.exe and f1gstate.sav.
inline constexpr std::uint64_t kSyntheticExeSize = 5697536;
inline constexpr std::uint64_t kSyntheticGameStateSize = 2304;

// The byte a synthetic file holds where no area lies, so that a test sees
// any stray write.
std::uint8_t syntheticFiller(std::uint64_t offset);

struct SyntheticInstall {
    std::filesystem::path folder;
    std::filesystem::path exe;
    std::filesystem::path gameState;  // empty when not written
    std::array<std::filesystem::path, 16> circuits;
    std::filesystem::path menuPictures;  // bitmaps/f1pcsvga.bin
};

// Builds the installation into `folder` (created when missing).
SyntheticInstall buildSyntheticInstall(const std::filesystem::path& folder,
                                       const SyntheticInstallOptions& options = {});

// The bytes of the synthetic gp2.exe / f1gstate.sav alone.
std::string syntheticExeBytes(const SyntheticInstallOptions& options);
std::string syntheticGameStateBytes();

}  // namespace lapforge
