// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include "platform/error.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <limits>
#include <system_error>
#include <vector>

namespace lapforge {
namespace {

std::vector<std::string> splitComponents(const std::string& relative) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : relative) {
        if (c == '/' || c == '\\') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

bool equalNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The entry of `folder` named `name` in any case; the exact spelling first.
std::optional<fs::path> findEntry(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    fs::path exact = folder / name;
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    std::optional<fs::path> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (equalNoCase(entry, name)) {
            // Several spellings of one name: take the first in byte order,
            // so the choice does not depend on the listing order.
            if (!found || entry < found->filename().string()) found = it->path();
        }
    }
    return found;
}

}  // namespace

std::optional<fs::path> findNoCase(const fs::path& base, const std::string& relative) {
    fs::path current = base;
    for (const std::string& part : splitComponents(relative)) {
        if (part == ".") continue;
        if (part == "..") {
            current = current.parent_path();
            continue;
        }
        auto next = findEntry(current, part);
        if (!next) return std::nullopt;
        current = *next;
    }
    return current;
}

fs::path resolveNoCase(const fs::path& base, const std::string& relative) {
    fs::path current = base;
    bool missing = false;
    for (const std::string& part : splitComponents(relative)) {
        if (!missing) {
            if (auto next = findEntry(current, part)) {
                current = *next;
                continue;
            }
            missing = true;
        }
        current /= part;
    }
    return current;
}

fs::path joinPath(const fs::path& folder, const std::string& name) {
    if (folder.empty()) return fs::path(name);
    return folder / name;
}

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// At most this many links are followed, as the system does before it
// reports a loop.
constexpr int kMaxLinks = 40;

constexpr const char* kTempSuffix = ".lapforge-tmp";

// A temporary file older than this was left by an interrupted write: no
// write of the program takes that long.
constexpr auto kStaleAfter = std::chrono::minutes(10);

void closeQuietly(int fd) {
    if (fd >= 0) close(fd);
}

// Writes all bytes to fd; false on failure.
bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Removes the temporary files of `file` that interrupted writes left: the
// older fixed name at once, the numbered ones once they are stale.
void removeStaleTemporariesOf(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    fs::remove(folder / ("." + name + kTempSuffix), ec);
    const std::string prefix = "." + name + ".";
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0 || !isWriteTemporary(entry))
            continue;
        std::error_code tec;
        const auto written = fs::last_write_time(it->path(), tec);
        if (!tec && now - written > kStaleAfter) fs::remove(it->path(), tec);
    }
}

}  // namespace

std::string notAFileKind(const fs::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return errno == ELOOP ? "a link loop" : "";
    return S_ISREG(st.st_mode) ? "" : kindOf(st.st_mode);
}

fs::path writeTarget(const fs::path& file) {
    fs::path current = file;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0) {
            if (errno == ELOOP) break;
            return current;  // missing (made by the write) or unreachable (the write names why)
        }
        if (S_ISREG(st.st_mode)) return current;
        if (!S_ISLNK(st.st_mode)) {
            const std::string via = current == file ? "" : " (a link to " + current.string() + ")";
            if (S_ISDIR(st.st_mode) && via.empty()) {
                throw Error(kErrPermissionDenied, "Permission denied: " + file.string() + " is a folder");
            }
            throw Error(kErrPermissionDenied, "Permission denied: " + file.string() + via + " is " +
                                                  kindOf(st.st_mode) + ", not a file; it was not written.");
        }
        if (links >= kMaxLinks) break;
        std::error_code ec;
        const fs::path link = fs::read_symlink(current, ec);
        if (ec) break;
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    throw Error(kErrPermissionDenied, "Permission denied: " + file.string() +
                                          " is a link loop (its symbolic links lead in a circle); it was not written.");
}

