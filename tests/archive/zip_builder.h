// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Archives built in the tests: well-formed ones through libarchive's writer,
// and hostile ones by changing the bytes it wrote where it will not write
// such an archive itself.

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lapforge::test {

// One archive entry, used both to describe what makeArchive writes and to hold what zipItems reads
// back. The constructor lets tests write {path, bytes} and keep the default type and link.
struct ZipItem {
    ZipItem(std::string path_, std::string bytes_, unsigned type_ = AE_IFREG, std::string link_ = {})
        : path(std::move(path_)), bytes(std::move(bytes_)), type(type_), link(std::move(link_)) {}

    std::string path;
    std::string bytes;
    unsigned type = AE_IFREG;  // AE_IFREG, AE_IFDIR, AE_IFLNK
    std::string link;          // the target of a link
};

// A zip (or, with format "7zip", a 7z) archive of the items in their order.
inline std::string makeArchive(const std::vector<ZipItem>& items, const char* options = "zip:compression=deflate",
                               const char* format = "zip") {
    std::string out;
    // archive_write_free runs on every way out, including the throws below.
    std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(), archive_write_free);
    if (archive_write_set_format_by_name(a.get(), format) != ARCHIVE_OK) throw std::runtime_error("format");
    // A null options string skips setting options; a refused option throws with libarchive's own
    // message.
    if (options && archive_write_set_options(a.get(), options) != ARCHIVE_OK) {
        throw std::runtime_error(archive_error_string(a.get()));
    }
    // One byte per block means no padding after the archive's end, so out ends with the zip's last
    // record.
    archive_write_set_bytes_in_last_block(a.get(), 1);
    // The write callback appends each buffer to out, which is passed as the client pointer, and
    // reports all n bytes as written. There are no open or close callbacks.
    archive_write_open(
        a.get(), &out, nullptr,
        [](archive*, void* client, const void* buffer, size_t n) -> la_ssize_t {
            static_cast<std::string*>(client)->append(static_cast<const char*>(buffer), n);
            return static_cast<la_ssize_t>(n);
        },
        nullptr);
    for (const ZipItem& item : items) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> e(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname(e.get(), item.path.c_str());
        archive_entry_set_filetype(e.get(), item.type);
        archive_entry_set_perm(e.get(), item.type == AE_IFDIR ? 0755 : 0644);
        // A fixed modification time makes the same items always give the same bytes.
        archive_entry_set_mtime(e.get(), 315532800, 0);
        if (item.type == AE_IFLNK) archive_entry_set_symlink(e.get(), item.link.c_str());
        // Directories and links get size 0, so no data follows their headers.
        archive_entry_set_size(e.get(), item.type == AE_IFREG ? static_cast<la_int64_t>(item.bytes.size()) : 0);
        if (archive_write_header(a.get(), e.get()) != ARCHIVE_OK)
            throw std::runtime_error(archive_error_string(a.get()));
        if (!item.bytes.empty()) archive_write_data(a.get(), item.bytes.data(), item.bytes.size());
    }
    // Closing writes the end of the archive into out; before this the string is incomplete.
    archive_write_close(a.get());
    return out;
}

inline std::string makeZip(const std::vector<ZipItem>& items, const char* options = "zip:compression=deflate") {
    return makeArchive(items, options, "zip");
}

// Every regular file of a zip, in its order (no checks: the tests' own reader).
inline std::vector<ZipItem> zipItems(const std::string& zip) {
    std::vector<ZipItem> items;
    // Only the zip format is enabled and no return value is checked. The loop ends at the first
    // header that is not ARCHIVE_OK, whether at the end or on damage, and keeps the entries read
    // so far.
    std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(a.get());
    archive_read_open_memory(a.get(), zip.data(), zip.size());
    archive_entry* e = nullptr;
    while (archive_read_next_header(a.get(), &e) == ARCHIVE_OK) {
        ZipItem item{archive_entry_pathname(e), "", archive_entry_filetype(e), ""};
        char buffer[65536];
        // Data is read in 64 KiB pieces until archive_read_data gives 0 at the end of the entry or
        // a negative value on error.
        for (la_ssize_t n; (n = archive_read_data(a.get(), buffer, sizeof buffer)) > 0;)
            item.bytes.append(buffer, static_cast<std::size_t>(n));
        items.push_back(std::move(item));
    }
    return items;
}

// Reads four bytes at `at` as a little-endian number: bytes 01 02 03 04 give 0x04030201. Each char
// goes through unsigned char first, so a byte such as 0xFF is not sign-extended. The caller must
// keep at + 3 inside the string.
inline std::uint32_t get32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Writes v over the four bytes at `at`, lowest byte first, as the inverse of get32; the string's
// size stays the same.
inline void put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Writes the two bytes of v at `at`, lowest byte first.
inline void put16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

// The offsets of the central directory headers ("PK\1\2") of a zip.
inline std::vector<std::size_t> centralHeaders(const std::string& zip) {
    std::vector<std::size_t> at;
    // Each search restarts four bytes past the last find. Any place the four signature bytes occur
    // counts, wherever it lies in the zip.
    for (std::size_t p = zip.find(std::string("PK\x01\x02", 4)); p != std::string::npos;
         p = zip.find(std::string("PK\x01\x02", 4), p + 4)) {
        at.push_back(p);
    }
    return at;
}

// The offsets of the local headers ("PK\3\4") of a zip.
inline std::vector<std::size_t> localHeaders(const std::string& zip) {
    std::vector<std::size_t> at;
    // Found the same way as the central headers, using the local header's signature.
    for (std::size_t p = zip.find(std::string("PK\x03\x04", 4)); p != std::string::npos;
         p = zip.find(std::string("PK\x03\x04", 4), p + 4)) {
        at.push_back(p);
    }
    return at;
}

}  // namespace lapforge::test
