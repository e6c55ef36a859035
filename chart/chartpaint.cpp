#include "chartpaint.h"

#include <QFontMetrics>
#include <QLineF>
#include <QPainter>
#include <QVector>
#include <algorithm>
#include <cstdlib>

qsizetype DrawPixelCurve(QPainter *painter, const TPixelCurve &curve, const TDeviceMap &device)
{
    QVector<QLineF> lines;
    lines.reserve(curve.cells.size());
    qsizetype start = 0;
    for (const qsizetype end : curve.pieceEnds) {
        for (qsizetype i = start + 1; i < end; ++i)
            lines.append(QLineF(device.Centre(curve.cells.at(i - 1)), device.Centre(curve.cells.at(i))));
        start = end;
    }
    // Each segment on its own, so that the pixels it lights depend on its two
    // ends alone and not on the segments before it: that is what keeps the
    // picture of a thinned curve.
    if (!lines.isEmpty())
        painter->drawLines(lines);
    return lines.size();
}

TPixelCanvas::TPixelCanvas(const TCellRect &area) : m_area(area)
{
    const qint64 width = area.right - area.left + 1;
    const qint64 height = area.bottom - area.top + 1;
    // A device larger than any screen goes the painter's way.
    if (width > 0 && height > 0 && width <= 16384 && height <= 16384) {
        m_image = QImage(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
    }
}

void TPixelCanvas::Draw(const TPixelCurve &curve, const QColor &color)
{
    if (m_image.isNull())
        return;
    const QRgb rgb = qPremultiply(color.rgba());
    qsizetype start = 0;
    for (const qsizetype end : curve.pieceEnds) {
        for (qsizetype i = start + 1; i < end; ++i)
            Segment(curve.cells.at(i - 1), curve.cells.at(i), rgb);
        start = end;
    }
}

void TPixelCanvas::Segment(TCell a, TCell b, QRgb rgb)
{
    // Along the longer direction ("major"), from the end with the smaller
    // coordinate; the other coordinate is the line's, rounded half up.
    const bool xMajor = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    qint64 a0 = xMajor ? a.x : a.y, a1 = xMajor ? a.y : a.x;
    qint64 b0 = xMajor ? b.x : b.y, b1 = xMajor ? b.y : b.x;
    if (b0 < a0) {
        std::swap(a0, b0);
        std::swap(a1, b1);
    }
    const qint64 lo0 = xMajor ? m_area.left : m_area.top, hi0 = xMajor ? m_area.right : m_area.bottom;
    const qint64 lo1 = xMajor ? m_area.top : m_area.left, hi1 = xMajor ? m_area.bottom : m_area.right;
    const qint64 from = std::max(a0, lo0), to = std::min(b0, hi0);
    if (from > to)
        return;
    const qint64 d0 = b0 - a0, d1 = b1 - a1;
    // The minor coordinate at the first major step: a1 + (2 (from - a0) d1 + d0) / (2 d0),
    // the quotient rounded down, and the remainder to step on with. Far ends
    // make the products too large for 64 bits.
    qint64 minor = a1, rest = d0; // for a segment of one pixel
    if (d0 > 0) {
        const __int128 num = __int128(2) * (from - a0) * d1 + d0;
        const __int128 den = __int128(2) * d0;
        __int128 q = num / den;
        if (num % den != 0 && num < 0)
            --q;
        minor = a1 + qint64(q);
        rest = qint64(num - q * den);
    }
    const qint64 twoD0 = 2 * d0, twoD1 = 2 * d1;
    const int stride = m_image.bytesPerLine() / 4;
    QRgb *bits = reinterpret_cast<QRgb *>(m_image.bits());
    for (qint64 m = from; m <= to; ++m) {
        if (minor >= lo1 && minor <= hi1) {
            const qint64 px = (xMajor ? m : minor) - m_area.left;
            const qint64 py = (xMajor ? minor : m) - m_area.top;
            bits[py * stride + px] = rgb;
        }
        rest += twoD1;
        while (rest >= twoD0 && d0 > 0) {
            rest -= twoD0;
            ++minor;
        }
        while (rest < 0) {
            rest += twoD0;
            --minor;
        }
    }
}

void TPixelCanvas::PaintTo(QPainter *painter, const TDeviceMap &device) const
{
    if (m_image.isNull())
        return;
    const QPointF at((m_area.left - device.tx) / device.sx, (m_area.top - device.ty) / device.sy);
    painter->drawImage(QRectF(at, QSizeF(m_image.width() / device.sx, m_image.height() / device.sy)), m_image);
}

void DrawPointer(QPainter *painter, const QPointF &centre, const TChartPointer &pointer, const QColor &pointColor)
{
    painter->setPen(QPen(pointer.penColor, 0));
    painter->setBrush(pointer.brushColor.isValid() ? pointer.brushColor : pointColor);
    const double h = pointer.horizSize;
    const double v = pointer.vertSize;
    if (pointer.style == TPointerStyle::Circle)
        painter->drawEllipse(centre, h, v);
    else
        painter->drawRect(QRectF(centre.x() - h, centre.y() - v, 2 * h, 2 * v));
}

void DrawMark(QPainter *painter, const QPointF &anchor, const QString &text, int arrowLength)
{
    const QFontMetrics metrics(painter->font());
    const double w = metrics.horizontalAdvance(text) + 4;
    const double h = metrics.height() + 2;
    const QPointF tip(anchor.x(), anchor.y() - arrowLength);
    painter->setPen(QPen(Qt::white, 0));
    painter->drawLine(anchor, tip);
    const QRectF box(tip.x() - w / 2, tip.y() - h, w, h);
    painter->setPen(QPen(Qt::gray, 0));
    painter->setBrush(QColor(255, 255, 225));
    painter->drawRect(box);
    painter->setPen(Qt::black);
    painter->drawText(box, Qt::AlignCenter, text);
}
