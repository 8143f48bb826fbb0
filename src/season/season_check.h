// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace lapforge {

// A season file holds a few KB; one larger than this is no season.
inline constexpr std::uintmax_t kSeasonFileLimit = std::uintmax_t{2} << 20;

// "" when `file` can be a season; otherwise why it is not one, for the user.
// A season is a text profile file of at most kSeasonFileLimit bytes with no
// NUL byte in it and at least one of the season's own sections: [Track 1] to
// [Track 16], [Misc] or [Player], in any letter case (every season the
// program writes, the template Mall.lda and a file made by `season set` of a
// slot or setting have one).  A file that cannot be read also gives "": its
// reader then says what is wrong.  One rule for the command line and the
// window.
std::string notASeason(const std::filesystem::path& file);

class ProfileDocument;

// The same test of a file's bytes, already read and parsed (the size was
// tested before the file was read, with notASeasonBySize).
std::string notASeason(const std::filesystem::path& file, const std::string& bytes, const ProfileDocument& parsed);
std::string notASeasonBySize(const std::filesystem::path& file);

}  // namespace lapforge
