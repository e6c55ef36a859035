/*
 * Couples Qt's spin boxes to the program's own number parsing and formatting. Validation, fixup
 * and conversion from text all strip the prefix and suffix first. They then hand the bare number
 * text to NumberFieldState, ClampedNumberText or ParseTypedNumber, together with the field's
 * decimals (0 for the whole-number field) and its limits.
 */
#include "numberedit.h"

#include "znlib_numinput.h"
#include "znlib_str.h"

namespace {

// The number in a spin box's text, without its prefix and suffix.
QString NumberPart(QString text, const QString &prefix, const QString &suffix)
{
    // Only an exact leading prefix and an exact trailing suffix are removed; text without them is
    // passed on unchanged.
    if (!prefix.isEmpty() && text.startsWith(prefix))
        text.remove(0, prefix.size());
    if (!suffix.isEmpty() && text.endsWith(suffix))
        text.chop(suffix.size());
    return text;
}

} // namespace

TNumberEdit::TNumberEdit(QWidget *parent)
    : QDoubleSpinBox(parent)
{
}

QValidator::State TNumberEdit::validate(QString &text, int &) const
{
    return NumberFieldState(NumberPart(text, prefix(), suffix()), decimals(), minimum(), maximum());
}

void TNumberEdit::fixup(QString &input) const
{
    const QString fixed = ClampedNumberText(NumberPart(input, prefix(), suffix()), decimals(), minimum(), maximum());
    // A null result leaves the input as typed. Otherwise the prefix and suffix are put back around
    // the corrected number.
    if (!fixed.isNull())
        input = prefix() + fixed + suffix();
}

QString TNumberEdit::textFromValue(double value) const
{
    // The value is formatted with the field's decimals, the same count valueFromText parses with.
    return FloatToStrDec(decimals(), value);
}

double TNumberEdit::valueFromText(const QString &text) const
{
    return ParseTypedNumber(NumberPart(text, prefix(), suffix()), decimals()).Value;
}

TWholeNumberEdit::TWholeNumberEdit(QWidget *parent)
    : QSpinBox(parent)
{
}

QValidator::State TWholeNumberEdit::validate(QString &text, int &) const
{
    return NumberFieldState(NumberPart(text, prefix(), suffix()), 0, minimum(), maximum());
}

void TWholeNumberEdit::fixup(QString &input) const
{
    const QString fixed = ClampedNumberText(NumberPart(input, prefix(), suffix()), 0, minimum(), maximum());
    if (!fixed.isNull())
        input = prefix() + fixed + suffix();
}

QString TWholeNumberEdit::textFromValue(int value) const
{
    // Whole numbers need no decimal character, so QString::number is enough here.
    return QString::number(value);
}

int TWholeNumberEdit::valueFromText(const QString &text) const
{
    // Only a number within the limits is taken as it stands.
    const double value = ParseTypedNumber(NumberPart(text, prefix(), suffix()), 0).Value;
    // Clamping as a double before the conversion keeps a typed value beyond the int range from
    // overflowing in the cast to int.
    return int(qBound(double(minimum()), value, double(maximum())));
}
