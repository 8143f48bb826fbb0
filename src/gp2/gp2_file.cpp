// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/gp2_file.h"

#include "platform/error.h"
#include "platform/files.h"

#include <sys/stat.h>
#include <cerrno>
#include <optional>

#include <system_error>

namespace lapforge {

std::string notAFileWords(const std::filesystem::path& entry) {
    struct stat st {};
    if (lstat(entry.c_str(), &st) != 0) return "";
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        if (stat(entry.c_str(), &target) != 0)
            return errno == ELOOP ? "a link loop (its symbolic links lead in a circle)" : "a link to a missing file";
        const std::string kind = notAFileKind(entry);
        return kind.empty() ? "" : "a link to " + kind;
    }
    return notAFileKind(entry);
}

std::string gp2FileProblem(const std::filesystem::path& gp2Folder, const std::string& name) {
    if (gp2Folder.empty()) return "";
    const std::optional<std::filesystem::path> found = findNoCase(gp2Folder, name);
    if (!found) return "";
    const std::string kind = notAFileWords(*found);
    return kind.empty() ? "" : found->string() + " is " + kind + ", not a file.";
}

Gp2File::Gp2File(const std::filesystem::path& file, Mode mode) : path_(file), mode_(mode) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) throw Error(kErrFileNotFound, "File not found", file.string());
    size_ = std::filesystem::file_size(file, ec);
    if (ec) throw Error(kErrFileIO, "Path/File access error", file.string());
    auto flags = std::ios::binary | std::ios::in;
    if (mode == Mode::ReadWrite) flags |= std::ios::out;  // in|out never truncates
    stream_.open(file, flags);
    if (!stream_)
        throw Error(mode == Mode::ReadWrite ? kErrPermissionDenied : kErrFileIO,
                    mode == Mode::ReadWrite ? "Permission denied" : "Path/File access error", file.string());
}

std::string Gp2File::read(std::uint64_t offset, std::size_t count) {
    if (offset > size_ || count > size_ - offset)
        throw Error(kErrInputPastEnd, "Input past end of file", path_.string());
    return readUpTo(offset, count);
}

std::string Gp2File::readUpTo(std::uint64_t offset, std::size_t count) {
    if (!stream_.is_open()) throw Error(kErrFileIO, "File is closed", path_.string());
    if (offset >= size_) return {};
    if (count > size_ - offset) count = static_cast<std::size_t>(size_ - offset);
    std::string bytes(count, '\0');
    stream_.clear();
    stream_.seekg(static_cast<std::streamoff>(offset));
    stream_.read(bytes.data(), static_cast<std::streamsize>(count));
    if (!stream_) throw Error(kErrFileIO, "Path/File access error", path_.string());
    return bytes;
}

void Gp2File::write(std::uint64_t offset, const std::string& bytes) {
    if (!stream_.is_open()) throw Error(kErrFileIO, "File is closed", path_.string());
    if (mode_ != Mode::ReadWrite) throw Error(kErrPermissionDenied, "Permission denied", path_.string());
    if (offset > size_ || bytes.size() > size_ - offset)
        throw Error(kErrInputPastEnd, "Input past end of file", path_.string());
    stream_.clear();
    stream_.seekp(static_cast<std::streamoff>(offset));
    stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    stream_.flush();
    if (!stream_) throw Error(kErrFileIO, "Path/File access error", path_.string());
}

void Gp2File::close() {
    if (stream_.is_open()) stream_.close();
}

}  // namespace lapforge
