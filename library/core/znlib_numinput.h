#pragma once
// How every number field of the program and the library reads what the user
// types. A number is an optional sign, digits and at most one decimal mark;
// a point and a comma both are the decimal mark, whatever the decimal
// character of the settings is, since the keypad gives one or the other.
// Nothing is read as a thousands separator, and no typed character is
// dropped: a text that is no number is refused as a whole.

#include <QString>

enum class TNumberInput { Invalid, Intermediate, Acceptable };

struct TTypedNumber {
    TNumberInput State = TNumberInput::Invalid;
    // The number typed, rounded to the field's decimals with ties to even on
    // the digits as typed (12.125 with 2 decimals gives 12.12); 0 unless
    // the text is Acceptable.
    double Value = 0;
};

// Reads the text of a field that keeps the given number of decimals (0 for
// whole numbers). Blanks at both ends do not count. An empty text, a lone
// sign or a lone decimal mark is Intermediate: the typing has only begun.
TTypedNumber ParseTypedNumber(const QString &text, int decimals);

// The value rounded to the given decimals with ties to even, as a setpoint
// is rounded from it (12.125 with 2 decimals gives 12.12).
double RoundToDecimals(double value, int decimals);
