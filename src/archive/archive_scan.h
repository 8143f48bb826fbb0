// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one pass over an archive that every reader of this folder makes:
// libarchive reads the entries in order and each one is checked before its
// bytes are taken.  Used by archive_reader.cpp and season_pack.cpp only.

#include "archive/archive_reader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lapforge::archive_scan {

struct Rules {
    std::string archiveName;  // what messages call the archive
    bool zipOnly = false;     // a season pack: zip and nothing else
    // A password-protected, damaged or too large file: skipped (true) or the
    // whole archive refused (false).
    bool skipUnreadable = false;
    // The limit of a regular file whose bytes are read through; nullopt for
    // a file that is passed over unread.  Called with the checked path.
    std::function<std::optional<std::uintmax_t>(const std::string& path)> limitFor;
    // True for a file whose bytes are kept in the result.
    std::function<bool(const std::string& path)> keep;
};

struct File {
    std::string path;  // checked: '/' separated, no "." or ".." or empty parts
    std::uintmax_t size = 0;
    std::string bytes;  // only when kept
};

struct Result {
    std::vector<File> files;  // the files read through, in archive order
    std::vector<SkippedEntry> skipped;
};

// The checked form of an entry's path: '\' taken as '/', "." and empty parts
// dropped.  Throws Error 321 for an absolute path or one with "..".
std::string checkedPath(const std::string& raw, const std::string& archiveName);

Result scanFile(const std::filesystem::path& archive, const Rules& rules);
Result scanBytes(const std::string& bytes, const Rules& rules);

// "<archive>: <what>" as Error 321.
[[noreturn]] void refuse(const std::string& archiveName, const std::string& what);

// Writes `bytes` as the new file `target`: into a temporary file beside it,
// renamed to `target` only when complete and never over a file (one that
// another program made in between is left as it is: Error).  Not synced: the
// caller syncs the file system once when all its files are written.  On
// failure nothing of the temporary file is left.
void writeNewFile(const std::filesystem::path& target, const std::string& bytes);

// The entry's name as messages quote it.
std::string quote(const std::string& entry);

}  // namespace lapforge::archive_scan
