// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/checksum.h"

#include "platform/error.h"
#include "platform/files.h"

#include <cstdint>

namespace lapforge::checksum {

namespace {
constexpr std::size_t kSize = 4;
}

std::string compute(std::string_view body) {
    std::uint16_t sum = 0;
    std::uint16_t rotated = 0;
    for (char c : body) {
        const auto byte = static_cast<unsigned char>(c);
        sum = static_cast<std::uint16_t>(sum + byte);
        rotated = static_cast<std::uint16_t>(((rotated << 3) | (rotated >> 13)) + byte);
    }
    return {static_cast<char>(sum & 0xFF), static_cast<char>(sum >> 8), static_cast<char>(rotated & 0xFF),
            static_cast<char>(rotated >> 8)};
}

bool verify(std::string_view file) {
    if (file.size() <= kSize) return false;
    return compute(file.substr(0, file.size() - kSize)) == file.substr(file.size() - kSize);
}

std::string repaired(std::string file) {
    if (file.size() <= kSize) {
        throw Error(kErrInvalidArgument,
                    "A file of " + std::to_string(file.size()) + " bytes holds no checksum: it needs at least 5.",
                    "Checksum");
    }
    file.replace(file.size() - kSize, kSize, compute(std::string_view(file).substr(0, file.size() - kSize)));
    return file;
}

bool addRepair(FileChange& change) {
    if (!change.isPatch()) {
        if (!verify(*change.content)) return false;
        *change.content = repaired(std::move(*change.content));
        return true;
    }
    std::string bytes = readFileBytes(change.target);
    if (!verify(bytes)) return false;
    for (const BytePatch& p : change.patches) {
        if (p.offset > bytes.size() || p.bytes.size() > bytes.size() - p.offset) return false;  // the check names it
        bytes.replace(p.offset, p.bytes.size(), p.bytes);
    }
    const std::uint64_t at = bytes.size() - kSize;
    change.patches.push_back({at, compute(std::string_view(bytes).substr(0, at))});
    change.checksumRepairedLater = false;
    return true;
}

}  // namespace lapforge::checksum
