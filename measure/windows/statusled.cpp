/*
 * Draws the LED itself: a shaded circle sized from the font height, the caption to its right, and
 * a focus frame while it has focus. The size hint uses the same geometry, and the minimum equals
 * the hint, so layouts keep room for the whole caption. A click counts only when a left press on
 * the widget is followed by a left release inside it.
 */
#include "statusled.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

TStatusLed::TStatusLed(QWidget *parent)
    : QWidget(parent)
    , m_caption(QStringLiteral("Start"))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TStatusLed::SetLook(const QString &caption, const QColor &high, const QColor &low, bool checked)
{
    // An unchanged look returns at once, so repeated calls cost no repaint.
    if (caption == m_caption && high == m_high && low == m_low && checked == m_checked)
        return;
    // Only a new caption changes the size hint; new colours or a new state need just a repaint.
    const bool resize = caption != m_caption;
    m_caption = caption;
    m_high = high;
    m_low = low;
    m_checked = checked;
    if (resize)
        updateGeometry();
    update();
}

void TStatusLed::SetCaption(const QString &caption)
{
    SetLook(caption, m_high, m_low, m_checked);
}

QSize TStatusLed::sizeHint() const
{
    const QFontMetrics fm(font());
    const int lamp = fm.height() + 8;
    // The 12 pixels are the 4 before the lamp plus the 8 after it in paintEvent. With a font
    // height of 16: lamp 24, hint (44 + caption width) x 32.
    return QSize(lamp + 12 + fm.horizontalAdvance(m_caption) + 8, lamp + 8);
}

QSize TStatusLed::minimumSizeHint() const
{
    return sizeHint();
}

void TStatusLed::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm(font());
    const int lamp = fm.height() + 8;
    const QRectF lampRect(4, (height() - lamp) / 2.0, lamp, lamp);

    const QColor colour = LampColor();
    // The gradient's centre sits up and left of the lamp's centre, so the light spot is off-centre
    // and the colour darkens toward the rim.
    QRadialGradient glow(lampRect.center() - QPointF(lamp / 5.0, lamp / 5.0), lamp * 0.7);
    glow.setColorAt(0, colour.lighter(170));
    glow.setColorAt(0.6, colour);
    glow.setColorAt(1, colour.darker(160));
    p.setPen(QPen(palette().color(QPalette::Shadow), 1));
    p.setBrush(glow);
    p.drawEllipse(lampRect);

    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect textRect(int(lampRect.right()) + 8, 0, width() - int(lampRect.right()) - 8, height());
    // The captions carry blanks on both sides; they keep them.
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, m_caption);

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(1, 1, -1, -1);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

void TStatusLed::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QWidget::mousePressEvent(event);
}

void TStatusLed::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    // The flag is cleared on every release, so each click needs its own left press.
    m_pressed = false;
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}
