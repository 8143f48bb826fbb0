// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/track_fixture.h"

#include "demo/sample_tracks.h"

#include <cstdint>

namespace lapforge::test {

namespace fs = std::filesystem;

TrackHarness::TrackHarness() : TestApp("App") {
    fs::create_directories(ctx.appFolder / "Bat");
    fs::create_directories(ctx.appFolder / "GP2Utils");
    writeFile(ctx.appFolder / "GP2Utils" / "lfcheck.exe", kFakeLfcheck);
    ctx.gp2Folder = dir / "GP2";
    fs::create_directories(ctx.gp2Folder);
    fs::create_directories(tracks);
}

fs::path TrackHarness::track(const std::string& name, const std::string& bytes) const {
    const fs::path file = tracks / name;
    writeFile(file, bytes);
    return file;
}

void TrackHarness::installGp2File(const std::string& relative) const {
    const fs::path file = ctx.gp2Folder / relative;
    fs::create_directories(file.parent_path());
    writeFile(file, "");
}

std::vector<BrokenInput> brokenInputs() {
    std::string noise(5000, '\0');
    std::uint32_t state = 12345;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>((state >> 16) & 0xFF);
    }
    SampleTrack withBlock;
    withBlock.info = TrackFileInfo{};
    withBlock.info->Name = "Cut Short";
    return {
        {"empty", ""},
        {"one byte", "j"},
        {"seven bytes", std::string("jam\0abc", 7)},
        {"truncated track", MakeSampleTrack(withBlock).substr(0, 20)},
        {"random bytes", noise},
    };
}

std::string batchText(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

}  // namespace lapforge::test
