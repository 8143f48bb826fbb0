// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace lapforge {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isBlankOrCR(char c) { return isBlank(c) || c == '\r'; }
bool isBlankOrLineEnd(char c) { return isBlankOrCR(c) || c == '\n'; }
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The text without the bytes `atFront` takes before it and `atBack` takes
// after it.
template <typename Front, typename Back>
std::string trimmed(const std::string& text, Front atFront, Back atBack) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && atFront(text[begin])) ++begin;
    while (end > begin && atBack(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

std::string trimBlanks(const std::string& text) { return trimmed(text, isBlank, isBlank); }

std::string trimBlanksAndCR(const std::string& text) { return trimmed(text, isBlankOrCR, isBlankOrCR); }

std::string trimBlanksAndLineEnd(const std::string& text) { return trimmed(text, isBlank, isBlankOrLineEnd); }

std::string trimSpace(const std::string& text) { return trimmed(text, isSpace, isSpace); }

std::string upperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string lowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string twoDigits(int n) { return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n); }

std::optional<std::int64_t> parseWholeNumber(const std::string& text) {
    std::string t = trimBlanks(text);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.erase(0, 1);
    }
    if (t.empty()) return std::nullopt;
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10 - 10;
    std::int64_t value = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        if (value < kLimit) value = std::min(value * 10 + (c - '0'), kLimit);
    }
    return negative ? -value : value;
}

}  // namespace lapforge