bool isWriteTemporary(const std::string& name) {
    const std::string suffix = kTempSuffix;
    return name.size() > suffix.size() + 1 && name[0] == '.' &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void removeInterruptedWrites(const fs::path& folder) {
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code tec;
        if (isWriteTemporary(it->path().filename().string()) && !it->is_directory(tec)) stale.push_back(it->path());
    }
    for (const fs::path& p : stale) fs::remove(p, ec);
}

namespace {

// Asks for the memory of a large buffer in large pages: a 6 MB gp2.exe then
// costs a few page faults instead of some fifteen hundred, which is most of
// the time of reading it.  Only whole large pages inside the buffer are
// asked for; where the system has none, nothing changes.
void adviseLargePages(const char* data, std::size_t size) {
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    if (size < 2 * kLargePage) return;
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kLargePage - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace

std::string readFileBytes(const fs::path& file) {
    // No file holds more bytes than this limit: the error is never made.
    return readFileBytes(file, std::numeric_limits<std::uintmax_t>::max(), [&](std::optional<std::uintmax_t>) {
        return Error(kErrFileIO, "Cannot read " + file.string());
    });
}

std::string readFileBytes(const fs::path& file, std::uintmax_t limit,
                          const std::function<Error(std::optional<std::uintmax_t> size)>& tooLarge) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        const std::string kind = notAFileKind(file);
        if (!kind.empty() && kind != "a folder") {
            throw Error(kErrFileIO, "Cannot read " + file.string() + ": it is " + kind + ", not a file");
        }
        throw Error(kErrFileNotFound, "File not found: " + file.string());
    }
    // Never blocks: a FIFO put there since the test above is refused below.
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw Error(kErrFileIO, "Cannot read " + file.string());
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        throw Error(kErrFileIO, "Cannot read " + file.string());
    }
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > limit) {
        close(fd);
        throw tooLarge(size);
    }
    // Read in large pieces into room made once; a file that grew since the
    // fstat is read to its end all the same, up to the limit.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size) + 1);
    adviseLargePages(bytes.data(), bytes.capacity());
    char buffer[1 << 16];
    while (bytes.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            throw Error(kErrFileIO, "Cannot read " + file.string());
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    if (bytes.size() > limit) throw tooLarge(std::nullopt);
    return bytes;
}

void writeFileAtomic(const fs::path& target, const std::string& bytes, const fs::path& tempFile) {
    writeFileAtomicFrom(
        target, [&](const ByteSink& sink) { return sink(bytes); }, tempFile);
}

