#include "laptimes/entry_mask.h"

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

}  // namespace lapforge
