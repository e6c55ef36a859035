/*
 * Keeps the points of a series as two value arrays and a count, with its look around them. Setters
 * of the look call Changed, which reports the series to the chart. Setters that touch points, axes
 * or point colours call DataChanged, which raises m_version, the number the drawing cache
 * compares, and asks for a redraw. Ascending x order is kept by sorting in SetValues and by
 * inserting at a searched index in AddXY. Point colours are kept as a map from run start to
 * colour, which ColorRuns cuts into runs for drawing.
 */
#include "chartseries.h"

#include "chartaxis.h"
#include "chartlayer.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

// The series starts on the chart's bottom and left axes; only a horizontal-line series starts
// without x order.
TChartSeries::TChartSeries(TChart *chart, TChartSeriesKind kind, const QString &title)
    : QCPAbstractPlottable(chart->BottomAxis()->Axis(), chart->LeftAxis()->Axis()),
      m_chart(chart), m_kind(kind), m_horizAxis(chart->BottomAxis()), m_vertAxis(chart->LeftAxis()),
      m_xOrder(kind == TChartSeriesKind::HorizLine ? TValueOrder::None : TValueOrder::Ascending),
      m_color(chart->NextSeriesColor())
{
    setName(title);
    setAntialiased(false);
    setAntialiasedFill(false);
    setSelectable(QCP::stNone);
    m_pointer.visible = kind == TChartSeriesKind::Point;
    chart->RegisterSeries(this);
}

TChartSeries::~TChartSeries()
{
    m_chart->UnregisterSeries(this);
}

void TChartSeries::SetTitle(const QString &title)
{
    setName(title);
    Changed();
}

void TChartSeries::SetSeriesColor(const QColor &color)
{
    m_color = color;
    Changed();
}

void TChartSeries::SetActive(bool active)
{
    setVisible(active);
    Changed();
}

void TChartSeries::SetXOrder(TValueOrder order)
{
    // No redraw is asked for and the held points stay as they are; only points added or set later
    // follow the new order.
    m_xOrder = order;
}

void TChartSeries::SetValueFormat(const QString &picture)
{
    m_valueFormat = picture;
    Changed();
}

void TChartSeries::SetHorizAxis(TChartAxis *axis)
{
    m_horizAxis = axis;
    setKeyAxis(axis->Axis());
    DataChanged();
}

void TChartSeries::SetVertAxis(TChartAxis *axis)
{
    m_vertAxis = axis;
    setValueAxis(axis->Axis());
    DataChanged();
}

void TChartSeries::SetValues(const TChartValues &x, const TChartValues &y, qsizetype count)
{
    // The count is the shorter array, cut further by a count that is not negative: x of 5 values
    // and y of 4 give 4 points with count -1, and 2 with count 2.
    qsizetype n = std::min(x.size(), y.size());
    if (count >= 0)
        n = std::min(n, count);
    // Only the first n values are checked and sorted. A stable sort of indices moves each y with
    // its x and keeps equal x in order: x {3, 1, 2} gives order {1, 2, 0}. The sorted arrays hold
    // just n values, while the other branch keeps whole arrays, values past n included.
    if (m_xOrder == TValueOrder::Ascending && !std::is_sorted(x.constBegin(), x.constBegin() + n)) {
        std::vector<qsizetype> order(n);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&x](qsizetype a, qsizetype b) { return x.at(a) < x.at(b); });
        TChartValues sortedX(n), sortedY(n);
        for (qsizetype i = 0; i < n; ++i) {
            sortedX[i] = x.at(order[i]);
            sortedY[i] = y.at(order[i]);
        }
        m_x = sortedX;
        m_y = sortedY;
    } else {
        m_x = x;
        m_y = y;
    }
    m_count = n;
    DataChanged();
}

qsizetype TChartSeries::AddXY(double x, double y)
{
    // Arrays taken over by SetValues may hold values past the count; they are cut first so that an
    // insert at the count lands right after the last point.
    if (m_x.size() != m_count || m_y.size() != m_count) {
        m_x.resize(m_count);
        m_y.resize(m_count);
    }
    const qsizetype index =
        m_xOrder == TValueOrder::Ascending ? AscendingInsertIndex(m_x.constData(), m_count, x) : m_count;
    m_x.insert(index, x);
    m_y.insert(index, y);
    ++m_count;
    DataChanged();
    return index;
}

void TChartSeries::Clear()
{
    // Arrays shared with a shot record are let go: clearing them would first
    // copy their whole capacity. Arrays of the series' own keep theirs for
    // the next points.
    if (m_x.isDetached())
        m_x.clear();
    else
        m_x = TChartValues();
    if (m_y.isDetached())
        m_y.clear();
    else
        m_y = TChartValues();
    m_count = 0;
    m_colorBreaks.clear();
    DataChanged();
}

void TChartSeries::SetColorEachPoint(bool on)
{
    m_colorEachPoint = on;
    DataChanged();
}

