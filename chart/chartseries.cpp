#include "chartseries.h"

#include "chartaxis.h"
#include "chartformat.h"
#include "chartlayer.h"
#include "chartraster.h"
#include "chartsamples.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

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
    qsizetype n = std::min(x.size(), y.size());
    if (count >= 0)
        n = std::min(n, count);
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
    first = std::max<qsizetype>(first, 0);
    if (last < first)
        return;
    const QColor after = [&] {
        auto it = m_colorBreaks.upperBound(last + 1);
        return it == m_colorBreaks.begin() ? QColor() : std::prev(it).value();
    }();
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
    return -1;
}

namespace {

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
    if (!m_colorEachPoint || m_colorBreaks.isEmpty())
        return {TRun{first, last, QColor()}};
    QVector<TRun> runs;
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

TPixelMap TChartSeries::PixelMap(const TDeviceMap &device) const
{
    TPixelMap map;
    const QCPAxis *h = keyAxis();
    const QCPAxis *v = valueAxis();
    const QCPRange hr = h->range();
    const QCPRange vr = v->range();
    map.x0 = hr.lower;
    map.bx = h->coordToPixel(hr.lower);
    map.ax = hr.size() > 0 ? (h->coordToPixel(hr.upper) - map.bx) / hr.size() : 0;
    map.y0 = vr.lower;
    map.by = v->coordToPixel(vr.lower);
    map.ay = vr.size() > 0 ? (v->coordToPixel(vr.upper) - map.by) / vr.size() : 0;
    map.ax *= device.sx;
    map.bx = map.bx * device.sx + device.tx;
    map.ay *= device.sy;
    map.by = map.by * device.sy + device.ty;
    return map;
}

void TChartSeries::draw(QCPPainter *painter)
{
    m_lastDrawnPoints = 0;
    m_lastDrawnMarks.clear();
    if (!keyAxis() || !valueAxis())
        return;
    const qsizetype last = LastValueIndex();
    if (last < 0)
        return;
    const qsizetype first = std::min(FirstValueIndex(), last);
    // Pixels of the device in the end: the painter's transform, and the
    // scaling of a recorded drawing that a printer plays back.
    const QTransform t = painter->deviceTransform();
    const QPointF out = m_chart->OutputScale();
    const TDeviceMap device{(t.m11() > 0 ? t.m11() : 1.0) * out.x(), (t.m22() > 0 ? t.m22() : 1.0) * out.y(),
                            t.dx() * out.x(), t.dy() * out.y()};
    const TPixelMap map = PixelMap(device);
    if (m_kind != TChartSeriesKind::Point)
        DrawLines(painter, map, device, first, last);
    if ((m_pointer.visible && m_kind != TChartSeriesKind::FastLine) || m_marks.visible)
        DrawPointsAndMarks(painter, map, device, first, last);
}

TCellRect TChartSeries::VisibleCells(const TDeviceMap &device) const
{
    // One pixel more all round: the layers clip a pixel off the plotting area's edge.
    const QRect clip = clipRect().adjusted(-1, -1, 1, 1);
    return TCellRect{qint64(std::floor(clip.left() * device.sx + device.tx)),
                     qint64(std::floor(clip.top() * device.sy + device.ty)),
                     qint64(std::ceil((clip.right() + 1) * device.sx + device.tx)),
                     qint64(std::ceil((clip.bottom() + 1) * device.sy + device.ty))};
}

TCellRect TChartSeries::PaintedCells(const QPainter *painter, const TDeviceMap &device) const
{
    // What the painter lets through: on the plotting area, the layer's clip.
    const QRectF clip = painter->hasClipping() ? painter->clipBoundingRect() : QRectF(clipRect());
    return TCellRect{qint64(std::floor(clip.left() * device.sx + device.tx)),
                     qint64(std::floor(clip.top() * device.sy + device.ty)),
                     qint64(std::ceil(clip.right() * device.sx + device.tx)) - 1,
                     qint64(std::ceil(clip.bottom() * device.sy + device.ty)) - 1};
}

bool TChartSeries::DrawSamplesOnPixels(QPainter *painter, const TPixelMap &map, const TDeviceMap &device,
                                       const QVector<TRun> &runs, qsizetype first)
{
    const TCellRect area = PaintedCells(painter, device);
    const bool ascending = m_chart->Ascending(m_x, m_count);
    const bool opaque = std::all_of(runs.begin(), runs.end(), [this](const TRun &run) {
        return (run.color.isValid() ? run.color : m_color).alpha() == 255;
    });
    // Into the painter's own pixels where it sets them as they are, else on a
    // canvas drawn in one go.
    TRaster direct = opaque ? PainterRaster(painter, area) : TRaster();
    std::optional<TPixelCanvas> canvas;
    if (!direct.bits) {
        canvas.emplace(area);
        if (canvas->IsEmpty())
            return false;
    }
    for (const TRun &run : runs) {
        const QColor color = run.color.isValid() ? run.color : m_color;
        TRaster &raster = canvas ? canvas->Raster(color) : direct;
        if (!canvas)
            raster.pixel = color.rgba();
        // The segment into a run's first point belongs to the run.
        m_lastDrawnPoints += DrawSamples(raster, m_x.constData(), m_y.constData(), std::max(run.first - 1, first),
                                         run.last + 1, map, ascending);
    }
    if (canvas)
        canvas->PaintTo(painter, device);
    return true;
}

void TChartSeries::DrawLines(QCPPainter *painter, const TPixelMap &map, const TDeviceMap &device, qsizetype first,
                             qsizetype last)
{
    const QVector<TRun> runs = ColorRuns(first, last);
    const bool vectorized = painter->modes().testFlag(QCPPainter::pmVectorized);
    const bool pixels =
        !vectorized && device.sx == 1 && device.sy == 1 && painter->device()->devType() != QInternal::Picture;
    // On pixels, thinned: straight from the samples.
    if (pixels && m_thinning && DrawSamplesOnPixels(painter, map, device, runs, first))
        return;
    const TCellRect visible = VisibleCells(device);
    const bool reuse = m_cache.valid && m_cache.version == m_version && m_cache.map == map
        && m_cache.visible == visible && m_cache.first == first && m_cache.last == last
        && m_cache.thin == m_thinning;
    if (!reuse) {
        m_cache.curves.clear();
        for (const TRun &run : runs) {
            // The segment into a run's first point belongs to the run.
            const qsizetype from = std::max(run.first - 1, first);
            m_cache.curves.append(BuildPixelCurve(m_x.constData(), m_y.constData(), from, run.last + 1, map,
                                                  m_thinning, visible));
        }
        m_cache = TCache{m_version, map, visible, first, last, m_thinning, m_cache.curves, true};
    }
    for (const TPixelCurve &curve : m_cache.curves)
        m_lastDrawnPoints += curve.cells.size();
    if (pixels) {
        // On pixels: set them here, draw them in one go.
        TPixelCanvas canvas(PaintedCells(painter, device));
        if (!canvas.IsEmpty()) {
            for (qsizetype i = 0; i < runs.size(); ++i)
                canvas.Draw(m_cache.curves.at(i), runs.at(i).color.isValid() ? runs.at(i).color : m_color);
            canvas.PaintTo(painter, device);
            return;
        }
    }
    painter->setAntialiasing(false);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        QPen pen(runs.at(i).color.isValid() ? runs.at(i).color : m_color, vectorized ? 1 : 0);
        pen.setCapStyle(Qt::SquareCap);
        painter->setPen(pen);
        DrawPixelCurve(painter, m_cache.curves.at(i), device);
    }
}

