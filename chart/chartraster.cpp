#include "chartraster.h"

#include "chartpaint.h"

#include <QPaintEngine>
#include <QPainter>
#include <cstdlib>

bool TRaster::Column(qint64 x, qint64 a, qint64 b)
{
    if (x < area.left || x > area.right)
        return false;
    const qint64 top = std::max(std::min(a, b), area.top);
    const qint64 bottom = std::min(std::max(a, b), area.bottom);
    if (top > bottom)
        return false;
    quint32 *p = bits + (top - y0) * stride + (x - x0);
    for (qint64 y = top; y <= bottom; ++y, p += stride)
        *p = pixel;
    Touch(x, x, top, bottom);
    return true;
}

namespace {

// The pixels of a segment wholly inside, d0 major steps from p (major: the
// step to the next pixel along the longer direction; minor: the step across
// it, towards the other end). The remainder of the minor coordinate's
// rounding (see SetClipped) moves the pixel across once it reaches 2 d0: it
// is kept with 2 d0 taken off, so that its sign tells. With the minor
// coordinate falling it is kept mirrored (2 d0 - 1 - rest), so that its
// halves still round towards larger coordinates.
void SetInside(quint32 *p, qsizetype major, qsizetype minor, qint64 d0, qint64 d1, quint32 pixel)
{
    const qint64 inc = 2 * (d1 < 0 ? -d1 : d1), limit = 2 * d0;
    const qsizetype side = d1 < 0 ? -minor : minor;
    qint64 rest = (d1 < 0 ? d0 - 1 : d0) - limit;
    for (qint64 k = 0; k <= d0; ++k) {
        *p = pixel;
        // Without a branch, which a slanted segment would mispredict at every other pixel.
        const qint64 stay = rest + inc;
        const qint64 keep = stay >> 63; // all ones while the pixel stays in its line
        rest = stay - (limit & ~keep);
        p += major + (side & ~keep);
    }
}

} // namespace

bool TRaster::Segment(const TCell &a, const TCell &b)
{
    const bool inside = a.x >= area.left && a.x <= area.right && a.y >= area.top && a.y <= area.bottom
        && b.x >= area.left && b.x <= area.right && b.y >= area.top && b.y <= area.bottom;
    if (!inside)
        return SetClipped(a, b);
    // Along the longer direction, from the end with the smaller coordinate.
    const qint64 dx = b.x - a.x, dy = b.y - a.y;
    const qint64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const bool fromB = xMajor ? dx < 0 : dy < 0;
    const TCell &start = fromB ? b : a;
    const qint64 d1 = (xMajor ? dy : dx) * (fromB ? -1 : 1);
    SetInside(bits + (start.y - y0) * stride + (start.x - x0), xMajor ? 1 : stride, xMajor ? stride : 1,
              xMajor ? adx : ady, d1, pixel);
    Touch(std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y));
    return true;
}

bool TRaster::SetClipped(const TCell &a, const TCell &b)
{
    if ((a.x < area.left && b.x < area.left) || (a.x > area.right && b.x > area.right)
        || (a.y < area.top && b.y < area.top) || (a.y > area.bottom && b.y > area.bottom))
        return false;
    // Along the longer direction ("major"), from the end with the smaller
    // coordinate; the other coordinate is the line's, rounded half up.
    const bool xMajor = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    qint64 a0 = xMajor ? a.x : a.y, a1 = xMajor ? a.y : a.x;
    qint64 b0 = xMajor ? b.x : b.y, b1 = xMajor ? b.y : b.x;
    if (b0 < a0) {
        std::swap(a0, b0);
        std::swap(a1, b1);
    }
    const qint64 lo0 = xMajor ? area.left : area.top, hi0 = xMajor ? area.right : area.bottom;
    const qint64 lo1 = xMajor ? area.top : area.left, hi1 = xMajor ? area.bottom : area.right;
    // Not empty: the segment does not lie beyond either end of the major range.
    const qint64 from = std::max(a0, lo0), to = std::min(b0, hi0);
    const qint64 d0 = b0 - a0, d1 = b1 - a1;
    // The minor coordinate at the first major step: a1 + (2 (from - a0) d1 + d0) / (2 d0),
    // the quotient rounded down, and the remainder to step on with; from the
    // segment's own end that is a1 and d0. Far ends make the products too
    // large for 64 bits.
    qint64 minor = a1, rest = d0;
    if (d0 > 0 && from > a0) {
        const __int128 num = __int128(2) * (from - a0) * d1 + d0;
        const __int128 den = __int128(2) * d0;
        __int128 q = num / den;
        if (num % den != 0 && num < 0)
            --q;
        minor = a1 + qint64(q);
        rest = qint64(num - q * den);
    }
    const qint64 minorLo = std::max(std::min(a1, b1), lo1), minorHi = std::min(std::max(a1, b1), hi1);
    if (minorLo > minorHi)
        return true;
    if (xMajor)
        Touch(from, to, minorLo, minorHi);
    else
        Touch(minorLo, minorHi, from, to);
    // The remainder stays in [0, 2 d0), and a step moves the minor
    // coordinate by at most one pixel, since |d1| <= d0.
    const qint64 twoD0 = 2 * d0, twoD1 = 2 * d1;
    for (qint64 m = from; m <= to; ++m) {
        if (minor >= lo1 && minor <= hi1) {
            const qint64 px = xMajor ? m : minor;
            const qint64 py = xMajor ? minor : m;
            bits[(py - y0) * stride + (px - x0)] = pixel;
        } else if ((d1 >= 0 && minor > hi1) || (d1 <= 0 && minor < lo1)) {
            break; // gone beyond the area for good
        }
        rest += twoD1;
        if (rest >= twoD0 && d0 > 0) {
            rest -= twoD0;
            ++minor;
        } else if (rest < 0) {
            rest += twoD0;
            --minor;
        }
    }
    return true;
}

