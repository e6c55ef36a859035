#include "chartsamples.h"

#include "chartvectors.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr int Chunk = 256;
// A column of fewer samples goes sample by sample: searching its end costs more.
constexpr qsizetype MinColumn = 8;

class TSamplePass {
public:
    TSamplePass(TRaster &raster, const TPixelMap &map) : m_raster(raster), m_map(map) {}
    // Samples in any order.
    void Feed(const double *x, const double *y, qsizetype from, qsizetype to);
    // Samples of ascending, finite x.
    void FeedColumns(const double *x, const double *y, qsizetype from, qsizetype to);
    void EndPiece();
    qsizetype Points() const { return m_points; }

private:
    void Take(const TCell &c);
    void TakeBlock(const int *cx, const int *cy, int n, qint64 left, qint64 top);
    bool TakeColumn(const double *x, const double *y, qsizetype from, qsizetype to, qint64 column);
    // The end of the run of samples from "from" on that lie in the column,
    // the run before being guess samples long.
    qsizetype ColumnEnd(const double *x, qsizetype from, qsizetype to, qint64 column, qsizetype guess) const;
    void SetRun();
    void Stroke(bool set);
    qint64 ColumnOf(double x) const { return PixelOf(m_map.ax * (x - m_map.x0) + m_map.bx); }

    TRaster &m_raster;
    const TPixelMap m_map;
    bool m_open = false;   // a piece is open; m_last is its last cell
    bool m_spread = false; // the piece has left its first cell for another column, or set pixels
    TCell m_last;
    qint64 m_runTop = 0, m_runBottom = 0; // the cells of the piece's last stay in m_last's column
    qsizetype m_points = 0;
    bool m_joined = false; // the next stroke starts where the last one ended
};

void TSamplePass::Stroke(bool set)
{
    if (set)
        m_points += m_joined ? 1 : 2;
    m_joined = set;
}

void TSamplePass::SetRun()
{
    const bool set = m_raster.Column(m_last.x, m_runTop, m_runBottom);
    if (m_runTop < m_runBottom)
        Stroke(set);
}

void TSamplePass::Take(const TCell &c)
{
    if (!m_open) {
        m_open = true;
        m_spread = false;
        m_last = c;
        m_runTop = m_runBottom = c.y;
        return;
    }
    if (c.x == m_last.x) {
        m_runTop = std::min(m_runTop, c.y);
        m_runBottom = std::max(m_runBottom, c.y);
        m_last = c;
        return;
    }
    const qint64 dx = c.x - m_last.x, dy = c.y - m_last.y;
    // A step to a neighbouring pixel lights its two ends, which the column
    // runs set; a longer one sets its ends itself, a run of one cell is then set.
    if (dx > 1 || dx < -1 || dy > 1 || dy < -1) {
        if (m_runTop < m_runBottom)
            SetRun();
        Stroke(m_raster.Segment(m_last, c));
    } else {
        SetRun();
    }
    m_spread = true;
    m_last = c;
    m_runTop = m_runBottom = c.y;
}

void TSamplePass::EndPiece()
{
    if (m_open && (m_spread || m_runTop < m_runBottom))
        SetRun();
    m_open = false;
    m_joined = false;
}

// Every cell of the chunk, and the piece's last cell, lie in the block of
// 2 x 2 cells from (left, top): each step is one to a neighbour.
void TSamplePass::TakeBlock(const int *cx, const int *cy, int n, qint64 left, qint64 top)
{
    const int l = int(left), t = int(top);
    unsigned visited = 0;
    for (int k = 0; k < n; ++k)
        visited |= 1u << ((cx[k] - l) * 2 + (cy[k] - t));
    const TCell last{cx[n - 1], cy[n - 1]};
    if (m_open) {
        const unsigned own = 1u << ((m_last.x - left) * 2 + (m_last.y - top));
        if ((visited | own) == own)
            return; // the chunk stays in the last cell
        SetRun();
    } else if (std::has_single_bit(visited)) {
        Take(last);
        return;
    }
    for (unsigned rest = visited; rest; rest &= rest - 1) {
        const int code = std::countr_zero(rest);
        m_raster.Set(left + code / 2, top + code % 2);
    }
    m_points += std::popcount(visited);
    m_joined = false;
    m_open = true;
    m_spread = true;
    m_last = last;
    m_runTop = m_runBottom = last.y;
}

void TSamplePass::Feed(const double *x, const double *y, qsizetype from, qsizetype to)
{
    int cx[Chunk], cy[Chunk];
    const TPixelMap &map = m_map;
    for (qsizetype i = from; i < to; i += Chunk) {
        const int n = int(std::min<qsizetype>(Chunk, to - i));
        TCellRect bounds;
        if (!MapChunk(x + i, y + i, n, map, cx, cy, bounds)) {
            // Points far away or not to be drawn: one by one.
            ForEachSampleCell(x, y, i, i + n, map, [this](const TCell &c) { Take(c); }, [this] { EndPiece(); });
            continue;
        }
        // In 64 bits: cells up to 1e9 pixels either way apart.
        if (m_open) {
            bounds.left = std::min(bounds.left, m_last.x), bounds.right = std::max(bounds.right, m_last.x);
            bounds.top = std::min(bounds.top, m_last.y), bounds.bottom = std::max(bounds.bottom, m_last.y);
        }
        if (bounds.right - bounds.left <= 1 && bounds.bottom - bounds.top <= 1) {
            TakeBlock(cx, cy, n, bounds.left, bounds.top);
            continue;
        }
        for (int k = 0; k < n; ++k)
            Take(TCell{cx[k], cy[k]});
    }
}

