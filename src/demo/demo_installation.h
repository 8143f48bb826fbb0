// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lapforge {

// What buildDemoInstallation made.
struct DemoInstallation {
    std::filesystem::path gp2Folder;                // DIR/GP2
    std::filesystem::path tracksFolder;             // DIR/Tracks
    std::vector<std::filesystem::path> trackFiles;  // with a #GP2INFO block
    std::filesystem::path oddFolder;                // DIR/Tracks/Odd: the two files below
    std::filesystem::path trackWithoutBlock;
    std::filesystem::path notATrack;
    std::vector<std::filesystem::path> bigPictures;    // 640 x 480
    std::vector<std::filesystem::path> smallPictures;  // 440 x 330
    std::vector<std::string> jamFilesPresent;          // relative to the GP2 folder
    std::vector<std::string> jamFilesMissing;
};

// Builds a made-up GP2 installation and a folder of sample tracks to try the
// program without owning GP2: DIR/GP2 (a gp2.exe of the American release with
// an installed season, f1gstate.sav, Circuits/, gamejams/, bitmaps/) and
// DIR/Tracks (track files with #GP2INFO blocks, computer-car setups and jam
// lists, and menu pictures of both sizes; each track has a name, so a random
// season drawn from the folder names every slot) with DIR/Tracks/Odd (one
// track without a block and one file that is no track).  Nothing in it comes from the real game.
// Throws Error when DIR/GP2 or DIR/Tracks already exists, so nothing of the
// user's is overwritten.
DemoInstallation buildDemoInstallation(const std::filesystem::path& dir);

// An 8-bit Windows bitmap of the given size (a colour gradient with a frame).
std::string makeDemoBitmap(int width, int height, int hue);

}  // namespace lapforge
