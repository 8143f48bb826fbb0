#include "ui/digits_validator.h"

namespace lapforge::ui {
namespace {

int digitsOf(int value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

DigitsValidator::DigitsValidator(int maxDigits, QObject* parent) : QValidator(parent), maxDigits_(maxDigits) {}

DigitsValidator::DigitsValidator(int low, int high, QObject* parent)
    : QValidator(parent), maxDigits_(digitsOf(high)), low_(low), high_(high) {}

QValidator::State DigitsValidator::validate(QString& input, int& /*pos*/) const {
    if (input.size() > maxDigits_) return Invalid;
    for (QChar c : input)
        if (c < u'0' || c > u'9') return Invalid;
    if (input.isEmpty() || high_ < low_) return Acceptable;
    const int value = input.toInt();
    if (value > high_) return Invalid;
    return value < low_ ? Intermediate : Acceptable;
}

}  // namespace lapforge::ui
