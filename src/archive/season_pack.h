// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lapforge {

// A season pack (*.lfpack): one zip archive that holds a season file, every
// track file and menu picture it names, and the manifest pack.ini.  Inside
// the pack the season is "season.lfs" and names its files by relative paths
// ("tracks/Imola.dat", "pictures/imola_big.bmp").  The pack's bytes depend
// only on the season and the files (entries sorted, fixed times and
// permissions), so a league can compare packs by their hash.

inline constexpr const char* kPackExtension = ".lfpack";
inline constexpr const char* kPackManifestName = "pack.ini";
inline constexpr const char* kPackSeasonName = "season.lfs";
// The setting that names the folder packs are unpacked into.
inline constexpr const char* kPacksPathSetting = "PacksPath";

// What the user says about a pack; stored in the manifest.
struct PackInfo {
    std::string name;  // "" when writing: the season file's name without ".lfs"
    std::string author;
    std::string note;
};

// One file of a pack as the manifest lists it.
struct PackFile {
    std::string path;  // inside the pack: "tracks/Imola.dat"
    std::uintmax_t size = 0;
    std::string sha256;  // 64 lower-case hex digits
};

// A pack's manifest and files, read and checked whole, nothing written.
struct PackContents {
    PackInfo info;
    std::string version;          // the program version that wrote the pack
    std::vector<PackFile> files;  // the season first, then the rest sorted
    // The bytes of each file of `files`, in the same order.
    std::vector<std::string> bytes;
};

// Writes the pack of the season file `season` to `out`: the pack goes to a
// temporary file beside `out` and is renamed over it only when complete.
// Every slot 1..16 must name a track file ("TPath") that can be read and is
// no larger than a track file can be; its pictures ("BPic", "SPic") are
// packed when named and must be readable then.  A slot without a track, a
// missing or unreadable file, throws Error naming the slot and the file, and
// nothing is written.  Files of the same name get unique names ("Imola.dat",
// "Imola (2).dat"); files of the same bytes are stored once.  The user's
// season file is not changed.
void writeSeasonPack(AppContext& ctx, const std::filesystem::path& season, const std::filesystem::path& out,
                     const PackInfo& info);

// Reads and checks the pack `pack` whole: the manifest, the season, every
// file's size and SHA-256, and the archive checks of archive_reader.h
// (a file the manifest does not list, or that it lists and the pack lacks,
// is refused too).  Throws Error 321 naming the entry; Error 53 when `pack`
// is missing.
PackContents readSeasonPack(const std::filesystem::path& pack);

// The same checks on a pack held in memory (the fuzz target's entry point).
PackContents readSeasonPackBytes(const std::string& packBytes);

// What unpackSeasonPack did.
struct UnpackedPack {
    std::filesystem::path season;  // the unpacked season file, ready to open
    std::filesystem::path folder;  // the pack's own folder
    PackInfo info;
    // Lines for the user: where the files went and which existing files
    // with the same bytes were used as they are.
    std::vector<std::string> notes;
};

// Checks the pack whole (readSeasonPack) and only then unpacks it into a
// folder of its own, named after the pack's name, in `into` or, without it,
// in defaultPacksFolder.  Files go to <folder>/tracks and <folder>/pictures,
// the season to <folder>/<name>.lfs with its paths rewritten to the unpacked
// files.  Nothing is overwritten: a file that exists with the same bytes is
// used as it is; a file that exists with other bytes makes the pack take the
// next free folder name "<name> (2)", ...  When a write fails, the files
// this call made are removed again.  Throws Error.
UnpackedPack unpackSeasonPack(AppContext& ctx, const std::filesystem::path& pack,
                              const std::optional<std::filesystem::path>& into = std::nullopt);

// The folder packs are unpacked into: the "PacksPath" setting when set,
// else a "Packs" folder beside the default track path, else
// <application folder>/Packs.
std::filesystem::path defaultPacksFolder(const AppContext& ctx);

// Stores the "PacksPath" setting ("" forgets it).
void savePacksFolder(AppContext& ctx, const std::string& folder);

}  // namespace lapforge
