#include "spinedit.h"

#include "vk431state.h"

#include "znlib_numinput.h"

#include <QSignalBlocker>

namespace {
// Equal limits mean no limits for the bound value; the edit must not impose any.
constexpr double Unlimited = 1e9;
} // namespace

TSpinEdit::TSpinEdit(TSpinValue &value, int decimals, QWidget *parent)
    : TNumberEdit(parent)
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
    setValue(RoundToDecimals(m_value.Value(), decimals()));
}

void TSpinEdit::ShowValue()
{
    const double shown = RoundToDecimals(m_value.Value(), decimals());
    // The echo of the user's own typing: the edit holds the value already,
    // and setting it would rewrite the text under the cursor ("7" to "7,00").
    if (value() == shown)
        return;
    const QSignalBlocker block(this);
    setValue(shown);
}

void TSpinEdit::Edited(double value)
{
    m_value.SetValue(value);
    // The bound value may round or clamp differently from the edit.
    ShowValue();
}
