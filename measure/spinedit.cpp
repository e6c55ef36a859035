/*
 * Binds a spin box to a TSpinValue in both directions. Edits go through the value's SetValue, and
 * the value's changed signal repaints the box. Signal blockers keep each direction from echoing
 * back into the other.
 */
#include "spinedit.h"

#include "vk431state.h"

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
    // A whole-number value shows no decimals, whatever count the caller asks for.
    setDecimals(value.Whole() ? 0 : decimals);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAccelerated(true);
    SyncLimits();
    connect(&m_value, &TSpinValue::changed, this, &TSpinEdit::ShowValue);
    connect(this, &QDoubleSpinBox::valueChanged, this, &TSpinEdit::Edited);
}

void TSpinEdit::SyncLimits()
{
    // Blocking stops setValue from running Edited, which would write the value back into itself.
    const QSignalBlocker block(this);
    if (m_value.Minimum() == m_value.Maximum())
        setRange(-Unlimited, Unlimited);
    else
        setRange(m_value.Minimum(), m_value.Maximum());
    setValue(m_value.Value());
}

void TSpinEdit::ShowValue()
{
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

// Text the base rejects, such as 500 against a maximum of 100, still counts as Intermediate when
// the locale reads it as a number. The user can finish typing, and fixup then clamps it.
QValidator::State TSpinEdit::validate(QString &text, int &pos) const
{
    const QValidator::State state = QDoubleSpinBox::validate(text, pos);
    if (state != QValidator::Invalid)
        return state;
    bool ok = false;
    locale().toDouble(text.trimmed(), &ok);
    return ok ? QValidator::Intermediate : QValidator::Invalid;
}

void TSpinEdit::fixup(QString &input) const
{
    bool ok = false;
    const double typed = locale().toDouble(input.trimmed(), &ok);
    if (!ok) {
        QDoubleSpinBox::fixup(input);
        return;
    }
    // A typed 500 against the range 0..100 becomes the text for 100.
    input = textFromValue(std::clamp(typed, minimum(), maximum()));
}
