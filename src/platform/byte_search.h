// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lapforge {

// Byte searches that look at eight bytes in one step, for the scans of large
// text files.

// The bytes of `x` that are 0 as 0x80, every other byte as 0 (exact: no
// carry runs from one byte into the next).
constexpr std::uint64_t zeroBytes(std::uint64_t x) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    return ~(((x & low7) + low7) | x | low7);
}

// `byte` in each of the eight bytes of a word.
constexpr std::uint64_t repeatedByte(char byte) { return 0x0101010101010101ULL * static_cast<unsigned char>(byte); }

// The first place at or after `from` where `text` holds `byte`, or npos.
inline std::size_t findByte(std::string_view text, char byte, std::size_t from) {
    std::size_t i = from;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= text.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if (const std::uint64_t hits = zeroBytes(word ^ repeatedByte(byte)); hits != 0) {
                return i + static_cast<std::size_t>(std::countr_zero(hits) / 8);
            }
        }
    }
    for (; i < text.size(); ++i) {
        if (text[i] == byte) return i;
    }
    return std::string_view::npos;
}

}  // namespace lapforge
