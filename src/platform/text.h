// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lapforge {

// Small helpers for the program's byte strings (Windows-1252 text and paths).

// The text without the blanks and tabs around it.
std::string trimBlanks(const std::string& text);

// The text without the blanks, tabs and carriage returns around it (a line of
// a file written with CR LF line ends keeps no CR).
std::string trimBlanksAndCR(const std::string& text);

// The text without the blanks and tabs before it, and without the blanks,
// tabs, carriage returns and line feeds after it.
std::string trimBlanksAndLineEnd(const std::string& text);

// The text without the white space (blank, tab, line feed, vertical tab, form
// feed, carriage return) around it.
std::string trimSpace(const std::string& text);

// The text with the ASCII letters in lower case; other bytes stay as they are.
std::string lowerCase(std::string text);

// The text with each byte as the C library's toupper gives it (the ASCII
// letters in capitals; other bytes as the locale's character type has it).
std::string upperCase(std::string text);

// A number 0..99 as two digits: 7 gives "07".
std::string twoDigits(int n);

// A whole number written in decimal: blanks around it are ignored, an
// optional sign, then digits only; very large values saturate.  nullopt for
// empty or other text.
std::optional<std::int64_t> parseWholeNumber(const std::string& text);

}  // namespace lapforge