namespace {

// A temporary file opened for writing beside the file a replace of `target`
// writes (the file its links name), with what the rename must keep.
struct Replacement {
    fs::path file;    // the file the rename replaces
    fs::path folder;  // its folder
    fs::path temp;    // the temporary file, open as fd
    int fd = -1;
    bool existed = false;
    mode_t mode = 0;  // the replaced file's permissions
};

Replacement openReplacement(const fs::path& target, const fs::path& tempFile) {
    std::error_code ec;
    Replacement r;
    // A link is followed, so the file it names is replaced and the link stays.
    r.file = writeTarget(target);
    r.folder = r.file.parent_path().empty() ? fs::path(".") : r.file.parent_path();
    if (!fs::is_directory(r.folder, ec)) {
        throw Error(kErrPathNotFound, "Path not found: " + r.folder.string());
    }
    // A read-only target stays read-only: the rename would replace it anyway.
    struct stat old {};
    r.existed = stat(r.file.c_str(), &old) == 0;
    if (r.existed && !isWritable(r.file)) {
        throw Error(kErrPermissionDenied, "Permission denied: " + r.file.string());
    }
    r.mode = old.st_mode & 07777;
    const std::string name = r.file.filename().string();
    if (!tempFile.empty() && tempFile.parent_path() == r.file.parent_path()) {
        // A file of that name left by an interrupted write goes first.
        fs::remove(tempFile, ec);
        r.temp = tempFile;
        r.fd = open(r.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } else {
        removeStaleTemporariesOf(r.folder, name);
        // A name of its own, so that two writers of one file never share a
        // temporary file.
        static std::atomic<unsigned> counter{0};
        for (int tries = 0; r.fd < 0 && tries < 100; ++tries) {
            r.temp = r.folder /
                     ("." + name + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + kTempSuffix);
            r.fd = open(r.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (r.fd < 0 && errno != EEXIST) break;
        }
    }
    if (r.fd < 0) throw Error(kErrPermissionDenied, "Permission denied: " + r.file.string());
    return r;
}

// Writes what `produce` gives into the open temporary file and closes it,
// synced first when `sync`; on any failure the temporary file is removed
// and Error (or what `produce` threw) is thrown.
void fillReplacement(Replacement& r, const std::function<bool(const ByteSink&)>& produce, bool sync) {
    auto fail = [&](const std::string& why) {
        closeQuietly(r.fd);
        r.fd = -1;
        std::error_code ignored;
        fs::remove(r.temp, ignored);
        throw Error(kErrFileIO, "Cannot write " + r.file.string() + why);
    };
    bool written = false;
    try {
        written = produce([&](std::string_view piece) { return writeAll(r.fd, piece); });
    } catch (...) {
        closeQuietly(r.fd);
        r.fd = -1;
        std::error_code ignored;
        fs::remove(r.temp, ignored);
        throw;
    }
    if (!written) fail("");
    // The replaced file keeps its permissions.
    if (r.existed) fchmod(r.fd, r.mode);
    if (sync && fdatasync(r.fd) != 0) fail(": " + std::error_code(errno, std::generic_category()).message());
    const int closed = close(r.fd);
    r.fd = -1;
    if (closed != 0) fail("");
}

}  // namespace

void writeFileAtomicFrom(const fs::path& target, const std::function<bool(const ByteSink&)>& produce,
                         const fs::path& tempFile) {
    Replacement r = openReplacement(target, tempFile);
    // The bytes are on the disk before the name points at them, and the
    // rename is once the folder is synced: after a power loss the file holds
    // its old content or its new one, never an empty one.
    fillReplacement(r, produce, true);
    if (rename(r.temp.c_str(), r.file.c_str()) != 0) {
        const std::string cause = std::error_code(errno, std::generic_category()).message();
        std::error_code ignored;
        fs::remove(r.temp, ignored);
        throw Error(kErrFileIO, "Cannot write " + r.file.string() + ": " + cause);
    }
    const int dir = open(r.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

StagedWrite stageFileWrite(const fs::path& target, const std::string& bytes) {
    Replacement r = openReplacement(target, {});
    fillReplacement(
        r, [&](const ByteSink& sink) { return sink(bytes); }, false);
    return {r.temp, r.file};
}

void appendFileBytes(const fs::path& target, const std::string& bytes) {
    const fs::path file = writeTarget(target);
    const int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) throw Error(kErrPermissionDenied, "Permission denied: " + file.string());
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        throw Error(kErrPermissionDenied, "Permission denied: " + file.string() + " is not a file");
    }
    const bool ok = writeAll(fd, bytes);
    if (close(fd) != 0 || !ok) throw Error(kErrFileIO, "Cannot write " + file.string());
}

void copyFileAtomic(const fs::path& source, const fs::path& target) { writeFileAtomic(target, readFileBytes(source)); }

bool isWritable(const fs::path& file) {
    std::error_code ec;
    constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const fs::perms perms = fs::status(file, ec).permissions();
    return !ec && (perms & anyWrite) != fs::perms::none && access(file.c_str(), W_OK) == 0;
}

bool isPlainFile(const fs::path& file) {
    std::error_code ec;
    std::string name = file.filename().string();
    if (name.empty() || name[0] == '.') return false;
    return fs::is_regular_file(file, ec);
}

bool fileHoldsBytes(const fs::path& file, const std::string& bytes) {
    std::error_code ec;
    if (fs::file_size(file, ec) != bytes.size() || ec) return false;
    try {
        return readFileBytes(file) == bytes;
    } catch (const Error&) {
        return false;
    }
}

}  // namespace lapforge
