// SPDX-License-Identifier: GPL-3.0-or-later
#include "laptimes/cls_db.h"

#include "laptimes/record_lines.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/large_buffer.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

namespace lapforge {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSource = "clsDB";
constexpr const char* kLineEnd = "\r\n";

[[noreturn]] void throwPastEnd() { throw Error(kErrInputPastEnd, "Input past end of file", kSource); }

// Line `number` (1-based) is longer than any record.
[[noreturn]] void throwDamaged(std::size_t number) {
    throw Error(kErrBadFileFormat,
                "The lap-time database is damaged: line " + std::to_string(number) + " is longer than " +
                    std::to_string(clsDB::kMaxLine) + " bytes, and a lap-time record is about a hundred.",
                kSource);
}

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

// A file opened for reading piece by piece.  Error 53 when it is missing,
// 75 when it is a folder or cannot be read.
class PieceReader {
public:
    explicit PieceReader(const fs::path& file) {
        std::error_code ec;
        if (fs::is_directory(file, ec)) throw Error(kErrFileIO, "Path/File access error", kSource);
        if (!fs::is_regular_file(file, ec)) throw Error(kErrFileNotFound, "File not found", kSource);
        fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) throw Error(kErrFileIO, "Path/File access error", kSource);
    }
    ~PieceReader() { ::close(fd_); }
    PieceReader(const PieceReader&) = delete;
    PieceReader& operator=(const PieceReader&) = delete;

    // Up to `size` bytes into `into`; 0 at the end of the file.
    std::size_t read(char* into, std::size_t size) {
        for (;;) {
            const ssize_t n = ::read(fd_, into, size);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) throw Error(kErrFileIO, "Path/File access error", kSource);
        }
    }

private:
    int fd_ = -1;
};

}  // namespace

std::size_t clsDB::countLines(const fs::path& file, std::size_t piece) const {
    PieceReader reader(file);
    std::vector<char> buffer(std::max<std::size_t>(piece, 1));
    std::size_t count = 0;
    std::size_t total = 0;
    char last = '\0';  // the last byte read so far
    for (;;) {
        const std::size_t n = reader.read(buffer.data(), buffer.size());
        if (n == 0) break;
        total += n;
        const char* const data = buffer.data();
        std::size_t i = 0;
        // A line ends at every CR, and at every LF that does not follow a CR.
        if constexpr (std::endian::native == std::endian::little) {
            std::uint64_t crBefore = last == '\r';
            for (; i + 8 <= n; i += 8) {
                std::uint64_t word;
                std::memcpy(&word, data + i, 8);
                const std::uint64_t cr = zeroBytes(word ^ repeatedByte('\r'));
                const std::uint64_t lf = zeroBytes(word ^ repeatedByte('\n'));
                const std::uint64_t marks = cr | (lf & ~((cr << 8) | (crBefore << 7)));
                // One bit at the top of each byte that ends a line: the sum of
                // the bytes after the shift (a multiply, not a popcount call).
                count += static_cast<std::size_t>(((marks >> 7) * 0x0101010101010101ULL) >> 56);
                crBefore = cr >> 63;
            }
            if (i > 0) last = data[i - 1];
        }
        for (; i < n; ++i) {
            if (data[i] == '\r' || (data[i] == '\n' && last != '\r')) ++count;
            last = data[i];
        }
    }
    // A last line without a line end.
    if (total > 0 && last != '\r' && last != '\n') ++count;
    return count;
}

