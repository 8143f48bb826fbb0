// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cp1252.h"

#include "platform/error.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace lapforge {
namespace {

// Code points of 0x80..0x9F; 0 marks the five bytes that Windows-1252 leaves
// undefined, which map to the C1 control of the same value.
constexpr std::array<std::uint16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::uint32_t codePointOf(unsigned char c) {
    if (c >= 0x80 && c <= 0x9F) {
        std::uint16_t cp = kHigh[c - 0x80];
        return cp ? cp : c;
    }
    return c;
}

// Every code point here is below 0x10000: three bytes at most.
char* writeUtf8(char* out, std::uint32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

char byteOf(std::uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
    }
    if (cp >= 0x80 && cp <= 0x9F && kHigh[cp - 0x80] == 0) return static_cast<char>(cp);
    return '?';
}

}  // namespace

char* copyCp1252AsUtf8(char* out, std::string_view text) {
    const char* in = text.data();
    const char* const end = in + text.size();
    while (in != end) {
        // Plain ASCII, the common case, is copied in runs.
        const char* run = in;
        while (run != end && static_cast<unsigned char>(*run) < 0x80) ++run;
        std::memcpy(out, in, static_cast<std::size_t>(run - in));
        out += run - in;
        if (run == end) break;
        out = writeUtf8(out, codePointOf(static_cast<unsigned char>(*run)));
        in = run + 1;
    }
    return out;
}

std::string cp1252ToUtf8(const std::string& text) {
    std::size_t length = 0;
    for (unsigned char c : text) {
        const std::uint32_t cp = codePointOf(c);
        length += cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
    }
    std::string out(length, '\0');
    copyCp1252AsUtf8(out.data(), text);
    return out;
}

namespace {

// The code point of the UTF-8 sequence at text[i] and its length; length 0
// when the bytes there are no valid sequence.
std::pair<std::uint32_t, std::size_t> decodeAt(const std::string& text, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return {c, 1};
    const int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
    if (extra == 0 || i + static_cast<std::size_t>(extra) >= text.size()) return {0, 0};
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((cc & 0xC0) != 0x80) return {0, 0};
        cp = (cp << 6) | (cc & 0x3F);
    }
    return {cp, static_cast<std::size_t>(extra) + 1};
}

std::string hex4(std::uint32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

}  // namespace

std::string utf8ToCp1252Strict(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [cp, length] = decodeAt(text, i);
        if (length == 0) {
            // Bytes that are no UTF-8 are taken as Windows-1252 as they stand.
            out += text[i++];
            continue;
        }
        const char byte = byteOf(cp);
        if (byte == '?' && cp != '?') {
            throw Error(kErrInvalidArgument, "The character \"" + text.substr(i, length) + "\" (" + hex4(cp) +
                                                 ") cannot be stored: Windows-1252 has no such character.");
        }
        out += byte;
        i += length;
    }
    return out;
}

std::string terminalText(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = decodeAt(text, i).second;
        if (length == 0) return cp1252ToUtf8(text);
        i += length;
    }
    return text;
}

std::string utf8ToCp1252(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
        bool valid = extra > 0 && i + static_cast<std::size_t>(extra) < text.size();
        std::uint32_t cp = c & (0x3F >> extra);
        for (int k = 1; valid && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!valid) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        out += byteOf(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace lapforge
