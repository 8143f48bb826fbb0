// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/sample_tracks.h"
#include "platform/files.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

TEST(TrackmapCli, ClosedOutlineWithItsLengthAndAnSvgPicture) {
    TempDir dir;
    SampleTrack track;
    track.sectors = SampleCircuit(1, 4421);
    writeFileAtomic(dir / "Aurora.dat", MakeSampleTrack(track));
    const fs::path svg = dir / "aurora.svg";

    const ProcessResult r = runCli({"trackmap", (dir / "Aurora.dat").string(), "--svg", svg.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Closed outline: yes\nLength: 4418 m\nSectors: 14\nWritten: " + svg.string() + "\n");
    EXPECT_EQ(r.err, "");
    const std::string picture = readFileBytes(svg);
    EXPECT_EQ(picture.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_NE(picture.find("<title>Track map, 4418 m</title>"), std::string::npos);
}

TEST(TrackmapCli, NoOutlineForAnOpenFigureOrAFileWithoutTrackData) {
    TempDir dir;
    SampleTrack open;
    open.sectors = {{40, 0}, {8, 2048}, {20, 0}, {8, 2048}, {40, 0}, {8, 2048}, {8, 2048}};
    writeFileAtomic(dir / "open.dat", MakeSampleTrack(open));
    writeFileAtomic(dir / "Readme.dat", "This file only looks like a track file by its name.\r\n");
    for (const char* name : {"open.dat", "Readme.dat"}) {
        const fs::path svg = dir / (std::string(name) + ".svg");
        const ProcessResult r = runCli({"trackmap", (dir / name).string(), "--svg", svg.string()});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.out, "Closed outline: no\n") << name;
        EXPECT_FALSE(fs::exists(svg)) << name;
    }
    const ProcessResult missing = runCli({"trackmap", (dir / "none.dat").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "lapforge-cli: File not found: " + (dir / "none.dat").string() + "\n");
}

}  // namespace
}  // namespace lapforge::test
