#include "laptimes/cls_db.h"

#include "laptimes/record_lines.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/large_buffer.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <unistd.h>

namespace lapforge {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSource = "clsDB";
constexpr const char* kLineEnd = "\r\n";

[[noreturn]] void throwPastEnd() { throw Error(kErrInputPastEnd, "Input past end of file", kSource); }

// A whole file read into one buffer.
struct FileBytes {
    LargeBuffer<char> buffer;
    std::size_t size = 0;

    std::string_view view() const { return std::string_view(buffer.data(), size); }
};

// The whole file in one read.  Error 53 when it is missing, 75 when it is a
// folder or cannot be read.  The file is read in pieces; after each,
// `onPiece(bytes, from, total)` sees the bytes read so far, the new ones from
// `from` on while they are still in the processor's cache, and the size the
// file had when it was opened.
template <typename OnPiece>
FileBytes readExisting(const fs::path& file, OnPiece onPiece) {
    std::error_code ec;
    if (fs::is_directory(file, ec)) throw Error(kErrFileIO, "Path/File access error", kSource);
    if (!fs::is_regular_file(file, ec)) throw Error(kErrFileNotFound, "File not found", kSource);
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) throw Error(kErrFileIO, "Path/File access error", kSource);
    const std::streamoff size = in.tellg();
    if (size < 0) throw Error(kErrFileIO, "Path/File access error", kSource);
    FileBytes bytes{LargeBuffer<char>(static_cast<std::size_t>(size)), 0};
    in.seekg(0);
    constexpr std::size_t kPiece = std::size_t{256} << 10;
    while (bytes.size < static_cast<std::size_t>(size) && in) {
        const std::size_t want = std::min(kPiece, static_cast<std::size_t>(size) - bytes.size);
        in.read(bytes.buffer.data() + bytes.size, static_cast<std::streamsize>(want));
        // A file that shrank meanwhile gives what could be read.
        const std::size_t from = bytes.size;
        bytes.size += static_cast<std::size_t>(in.gcount());
        onPiece(bytes.view(), from, static_cast<std::size_t>(size));
    }
    if (in.bad()) throw Error(kErrFileIO, "Path/File access error", kSource);
    return bytes;
}

FileBytes readExisting(const fs::path& file) {
    return readExisting(file, [](std::string_view, std::size_t, std::size_t) {});
}

}  // namespace

std::vector<std::string> splitRecordLines(std::string_view bytes) {
    std::vector<std::string> lines;
    forEachRecordLine(bytes, [&](std::size_t begin, std::size_t length) {
        lines.emplace_back(bytes.substr(begin, length));
        return true;
    });
    return lines;
}

std::string clsDB::GetRecord(const fs::path& file, std::int32_t RecNr) const {
    const FileBytes read = readExisting(file);
    const std::string_view bytes = read.view();
    if (RecNr < 0) throwPastEnd();
    const auto wanted = static_cast<std::size_t>(RecNr);
    std::size_t index = 0;
    std::string found;
    bool haveIt = false;
    forEachRecordLine(bytes, [&](std::size_t begin, std::size_t length) {
        if (index++ == wanted) {
            found.assign(bytes.substr(begin, length));
            haveIt = true;
            return false;
        }
        return true;
    });
    if (!haveIt) throwPastEnd();
    return found;
}

void clsDB::SaveNew(const fs::path& file, const std::string& data) const {
    std::error_code ec;
    if (fs::is_directory(file, ec)) {
        throw Error(kErrFileIO, "Path/File access error", kSource);
    }
    // Through a link to the file it names; a device, FIFO or socket is refused.
    writeTarget(file);
    bool needLineEnd = false;
    if (fs::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        if (!in) throw Error(kErrFileIO, "Path/File access error", kSource);
        if (in.tellg() > 0) {
            in.seekg(-1, std::ios::end);
            const int last = in.get();
            needLineEnd = last != '\n' && last != '\r';
        }
    }
    std::string text;
    if (needLineEnd) text += kLineEnd;
    text += data;
    text += kLineEnd;
    appendFileBytes(file, text);
}

std::int32_t clsDB::RecCount(const fs::path& file) const {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) {
        try {
            appendFileBytes(file, "");
        } catch (const Error&) {
            throw Error(kErrPathNotFound, "Path not found", kSource);
        }
    }
    std::int32_t count = 0;
    forEachRecordLine(readExisting(file).view(), [&](std::size_t, std::size_t) {
        ++count;
        return count < INT32_MAX;  // the count is a 32-bit number
    });
    return count;
}

void clsDB::DeleteRecord(const fs::path& file, const fs::path& TempFile, std::int32_t RecNr) const {
    const RecordLines lines = readLines(file);
    if (RecNr < 0 || static_cast<std::size_t>(RecNr) >= lines.size()) throwPastEnd();
    if (access(file.c_str(), W_OK) != 0) {
        throw Error(kErrPermissionDenied, "Permission denied", kSource);
    }

    std::string kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == static_cast<std::size_t>(RecNr)) continue;
        kept += lines[i];
        kept += kLineEnd;
    }

    // A temporary file left by an interrupted deletion is replaced, never
    // put in front of the records.  Through a link, the file it names is
    // rewritten in its own folder.
    writeFileAtomic(file, kept, TempFile);
}

std::vector<std::string> clsDB::readAll(const fs::path& file) const {
    return splitRecordLines(readExisting(file).view());
}

RecordLines clsDB::readLines(const fs::path& file) const {
    LineEnds ends;
    FileBytes bytes = readExisting(file, [&](std::string_view read, std::size_t from, std::size_t total) {
        if (from == 0) ends = LineEnds(total);
        ends.add(read, from);
    });
    ends.finish(bytes.view());
    return RecordLines(std::move(bytes.buffer), bytes.size, std::move(ends));
}

}  // namespace lapforge
