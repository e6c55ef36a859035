/*
 * Overlay tools that follow the mouse over a TChart. Each tool registers with its chart on
 * construction and unregisters on destruction; the chart passes mouse moves to MouseMoved, which
 * updates the tool's state and emits Change, and QCustomPlot later calls draw on the overlay
 * layer, clipped to the plotting area. The cursor tool turns the mouse position into axis values,
 * and the nearest tool finds the closest point with NearestPointIndex and marks it. Setters of
 * drawn properties request an overlay redraw, so a change shows without a full replot.
 */
#include "charttools.h"

#include "chartaxis.h"
#include "chartlayer.h"
#include "chartseries.h"

#include <cmath>
#include <limits>

TChartTool::TChartTool(TChart *chart)
    : QCPLayerable(chart, QStringLiteral("overlay")), m_chart(chart)
{
    chart->RegisterTool(this);
}

TChartTool::~TChartTool()
{
    m_chart->UnregisterTool(this);
}

void TChartTool::SetActive(bool active)
{
    m_active = active;
    setVisible(active);
    m_chart->RequestOverlayRedraw();
}

double TChartTool::selectTest(const QPointF &, bool, QVariant *) const
{
    // Returning -1 means QCustomPlot never picks a tool when the user clicks.
    return -1;
}

void TChartTool::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    // Without antialiasing the one-pixel lines stay on whole pixels instead of being blurred
    // across two.
    painter->setAntialiasing(false);
}

QRect TChartTool::clipRect() const
{
    return m_chart->PlotRect();
}

TChartCursorTool::TChartCursorTool(TChart *chart) : TChartTool(chart) {}

void TChartCursorTool::SetStyle(TCursorStyle style)
{
    m_style = style;
    m_chart->RequestOverlayRedraw();
}

void TChartCursorTool::SetPen(const QPen &pen)
{
    m_pen = pen;
    m_chart->RequestOverlayRedraw();
}

void TChartCursorTool::SetSeries(TChartSeries *series)
{
    m_series = series;
}

TChartAxis *TChartCursorTool::HorizAxis() const
{
    return m_series ? m_series->HorizAxis() : m_chart->BottomAxis();
}

TChartAxis *TChartCursorTool::VertAxis() const
{
    return m_series ? m_series->VertAxis() : m_chart->LeftAxis();
}

void TChartCursorTool::MouseMoved(const QPoint &pos)
{
    // A position outside the plotting area is ignored, so the lines and the reported values stay
    // at the last position inside it.
    if (!m_active || !m_chart->PlotRect().contains(pos))
        return;
    m_hasPosition = true;
    m_pos = pos;
    m_xValue = HorizAxis()->Axis()->pixelToCoord(pos.x());
    m_yValue = VertAxis()->Axis()->pixelToCoord(pos.y());
    emit Change(m_xValue, m_yValue);
}

void TChartCursorTool::draw(QCPPainter *painter)
{
    if (!m_hasPosition)
        return;
    const QRect area = m_chart->PlotRect();
    painter->setPen(m_pen);
    // Vertical and Both draw the vertical line; Horizontal and Both draw the horizontal one.
    if (m_style != TCursorStyle::Horizontal)
        painter->drawLine(QLineF(m_pos.x(), area.top(), m_pos.x(), area.bottom()));
    if (m_style != TCursorStyle::Vertical)
        painter->drawLine(QLineF(area.left(), m_pos.y(), area.right(), m_pos.y()));
}

TChartNearestTool::TChartNearestTool(TChart *chart) : TChartTool(chart) {}

void TChartNearestTool::SetSeries(TChartSeries *series)
{
    m_series = series;
    // The old index may not exist in the new series; no Change is emitted here, and the next mouse
    // move reports the new point.
    m_point = -1;
}

void TChartNearestTool::SetPen(const QPen &pen)
{
    m_pen = pen;
    m_chart->RequestOverlayRedraw();
}

void TChartNearestTool::SetLinePen(const QPen &pen)
{
    m_linePen = pen;
    m_chart->RequestOverlayRedraw();
}

void TChartNearestTool::SetDrawLine(bool on)
{
    m_drawLine = on;
    m_chart->RequestOverlayRedraw();
}

void TChartNearestTool::SetSize(int radius)
{
    m_size = radius;
    m_chart->RequestOverlayRedraw();
}

void TChartNearestTool::MouseMoved(const QPoint &pos)
{
    if (!m_active || !m_series)
        return;
    m_mouse = pos;
    const qsizetype index = NearestPointIndex(m_series, pos);
    // Change fires only when the nearest point changes, not on every move.
    if (index != m_point) {
        m_point = index;
        emit Change(index);
    }
}

void TChartNearestTool::draw(QCPPainter *painter)
{
    // The index is checked against the current count because points may have been removed since it
    // was found.
    if (!m_series || m_point < 0 || m_point >= m_series->Count())
        return;
    const QPointF at(m_series->HorizAxis()->Axis()->coordToPixel(m_series->XValue(m_point)),
                     m_series->VertAxis()->Axis()->coordToPixel(m_series->YValue(m_point)));
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
        return;
    painter->setBrush(Qt::NoBrush);
    painter->setPen(m_pen);
    painter->drawEllipse(at, m_size, m_size);
    if (m_drawLine) {
        painter->setPen(m_linePen);
        painter->drawLine(QLineF(m_mouse, at));
    }
}

qsizetype NearestPointIndex(const TChartSeries *series, const QPointF &pos)
{
    if (!series)
        return -1;
    const qsizetype last = series->LastValueIndex();
    const QCPAxis *h = series->HorizAxis()->Axis();
    const QCPAxis *v = series->VertAxis()->Axis();
    const QCPRange hr = h->range();
    const QCPRange vr = v->range();
    // A zero-sized or NaN range gives no usable map, so no point is reported.
    if (!(hr.size() > 0) || !(vr.size() > 0))
        return -1;
    // The axes are linear: two pixel positions give the whole map.
    const double h0 = h->coordToPixel(hr.lower);
    // For example, a range [0, 10] drawn from pixel 100 to 300 gives h0 = 100 and hs = 20, so x =
    // 2.5 lands at 100 + 20 * 2.5 = 150.
    const double hs = (h->coordToPixel(hr.upper) - h0) / hr.size();
    const double v0 = v->coordToPixel(vr.lower);
    const double vs = (v->coordToPixel(vr.upper) - v0) / vr.size();
    const double *x = series->XValues().constData();
    const double *y = series->YValues().constData();
    qsizetype best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i <= last; ++i) {
        const double dx = h0 + hs * (x[i] - hr.lower) - pos.x();
        const double dy = v0 + vs * (y[i] - vr.lower) - pos.y();
        // The squared distance orders points as the distance does, without a square root; a NaN
        // value gives a NaN d that never compares less, so such a point is skipped.
        const double d = dx * dx + dy * dy;
        // Strict less keeps the first of equally near points.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}
