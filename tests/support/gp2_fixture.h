// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "demo/synthetic_install.h"

#include <filesystem>
#include <string>

namespace lapforge::test {

// A synthetic GP2 installation in a folder, with the bytes its gp2.exe and
// f1gstate.sav had when they were made, so a test can compare whole files.
struct Gp2Fixture {
    SyntheticInstall install;
    std::string exeBytes;
    std::string gameStateBytes;  // empty without f1gstate.sav

    const std::filesystem::path& folder() const { return install.folder; }
};

Gp2Fixture makeGp2Fixture(const std::filesystem::path& folder, const SyntheticInstallOptions& options = {});
Gp2Fixture makeGp2Fixture(const std::filesystem::path& folder, int release);

// Gives f1gstate.sav a checksum that does not verify (its last byte
// changed), as a file of another scheme or a broken one has: only lfcheck.exe
// may then repair it.  gameStateBytes follows.
void giveForeignChecksum(Gp2Fixture& fixture);

// Changes the last byte of a file, so that its checksum no longer verifies.
void breakChecksum(const std::filesystem::path& file);

// The text of a season working copy: the sixteen slot sections (Name "Old",
// Laps "10", QDriver "Keep") and valid "Misc" and "Player" values that differ
// from the synthetic installation's.
std::string seasonWorkingCopyText();

// A whole file read in one piece (quick for a 5 MB gp2.exe).
std::string readAllBytes(const std::filesystem::path& file);

// The offsets where `now` differs from `before` (both the same size), for
// messages that show what a write touched.
std::string describeDifferences(const std::string& before, const std::string& now, std::size_t limit = 8);

}  // namespace lapforge::test
