// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/prefixed_lines.h"

namespace lapforge::cli {

PrefixedLines::PrefixedLines(std::ostream& target, std::string prefix) : target_(target), prefix_(std::move(prefix)) {}

PrefixedLines::~PrefixedLines() {
    // A last line without its newline: it still gets the prefix.
    if (!held_.empty()) put(prefix_ + held_);
    target_.flush();
}

void PrefixedLines::put(const std::string& text) {
    target_.write(text.data(), static_cast<std::streamsize>(text.size()));
}

PrefixedLines::int_type PrefixedLines::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    if (!lineStart_) {
        target_.put(ch);
        if (ch == '\n') lineStart_ = true;
        return c;
    }
    held_ += ch;
    if (held_ == prefix_) {
        // The line carries the prefix itself.
        put(held_);
        held_.clear();
        lineStart_ = false;
    } else if (prefix_.compare(0, held_.size(), held_) != 0) {
        put(prefix_ + held_);
        held_.clear();
        lineStart_ = ch == '\n';
    }
    return c;
}

int PrefixedLines::sync() {
    target_.flush();
    return target_ ? 0 : -1;
}

}  // namespace lapforge::cli
