#pragma once

#include <QValidator>

namespace lapforge::ui {

// The validator of a digits-only text box: only the digits 0-9 get in, at
// most `maxDigits` of them; with a range, a complete number outside it is
// refused.  One class for every digits-only box of the window.
class DigitsValidator : public QValidator {
    Q_OBJECT

public:
    explicit DigitsValidator(int maxDigits, QObject* parent = nullptr);
    DigitsValidator(int low, int high, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;

    int maxDigits() const { return maxDigits_; }
    int low() const { return low_; }
    int high() const { return high_; }

private:
    int maxDigits_;
    int low_ = 0;
    int high_ = -1;  // below low_: no range
};

}  // namespace lapforge::ui
