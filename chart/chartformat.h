#pragma once
// Value-format pictures of the chart's axes, marks and read-outs, the kind
// written "#0.0", "#,##0.000" or "0.00 V;-0.00 V".

#include "znlib_str.h"

#include <QChar>
#include <QString>

// The chart texts take the program's decimal character as it stands at each
// call (the comma unless the settings chose another) and no thousands
// separator, as the start-up forces.
inline constexpr QChar ChartThousandChar = QChar();

// Formats a value by a picture. Up to three sections separated by ";" serve
// positive values, negative values (written without a sign) and zero. In a
// section "0" is a digit that always shows, "#" a digit that shows when it is
// significant, the first "." the decimal point, a "," before it turns on
// thousands grouping; text in double or single quotes and every other
// character stand as they are. An empty picture gives the general form with
// up to 15 significant digits. A value that rounds to zero shows no sign.
QString FormatFloatPicture(const QString &picture, double value,
                           QChar decimalChar = DecimalChar,
                           QChar thousandChar = ChartThousandChar);
