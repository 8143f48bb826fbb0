#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lapforge {

namespace fs = std::filesystem;

// Looks up `relative` (components separated by '/' or '\') below `base`
// without regard to letter case, as DOS and Windows find files.  An exact
// match wins over a match that differs in case.  nullopt when any component
// is missing.
std::optional<fs::path> findNoCase(const fs::path& base, const std::string& relative);

// The existing path as findNoCase finds it, otherwise the path with the
// existing folders in their own spelling and the missing rest spelled as given.
fs::path resolveNoCase(const fs::path& base, const std::string& relative);

// Joins a folder and a name; a root folder never gives a doubled separator.
fs::path joinPath(const fs::path& folder, const std::string& name);

// The whole file as bytes.  Throws Error 53 when the file does not exist and
// Error 75 when it cannot be read.
std::string readFileBytes(const fs::path& file);

// Writes the bytes into a temporary file beside `file` and renames it over
// `file`, so a reader never sees half a file.  Throws Error on failure and
// leaves the old file as it was.
void writeFileAtomic(const fs::path& file, const std::string& bytes);

// Copies `source` over `target` the same way.  Throws Error on failure.
void copyFileAtomic(const fs::path& source, const fs::path& target);

// True when the user may write the existing `file`.  A file that nobody may
// write (no write bit at all) counts as protected for the superuser too,
// whom the system would let write it.
bool isWritable(const fs::path& file);

// True only for an existing regular file that is not hidden (a name that
// starts with a dot).
bool isPlainFile(const fs::path& file);

}  // namespace lapforge
