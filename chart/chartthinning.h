#pragma once
// Pixel-space thinning of the chart's curves and the index rules of the
// series: which points a drawing covers and where an added point goes.
//
// A curve reaches the painter as line segments between the centres of the
// pixels its points fall into, each segment drawn on its own. The pixels a
// segment lights depend only on its two end pixels, and a segment along a
// pixel column (row) lights exactly the pixels from one end to the other.
// So, without changing a single pixel of the picture:
// - a run of consecutive points in one pixel column is replaced by its first,
//   lowest, highest and last point in sample order, a run in one row likewise;
//   an x-monotonic curve has one such run per pixel column;
// - a run of points that stays beyond one edge of the visible pixels is
//   replaced by its first and last point;
// - a run of points that stays inside a block of 2 x 2 pixels (a curve at
//   rest dithering between pixels) is replaced by a walk from its first to
//   its last pixel over exactly the steps between pixels that it took.
// A run that stays in one pixel collapses to one point. Every other segment
// stays as it is.

#include <QVector>
#include <QtGlobal>
#include <cmath>

// Pixel coordinate = a * (value - origin) + b, per direction; the origin
// keeps the precision when a small range lies far from zero.
struct TPixelMap {
    double x0 = 0, ax = 1, bx = 0;
    double y0 = 0, ay = 1, by = 0;
    friend bool operator==(const TPixelMap &, const TPixelMap &) = default;
};

// A pixel cell: the pixel coordinates rounded.
struct TCell {
    qint64 x = 0;
    qint64 y = 0;
    friend bool operator==(const TCell &a, const TCell &b) { return a.x == b.x && a.y == b.y; }
};

// The cells to join, in drawing order, cut into pieces wherever a value is
// not finite (such a point is not drawn and breaks the line).
struct TPixelCurve {
    QVector<TCell> cells;
    QVector<qsizetype> pieceEnds; // end (exclusive) of each piece in cells
};

// The pixels that can show, inclusive.
struct TCellRect {
    qint64 left = 0, top = 0, right = -1, bottom = -1;
    friend bool operator==(const TCellRect &, const TCellRect &) = default;
};

// The pixel curve of the points from..to-1. Without thinning only repeats of
// the same cell are dropped; with it the runs above are reduced (the visible
// cells given, or none for no clipping).
TPixelCurve BuildPixelCurve(const double *x, const double *y, qsizetype from, qsizetype to,
                            const TPixelMap &map, bool thin, const TCellRect &visible = TCellRect());

// The pixel of a coordinate: the chart's coordinates put pixel centres on
// whole numbers (a value at 150.6 lies in pixel 151), as its axes and grid are
// drawn and as positions are reported; coordinates far outside any device are
// held at +-1e15 pixels.
qint64 PixelOf(double coordinate);
// The pixel cell of one value pair.
TCell CellOf(double x, double y, const TPixelMap &map);

// Hands the cell of each sample from..to-1 to take, in order, or calls
// breaks for a sample whose coordinates are not finite (such a point is not
// drawn and breaks the line).
template <typename Take, typename Break>
void ForEachSampleCell(const double *x, const double *y, qsizetype from, qsizetype to, const TPixelMap &map,
                       Take take, Break breaks)
{
    for (qsizetype i = from; i < to; ++i) {
        const double px = map.ax * (x[i] - map.x0) + map.bx;
        const double py = map.ay * (y[i] - map.y0) + map.by;
        if (std::isfinite(px) && std::isfinite(py))
            take(TCell{PixelOf(px), PixelOf(py)});
        else
            breaks();
    }
}

// Last shown point of a series: -1 for an empty series; the last index for a
// series without x order; for a series in ascending x order and the visible
// x range [visibleMin, visibleMax]: the last index while the last x lies
// within the range, -1 when every x lies before it, else the first point
// (counted from the first at or after the visible start) whose x reaches the
// visible end.
qsizetype LastShownIndex(const double *x, qsizetype count, bool ascending, double visibleMin, double visibleMax);

// First point a drawing covers: 0 without x order; in ascending x order the
// point before the first one at or after the visible start, so that the line
// entering the chart is drawn.
qsizetype FirstShownIndex(const double *x, qsizetype count, bool ascending, double visibleMin);

// Where a point of value x goes in ascending x order: after the last point
// whose x is not greater.
qsizetype AscendingInsertIndex(const double *x, qsizetype count, double value);
