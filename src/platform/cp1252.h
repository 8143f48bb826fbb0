// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lapforge {

// The program's texts are Windows-1252 byte strings; terminals and Qt use
// UTF-8.  These two are the only converters.
std::string cp1252ToUtf8(const std::string& text);
// The same conversion written to `out`, which has room for 3 bytes per
// character (kMaxUtf8PerCp1252); returns the end of what was written.  For
// writers that fill one buffer of their own.
inline constexpr std::size_t kMaxUtf8PerCp1252 = 3;
char* copyCp1252AsUtf8(char* out, std::string_view text);
// Characters that Windows-1252 cannot hold become '?'; invalid UTF-8 bytes
// are taken as Windows-1252 bytes as they stand.
std::string utf8ToCp1252(const std::string& text);
// The same for text that is to be stored: a character that Windows-1252
// cannot hold throws Error 5 naming the character.
std::string utf8ToCp1252Strict(const std::string& text);

// Text for a terminal: a text that is valid UTF-8 (a native path, plain
// ASCII) is passed as it is, any other is taken as Windows-1252.
std::string terminalText(const std::string& text);

}  // namespace lapforge
