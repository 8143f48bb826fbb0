// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_scan.h"

#include "archive/libarchive_api.h"
#include "platform/error.h"
#include "platform/size_limit.h"
#include "platform/text.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <set>
#include <system_error>

namespace lapforge::archive_scan {

namespace fs = std::filesystem;

std::string quote(const std::string& entry) { return "\"" + entry + "\""; }

void refuse(const std::string& archiveName, const std::string& what) {
    throw Error(kErrBadFileFormat, archiveName + ": " + what);
}

std::string checkedPath(const std::string& raw, const std::string& archiveName) {
    std::string path = raw;
    std::replace(path.begin(), path.end(), '\\', '/');
    const bool driveLetter = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
    if ((!path.empty() && path[0] == '/') || driveLetter) {
        refuse(archiveName, "the entry " + quote(raw) + " has an absolute path; the archive is refused.");
    }
    std::string checked;
    std::size_t from = 0;
    while (from <= path.size()) {
        std::size_t to = path.find('/', from);
        if (to == std::string::npos) to = path.size();
        const std::string part = path.substr(from, to - from);
        if (part == "..") {
            refuse(archiveName,
                   "the entry " + quote(raw) + " leads out of its folder with \"..\"; the archive is refused.");
        }
        if (!part.empty() && part != ".") checked += (checked.empty() ? "" : "/") + part;
        from = to + 1;
    }
    return checked;
}

namespace {

const libarchive::Api& la() { return libarchive::api(); }

struct ArchiveCloser {
    void operator()(archive* a) const { la().archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

constexpr std::array<std::string_view, 2> kZipMagic = {std::string_view("PK\x03\x04", 4),
                                                       std::string_view("PK\x05\x06", 4)};
constexpr std::string_view k7zMagic("7z\xBC\xAF\x27\x1C", 6);
constexpr std::string_view kRarMagic("Rar!\x1A\x07", 6);

bool startsWith(std::string_view bytes, std::string_view magic) {
    return bytes.size() >= magic.size() && bytes.substr(0, magic.size()) == magic;
}

// The start of the archive tells its format before libarchive sees it.
void checkMagic(std::string_view head, const Rules& rules) {
    const bool zip = startsWith(head, kZipMagic[0]) || startsWith(head, kZipMagic[1]);
    if (rules.zipOnly) {
        if (!zip) refuse(rules.archiveName, "this is not a season pack (no zip archive).");
        return;
    }
    if (!zip && !startsWith(head, k7zMagic) && !startsWith(head, kRarMagic)) {
        refuse(rules.archiveName, "this is not a zip, 7z or rar archive.");
    }
}

std::string entryName(archive_entry* entry) {
    if (const char* raw = la().archive_entry_pathname(entry)) return raw;
    if (const char* utf8 = la().archive_entry_pathname_utf8(entry)) return utf8;
    return "";
}

std::string libraryMessage(archive* a) {
    const char* message = la().archive_error_string(a);
    return message && *message ? message : "the archive library gives no reason";
}

Result scan(archive* a, std::uintmax_t archiveSize, const Rules& rules) {
    const std::string& name = rules.archiveName;
    Result result;
    std::set<std::string> seen;  // checked paths, lower case
    std::string last;            // the last entry read, for a damage after it
    std::uintmax_t unpacked = 0;
    std::size_t count = 0;
    const auto checkRatio = [&](const std::string& raw) {
        if (unpacked > kArchiveEntryLimit && unpacked / std::max<std::uintmax_t>(archiveSize, 1) > kArchiveRatioLimit) {
            refuse(name, "the entry " + quote(raw) + " makes the archive unpack to " + sizeText(unpacked) + " from " +
                             sizeText(archiveSize) + ", more than " + std::to_string(kArchiveRatioLimit) +
                             " times its size, as a zip bomb does; the archive is refused.");
        }
    };
    std::vector<char> buffer(1 << 16);
    while (true) {
        archive_entry* entry = nullptr;
        const int r = la().archive_read_next_header(a, &entry);
        if (r == ARCHIVE_EOF) break;
        if (r < ARCHIVE_WARN) {
            if (count == 0 && la().archive_format(a) == 0) {
                refuse(name, std::string(rules.zipOnly ? "this is not a season pack"
                                                       : "this is not a zip, 7z or rar archive") +
                                 " (" + libraryMessage(a) + ").");
            }
            refuse(name, "the archive is damaged or cut short " +
                             (last.empty() ? std::string("at its start") : "after the entry " + quote(last)) + " (" +
                             libraryMessage(a) + ").");
        }
        const std::string raw = entryName(entry);
        last = raw;
        if (++count > kArchiveEntryCountLimit) {
            refuse(name, "the archive holds more than " + std::to_string(kArchiveEntryCountLimit) +
                             " entries; the archive is refused.");
        }
        if (raw.empty()) refuse(name, "an entry has no name; the archive is refused.");
        const std::string path = checkedPath(raw, name);
        const bool link = la().archive_entry_hardlink(entry) != nullptr ||
                          la().archive_entry_filetype(entry) == AE_IFLNK;
        if (link) {
            const char* target = la().archive_entry_symlink(entry);
            if (!target) target = la().archive_entry_hardlink(entry);
            refuse(name, "the entry " + quote(raw) + " is a link" + (target ? " to " + quote(target) : std::string()) +
                             "; an archive of tracks holds no links, and the archive is refused.");
        }
        const auto type = la().archive_entry_filetype(entry);
        if (type == AE_IFDIR) {
            la().archive_read_data_skip(a);
            continue;
        }
        if (type != AE_IFREG) {
            const std::string kind = type == AE_IFCHR || type == AE_IFBLK ? "a device"
                                     : type == AE_IFIFO                   ? "a FIFO (named pipe)"
                                     : type == AE_IFSOCK                  ? "a socket"
                                                                          : "no regular file";
            refuse(name, "the entry " + quote(raw) + " is " + kind + "; the archive is refused.");
        }
        if (path.empty()) refuse(name, "the entry " + quote(raw) + " has no file name; the archive is refused.");
        if (!seen.insert(lowerCase(path)).second) {
            refuse(name, "the entry " + quote(raw) + " appears twice; the archive is refused.");
        }
        const bool sizeSet = la().archive_entry_size_is_set(entry) != 0;
        const std::uintmax_t declared = sizeSet && la().archive_entry_size(entry) > 0
                                            ? static_cast<std::uintmax_t>(la().archive_entry_size(entry))
                                            : 0;
        const std::optional<std::uintmax_t> limit = rules.limitFor ? rules.limitFor(path) : std::nullopt;
        const auto skipOrRefuse = [&](const std::string& reason) {
            if (!rules.skipUnreadable)
                refuse(name, "the entry " + quote(raw) + " " + reason + "; the archive is refused.");
            result.skipped.push_back({path, reason});
        };
        if (limit && declared > *limit) {
            skipOrRefuse("is declared to hold " + sizeText(declared) +
                         ", and no file of a GP2 season holds more than " + sizeText(*limit));
            la().archive_read_data_skip(a);
            continue;
        }
        unpacked += declared;
        checkRatio(raw);
        if (!limit) {
            la().archive_read_data_skip(a);
            continue;
        }
        const std::string tooLarge = "holds more than " + sizeText(*limit) +
                                     ", and no file of a GP2 season is that large";
        if (la().archive_entry_is_encrypted(entry)) {
            skipOrRefuse("is protected by a password");
            la().archive_read_data_skip(a);
            continue;
        }
        File file{path, 0, {}};
        const bool keep = rules.keep && rules.keep(path);
        std::uintmax_t read = 0;
        bool damaged = false, beyond = false;
        std::string why;
        while (true) {
            const la_ssize_t n = la().archive_read_data(a, buffer.data(), buffer.size());
            if (n == 0) break;
            if (n < 0) {
                if (n == ARCHIVE_FATAL) {
                    refuse(name, "the archive is damaged or cut short in the entry " + quote(raw) + " (" +
                                     libraryMessage(a) + ").");
                }
                damaged = true;
                why = libraryMessage(a);
                break;
            }
            read += static_cast<std::uintmax_t>(n);
            if (read > declared) {
                unpacked += static_cast<std::uintmax_t>(n);
                checkRatio(raw);
            }
            if (read > *limit) {
                beyond = true;
                break;
            }
            if (keep) file.bytes.append(buffer.data(), static_cast<std::size_t>(n));
        }
        if (beyond) {
            skipOrRefuse(tooLarge);
            continue;
        }
        if (damaged) {
            skipOrRefuse("is damaged (" + why + ")");
            continue;
        }
        if (sizeSet && read != declared) {
            skipOrRefuse("is damaged: it holds " + std::to_string(read) + " bytes, and its header says " +
                         std::to_string(declared));
            continue;
        }
        file.size = read;
        result.files.push_back(std::move(file));
    }
    return result;
}

ArchivePtr newReader(const Rules& rules) {
    ArchivePtr a(la().archive_read_new());
    if (!a) throw std::bad_alloc();
    la().archive_read_support_format_zip(a.get());
    if (!rules.zipOnly) {
        la().archive_read_support_format_7zip(a.get());
        la().archive_read_support_format_rar(a.get());
        la().archive_read_support_format_rar5(a.get());
    }
    return a;
}

}  // namespace

void writeNewFile(const fs::path& target, const std::string& bytes) {
    const fs::path temp = target.parent_path() /
                          ("." + target.filename().string() + "." + std::to_string(getpid()) + ".lapforge-tmp");
    const auto fail = [&](int error, const std::string& what) {
        ::unlink(temp.c_str());
        throw Error(error == EACCES || error == EPERM || error == EROFS ? kErrPermissionDenied : kErrFileIO,
                    target.string() + " " + what);
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int e = errno;
        throw Error(e == EACCES || e == EPERM || e == EROFS ? kErrPermissionDenied : kErrFileIO,
                    target.string() + " cannot be written: " + std::strerror(e));
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int e = n < 0 ? errno : ENOSPC;
            ::close(fd);
            fail(e, std::string("cannot be written: ") + std::strerror(e));
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        const int e = errno;
        fail(e, std::string("cannot be written: ") + std::strerror(e));
    }
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return;
    int e = errno;
    if (e == EINVAL || e == ENOSYS) {
        // A file system without the no-replace rename: a second name, which
        // fails where a file exists, then the temporary name goes.
        if (::link(temp.c_str(), target.c_str()) == 0) {
            ::unlink(temp.c_str());
            return;
        }
        e = errno;
    }
    if (e == EEXIST) fail(e, "was made by another program meanwhile; it was left as it is.");
    fail(e, std::string("cannot be written: ") + std::strerror(e));
}

Result scanFile(const fs::path& archivePath, const Rules& rules) {
    std::error_code ec;
    if (!fs::exists(archivePath, ec)) throw Error(kErrFileNotFound, "File not found: " + archivePath.string());
    if (!fs::is_regular_file(archivePath, ec)) {
        throw Error(kErrFileIO, archivePath.string() + " is no regular file.");
    }
    const std::uintmax_t size = fs::file_size(archivePath, ec);
    if (ec) throw Error(kErrFileIO, archivePath.string() + " cannot be read: " + ec.message());
    ArchivePtr a = newReader(rules);
    // The first bytes, through libarchive's own file, tell the format.
    {
        std::FILE* f = std::fopen(archivePath.c_str(), "rb");
        if (!f) throw Error(kErrFileIO, archivePath.string() + " cannot be read.");
        char head[8] = {};
        const std::size_t n = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        checkMagic(std::string_view(head, n), rules);
    }
    if (la().archive_read_open_filename(a.get(), archivePath.c_str(), 1 << 16) != ARCHIVE_OK) {
        refuse(rules.archiveName, "the archive cannot be read (" + libraryMessage(a.get()) + ").");
    }
    return scan(a.get(), size, rules);
}

Result scanBytes(const std::string& bytes, const Rules& rules) {
    checkMagic(bytes, rules);
    ArchivePtr a = newReader(rules);
    if (la().archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
        refuse(rules.archiveName, "the archive cannot be read (" + libraryMessage(a.get()) + ").");
    }
    return scan(a.get(), bytes.size(), rules);
}

}  // namespace lapforge::archive_scan
