// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/season_check.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/size_limit.h"
#include "season/season_document.h"

namespace lapforge {

std::string notASeasonBySize(const std::filesystem::path& file) {
    return tooLargeFor(file, kSeasonFileLimit, "a season file");
}

std::string notASeason(const std::filesystem::path& file, const std::string& bytes, const ProfileDocument& parsed) {
    const std::string notOne = file.string() + " is not a season file: ";
    if (bytes.find('\0') != std::string::npos) return notOne + "it holds bytes that are no text.";
    for (int n = 1; n <= 16; ++n) {
        if (parsed.hasSection(trackSection(n))) return "";
    }
    if (parsed.hasSection(kMiscSection) || parsed.hasSection(kPlayerSection)) return "";
    return notOne + "it has none of the sections [Track 1] to [Track 16], [Misc] and [Player].";
}

std::string notASeason(const std::filesystem::path& file) {
    if (std::string tooLarge = notASeasonBySize(file); !tooLarge.empty()) return tooLarge;
    std::string bytes;
    try {
        bytes = readFileBytes(file);
    } catch (const Error&) {
        return "";
    }
    return notASeason(file, bytes, ProfileDocument(bytes));
}

}  // namespace lapforge
