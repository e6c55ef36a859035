// Drawing a series: its line on pixels straight from the samples, or through
// the thinned curve for devices without pixels of their own; its pointers
// and marks; its legend icon.

#include "chartseries.h"

#include "chartaxis.h"
#include "chartformat.h"
#include "chartlayer.h"
#include "chartraster.h"
#include "chartsamples.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <vector>

// The axis pixels of the two range ends give a slope per unit (ax, ay) and the pixel of the lower
// end (bx, by), which are then carried through the device's scale and offset. A range of 0..10 on
// pixels 100..600 gives ax 50 and bx 100; on a device of scale 2 these become ax 100 and bx 200. A
// range of no size gives slope 0, putting every value on the lower end's pixel.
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
    // Cleared first, so that they describe this drawing even when it returns early.
    m_lastDrawnPoints = 0;
    m_lastDrawnMarks.clear();
    if (!keyAxis() || !valueAxis())
        return;
    const qsizetype last = LastValueIndex();
    if (last < 0)
        return;
    // first is held to last, so the span is never reversed.
    const qsizetype first = std::min(FirstValueIndex(), last);
    // Pixels of the device in the end: the painter's transform, and the
    // scaling of a recorded drawing that a printer plays back.
    const QTransform t = painter->deviceTransform();
    const QPointF out = m_chart->OutputScale();
    // A scale that is not above 0 is taken as 1.
    const TDeviceMap device{(t.m11() > 0 ? t.m11() : 1.0) * out.x(), (t.m22() > 0 ? t.m22() : 1.0) * out.y(),
                            t.dx() * out.x(), t.dy() * out.y()};
    const TPixelMap map = PixelMap(device);
    if (m_kind != TChartSeriesKind::Point)
        DrawLines(painter, map, device, first, last);
    // Pointers are drawn for every kind but a fast line, marks for any kind.
    if ((m_pointer.visible && m_kind != TChartSeriesKind::FastLine) || m_marks.visible)
        DrawPointsAndMarks(painter, map, device, first, last);
}

TCellRect TChartSeries::VisibleCells(const TDeviceMap &device) const
{
    // One pixel more all round: the layers clip a pixel off the plotting area's edge.
    const QRect clip = clipRect().adjusted(-1, -1, 1, 1);
    // QRect's right and bottom are the last pixels inside, so 1 is added to reach their far edge
    // before scaling.
    return TCellRect{qint64(std::floor(clip.left() * device.sx + device.tx)),
                     qint64(std::floor(clip.top() * device.sy + device.ty)),
                     qint64(std::ceil((clip.right() + 1) * device.sx + device.tx)),
                     qint64(std::ceil((clip.bottom() + 1) * device.sy + device.ty))};
}

TCellRect TChartSeries::PaintedCells(const QPainter *painter, const TDeviceMap &device) const
{
    // What the painter lets through: on the plotting area, the layer's clip.
    const QRectF clip = painter->hasClipping() ? painter->clipBoundingRect() : QRectF(clipRect());
    // QRectF's right is the far edge, so the last cell is its ceiling less 1: a clip at 10 of
    // width 100 at scale 1 gives cells 10..109.
    return TCellRect{qint64(std::floor(clip.left() * device.sx + device.tx)),
                     qint64(std::floor(clip.top() * device.sy + device.ty)),
                     qint64(std::ceil(clip.right() * device.sx + device.tx)) - 1,
                     qint64(std::ceil(clip.bottom() * device.sy + device.ty)) - 1};
}

// Returns false only when the canvas would cover no pixels, so that DrawLines falls back to the
// curves.
bool TChartSeries::DrawSamplesOnPixels(QPainter *painter, const TPixelMap &map, const TDeviceMap &device,
                                       const QVector<TRun> &runs, qsizetype first)
{
    const TCellRect area = PaintedCells(painter, device);
    const bool ascending = m_chart->Ascending(m_x, m_count);
    // The painter's own pixels are tried only when every run colour is fully opaque; when they are
    // not available, a canvas is used.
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
        // On a canvas each colour has a raster of its own; written directly, the one raster takes
        // the run's colour before its samples are set.
        TRaster &raster = canvas ? canvas->Raster(color) : direct;
        if (!canvas)
            raster.pixel = color.rgba();
        // The segment into a run's first point belongs to the run.
        m_lastDrawnPoints += DrawSamples(raster, m_x.constData(), m_y.constData(), std::max(run.first - 1, first),
                                         run.last + 1, map, ascending);
    }
    // The canvas is painted once, after all runs are set.
    if (canvas)
        canvas->PaintTo(painter, device);
    return true;
}

