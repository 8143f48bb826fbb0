// SPDX-License-Identifier: GPL-3.0-or-later
#include "laptimes/entry_mask.h"

#include <gtest/gtest.h>

#include <string>

namespace lapforge {
namespace {

enum class Field { Time, Date };

// Types `keys` into an empty field the way the text box sees it: a key goes
// down (setting the flag), the text changes, the mask reacts.  'B' stands for
// Backspace, every other character is typed as it is.
std::string typeInto(Field field, const std::string& keys) {
    std::string text;
    bool autoInsert = false;
    for (char key : keys) {
        if (key == 'B') {
            autoInsert = autoInsertAfterKey(kKeyBackspace);
            if (!text.empty()) text.pop_back();
        } else {
            autoInsert = autoInsertAfterKey(key);
            text += key;
        }
        text = field == Field::Time ? timeMask(text, autoInsert) : dateMask(text, autoInsert);
    }
    return text;
}

struct TypingCase {
    Field field;
    const char* keys;
    const char* expected;
};

TEST(EntryMask, TypingGivesTheMaskedText) {
    const TypingCase cases[] = {
        {Field::Time, "124145", "1:24.145"},
        {Field::Time, "124", "1:24."},
        {Field::Time, "124B", "1:24"},    // Backspace removes the point, inserts nothing
        {Field::Time, "124B1", "1:241"},  // length 5 inserts nothing
        {Field::Time, "1B", "1"},         // the colon can be deleted
        {Field::Time, "1BB2", "2:"},
        {Field::Date, "19990619", "1999-06-19"},
        {Field::Date, "1999", "1999-"},
        {Field::Date, "1999B0", "19990"},
        {Field::Date, "199906B", "1999-06"},
    };
    for (const TypingCase& c : cases) {
        EXPECT_EQ(typeInto(c.field, c.keys), c.expected) << (c.field == Field::Time ? "time " : "date ") << c.keys;
    }
}

TEST(EntryMask, OnlyDeleteAndBackspaceClearTheFlag) {
    EXPECT_FALSE(autoInsertAfterKey(8));
    EXPECT_FALSE(autoInsertAfterKey(46));
    for (int key : {48, 57, 65, 13, 35, 37, 39, 45, 47}) EXPECT_TRUE(autoInsertAfterKey(key)) << key;
}

TEST(EntryMask, TextSetByTheProgramIsMaskedOnlyWhileTheFlagIsSet) {
    struct Case {
        const char* text;
        bool flag;
        const char* time;
        const char* date;
    };
    const Case cases[] = {
        {"", true, "", ""},
        {"1", true, "1:", "1"},
        {"1", false, "1", "1"},
        {"1:24", true, "1:24.", "1:24-"},
        {"2001", false, "2001", "2001"},
        {"1:24.145", true, "1:24.145", "1:24.145"},
        {"1999-06", true, "1999-06", "1999-06-"},
        {"1999-06-19", true, "1999-06-19", "1999-06-19"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timeMask(c.text, c.flag), c.time) << c.text;
        EXPECT_EQ(dateMask(c.text, c.flag), c.date) << c.text;
    }
}

// Types `keys` at the caret the way the text box does, through maskEdit:
// 'B' is Backspace, '<' moves the caret one to the left.
std::string typeWithCaret(MaskKind kind, const std::string& keys) {
    std::string text;
    std::size_t caret = 0;
    bool autoInsert = false;
    for (char key : keys) {
        if (key == '<') {
            if (caret > 0) --caret;
            continue;
        }
        if (key == 'B') {
            autoInsert = autoInsertAfterKey(kKeyBackspace);
            if (caret == 0) continue;
            text.erase(--caret, 1);
        } else {
            autoInsert = autoInsertAfterKey(key);
            text.insert(caret++, 1, key);
        }
        MaskedText masked = maskEdit(kind, text, caret, autoInsert);
        text = masked.text;
        caret = masked.caret;
    }
    return text;
}

TEST(EntryMask, TypedSeparatorsStepOverTheOnesTheMaskShows) {
    struct Case {
        MaskKind kind;
        const char* keys;
        const char* expected;
    };
    const Case cases[] = {
        {MaskKind::Date, "1999-06-19", "1999-06-19"},
        {MaskKind::Date, "19990619", "1999-06-19"},
        {MaskKind::Date, "1999-0619", "1999-06-19"},
        {MaskKind::Time, "1:23.456", "1:23.456"},
        {MaskKind::Time, "123456", "1:23.456"},
        {MaskKind::Time, "1:23456", "1:23.456"},
        // The caret just before a separator: typing it steps over it.
        {MaskKind::Date, "1999<-06", "1999-06-"},
        // Without the mask's separator before it, a typed one stays.
        {MaskKind::Time, "1B:", "1:"},
        {MaskKind::Date, "1999B-", "1999-"},
        // The spelled-out behaviour of the mask is unchanged.
        {MaskKind::Time, "124B1", "1:241"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(typeWithCaret(c.kind, c.keys), c.expected) << c.keys;
    }
    // The caret after a step stays where the user's next digit goes.
    const MaskedText stepped = maskEdit(MaskKind::Date, "1999--06-19", 5, true);
    EXPECT_EQ(stepped.text, "1999-06-19");
    EXPECT_EQ(stepped.caret, 5u);
}

}  // namespace
}  // namespace lapforge