void TChartSeries::SetPointColors(qsizetype first, qsizetype last, const QColor &color)
{
    // A negative first is taken as 0, and a range with last before first changes nothing.
    first = std::max<qsizetype>(first, 0);
    if (last < first)
        return;
    // The colour in force at last + 1 before the change, from the last break at or before it;
    // putting it back at last + 1 keeps the points after the range as they were.
    const QColor after = [&] {
        auto it = m_colorBreaks.upperBound(last + 1);
        return it == m_colorBreaks.begin() ? QColor() : std::prev(it).value();
    }();
    // Breaks inside first..last + 1 are dropped, as the two inserts below cover that span: {0:
    // red} with 5..9 set blue gives {0: red, 5: blue, 10: red}.
    auto it = m_colorBreaks.lowerBound(first);
    while (it != m_colorBreaks.end() && it.key() <= last + 1)
        it = m_colorBreaks.erase(it);
    m_colorBreaks.insert(first, color);
    m_colorBreaks.insert(last + 1, after);
    // Neighbouring runs of one colour are one run.
    QColor previous;
    for (auto i = m_colorBreaks.begin(); i != m_colorBreaks.end();) {
        if (i.value() == previous) {
            i = m_colorBreaks.erase(i);
        } else {
            previous = i.value();
            ++i;
        }
    }
    DataChanged();
}

QColor TChartSeries::PointColor(qsizetype index) const
{
    // Breaks count only while colours per point are on; a break with an invalid colour gives the
    // series colour.
    if (m_colorEachPoint) {
        auto it = m_colorBreaks.upperBound(index);
        if (it != m_colorBreaks.begin() && std::prev(it).value().isValid())
            return std::prev(it).value();
    }
    return m_color;
}

void TChartSeries::SetPointer(const TChartPointer &pointer)
{
    m_pointer = pointer;
    Changed();
}

void TChartSeries::SetMarks(const TChartMarks &marks)
{
    m_marks = marks;
    Changed();
}

qsizetype TChartSeries::LastValueIndex() const
{
    return LastShownIndex(m_x.constData(), m_count, m_xOrder == TValueOrder::Ascending, m_horizAxis->Minimum(),
                          m_horizAxis->Maximum());
}

qsizetype TChartSeries::FirstValueIndex() const
{
    return FirstShownIndex(m_x.constData(), m_count, m_xOrder == TValueOrder::Ascending,
                           m_horizAxis->Axis()->range().lower);
}

int TChartSeries::CalcXPos(qsizetype index) const
{
    return m_horizAxis->CalcPosValue(m_x.at(index));
}

int TChartSeries::CalcYPos(qsizetype index) const
{
    return m_vertAxis->CalcPosValue(m_y.at(index));
}

void TChartSeries::SetThinning(bool on)
{
    m_thinning = on;
    Changed();
}

double TChartSeries::selectTest(const QPointF &, bool, QVariant *) const
{
    // A negative distance tells QCustomPlot that no point of the series is ever hit.
    return -1;
}

namespace {

// Only the first count values are looked at, skipping values not finite or outside the sign
// domain: for the positive domain {-1, 0, 2, 5} gives 2..5; with none left found stays false.
QCPRange RangeOf(const TChartValues &values, qsizetype count, QCP::SignDomain domain, bool &found)
{
    found = false;
    QCPRange range;
    for (qsizetype i = 0; i < count; ++i) {
        const double v = values.at(i);
        if (!std::isfinite(v) || (domain == QCP::sdPositive && v <= 0) || (domain == QCP::sdNegative && v >= 0))
            continue;
        if (!found) {
            range = QCPRange(v, v);
            found = true;
        } else {
            range.expand(v);
        }
    }
    return range;
}

} // namespace

QCPRange TChartSeries::getKeyRange(bool &foundRange, QCP::SignDomain inSignDomain) const
{
    return RangeOf(m_x, m_count, inSignDomain, foundRange);
}

QCPRange TChartSeries::getValueRange(bool &foundRange, QCP::SignDomain inSignDomain, const QCPRange &) const
{
    return RangeOf(m_y, m_count, inSignDomain, foundRange);
}

QVector<TChartSeries::TRun> TChartSeries::ColorRuns(qsizetype first, qsizetype last) const
{
    // Without colours per point, or with no breaks, the whole span is one run whose invalid colour
    // stands for the series colour.
    if (!m_colorEachPoint || m_colorBreaks.isEmpty())
        return {TRun{first, last, QColor()}};
    QVector<TRun> runs;
    // The start colour is that of the last break at or before first, and each later break up to
    // last ends a run: breaks {0: red, 5: blue, 10: red} over 2..12 give 2..4, 5..9 and 10..12.
    auto it = m_colorBreaks.upperBound(first);
    QColor color = it == m_colorBreaks.begin() ? QColor() : std::prev(it).value();
    qsizetype start = first;
    for (; it != m_colorBreaks.end() && it.key() <= last; ++it) {
        runs.append(TRun{start, it.key() - 1, color});
        start = it.key();
        color = it.value();
    }
    runs.append(TRun{start, last, color});
    return runs;
}

void TChartSeries::DataChanged()
{
    ++m_version;
    m_chart->RequestRedraw();
}

void TChartSeries::Changed()
{
    m_chart->SeriesChanged(this);
}
