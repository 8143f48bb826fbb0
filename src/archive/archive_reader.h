// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lapforge {

// Archives that track authors publish (.zip, .7z, .rar), read through
// libarchive without unpacking them.  Every reader refuses a hostile archive
// with Error 321 naming the offending entry: a path that is absolute, that
// leads out with "..", that passes through a link entry, a link or device
// entry, a name that appears twice, a file whose declared or actual size is
// beyond the limit of its kind, a compression ratio that betrays a zip bomb,
// and a truncated or damaged archive.

// The largest file taken out of an archive: GP2 track files and menu
// pictures are all below 1 MB.
inline constexpr std::uintmax_t kArchiveEntryLimit = std::uintmax_t{1} << 20;
// The most entries an archive may hold before it is refused as hostile.
inline constexpr std::size_t kArchiveEntryCountLimit = 10000;
// Uncompressed bytes per byte of the archive beyond which an archive that
// unpacks to more than kArchiveEntryLimit is refused as a zip bomb.
inline constexpr std::uintmax_t kArchiveRatioLimit = 200;

// What a listed entry is, by its extension (any letter case).
enum class ArchiveEntryKind {
    Track,    // *.dat
    Picture,  // *.bmp, *.gif
};

// A regular file inside an archive.
struct ArchiveEntry {
    std::string path;         // inside the archive, '/' separated: "tracks/Imola.dat"
    std::uintmax_t size = 0;  // uncompressed size as the archive declares it
    ArchiveEntryKind kind = ArchiveEntryKind::Track;
};

// An entry that cannot be read but does not make the archive hostile: a
// password-protected or damaged file, or a track or picture beyond
// kArchiveEntryLimit.
struct SkippedEntry {
    std::string path;
    std::string reason;  // "it is protected by a password", "it is damaged: ..."
};

// The tracks and pictures of an archive, sorted by path (byte order).  Other
// files (read-me texts, folders) are left out.
struct ArchiveListing {
    std::vector<ArchiveEntry> entries;
    std::vector<SkippedEntry> skipped;
};

// True for a name that ends in .zip, .7z or .rar, in any letter case.
bool isArchiveName(const std::string& name);

// True when `file` has an archive name (isArchiveName) and begins with the
// magic bytes of a zip, 7z or rar archive.  False for a folder or a file that
// cannot be read.
bool isArchiveFile(const std::filesystem::path& file);

// The tracks and pictures inside `archive`, every entry checked (and every
// track or picture read through, so that a damaged or encrypted one is found
// now and not when it is opened).  Throws Error 53 when the archive is
// missing, Error 321 naming the entry for a hostile or truncated archive and
// for a file that is no archive.
ArchiveListing listArchive(const std::filesystem::path& archive);

// listArchive of an archive held in memory (the fuzz target's entry point).
ArchiveListing listArchiveBytes(const std::string& archiveBytes);

// The bytes of the track or picture `entry` (its path as listArchive gives
// it) of `archive`, after the same checks as listArchive.  Throws Error 53
// naming the entry when the archive holds no such track or picture, Error 321
// when it is skipped (the reason in the message) or the archive is hostile.
std::string readArchiveEntry(const std::filesystem::path& archive, const std::string& entry);

// Unpacks the one file `entry` of `archive` into `intoFolder` (made when
// missing) under the entry's own file name, and returns the file.  Nothing
// is ever overwritten: an existing file with the same bytes is reused as it
// is; otherwise the file gets the first free name "<stem> (2)<ext>",
// "<stem> (3)<ext>", ...  The file is written atomically.  Throws as
// readArchiveEntry, and Error when the folder or file cannot be written.
std::filesystem::path extractArchiveEntry(const std::filesystem::path& archive, const std::string& entry,
                                          const std::filesystem::path& intoFolder);

// The folder where a file dropped from `archive` is unpacked: a folder named
// after the archive (its name without the extension) in the default track
// path ("TrackPath"), or beside the archive when no track path is set.
std::filesystem::path archiveUnpackFolder(const AppContext& ctx, const std::filesystem::path& archive);

// A file operand that names a file inside an archive:
// "ARCHIVE//PATH/INSIDE.dat".
struct ArchiveOperand {
    std::filesystem::path archive;
    std::string entry;  // "PATH/INSIDE.dat", never empty
};

// Splits an operand at the first "//" whose left side has an archive name
// (isArchiveName); nullopt for an operand without one (a plain file path,
// also "/a//b.dat") or with nothing after the "//".
std::optional<ArchiveOperand> splitArchiveOperand(const std::string& operand);

}  // namespace lapforge
