// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackfile/track_bytes.h"

#include "platform/error.h"
#include "platform/files.h"
#include "safety/change_plan.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace lapforge {

namespace fs = std::filesystem;

std::uintmax_t trackFileSize(const fs::path& path, const std::string& source) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) throw Error(kErrFileNotFound, "File not found: " + path.string(), source);
    if (!fs::is_regular_file(status)) throw Error(kErrFileIO, "Not a file: " + path.string(), source);
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) throw Error(kErrFileIO, "Cannot read " + path.string() + ": " + ec.message(), source);
    return size;
}

std::string readTrackBytes(const fs::path& path, std::uintmax_t offset, std::size_t count, const std::string& source) {
    const std::uintmax_t size = trackFileSize(path, source);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error(kErrFileIO, "Cannot open " + path.string() + " for reading", source);
    if (offset >= size) return {};
    const std::size_t available = static_cast<std::size_t>(std::min<std::uintmax_t>(count, size - offset));
    std::string bytes(available, '\0');
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(bytes.data(), static_cast<std::streamsize>(available));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() != available) throw Error(kErrFileIO, "Cannot read " + path.string(), source);
    return bytes;
}

void writeTrackBytes(const fs::path& path, std::uintmax_t offset, const std::string& bytes, const std::string& source) {
    trackFileSize(path, source);
    // The user's read-only mark stands: the file is refused, never made writable.
    if (!isWritable(path))
        throw Error(kErrPermissionDenied, path.string() + " is read-only: make it writable and try again.", source);
    // In place, into an existing regular file only (never created, never a FIFO or device).
    try {
        defaultFileLayer().patchInPlace(path, {BytePatch{offset, bytes}});
    } catch (const Error& e) {
        throw Error(kErrFileIO, e.description(), source);
    }
}

std::size_t findIgnoringCase(const std::string& text, const std::string& needle, std::size_t from) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (needle.size() > text.size()) return std::string::npos;
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && lower(text[i + k]) == lower(needle[k])) ++k;
        if (k == needle.size()) return i;
    }
    return std::string::npos;
}

}  // namespace lapforge