void TChartSeries::DrawPointsAndMarks(QCPPainter *painter, const TPixelMap &map, const TDeviceMap &device,
                                      qsizetype first, qsizetype last)
{
    const bool pointers = m_pointer.visible && m_kind != TChartSeriesKind::FastLine;
    const int reach = pointers ? std::max(m_pointer.horizSize, m_pointer.vertSize) + 2 : 0;
    const QRect clip = clipRect();
    const QRectF area(clip.x() * device.sx + device.tx, clip.y() * device.sy + device.ty, clip.width() * device.sx,
                      clip.height() * device.sy);
    const qint64 left = qint64(std::floor(area.left() - reach * device.sx));
    const qint64 top = qint64(std::floor(area.top() - reach * device.sy));
    const qint64 width = qint64(std::ceil(area.width() + 2 * reach * device.sx)) + 1;
    const qint64 height = qint64(std::ceil(area.height() + 2 * reach * device.sy)) + 1;
    if (width <= 0 || height <= 0)
        return;
    // One symbol per pixel cell: a second one on the same cell draws the same pixels.
    std::vector<bool> seen(size_t(width * height), false);
    QVector<QPair<QPointF, double>> marks;
    painter->setAntialiasing(false);
    for (qsizetype i = first; i <= last; ++i) {
        if (!std::isfinite(m_x.at(i)) || !std::isfinite(m_y.at(i)))
            continue;
        const TCell cell = CellOf(m_x.at(i), m_y.at(i), map);
        const qint64 cx = cell.x - left;
        const qint64 cy = cell.y - top;
        if (cx < 0 || cy < 0 || cx >= width || cy >= height || seen[size_t(cy * width + cx)])
            continue;
        seen[size_t(cy * width + cx)] = true;
        const QPointF centre = device.Centre(cell);
        if (pointers)
            DrawPointer(painter, centre, m_pointer, PointColor(i));
        if (m_marks.visible)
            marks.append({centre, m_y.at(i)});
    }
    if (marks.isEmpty())
        return;
    painter->save();
    if (!m_marks.clip)
        painter->setClipping(false);
    painter->setFont(mParentPlot->font());
    for (const auto &mark : marks) {
        m_lastDrawnMarks.append(FormatFloatPicture(m_valueFormat, mark.second));
        DrawMark(painter, mark.first, m_lastDrawnMarks.constLast(), m_marks.arrowLength);
    }
    painter->restore();
}

void TChartSeries::drawLegendIcon(QCPPainter *painter, const QRectF &rect) const
{
    painter->setAntialiasing(false);
    if (m_kind != TChartSeriesKind::Point) {
        painter->setPen(QPen(m_color, 0));
        painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
    }
    if (m_pointer.visible && m_kind != TChartSeriesKind::FastLine)
        DrawPointer(painter, rect.center(), m_pointer, m_color);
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
