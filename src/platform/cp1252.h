#pragma once

#include <string>

namespace lapforge {

// The program's texts are Windows-1252 byte strings; terminals and Qt use
// UTF-8.  These two are the only converters.
std::string cp1252ToUtf8(const std::string& text);
// Characters that Windows-1252 cannot hold become '?'; invalid UTF-8 bytes
// are taken as Windows-1252 bytes as they stand.
std::string utf8ToCp1252(const std::string& text);

}  // namespace lapforge