TRaster PainterRaster(QPainter *painter, const TCellRect &area)
{
    TRaster raster;
    if (painter->opacity() != 1.0
        || (painter->compositionMode() != QPainter::CompositionMode_SourceOver
            && painter->compositionMode() != QPainter::CompositionMode_Source))
        return raster;
    QPaintEngine *engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image)
        return raster;
    auto *image = static_cast<QImage *>(engine->paintDevice());
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
         && format != QImage::Format_ARGB32_Premultiplied)
        || !image->isDetached())
        return raster;
    if (painter->hasClipping() && painter->clipRegion().rectCount() > 1)
        return raster;
    const TCellRect inside{std::max<qint64>(area.left, 0), std::max<qint64>(area.top, 0),
                           std::min<qint64>(area.right, image->width() - 1),
                           std::min<qint64>(area.bottom, image->height() - 1)};
    if (inside.left > inside.right || inside.top > inside.bottom)
        return raster;
    raster.bits = reinterpret_cast<quint32 *>(image->bits());
    raster.stride = image->bytesPerLine() / 4;
    raster.area = inside;
    raster.ResetTouched();
    return raster;
}

TPixelCanvas::TPixelCanvas(const TCellRect &area)
{
    const qint64 width = area.right - area.left + 1;
    const qint64 height = area.bottom - area.top + 1;
    // A device larger than any screen goes the painter's way.
    if (width > 0 && height > 0 && width <= 16384 && height <= 16384) {
        m_image = QImage(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
        m_raster.bits = reinterpret_cast<quint32 *>(m_image.bits());
        m_raster.stride = m_image.bytesPerLine() / 4;
        m_raster.x0 = area.left;
        m_raster.y0 = area.top;
        m_raster.area = area;
        m_raster.ResetTouched();
    }
}

TRaster &TPixelCanvas::Raster(const QColor &color)
{
    m_raster.pixel = qPremultiply(color.rgba());
    return m_raster;
}

void TPixelCanvas::Draw(const TPixelCurve &curve, const QColor &color)
{
    if (m_image.isNull())
        return;
    TRaster &raster = Raster(color);
    qsizetype start = 0;
    for (const qsizetype end : curve.pieceEnds) {
        for (qsizetype i = start + 1; i < end; ++i)
            raster.Segment(curve.cells.at(i - 1), curve.cells.at(i));
        start = end;
    }
}

void TPixelCanvas::PaintTo(QPainter *painter, const TDeviceMap &device) const
{
    const TCellRect &t = m_raster.touched;
    if (m_image.isNull() || t.left > t.right || t.top > t.bottom)
        return;
    // Only the part set: the rest is transparent.
    const QRect source(int(t.left - m_raster.x0), int(t.top - m_raster.y0), int(t.right - t.left + 1),
                       int(t.bottom - t.top + 1));
    const QPointF at((t.left - device.tx) / device.sx, (t.top - device.ty) / device.sy);
    painter->drawImage(QRectF(at, QSizeF(source.width() / device.sx, source.height() / device.sy)), m_image,
                       QRectF(source));
}
