// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace lapforge {

// The entry masks of the lap time (m:ss.sss) and date (yyyy-mm-dd) fields.
// Each group of fields shares one auto-insert flag: a key going down sets it,
// false for Delete and Backspace, true for any other key, so separators can
// be deleted without coming back.  The flag starts false.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyDelete = 46;

bool autoInsertAfterKey(int keyCode);

// The text of a time field after a change to `text`: with the flag set, ":"
// follows a text of 1 character and "." a text of 4 characters.  The caret
// then goes to the end of the text.  Typing 1 2 4 1 4 5 gives "1:24.145".
std::string timeMask(const std::string& text, bool autoInsert);

// The same for a date field: "-" follows a text of 4 or 7 characters.
// Typing 1 9 9 9 0 6 1 9 gives "1999-06-19".
std::string dateMask(const std::string& text, bool autoInsert);

// A text box with a mask after an edit: `text` as the edit left it, the
// caret at `caret`.  A separator typed where the mask already shows that
// separator steps over it (typing "1999-06-19" in full, separators
// included, gives "1999-06-19", not "1999--06-"); then the mask of
// timeMask or dateMask applies, and the caret goes to the end when it added
// a separator.
enum class MaskKind { Time, Date };
struct MaskedText {
    std::string text;
    std::size_t caret = 0;
};
MaskedText maskEdit(MaskKind kind, std::string text, std::size_t caret, bool autoInsert);

}  // namespace lapforge
