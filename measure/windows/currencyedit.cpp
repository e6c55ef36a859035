/*
 * Read-only and never focused, the field only displays. Each setter stores its value and repaints
 * the text at once.
 */
#include "currencyedit.h"

#include "chartformat.h"

TCurrencyEdit::TCurrencyEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFocusPolicy(Qt::NoFocus);
    ShowValue();
}

void TCurrencyEdit::SetValue(double value)
{
    m_value = value;
    ShowValue();
}

void TCurrencyEdit::SetDecimals(int decimals)
{
    m_decimals = decimals;
    ShowValue();
}

void TCurrencyEdit::SetDisplayFormat(const QString &picture)
{
    m_format = picture;
    ShowValue();
}

void TCurrencyEdit::ShowValue()
{
    if (!m_format.isEmpty()) {
        setText(FormatFloatPicture(m_format, m_value));
        return;
    }
    // For 1.5 with three decimals this gives "1.500", and the point is then replaced by the
    // program's DecimalChar. Negative decimals count as none.
    QString text = QString::number(m_value, 'f', qMax(0, m_decimals));
    text.replace(u'.', DecimalChar);
    setText(text);
}
