// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/size_limit.h"

#include "platform/error.h"
#include "platform/files.h"

#include <cstdio>
#include <system_error>

namespace lapforge {

std::string sizeText(std::uintmax_t bytes) {
    constexpr std::uintmax_t kKB = 1024, kMB = kKB * 1024;
    char text[32];
    if (bytes >= kMB) {
        if (bytes % kMB == 0 || bytes >= 100 * kMB) {
            std::snprintf(text, sizeof text, "%ju MB", (bytes + kMB / 2) / kMB);
        } else {
            std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / static_cast<double>(kMB));
        }
    } else if (bytes >= kKB) {
        std::snprintf(text, sizeof text, "%ju KB", (bytes + kKB / 2) / kKB);
    } else {
        std::snprintf(text, sizeof text, "%ju bytes", bytes);
    }
    return text;
}

namespace {

// "it holds 100 MB, and a GP2 track file holds at most 1 MB."; "" when the
// file is not too large.
std::string sizeProblem(const std::filesystem::path& file, std::uintmax_t limit, const std::string& kind) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size <= limit) return "";
    return "it holds " + sizeText(size) + ", and " + kind + " holds at most " + sizeText(limit) + ".";
}

}  // namespace

std::string tooLargeFor(const std::filesystem::path& file, std::uintmax_t limit, const std::string& kind) {
    const std::string problem = sizeProblem(file, limit, kind);
    return problem.empty() ? "" : file.string() + " is not " + kind + ": " + problem;
}

std::string readFileBytesOfKind(const std::filesystem::path& file, std::uintmax_t limit, const std::string& kind) {
    if (const std::string problem = sizeProblem(file, limit, kind); !problem.empty()) {
        throw Error(kErrBadFileFormat, "Not " + kind + ": " + problem);
    }
    return readFileBytes(file);
}

}  // namespace lapforge
