// SPDX-License-Identifier: GPL-3.0-or-later
#include "laptimes/entry_mask.h"

#include <algorithm>
#include <string_view>

namespace lapforge {

bool autoInsertAfterKey(int keyCode) { return keyCode != kKeyDelete && keyCode != kKeyBackspace; }

// The appended separator changes the text once more; that second change finds
// 2 or 5 (time), 5 or 8 (date) characters and appends nothing, so one pass
// gives the final text.
std::string timeMask(const std::string& text, bool autoInsert) {
    if (!autoInsert) return text;
    if (text.size() == 1) return text + ":";
    if (text.size() == 4) return text + ".";
    return text;
}

std::string dateMask(const std::string& text, bool autoInsert) {
    if (!autoInsert) return text;
    if (text.size() == 4 || text.size() == 7) return text + "-";
    return text;
}

MaskedText maskEdit(MaskKind kind, std::string text, std::size_t caret, bool autoInsert) {
    const std::string_view separators = kind == MaskKind::Time ? ":." : "-";
    caret = std::min(caret, text.size());
    if (caret >= 1 && separators.find(text[caret - 1]) != std::string_view::npos) {
        const char typed = text[caret - 1];
        if (caret < text.size() && text[caret] == typed) {
            // Typed just before the separator the mask shows: step over it.
            text.erase(caret - 1, 1);
        } else if (caret >= 2 && text[caret - 2] == typed) {
            // Typed just after it (the mask had put it in already).
            text.erase(caret - 1, 1);
            --caret;
        }
    }
    const std::string masked = kind == MaskKind::Time ? timeMask(text, autoInsert) : dateMask(text, autoInsert);
    if (masked != text) return {masked, masked.size()};
    return {text, caret};
}

}  // namespace lapforge
