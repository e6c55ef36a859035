/*
 * Paints a header bar as horizontal bands stacked from top to bottom, each filled with one colour
 * stepped linearly from the start colour to the end colour. The caption is drawn centred over the
 * bands in the widget's font and window-text colour, and every setter repaints.
 */
#include "gradientheaderpanel.h"

#include <QPainter>

TGradientHeaderPanel::TGradientHeaderPanel(QWidget *parent)
    : QWidget(parent)
{
}

void TGradientHeaderPanel::setText(const QString &text)
{
    m_text = text;
    update();
}

void TGradientHeaderPanel::SetGradient(const QColor &startColor, const QColor &endColor)
{
    m_startColor = startColor;
    m_endColor = endColor;
    update();
}

void TGradientHeaderPanel::SetSteps(int steps)
{
    // There is at least one band, because the painting divides the height by the step count.
    m_steps = qMax(1, steps);
    update();
}

void TGradientHeaderPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int h = height();
    for (int i = 0; i < m_steps; ++i) {
        // Each band gets its share of the height and one colour between the two ends.
        const int top = h * i / m_steps;
        const int bottom = h * (i + 1) / m_steps;
        // With 15 steps, band 7 gets f = 0.5, halfway between the colours; a single band takes the
        // start colour only.
        const double f = m_steps > 1 ? double(i) / (m_steps - 1) : 0.0;
        const QColor c = QColor::fromRgbF(
            float(m_startColor.redF() + (m_endColor.redF() - m_startColor.redF()) * f),
            float(m_startColor.greenF() + (m_endColor.greenF() - m_startColor.greenF()) * f),
            float(m_startColor.blueF() + (m_endColor.blueF() - m_startColor.blueF()) * f));
        painter.fillRect(0, top, width(), bottom - top, c);
    }
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
