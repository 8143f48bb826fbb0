#pragma once

#include <string>

namespace lapforge {

// The program's texts are Windows-1252 byte strings; terminals and Qt use
// UTF-8.  These two are the only converters.
std::string cp1252ToUtf8(const std::string& text);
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