std::size_t clsDB::forEachLine(const fs::path& file, const std::function<void(std::string_view)>& onLine,
                               std::size_t piece) const {
    PieceReader reader(file);
    std::vector<char> buffer(std::max<std::size_t>(piece, 1));
    std::size_t count = 0;
    std::size_t carry = 0;   // the start of a line whose end is not read yet
    bool endedAtCr = false;  // the last line ended at a CR that ended the last piece
    for (;;) {
        if (carry == buffer.size()) buffer.resize(2 * buffer.size());  // a line longer than a piece
        const std::size_t n = reader.read(buffer.data() + carry, buffer.size() - carry);
        if (n == 0) break;
        const std::string_view bytes(buffer.data(), carry + n);
        std::size_t start = 0;
        detail::forEachLineEndByte(bytes.substr(carry), [&](std::size_t at) {
            const std::size_t end = carry + at;
            // The LF of a CR LF: the CR has ended the line already.
            const bool afterCr = end > 0 ? bytes[end - 1] == '\r' : endedAtCr;
            if (end == start && bytes[end] == '\n' && afterCr) {
                start = end + 1;
                return true;
            }
            if (end - start > kMaxLine) throwDamaged(count + 1);
            onLine(bytes.substr(start, end - start));
            ++count;
            start = end + 1;
            return true;
        });
        endedAtCr = start == bytes.size() && bytes.back() == '\r';
        carry = bytes.size() - start;
        if (carry > kMaxLine) throwDamaged(count + 1);
        if (carry > 0 && start > 0) std::memmove(buffer.data(), buffer.data() + start, carry);
    }
    if (carry > 0) {
        onLine(std::string_view(buffer.data(), carry));
        ++count;
    }
    return count;
}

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
    if (RecNr < 0) {
        PieceReader exists(file);  // a missing file is said first
        throwPastEnd();
    }
    const auto wanted = static_cast<std::size_t>(RecNr);
    if (access(file.c_str(), W_OK) != 0) {
        // A record that is not there is said before the file's protection.
        if (countLines(file) <= wanted) throwPastEnd();
        throw Error(kErrPermissionDenied, "Permission denied", kSource);
    }

    // The file is read once, piece by piece, and every line but the one
    // deleted goes into the temporary file with CR LF.  A temporary file
    // left by an interrupted deletion is replaced, never put in front of the
    // records.  Through a link, the file it names is rewritten in its own
    // folder.
    PieceReader reader(file);
    writeFileAtomicFrom(
        file,
        [&](const ByteSink& sink) {
            std::vector<char> piece(kStreamPiece);
            std::string out;
            out.reserve(2 * kStreamPiece);
            std::size_t line = 0;        // the line the next bytes belong to
            std::size_t lineLength = 0;  // its bytes so far
            bool endedAtCr = false;      // the last piece ended with a CR that ended a line
            auto take = [&](const char* from, std::size_t size) {
                lineLength += size;
                if (lineLength > kMaxLine) throwDamaged(line + 1);
                if (line != wanted) out.append(from, size);
            };
            for (;;) {
                const std::size_t n = reader.read(piece.data(), piece.size());
                if (n == 0) break;
                const std::string_view bytes(piece.data(), n);
                std::size_t start = 0;
                detail::forEachLineEndByte(bytes, [&](std::size_t end) {
                    // The LF of a CR LF: the CR has ended the line already.
                    const bool afterCr = end > 0 ? bytes[end - 1] == '\r' : endedAtCr;
                    if (end == start && bytes[end] == '\n' && afterCr) {
                        start = end + 1;
                        return true;
                    }
                    take(bytes.data() + start, end - start);
                    if (line != wanted) out += kLineEnd;
                    ++line;
                    lineLength = 0;
                    start = end + 1;
                    return true;
                });
                take(bytes.data() + start, n - start);
                endedAtCr = bytes.back() == '\r';
                if (out.size() >= kStreamPiece) {
                    if (!sink(out)) return false;
                    out.clear();
                }
            }
            // A last line without a line end.
            if (lineLength > 0) {
                if (line != wanted) out += kLineEnd;
                ++line;
            }
            if (line <= wanted) throwPastEnd();  // nothing is written
            return sink(out);
        },
        TempFile);
}

std::vector<std::string> clsDB::readAll(const fs::path& file) const {
    return splitRecordLines(readExisting(file).view());
}

RecordLines clsDB::readLines(const fs::path& file) const {
    LineEnds ends;
    std::size_t measured = 0;  // the lines whose length was looked at
    FileBytes bytes = readExisting(file, [&](std::string_view read, std::size_t from, std::size_t total) {
        if (from == 0) ends = LineEnds(total);
        ends.add(read, from);
        // Each line ended in this piece, and the one not ended yet, is
        // measured: a damaged file is refused before more of it is held.
        auto startOf = [&](std::size_t line) {
            if (line == 0) return std::size_t{0};
            std::size_t start = ends[line - 1] + 1;
            if (start < read.size() && read[start] == '\n' && read[start - 1] == '\r') ++start;
            return start;
        };
        for (; measured < ends.size(); ++measured) {
            if (ends[measured] - startOf(measured) > kMaxLine) throwDamaged(measured + 1);
        }
        if (read.size() - std::min(read.size(), startOf(ends.size())) > kMaxLine) throwDamaged(ends.size() + 1);
    });
    ends.finish(bytes.view());
    return RecordLines(std::move(bytes.buffer), bytes.size, std::move(ends));
}

}  // namespace lapforge