void TChartSeries::DrawLines(QCPPainter *painter, const TPixelMap &map, const TDeviceMap &device, qsizetype first,
                             qsizetype last)
{
    const QVector<TRun> runs = ColorRuns(first, last);
    // Pixels are set here only at unit scale, outside vectorized mode and not into a recorded
    // picture.
    const bool vectorized = painter->modes().testFlag(QCPPainter::pmVectorized);
    const bool pixels =
        !vectorized && device.sx == 1 && device.sy == 1 && painter->device()->devType() != QInternal::Picture;
    // On pixels, thinned: straight from the samples.
    if (pixels && m_thinning && DrawSamplesOnPixels(painter, map, device, runs, first))
        return;
    // Reached as well when the samples found no pixels to paint.
    const TCellRect visible = VisibleCells(device);
    // The curves are built again when the version, the map, the visible cells, the span or
    // thinning differ from the last build; there is one curve per colour run, in run order.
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
        // The curves just built are carried into the new cache.
        m_cache = TCache{m_version, map, visible, first, last, m_thinning, m_cache.curves, true};
    }
    // Counted also when the cache is reused, as draw cleared the count.
    for (const TPixelCurve &curve : m_cache.curves)
        m_lastDrawnPoints += curve.cells.size();
    if (pixels) {
        // On pixels: set them here, draw them in one go.
        TPixelCanvas canvas(PaintedCells(painter, device));
        // A canvas of no pixels falls through to drawing with the pen.
        if (!canvas.IsEmpty()) {
            for (qsizetype i = 0; i < runs.size(); ++i)
                canvas.Draw(m_cache.curves.at(i), runs.at(i).color.isValid() ? runs.at(i).color : m_color);
            canvas.PaintTo(painter, device);
            return;
        }
    }
    painter->setAntialiasing(false);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        // Width 0 is Qt's cosmetic one-pixel pen; in vectorized mode a width of 1 is used.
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
    // Symbols centred just outside the area still reach into it, so the grid is widened by the
    // largest pointer size plus 2 pixels.
    const int reach = pointers ? std::max(m_pointer.horizSize, m_pointer.vertSize) + 2 : 0;
    const QRect clip = clipRect();
    const QRectF area(clip.x() * device.sx + device.tx, clip.y() * device.sy + device.ty, clip.width() * device.sx,
                      clip.height() * device.sy);
    const qint64 left = qint64(std::floor(area.left() - reach * device.sx));
    const qint64 top = qint64(std::floor(area.top() - reach * device.sy));
    // Pointer sizes of 4 on a 100 x 50 clip at scale 1 give reach 6 and a grid of 113 x 63 cells.
    const qint64 width = qint64(std::ceil(area.width() + 2 * reach * device.sx)) + 1;
    const qint64 height = qint64(std::ceil(area.height() + 2 * reach * device.sy)) + 1;
    if (width <= 0 || height <= 0)
        return;
    // One symbol per pixel cell: a second one on the same cell draws the same pixels.
    std::vector<bool> seen(size_t(width * height), false);
    QVector<QPair<QPointF, double>> marks;
    painter->setAntialiasing(false);
    for (qsizetype i = first; i <= last; ++i) {
        // A point whose values are not finite has no cell and is skipped.
        if (!std::isfinite(m_x.at(i)) || !std::isfinite(m_y.at(i)))
            continue;
        const TCell cell = CellOf(m_x.at(i), m_y.at(i), map);
        const qint64 cx = cell.x - left;
        const qint64 cy = cell.y - top;
        // Cells outside the grid are skipped, and so is every later point on a cell already used,
        // its mark included.
        if (cx < 0 || cy < 0 || cx >= width || cy >= height || seen[size_t(cy * width + cx)])
            continue;
        seen[size_t(cy * width + cx)] = true;
        const QPointF centre = device.Centre(cell);
        if (pointers)
            DrawPointer(painter, centre, m_pointer, PointColor(i));
        if (m_marks.visible)
            marks.append({centre, m_y.at(i)});
    }
    // Marks are drawn after all pointers, so they lie over them.
    if (marks.isEmpty())
        return;
    painter->save();
    // Marks that are not clipped may go outside the plotting area; restore puts back clipping and
    // font.
    if (!m_marks.clip)
        painter->setClipping(false);
    const QFont font = mParentPlot->font();
    painter->setFont(font);
    for (const auto &mark : marks) {
        const TMarkLabel &label = CachedMarkLabel(mark.second, font);
        m_lastDrawnMarks.append(label.text);
        DrawMark(painter, mark.first, label, m_marks.arrowLength);
    }
    painter->restore();
}

const TMarkLabel &TChartSeries::CachedMarkLabel(double value, const QFont &font)
{
    // Each redraw draws the marks of the same values again: formatting them
    // and measuring their text would cost more than drawing them.
    constexpr qsizetype MaxLabels = 4096;
    // The labels are dropped when the format, decimal character or font changes, and once 4096 are
    // kept, so the cache stays bounded.
    if (m_valueFormat != m_markFormat || DecimalChar != m_markDecimal || font != m_markFont
        || m_markLabels.size() >= MaxLabels) {
        m_markLabels.clear();
        m_markFormat = m_valueFormat;
        m_markDecimal = DecimalChar;
        m_markFont = font;
    }
    // Keyed on the bits of the value, so 0.0 and -0.0 keep labels of their own.
    const quint64 key = std::bit_cast<quint64>(value);
    auto it = m_markLabels.find(key);
    // The reference returned holds only until the next call, which may clear or grow the hash.
    if (it == m_markLabels.end())
        it = m_markLabels.insert(key, MarkLabel(FormatFloatPicture(m_valueFormat, value), font));
    return it.value();
}

void TChartSeries::drawLegendIcon(QCPPainter *painter, const QRectF &rect) const
{
    painter->setAntialiasing(false);
    // Every kind but a point series shows a line across the icon's middle; the icon takes the
    // series colour, not point colours.
    if (m_kind != TChartSeriesKind::Point) {
        painter->setPen(QPen(m_color, 0));
        painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
    }
    if (m_pointer.visible && m_kind != TChartSeriesKind::FastLine)
        DrawPointer(painter, rect.center(), m_pointer, m_color);
}
