// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// libarchive, loaded when an archive is first read or written and not when
// the program starts: it pulls in libxml2 and ICU, which would slow every
// start of the command line tool.  Only the header is used at build time;
// every function this folder calls is resolved here.  Used by the files of
// this folder only.

#include <archive.h>
#include <archive_entry.h>

namespace lapforge::libarchive {

// The shared library loaded, by its soname.
inline constexpr const char* kLibraryName = "libarchive.so.13";
static_assert(ARCHIVE_VERSION_NUMBER >= 3000000 && ARCHIVE_VERSION_NUMBER < 4000000,
              "libarchive 3 (soname 13) is what kLibraryName names");

#define LAPFORGE_LIBARCHIVE_FUNCTIONS(X)     \
    X(archive_error_string)                  \
    X(archive_format)                        \
    X(archive_read_new)                      \
    X(archive_read_free)                     \
    X(archive_read_support_format_zip)       \
    X(archive_read_support_format_7zip)      \
    X(archive_read_support_format_rar)       \
    X(archive_read_support_format_rar5)      \
    X(archive_read_open_filename)            \
    X(archive_read_open_memory)              \
    X(archive_read_next_header)              \
    X(archive_read_data)                     \
    X(archive_read_data_skip)                \
    X(archive_write_new)                     \
    X(archive_write_free)                    \
    X(archive_write_set_format_zip)          \
    X(archive_write_set_options)             \
    X(archive_write_set_bytes_per_block)     \
    X(archive_write_set_bytes_in_last_block) \
    X(archive_write_open)                    \
    X(archive_write_header)                  \
    X(archive_write_data)                    \
    X(archive_write_close)                   \
    X(archive_entry_new)                     \
    X(archive_entry_free)                    \
    X(archive_entry_pathname)                \
    X(archive_entry_pathname_utf8)           \
    X(archive_entry_hardlink)                \
    X(archive_entry_symlink)                 \
    X(archive_entry_filetype)                \
    X(archive_entry_size)                    \
    X(archive_entry_size_is_set)             \
    X(archive_entry_is_encrypted)            \
    X(archive_entry_set_pathname)            \
    X(archive_entry_set_filetype)            \
    X(archive_entry_set_perm)                \
    X(archive_entry_set_size)                \
    X(archive_entry_set_mtime)               \
    X(archive_entry_set_uid)                 \
    X(archive_entry_set_gid)

// The functions, each with the type its declaration in the header gives it
// and named as there: api.archive_read_new().
struct Api {
#define LAPFORGE_LIBARCHIVE_MEMBER(name) decltype(&::name) name = nullptr;
    LAPFORGE_LIBARCHIVE_FUNCTIONS(LAPFORGE_LIBARCHIVE_MEMBER)
#undef LAPFORGE_LIBARCHIVE_MEMBER
};

// The library, loaded on the first call and kept for the life of the
// process.  Throws Error 75 with what to install when it cannot be loaded
// or lacks a function; the next call tries again.
const Api& api();

// Loads `library` (a soname or a path) and resolves every function; throws
// as api().  api() calls it with kLibraryName.
Api load(const char* library);

}  // namespace lapforge::libarchive
