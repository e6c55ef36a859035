#include "spinedit.h"

#include "vk431state.h"

#include "znlib_str.h"

#include <QSignalBlocker>
#include <algorithm>

namespace {
// Equal limits mean no limits for the bound value; the edit must not impose any.
constexpr double Unlimited = 1e9;
} // namespace

TSpinEdit::TSpinEdit(TSpinValue &value, int decimals, QWidget *parent)
    : QDoubleSpinBox(parent)
    , m_value(value)
{
    setDecimals(value.Whole() ? 0 : decimals);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAccelerated(true);
    SyncLimits();
    connect(&m_value, &TSpinValue::changed, this, &TSpinEdit::ShowValue);
    connect(this, &QDoubleSpinBox::valueChanged, this, &TSpinEdit::Edited);
}

void TSpinEdit::SyncLimits()
{
    const QSignalBlocker block(this);
    if (m_value.Minimum() == m_value.Maximum())
        setRange(-Unlimited, Unlimited);
    else
        setRange(m_value.Minimum(), m_value.Maximum());
    setValue(m_value.Value());
}

void TSpinEdit::ShowValue()
{
    // The echo of the user's own typing: the edit holds the value already,
    // and setting it would rewrite the text under the cursor ("7" to "7,00").
    if (value() == m_value.Value())
        return;
    const QSignalBlocker block(this);
    setValue(m_value.Value());
}

void TSpinEdit::Edited(double value)
{
    m_value.SetValue(value);
    // The bound value may round or clamp differently from the edit.
    if (m_value.Value() != this->value())
        ShowValue();
}

QString TSpinEdit::LocaleText(QString text) const
{
    return text.replace(DecimalChar, locale().decimalPoint());
}

QString TSpinEdit::textFromValue(double value) const
{
    return QDoubleSpinBox::textFromValue(value).replace(locale().decimalPoint(), QString(DecimalChar));
}

double TSpinEdit::valueFromText(const QString &text) const
{
    return QDoubleSpinBox::valueFromText(LocaleText(text));
}

QValidator::State TSpinEdit::validate(QString &text, int &pos) const
{
    QString typed = LocaleText(text);
    const QValidator::State state = QDoubleSpinBox::validate(typed, pos);
    if (state != QValidator::Invalid) {
        // The check may tidy the text (a second decimal character typed over the first).
        text = typed.replace(locale().decimalPoint(), QString(DecimalChar));
        return state;
    }
    bool ok = false;
    locale().toDouble(typed.trimmed(), &ok);
    return ok ? QValidator::Intermediate : QValidator::Invalid;
}

void TSpinEdit::fixup(QString &input) const
{
    bool ok = false;
    const double typed = locale().toDouble(LocaleText(input).trimmed(), &ok);
    if (!ok) {
        QDoubleSpinBox::fixup(input);
        return;
    }
    input = textFromValue(std::clamp(typed, minimum(), maximum()));
}
