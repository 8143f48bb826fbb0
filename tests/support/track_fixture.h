// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "support/fakes.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lapforge::test {

// An application folder with GP2Utils/lfcheck.exe, a GP2 folder and a folder
// for track files, with a context around them whose seams are scripted.
struct TrackHarness : TestApp {
    std::filesystem::path tracks = dir / "Tracks";

    TrackHarness();

    // Writes a file into the tracks folder and returns its path.
    std::filesystem::path track(const std::string& name, const std::string& bytes) const;
    // Creates an (empty) file below the GP2 folder, e.g. "gamejams/grass.jam".
    void installGp2File(const std::string& relative) const;
};

// The bytes with their last byte changed: the checksum no longer verifies,
// as in a file of another scheme or a broken one, which only lfcheck.exe may
// repair.
inline std::string withForeignChecksum(std::string bytes) {
    bytes.back() = static_cast<char>(bytes.back() ^ 0x5A);
    return bytes;
}

// The bytes lfcheck.exe is given in the harness's GP2Utils folder.
inline constexpr const char* kFakeLfcheck = "MZ fake lfcheck";

// Contents that no reader may crash on or write to: name and bytes.
struct BrokenInput {
    const char* name;
    std::string bytes;
};
// Empty, one byte, seven bytes, a track cut off inside its first #GP2INFO value (20 bytes), and
// 5000 pseudo-random bytes.
std::vector<BrokenInput> brokenInputs();

// Lines joined as a batch file holds them: each ended by CR LF.
std::string batchText(const std::vector<std::string>& lines);

}  // namespace lapforge::test
