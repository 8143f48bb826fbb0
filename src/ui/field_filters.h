#pragma once

#include <QObject>

class QLineEdit;

namespace lapforge::ui {

// Text boxes that take the digit keys only (other printable keys are
// swallowed; editing and moving keys work as usual).
void makeDigitsOnly(QLineEdit* edit);

// Text boxes whose whole text is selected when they receive the focus, so
// typing replaces the old value.
void selectAllOnFocus(QLineEdit* edit);

// The entry masks of a lap time (m:ss.sss) and a date (yyyy-mm-dd): the
// separators are put in while the user types.
enum class EntryMask { Time, Date };
void addEntryMask(QLineEdit* edit, EntryMask mask);

}  // namespace lapforge::ui
