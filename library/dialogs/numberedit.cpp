#include "numberedit.h"

#include "znlib_numinput.h"
#include "znlib_str.h"

#include <algorithm>

namespace {

// The number in a spin box's text, without its prefix and suffix.
QString NumberPart(QString text, const QString &prefix, const QString &suffix)
{
    if (!prefix.isEmpty() && text.startsWith(prefix))
        text.remove(0, prefix.size());
    if (!suffix.isEmpty() && text.endsWith(suffix))
        text.chop(suffix.size());
    return text;
}

// A number beyond a limit is not refused: it can still be corrected, and
// when the typing ends it moves to the nearer limit.
QValidator::State NumberState(const TTypedNumber &typed, double minimum, double maximum)
{
    switch (typed.State) {
    case TNumberInput::Invalid:
        return QValidator::Invalid;
    case TNumberInput::Intermediate:
        return QValidator::Intermediate;
    case TNumberInput::Acceptable:
        break;
    }
    return typed.Value < minimum || typed.Value > maximum ? QValidator::Intermediate : QValidator::Acceptable;
}

} // namespace

TNumberEdit::TNumberEdit(QWidget *parent)
    : QDoubleSpinBox(parent)
{
}

QValidator::State TNumberEdit::validate(QString &text, int &) const
{
    return NumberState(ParseTypedNumber(NumberPart(text, prefix(), suffix()), decimals()), minimum(), maximum());
}

void TNumberEdit::fixup(QString &input) const
{
    const TTypedNumber typed = ParseTypedNumber(NumberPart(input, prefix(), suffix()), decimals());
    // Without a number the field goes back to its value.
    if (typed.State == TNumberInput::Acceptable)
        input = prefix() + textFromValue(std::clamp(typed.Value, minimum(), maximum())) + suffix();
}

QString TNumberEdit::textFromValue(double value) const
{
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
    return NumberState(ParseTypedNumber(NumberPart(text, prefix(), suffix()), 0), minimum(), maximum());
}

void TWholeNumberEdit::fixup(QString &input) const
{
    const TTypedNumber typed = ParseTypedNumber(NumberPart(input, prefix(), suffix()), 0);
    if (typed.State == TNumberInput::Acceptable)
        input = prefix() + textFromValue(int(std::clamp(typed.Value, double(minimum()), double(maximum()))))
                + suffix();
}

QString TWholeNumberEdit::textFromValue(int value) const
{
    return QString::number(value);
}

int TWholeNumberEdit::valueFromText(const QString &text) const
{
    const double value = ParseTypedNumber(NumberPart(text, prefix(), suffix()), 0).Value;
    return int(std::clamp(value, double(minimum()), double(maximum())));
}
