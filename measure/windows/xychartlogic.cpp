/*
 * Helpers for the XY chart: axis spans from a scale row or from the user's values, clamped lookups
 * into the scale tables, the split of a shot's points into two colour runs, a nearest-point search
 * in whole pixels, and conversion of stored colour integers. Both nearest-point entry points share
 * one template that receives index-to-pixel functions. The series version gets its pixels from
 * TScreenPositions. For a linear axis, that class reads the axis range and rectangle once, so the
 * loop makes no axis call per point. The functions share no state.
 */
#include "xychartlogic.h"

#include "chartaxis.h"
#include "colorbox.h"
#include "chartseries.h"

#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>
#include <limits>

TAxisSpan RowAxisSpan(const ScaleRow &row)
{
    // Example: Ticks 2 and SkalaMax 20 give the span -2.2 .. 22.2 with labels every 2.
    return {-1.1 * row.Ticks, row.SkalaMax + 1.1 * row.Ticks, row.Ticks};
}

TAxisSpan UserAxisSpan(double minimum, double maximum, double ticks)
{
    // Example: ticks 1 over 0 .. 10 gives a margin of 0.55 and the span -0.55 .. 10.55.
    const double margin = ticks / 2 * 1.1;
    return {minimum - margin, maximum + margin, ticks};
}

const ScaleRow &VceRow(int vRow)
{
    // An index past the end takes the last row and a negative one takes row 0, so stale settings
    // still yield a row.
    return Scale_V[std::clamp(vRow, 0, int(Scale_V.size()) - 1)];
}

const ScaleRow &VoltageAxisRow(TBetriebsart mode, int vRow)
{
    // In transfer mode the gate-voltage row is used whatever vRow holds.
    return mode == TBetriebsart::Uebertragungskennlinie ? Scale_Vg : VceRow(vRow);
}

const ScaleRow &CurrentAxisRow(int aRow)
{
    return Scale_A[std::clamp(aRow, 0, int(Scale_A.size()) - 1)];
}

QString ReadoutFormat(const ScaleRow &row)
{
    // The row's format picture, one space, then its unit.
    return row.Format + u' ' + row.Einheit;
}

TShotColorSplit SplitShotColors(qsizetype count, qsizetype messpunktIndex)
{
    // The split point is clamped to 0 .. count. Example: count 10 and index 4 give rising 0..3 and
    // falling 4..9. Index 0 gives rising 0..-1, which is empty. Index 15 gives split 10, so
    // falling 10..9 is empty.
    const qsizetype split = std::clamp<qsizetype>(messpunktIndex, 0, std::max<qsizetype>(count, 0));
    return {0, split - 1, split, count - 1};
}

namespace {

// The search over screen positions given by two functions of the index.
// round(sqrt(q)) < best holds exactly when q < (best - 0.5)^2, so the root
// is taken only for a point that wins.
template <class XAt, class YAt>
void NearestByPixels(qsizetype count, XAt xAt, YAt yAt, int x, int y, int &index)
{
    // Points 10000 pixels or more away never win, and the starting limit follows from this best.
    qint64 best = 10000;
    double limit = (best - 0.5) * (best - 0.5);
    for (qsizetype i = 0; i < count; ++i) {
        const double dx = double(x) - xAt(i);
        const double dy = double(y) - yAt(i);
        const double q = dx * dx + dy * dy;
        // Example: q = 50 rounds to 7, so the limit becomes 42.25. A later point then needs a
        // distance rounding to 6 or less. A tie fails the strict test, so the first of equally
        // near points stays.
        if (q < limit) {
            best = std::llround(std::sqrt(q));
            limit = (best - 0.5) * (best - 0.5);
            index = int(i);
        }
    }
}

// Screen positions of one axis as the axis computes them (a linear axis in
// its normal direction), rounded and held as TChartAxis::CalcPosValue does;
// any other axis asks the axis point by point.
class TScreenPositions {
public:
    explicit TScreenPositions(const TChartAxis *axis) : m_axis(axis)
    {
        const QCPAxis *a = axis->Axis();
        // The cached formula is used only for a linear, non-reversed axis that has an axis rect.
        // Every other axis is asked point by point through CalcPosValue.
        m_linear = a->scaleType() == QCPAxis::stLinear && !a->rangeReversed() && a->axisRect();
        if (!m_linear)
            return;
        m_vertical = a->orientation() == Qt::Vertical;
        m_lower = a->range().lower;
        m_size = a->range().size();
        const QRect r = a->axisRect()->rect();
        m_extent = m_vertical ? r.height() : r.width();
        // A vertical axis counts pixels up from the rect's bottom edge, and a horizontal one
        // counts right from its left edge.
        m_origin = m_vertical ? r.bottom() : r.left();
    }
    int operator()(double value) const
    {
        if (!m_linear)
            return m_axis->CalcPosValue(value);
        // Example: range 0..10, height 200 and bottom 250 put value 5 at 250 - 100 = 150.
        const double pixel = m_vertical ? m_origin - (value - m_lower) / m_size * m_extent
                                        : (value - m_lower) / m_size * m_extent + m_origin;
        // A zero-size range or a NaN value gives an infinite or NaN pixel, which becomes 0.
        if (!std::isfinite(pixel))
            return 0;
        // The clamp keeps the double inside int's range before the conversion, since converting an
        // out-of-range double to int is undefined.
        return int(std::clamp(std::round(pixel), double(std::numeric_limits<int>::min()),
                              double(std::numeric_limits<int>::max())));
    }

private:
    const TChartAxis *m_axis;
    bool m_linear = false;
    bool m_vertical = false;
    double m_lower = 0, m_size = 1, m_extent = 0, m_origin = 0;
};

} // namespace

void FindNearestScreenPoint(const int *screenX, const int *screenY, qsizetype count, int x, int y, int &index)
{
    // Both arrays must hold at least count entries.
    NearestByPixels(
        count, [screenX](qsizetype i) { return screenX[i]; }, [screenY](qsizetype i) { return screenY[i]; }, x, y,
        index);
}

void FindNearestPoint(const TChartSeries *series, int x, int y, int &index)
{
    // Without a series, index keeps its value.
    if (!series)
        return;
    const TScreenPositions sx(series->HorizAxis());
    const TScreenPositions sy(series->VertAxis());
    const double *xs = series->XValues().constData();
    const double *ys = series->YValues().constData();
    NearestByPixels(
        series->Count(), [&](qsizetype i) { return sx(xs[i]); }, [&](qsizetype i) { return sy(ys[i]); }, x, y,
        index);
}

QColor VkQColor(int color)
{
    // Other values carry red in the low byte, then green, then blue. Example: 0x0080FF gives red
    // 255, green 128, blue 0.
    if (IsSystemColor(color))
        return SystemColorToQColor(color);
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

int VkColorValue(const QColor &color)
{
    // Same byte layout as VkQColor. Red 255, green 128, blue 0 gives 0x0080FF.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void AppendDebugLine(QPlainTextEdit *memo, const QString &text)
{
    if (!memo)
        return;
    // The limit is set only when it differs, so appending a line does not reapply it each time.
    if (memo->maximumBlockCount() != DebugMemoMaxLines)
        memo->setMaximumBlockCount(DebugMemoMaxLines);
    memo->appendPlainText(text);
}
