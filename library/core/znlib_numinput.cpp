/*
 * Reads typed numbers as digit strings. The text is split into sign, whole digits and fraction
 * digits, the fraction is cut to the field's decimals with ties to even on those digits, and only
 * then is the result converted to a double, so binary fractions cannot change the rounding.
 * NumberFieldState and ClampedNumberText build on ParseTypedNumber.
 */
#include "znlib_numinput.h"

#include "znlib_str.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsDecimalMark(QChar c)
{
    // The settings' DecimalChar is accepted as well as point and comma.
    return c == u'.' || c == u',' || c == DecimalChar;
}

// Adds one to a string of decimal digits.
QString Incremented(QString digits)
{
    // The carry runs from the right: "199" becomes "200", and "99" becomes "100" through the
    // prefix below.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

// Whether the digits dropped behind the kept ones round the last kept digit
// up: above a half, or exactly a half after an odd digit.
bool RoundsUp(const QString &dropped, QChar lastKept)
{
    // A dropped "5" followed only by zeros is an exact tie. "5" after a kept "2" stays, while "51"
    // rounds up.
    if (dropped.isEmpty() || dropped[0] < u'5')
        return false;
    if (dropped[0] > u'5')
        return true;
    for (qsizetype i = 1; i < dropped.size(); ++i)
        if (dropped[i] != u'0')
            return true;
    return (lastKept.unicode() - u'0') % 2 == 1;
}

} // namespace

TTypedNumber ParseTypedNumber(const QString &text, int decimals)
{
    const QString s = text.trimmed();
    decimals = qMax(0, decimals);
    qsizetype i = 0;
    bool negative = false;
    // A sign is accepted only as the first character, and "+" counts as positive.
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    QString whole;
    QString fraction;
    bool marked = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9')
            (marked ? fraction : whole) += c;
        else if (IsDecimalMark(c) && !marked)
            marked = true;
        else
            return {};
    }
    // "", "-", "." and "-," give Intermediate with the value 0. A second mark or any other
    // character has already returned Invalid.
    if (whole.isEmpty() && fraction.isEmpty())
        return {QValidator::Intermediate, 0};

    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // "12.125" with 2 decimals: kept is "1212" and "5" is dropped after the even "2", giving
    // 12.12. "1.5" pads to "150", and "3.7" with 0 decimals rounds to "4".
    QString kept = whole + fraction.left(decimals).leftJustified(decimals, u'0');
    if (RoundsUp(fraction.mid(decimals), kept.back()))
        kept = Incremented(kept);
    QString plain = kept;
    if (decimals > 0)
        plain.insert(plain.size() - decimals, u'.');
    bool ok = false;
    double value = plain.toDouble(&ok);
    // A digit string too large for a double is refused as Invalid.
    if (!ok || !std::isfinite(value))
        return {};
    // Skipping the sign for zero keeps "-0.001" with 2 decimals from giving -0.
    if (negative && value != 0)
        value = -value;
    return {QValidator::Acceptable, value};
}

QValidator::State NumberFieldState(const QString &text, int decimals, double minimum, double maximum)
{
    const TTypedNumber typed = ParseTypedNumber(text, decimals);
    // Out-of-limit values stay Intermediate so the field does not reject typing in progress.
    if (typed.State == QValidator::Acceptable && (typed.Value < minimum || typed.Value > maximum))
        return QValidator::Intermediate;
    return typed.State;
}

QString ClampedNumberText(const QString &text, int decimals, double minimum, double maximum)
{
    const TTypedNumber typed = ParseTypedNumber(text, decimals);
    if (typed.State != QValidator::Acceptable)
        return QString();
    return FloatToStrDec(decimals, std::clamp(typed.Value, minimum, maximum));
}

double RoundToDecimals(double value, int decimals)
{
    // Negative decimals count as 0.
    const double scale = std::pow(10.0, qMax(0, decimals));
    const double scaled = value * scale;
    // When scaling overflows, the value is returned unrounded.
    if (!std::isfinite(scaled))
        return value;
    // nearbyint in the default rounding mode rounds ties to even: 12.125 is exact in binary,
    // 1212.5 rounds to 1212, giving 12.12.
    return std::nearbyint(scaled) / scale;
}
