// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target of the archive readers: any bytes given as a season pack
// and as a downloaded track archive.  A reader may refuse them only with
// lapforge::Error; anything else (a crash, a sanitizer report, another
// exception) is a fault.

#include "archive/archive_reader.h"
#include "archive/season_pack.h"
#include "platform/error.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const lapforge::PackContents pack = lapforge::readSeasonPackBytes(bytes);
        if (pack.files.size() != pack.bytes.size()) __builtin_trap();
    } catch (const lapforge::Error&) {
    }
    try {
        lapforge::listArchiveBytes(bytes);
    } catch (const lapforge::Error&) {
    }
    return 0;
}
