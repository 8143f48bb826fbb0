// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/libarchive_api.h"

#include "platform/error.h"

#include <gtest/gtest.h>

#include <string>

namespace lapforge::test {
namespace {

std::string loadError(const char* library) {
    try {
        libarchive::load(library);
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrFileIO);
        return e.description();
    }
    ADD_FAILURE() << library << " was loaded";
    return "";
}

TEST(LibArchiveApi, ResolvesEveryFunctionItCalls) {
    const libarchive::Api& api = libarchive::api();
#define LAPFORGE_EXPECT_RESOLVED(name) EXPECT_NE(api.name, nullptr) << #name;
    LAPFORGE_LIBARCHIVE_FUNCTIONS(LAPFORGE_EXPECT_RESOLVED)
#undef LAPFORGE_EXPECT_RESOLVED
    // The functions work: a reader is made and freed.
    archive* reader = api.archive_read_new();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(api.archive_read_support_format_zip(reader), ARCHIVE_OK);
    EXPECT_EQ(api.archive_read_free(reader), ARCHIVE_OK);
}

// A library that is missing, or one that lacks the functions, is a clear
// error that says what to install.
TEST(LibArchiveApi, ALibraryThatCannotBeLoadedIsAnErrorNamingIt) {
    const struct {
        const char* library;
        std::string reason;  // the start of the reason in brackets
    } cases[] = {
        {"libno-such-archive-library.so.0", "libno-such-archive-library.so.0: cannot open shared object file"},
        {"libc.so.6", "it has no function archive_error_string"},
    };
    for (const auto& c : cases) {
        const std::string message = loadError(c.library);
        const std::string start = std::string("Archives cannot be read or written: the library ") + c.library +
                                  " cannot be loaded (" + c.reason;
        EXPECT_EQ(message.substr(0, start.size()), start) << message;
        EXPECT_NE(message.find("). Please install the package libarchive13"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace lapforge::test
