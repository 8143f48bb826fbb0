// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace lapforge {

// Files of a kind that is never large: a file far larger than any real one
// of its kind is refused at once, before it is read, as not a file of that
// kind.

// A size for the user: "512 bytes", "64 KB", "9.7 MB".
std::string sizeText(std::uintmax_t bytes);

// "" when `file` holds at most `limit` bytes (or when its size cannot be
// told: the reader then says what is wrong); otherwise why it is not a
// `kind` ("a GP2 track file"): "<file> is not a GP2 track file: it holds
// 100 MB, and a GP2 track file holds at most 1 MB."
std::string tooLargeFor(const std::filesystem::path& file, std::uintmax_t limit, const std::string& kind);

// The whole file as readFileBytes reads it, after the size test: Error 321
// when the file is too large for its kind, its text for callers that name the
// file themselves: "Not a GP2 track file: it holds 100 MB, and a GP2 track
// file holds at most 1 MB."
std::string readFileBytesOfKind(const std::filesystem::path& file, std::uintmax_t limit, const std::string& kind);

}  // namespace lapforge
