// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace lapforge {

// The names, countries and adjectives of the sixteen races as gp2.exe keeps
// them in its Text area: 16 names each ended by a NUL, 16 NULs, five copies
// of the 16 countries (each copy: 16 countries each ended by a NUL, then 16
// NULs), 16 adjectives each ended by a NUL (an adjective carries one
// trailing blank), 16 NULs.
struct TextBlock {
    std::array<std::string, 16> names;
    std::array<std::string, 16> countries;   // the first copy
    std::array<std::string, 16> adjectives;  // as stored, trailing blank included
    // The number of bytes the block took, up to and including its closing
    // 16 NULs: the room a rewritten block may use.
    std::size_t size = 0;
};

// How much of the Text area the reader takes.
inline constexpr std::size_t kTextBlockReadSize = 3000;

// Reads the block from the bytes at the Text offset (up to 3000 of them) the
// way GP2 lists its texts.  Throws lapforge::Error 321 when the bytes end
// before the block does.
TextBlock readTextBlock(const std::string& bytes);

// The block's bytes for the given texts, adjectives taken as they are.
std::string buildTextBlock(const std::array<std::string, 16>& names, const std::array<std::string, 16>& countries,
                           const std::array<std::string, 16>& adjectives);

}  // namespace lapforge
