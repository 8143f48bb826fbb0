// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QValidator>

class QLineEdit;

namespace lapforge::ui {

// What a text box lets in, whichever way the text arrives: typed, pasted or
// dropped.  Digits, plus the characters of `extra` (a mask's separators);
// with a typing limit, no more than that many characters.  Text that the
// program put into the box is never cut or refused, and an edit that does
// not make it worse (deleting from a value too long or holding other
// characters) is let through.
class BoxValidator : public QValidator {
    Q_OBJECT

public:
    BoxValidator(QLineEdit* edit, bool digitsOnly, int typingLimit, const QString& extra = {});

    State validate(QString& input, int& pos) const override;

private:
    // How many characters of `text` the box does not allow.
    int strangers(const QString& text) const;

    QLineEdit* edit_;
    // The text before the edit being validated (the box already holds the new one).
    mutable QString last_;
    bool digitsOnly_;
    int typingLimit_;
    QString extra_;
};

// Text boxes that take digits only, typed, pasted or dropped; a typing limit
// of 0 is none.  Replaces any validator the box had.
void makeDigitsOnly(QLineEdit* edit, int typingLimit = 0);

// A typing limit alone (the box takes any characters).
void limitTyping(QLineEdit* edit, int typingLimit);

// Text boxes whose whole text is selected when they receive the focus, so
// typing replaces the old value.
void selectAllOnFocus(QLineEdit* edit);

// The entry masks of a lap time (m:ss.sss) and a date (yyyy-mm-dd): the
// separators are put in while the user types; digits and the mask's
// separators are all the box lets in.
enum class EntryMask { Time, Date };
void addEntryMask(QLineEdit* edit, EntryMask mask);

}  // namespace lapforge::ui
