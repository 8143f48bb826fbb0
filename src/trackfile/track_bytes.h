// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace lapforge {

// Byte access to track files for the readers and writers of this folder.
// Every failure throws lapforge::Error naming `source` as its source.

// GP2 track files hold 30 to 60 KB; a file larger than this is no track
// file and is refused before it is read (platform/size_limit.h).
inline constexpr std::uintmax_t kTrackFileLimit = std::uintmax_t{1} << 20;
inline constexpr const char* kTrackFileKind = "a GP2 track file";

// The size of an existing regular file.  53 when it does not exist, 75 when
// it is no regular file or its size cannot be read.
std::uintmax_t trackFileSize(const std::filesystem::path& path, const std::string& source);

// `count` bytes from `offset`, fewer when the file ends first.  Errors as
// trackFileSize.
std::string readTrackBytes(const std::filesystem::path& path, std::uintmax_t offset, std::size_t count,
                           const std::string& source);

// Writes `bytes` at `offset` of an existing file, in place: nothing before or
// after them changes.  Never creates the file and never changes its mode.
// 53 when it does not exist, 70 when it is read-only ("... is read-only:
// make it writable and try again."), 75 when it cannot be written.
void writeTrackBytes(const std::filesystem::path& path, std::uintmax_t offset, const std::string& bytes,
                     const std::string& source);

// Position of the first `needle` in `text` at or after `from`, ignoring the
// case of ASCII letters; npos when absent.
std::size_t findIgnoringCase(const std::string& text, const std::string& needle, std::size_t from = 0);

}  // namespace lapforge
