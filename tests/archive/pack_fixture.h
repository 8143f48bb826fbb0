// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A season of sixteen small tracks and a few pictures in a temporary folder,
// for the tests of packs.

#include "platform/ini_file.h"
#include "support/gp2_fixture.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

#include <filesystem>
#include <map>
#include <string>

namespace lapforge::test {

struct PackFixture : TestApp {
    std::filesystem::path tracks = dir / "Tracks";
    std::filesystem::path season = dir / "League.lfs";

    PackFixture() {
        ProfileDocument doc(seasonWorkingCopyText());
        for (int n = 1; n <= 16; ++n) {
            const std::filesystem::path track = tracks / ("T" + std::to_string(n) + ".dat");
            writeFile(track, trackBytes(n));
            doc.write("Track " + std::to_string(n), "TPath", track.string());
        }
        writeFile(tracks / "Pics" / "big1.bmp", "BM big one");
        writeFile(tracks / "Pics" / "small1.bmp", "BM small one");
        doc.write("Track 1", "BPic", (tracks / "Pics" / "big1.bmp").string());
        doc.write("Track 1", "SPic", (tracks / "Pics" / "small1.bmp").string());
        writeFile(season, doc.bytes());
    }

    static std::string trackBytes(int n) {
        return "GP2 track " + std::to_string(n) + std::string(200, static_cast<char>('a' + n));
    }

    void set(int slot, const std::string& key, const std::string& value) const {
        writeProfileString("Track " + std::to_string(slot), key, value, season);
    }
    std::string get(const std::filesystem::path& file, int slot, const std::string& key) const {
        return readProfileString("Track " + std::to_string(slot), key, file);
    }
};

// Every file and folder below `folder` with its bytes ("" for a folder), so
// a test sees that nothing was added, changed or left behind.
inline std::map<std::string, std::string> listing(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) return files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(e.path(), folder).string();
        files[name] = e.is_regular_file() ? readFile(e.path()) : std::string("<folder>");
    }
    return files;
}

}  // namespace lapforge::test
