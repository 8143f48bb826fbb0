// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/field_filters.h"

#include "laptimes/entry_mask.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace lapforge::ui {
namespace {

class SelectAllFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                // After the click that gave the focus has placed the caret.
                QTimer::singleShot(0, edit, [edit] {
                    if (edit->hasFocus()) edit->selectAll();
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// One mask per box: the auto-insert flag follows the last key pressed.
class MaskFilter : public QObject {
public:
    MaskFilter(QLineEdit* edit, EntryMask mask) : QObject(edit), edit_(edit), mask_(mask) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
            const std::string raw = text.toStdString();
            const MaskedText masked = maskEdit(mask_ == EntryMask::Time ? MaskKind::Time : MaskKind::Date, raw,
                                               static_cast<std::size_t>(edit_->cursorPosition()), autoInsert_);
            if (masked.text != raw) {
                edit_->setText(QString::fromStdString(masked.text));
                edit_->setCursorPosition(static_cast<int>(masked.caret));
            }
        });
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const int code = key == Qt::Key_Backspace ? kKeyBackspace : key == Qt::Key_Delete ? kKeyDelete : 0;
            autoInsert_ = autoInsertAfterKey(code);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* edit_;
    EntryMask mask_;
    bool autoInsert_ = false;
};

}  // namespace

BoxValidator::BoxValidator(QLineEdit* edit, bool digitsOnly, int typingLimit, const QString& extra)
    : QValidator(edit),
      edit_(edit),
      last_(edit->text()),
      digitsOnly_(digitsOnly),
      typingLimit_(typingLimit),
      extra_(extra) {}

int BoxValidator::strangers(const QString& text) const {
    if (!digitsOnly_) return 0;
    int count = 0;
    for (QChar c : text)
        if ((c < u'0' || c > u'9') && !extra_.contains(c)) ++count;
    return count;
}

QValidator::State BoxValidator::validate(QString& input, int&) const {
    // A text the program put in (the box is not modified) is taken whole.
    if (!edit_->isModified() || input == last_) {
        last_ = input;
        return Acceptable;
    }
    if (strangers(input) > strangers(last_)) return Invalid;
    if (typingLimit_ > 0 && input.size() > typingLimit_ && input.size() > last_.size()) return Invalid;
    last_ = input;
    return Acceptable;
}

void makeDigitsOnly(QLineEdit* edit, int typingLimit) { edit->setValidator(new BoxValidator(edit, true, typingLimit)); }

void limitTyping(QLineEdit* edit, int typingLimit) { edit->setValidator(new BoxValidator(edit, false, typingLimit)); }

void selectAllOnFocus(QLineEdit* edit) { edit->installEventFilter(new SelectAllFilter(edit)); }

void addEntryMask(QLineEdit* edit, EntryMask mask) {
    const QString separators = mask == EntryMask::Time ? QStringLiteral(":.") : QStringLiteral("-");
    edit->setValidator(new BoxValidator(edit, true, 0, separators));
    new MaskFilter(edit, mask);
}

}  // namespace lapforge::ui
