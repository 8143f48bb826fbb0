// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/libarchive_api.h"

#include "platform/error.h"

#include <dlfcn.h>

#include <string>

#ifndef LAPFORGE_LIBARCHIVE_PACKAGE
#define LAPFORGE_LIBARCHIVE_PACKAGE "libarchive13"
#endif

namespace lapforge::libarchive {

namespace {

[[noreturn]] void cannotLoad(const char* library, const std::string& why) {
    throw Error(kErrFileIO, std::string("Archives cannot be read or written: the library ") + library +
                                " cannot be loaded (" + why + "). Please install the package " +
                                LAPFORGE_LIBARCHIVE_PACKAGE + ".");
}

}  // namespace

Api load(const char* library) {
    // Never closed: the functions stay in use until the process ends.
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        cannotLoad(library, why ? why : "no reason given");
    }
    Api api;
#define LAPFORGE_LIBARCHIVE_RESOLVE(name)                                    \
    api.name = reinterpret_cast<decltype(api.name)>(::dlsym(handle, #name)); \
    if (!api.name) {                                                         \
        ::dlclose(handle);                                                   \
        cannotLoad(library, "it has no function " #name);                    \
    }
    LAPFORGE_LIBARCHIVE_FUNCTIONS(LAPFORGE_LIBARCHIVE_RESOLVE)
#undef LAPFORGE_LIBARCHIVE_RESOLVE
    return api;
}

const Api& api() {
    // Thread-safe; when load throws, the next call tries again.
    static const Api loaded = load(kLibraryName);
    return loaded;
}

}  // namespace lapforge::libarchive
