#pragma once
// How every number field of the program and the library reads what the user
// types. A number is an optional sign, digits and at most one decimal mark;
// a point and a comma both are the decimal mark, whatever the decimal
// character of the settings is, since the keypad gives one or the other.
// Nothing is read as a thousands separator, and no typed character is
// dropped: a text that is no number is refused as a whole. The fields hand
// their text here without their unit; none of them parses a number itself.

#include <QString>
#include <QValidator>

struct TTypedNumber {
    QValidator::State State = QValidator::Invalid;
    // The number typed, rounded to the field's decimals with ties to even on
    // the digits as typed (12.125 with 2 decimals gives 12.12); 0 unless
    // the text is Acceptable.
    double Value = 0;
};

// Reads the text of a field that keeps the given number of decimals (0 for
// whole numbers). Blanks at both ends do not count. An empty text, a lone
// sign or a lone decimal mark is Intermediate: the typing has only begun.
TTypedNumber ParseTypedNumber(const QString &text, int decimals);

// As ParseTypedNumber, within the field's limits: a number beyond a limit,
// negative ones included, is Intermediate, for it is taken and moved to the
// nearer limit when the typing ends (ClampedNumberText).
QValidator::State NumberFieldState(const QString &text, int decimals, double minimum, double maximum);

// The number of the text moved into the limits, written with the decimals
// and the decimal character of the settings; a null text when the text
// holds no number, so that the field goes back to the value it had.
QString ClampedNumberText(const QString &text, int decimals, double minimum, double maximum);

// The value rounded to the given decimals with ties to even, as a setpoint
// is rounded from it (12.125 with 2 decimals gives 12.12).
double RoundToDecimals(double value, int decimals);
