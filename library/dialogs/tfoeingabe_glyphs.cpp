/*
 * Draws the two 20-pixel button pictures at run time: a red cross and a green tick. Each is
 * stroked on a transparent pixmap with a round-capped 3.5-pixel pen and returned as an icon.
 */
#include "tfoeingabe_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>

namespace {

constexpr int GlyphSize = 20;

QPixmap BlankGlyph()
{
    QPixmap pixmap(GlyphSize, GlyphSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPen GlyphPen(const QColor &colour)
{
    QPen pen(colour, 3.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

QIcon RedCrossGlyph()
{
    QPixmap pixmap = BlankGlyph();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(GlyphPen(QColor(210, 0, 0)));
    painter.drawLine(QPointF(4, 4), QPointF(16, 16));
    painter.drawLine(QPointF(16, 4), QPointF(4, 16));
    // The painter is ended before the pixmap becomes an icon, so the icon holds the finished
    // drawing.
    painter.end();
    return QIcon(pixmap);
}

QIcon GreenCheckGlyph()
{
    QPixmap pixmap = BlankGlyph();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(GlyphPen(QColor(0, 160, 0)));
    QPainterPath tick;
    tick.moveTo(3, 11);
    tick.lineTo(8, 16);
    tick.lineTo(17, 4);
    painter.drawPath(tick);
    painter.end();
    return QIcon(pixmap);
}
