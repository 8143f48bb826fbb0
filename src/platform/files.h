// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lapforge {

namespace fs = std::filesystem;

class Error;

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

// The whole file as bytes.  Throws Error 53 when the file does not exist (or
// is a folder) and Error 75 when it cannot be read or is no regular file (a
// device, a FIFO, a socket: never opened).
std::string readFileBytes(const fs::path& file);

// readFileBytes of a file that may hold at most `limit` bytes.  A larger one
// is refused before it is read whole, with the error `tooLarge` makes of its
// size: the size the file system gives, or nullopt when the file grew past
// the limit while it was read (reading stops there).
std::string readFileBytes(const fs::path& file, std::uintmax_t limit,
                          const std::function<Error(std::optional<std::uintmax_t> size)>& tooLarge);

// True when `file` can be read and holds exactly `bytes` (its size is
// looked at first, so a file of another size is not read).
bool fileHoldsBytes(const fs::path& file, const std::string& bytes);

// The file a write of `file` replaces: `file` itself, or the file its
// symbolic link names (through any chain of links; a link to a missing file
// gives that file, which the write then creates).  Throws Error 70 naming
// `file` when the links lead in a circle or when what it names exists and is
// no regular file (a folder, a device, a FIFO, a socket): such a thing is
// never replaced.
fs::path writeTarget(const fs::path& file);

// What `file` is when it exists and is not a regular file ("a folder", "a
// device", "a FIFO (named pipe)", "a socket", "a link loop"); "" otherwise.
// Links are followed.
std::string notAFileKind(const fs::path& file);

// Writes the bytes into a temporary file beside the file that `file` names
// (writeTarget) and renames it over that file, so a reader never sees half a
// file and a link stays a link.  The temporary file is `tempFile` when that
// lies in the same folder, else a new hidden ".<name>.<n>.lapforge-tmp".
// The temporary file is synced before the rename and the folder after it,
// so the replace lasts once the call returns.  Throws Error on failure and
// leaves the old file as it was.
void writeFileAtomic(const fs::path& file, const std::string& bytes, const fs::path& tempFile = {});

// Where writeFileAtomicFrom's producer puts the file's bytes, piece by piece,
// in order; false when a piece could not be written.
using ByteSink = std::function<bool(std::string_view)>;

// writeFileAtomic of the bytes that `produce` gives its sink, so that a file
// of any size is written without being held whole.  When `produce` returns
// false (a piece that could not be written) or throws, the temporary file is
// removed and the old file stays as it was; what it threw is thrown again.
void writeFileAtomicFrom(const fs::path& file, const std::function<bool(const ByteSink&)>& produce,
                         const fs::path& tempFile = {});

// The first half of a writeFileAtomic, for writes made durable together:
// the bytes in a temporary file beside the file that `file` names, written
// and closed but neither synced nor renamed.  The caller syncs it (with the
// others of its kind), renames `temp` over `file` and syncs the folder, or
// removes `temp`.  Refuses what writeFileAtomic refuses; throws Error and
// leaves no temporary file on failure.
struct StagedWrite {
    fs::path temp;
    fs::path file;
};
StagedWrite stageFileWrite(const fs::path& file, const std::string& bytes);

// Appends the bytes to `file` (through a link to the file it names), making
// it when missing.  A target that is no regular file is refused like
// writeFileAtomic refuses it, and nothing is written.  Throws Error.
void appendFileBytes(const fs::path& file, const std::string& bytes);

// True for the name of a temporary file that writeFileAtomic makes.
bool isWriteTemporary(const std::string& name);

// Removes the temporary files that interrupted writes left in `folder` (not
// below it).  Only for a folder nobody else is writing into at the time (one
// whose writer lock is held).
void removeInterruptedWrites(const fs::path& folder);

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