// The samples from..to-1 all lie in one pixel column: the first, the lowest,
// the highest and the last of them make the same pixels as all of them.
// False where a value or a coordinate is not finite.
bool TSamplePass::TakeColumn(const double *x, const double *y, qsizetype from, qsizetype to, qint64 column)
{
    const TPixelMap &map = m_map;
    double lowest = 0, highest = 0;
    if (!MinMax(y + from, to - from, lowest, highest))
        return false;
    const double low = map.ay * (lowest - map.y0) + map.by, high = map.ay * (highest - map.y0) + map.by;
    // The coordinates follow the values in one direction: all lie between these.
    if (!std::isfinite(low) || !std::isfinite(high)
        || !std::isfinite(map.ax * (x[from] - map.x0) + map.bx)
        || !std::isfinite(map.ax * (x[to - 1] - map.x0) + map.bx))
        return false;
    Take(TCell{column, PixelOf(map.ay * (y[from] - map.y0) + map.by)});
    const qint64 a = PixelOf(low), b = PixelOf(high);
    m_runTop = std::min({m_runTop, a, b});
    m_runBottom = std::max({m_runBottom, a, b});
    m_last = TCell{column, PixelOf(map.ay * (y[to - 1] - map.y0) + map.by)};
    return true;
}

qsizetype TSamplePass::ColumnEnd(const double *x, qsizetype from, qsizetype to, qint64 column, qsizetype guess) const
{
    // Samples from..inside-1 lie in the column, outside does not (or is to).
    qsizetype inside = from, outside = to;
    // Samples evenly spaced in x fill the columns alike: try the length of
    // the column before first, which reads x at two places, not at twenty.
    if (guess > 0 && from + guess < to) {
        const qsizetype last = from + guess - 1;
        if (ColumnOf(x[last]) != column) {
            outside = last;
        } else if (ColumnOf(x[last + 1]) != column) {
            return last + 1;
        } else {
            inside = last + 1;
        }
    }
    // Steps growing from there, then halving.
    for (qsizetype step = 1; inside + step < outside; step *= 2) {
        if (ColumnOf(x[inside + step]) != column) {
            outside = inside + step;
            break;
        }
        inside += step;
    }
    while (outside - inside > 1) {
        const qsizetype middle = inside + (outside - inside) / 2;
        if (ColumnOf(x[middle]) == column)
            inside = middle;
        else
            outside = middle;
    }
    return outside;
}

void TSamplePass::FeedColumns(const double *x, const double *y, qsizetype from, qsizetype to)
{
    const TCellRect &area = m_raster.area;
    if (!(m_map.ax != 0) || !std::isfinite(m_map.ax)) {
        Feed(x, y, from, to);
        return;
    }
    // Columns follow x in one direction, the one of the map.
    const bool rising = m_map.ax > 0;
    auto before = [&](qint64 c) { return rising ? c < area.left : c > area.right; };
    auto beyond = [&](qint64 c) { return rising ? c > area.right : c < area.left; };
    // The first sample not before the area, by halving.
    qsizetype first = from;
    for (qsizetype last = to; first < last;) {
        const qsizetype middle = first + (last - first) / 2;
        if (before(ColumnOf(x[middle])))
            first = middle + 1;
        else
            last = middle;
    }
    // Segments between samples before the area light nothing in it; the step into it does.
    if (first > from)
        Feed(x, y, first - 1, first);
    qsizetype guess = 0;
    for (qsizetype i = first; i < to;) {
        const qint64 column = ColumnOf(x[i]);
        if (beyond(column)) {
            Feed(x, y, i, i + 1); // the step out of the area; nothing after it shows
            break;
        }
        const qsizetype end = ColumnEnd(x, i, to, column, guess);
        guess = end - i;
        if (end - i < MinColumn || !TakeColumn(x, y, i, end, column))
            Feed(x, y, i, end);
        i = end;
    }
}

} // namespace

qsizetype DrawSamples(TRaster &raster, const double *x, const double *y, qsizetype from, qsizetype to,
                      const TPixelMap &map, bool ascending)
{
    if (!raster.bits || from >= to)
        return 0;
    ClearWideRegisters();
    TSamplePass pass(raster, map);
    const qint64 columns = raster.area.right - raster.area.left + 1;
    if (ascending && to - from >= 4 * columns)
        pass.FeedColumns(x, y, from, to);
    else
        pass.Feed(x, y, from, to);
    pass.EndPiece();
    return pass.Points();
}
