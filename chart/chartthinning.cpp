#include "chartthinning.h"

#include "chartreducers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double FarPixel = 1e15; // beyond any device; coordinates are held there

} // namespace

qint64 PixelOf(double p)
{
    // The floor by truncation, without a branch: much cheaper than floor().
    const double v = std::clamp(p, -FarPixel, FarPixel) + 0.5;
    const qint64 t = qint64(v);
    return t - qint64(double(t) > v);
}

TCell CellOf(double x, double y, const TPixelMap &map)
{
    return TCell{PixelOf(map.ax * (x - map.x0) + map.bx), PixelOf(map.ay * (y - map.y0) + map.by)};
}

TPixelCurve BuildPixelCurve(const double *x, const double *y, qsizetype from, qsizetype to,
                            const TPixelMap &map, bool thin, const TCellRect &visible)
{
    TPixelCurve curve;
    TCellCollector collector(curve);
    // Small blocks straight from the samples, where a curve at rest dithers;
    // then columns, what lies outside, rows, and small blocks once more. The
    // column and row runs only replace segments that run along a pixel column
    // or row, and the blocks keep every step they had; any other slanted
    // segment that can show stays as it is, because how it is rasterised
    // depends on its exact ends.
    TBlockReducer lastBlocks(collector);
    TRunReducer rows(lastBlocks, false);
    const bool clipped = visible.right >= visible.left && visible.bottom >= visible.top;
    TOutsideReducer outside(rows, visible);
    TRunReducer columns(clipped ? static_cast<TCellSink &>(outside) : rows, true);
    TBlockReducer blocks(columns);

    TSampleFeeder feeder(blocks, collector, thin);
    feeder.Feed(x, y, from, to, map);
    return curve;
}

qsizetype LastShownIndex(const double *x, qsizetype count, bool ascending, double visibleMin, double visibleMax)
{
    if (count <= 0)
        return -1;
    if (!ascending)
        return count - 1;
    const double last = x[count - 1];
    if (last < visibleMin)
        return -1;
    if (last <= visibleMax)
        return count - 1;
    const double *start = std::lower_bound(x, x + count, visibleMin);
    return std::lower_bound(start, x + count, visibleMax) - x;
}

qsizetype FirstShownIndex(const double *x, qsizetype count, bool ascending, double visibleMin)
{
    if (!ascending || count <= 0)
        return 0;
    const qsizetype first = std::lower_bound(x, x + count, visibleMin) - x;
    return first > 0 ? first - 1 : 0;
}

qsizetype AscendingInsertIndex(const double *x, qsizetype count, double value)
{
    return std::upper_bound(x, x + count, value) - x;
}
