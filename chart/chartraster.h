#pragma once
// Setting a curve's pixels straight into 32-bit pixels: an image that a
// painter draws on, or a canvas of the series' own that is drawn in one go.
//
// A segment lights, for each pixel step along its longer direction, the
// pixel nearest to its line (a half rounded towards larger coordinates,
// counted from the end with the smaller one), from one end pixel to the
// other: its pixels follow from its two ends alone, a segment along a column
// or row lights just the pixels between its ends, and a step to one of the
// eight neighbouring pixels lights just its two ends.

#include "chartthinning.h"

#include <QColor>
#include <QImage>
#include <algorithm>

class QPainter;
struct TDeviceMap;

struct TRaster {
    quint32 *bits = nullptr; // the pixel of cell (x0, y0)
    qsizetype stride = 0;    // pixels per line
    qint64 x0 = 0, y0 = 0;
    TCellRect area;          // the cells that may be set, inside the pixels
    quint32 pixel = 0;       // the value set
    TCellRect touched;       // bounds of the cells set so far (none: right < left)

    void Set(qint64 x, qint64 y)
    {
        if (x < area.left || x > area.right || y < area.top || y > area.bottom)
            return;
        bits[(y - y0) * stride + (x - x0)] = pixel;
        Touch(x, x, y, y);
    }
    // The pixels of column x from row a to row b (either order); false where
    // none of them lies in the area.
    bool Column(qint64 x, qint64 a, qint64 b);
    // The segment between two cells; false where it lies wholly beyond one
    // edge of the area and sets nothing.
    bool Segment(const TCell &a, const TCell &b);
    void Touch(qint64 left, qint64 right, qint64 top, qint64 bottom)
    {
        touched.left = std::min(touched.left, left);
        touched.right = std::max(touched.right, right);
        touched.top = std::min(touched.top, top);
        touched.bottom = std::max(touched.bottom, bottom);
    }
    void ResetTouched() { touched = TCellRect{area.right + 1, area.bottom + 1, area.left - 1, area.top - 1}; }

private:
    bool SetClipped(const TCell &a, const TCell &b);
};

// The pixels of the image a painter draws on (the cells of the area that lie
// in it), where an opaque colour can be set into them as the painter would
// set it: a raster image of 32-bit pixels, drawn on without opacity or
// blending, inside one clip rectangle. A raster without bits otherwise. The
// caller checks that the painter draws without a scale.
TRaster PainterRaster(QPainter *painter, const TCellRect &area);

// A canvas of its own for the device pixels that can show, for painters
// whose pixels cannot be set directly (a colour with transparency, another
// pixel format): set here, then drawn in one go over what lies below.
class TPixelCanvas {
public:
    explicit TPixelCanvas(const TCellRect &area);
    bool IsEmpty() const { return m_image.isNull(); }
    // The raster to set pixels of the colour into; later colours cover earlier ones.
    TRaster &Raster(const QColor &color);
    // Joins the cells of each piece, segment by segment.
    void Draw(const TPixelCurve &curve, const QColor &color);
    // Draws the pixels set.
    void PaintTo(QPainter *painter, const TDeviceMap &device) const;

private:
    QImage m_image;
    TRaster m_raster;
};
