/*
 * Wraps a QCustomPlot axis in TChartAxis, which keeps its own limits, zoom range, increment, value
 * format and start/end percentages. It pushes them to the QCPAxis through ShowRange. Each setter
 * ends in Changed, which asks the owning chart for a redraw. TChartAxisTicker builds ticks from
 * the owning TChartAxis's settings rather than from QCustomPlot's. It clips them to the axis
 * limits, thins them until the labels fit the viewport, and caches the formatted labels between
 * redraws.
 */
#include "chartaxis.h"

#include "chartformat.h"
#include "chartlayer.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Custom horizontal axes sit at the bottom. Left and custom vertical axes fall through to atLeft.
QCPAxis::AxisType QcpType(TChartAxisKind kind)
{
    switch (kind) {
    case TChartAxisKind::Bottom:
    case TChartAxisKind::CustomHorizontal: return QCPAxis::atBottom;
    case TChartAxisKind::Top: return QCPAxis::atTop;
    case TChartAxisKind::Right: return QCPAxis::atRight;
    case TChartAxisKind::Left:
    case TChartAxisKind::CustomVertical: break;
    }
    return QCPAxis::atLeft;
}

// Labels are never closer than this many pixels apart, and never more than
// this many on one axis, whatever increment was asked for.
constexpr int LabelGap = 4;
// This cap bounds both the fitting count and the number of ticks appended.
constexpr int MaxLabels = 500;

} // namespace

TChartQCPAxis::TChartQCPAxis(QCPAxisRect *rect, AxisType type, TChartAxis *owner)
    : QCPAxis(rect, type), m_owner(owner)
{
}

// Ticks cover only the overlap of the shown range and the owner's minimum..maximum. When start/end
// percentages widen the QCP range beyond the limits, no ticks are drawn in the added margin.
void TChartAxisTicker::generate(const QCPRange &range, const QLocale &, QChar, int, QVector<double> &ticks,
                                QVector<double> *subTicks, QVector<QString> *tickLabels)
{
    ticks.clear();
    if (subTicks)
        subTicks->clear();
    if (tickLabels)
        tickLabels->clear();
    const double lo = std::max(range.lower, std::min(m_owner->Minimum(), m_owner->Maximum()));
    const double hi = std::min(range.upper, std::max(m_owner->Minimum(), m_owner->Maximum()));
    // An empty or non-finite overlap leaves all three lists empty. A NaN limit also fails hi >=
    // lo.
    if (!(hi >= lo) || !std::isfinite(lo) || !std::isfinite(hi))
        return;

    QCPAxis *axis = m_owner->Axis();
    const QFontMetrics metrics(axis->tickLabelFont());
    // Horizontal labels turned less than 45 degrees need their width along the axis; every other
    // label needs its height. The widths of the two end labels stand in for the widest label.
    const bool alongText = m_owner->IsHorizontal() && std::fabs(axis->tickLabelRotation()) < 45;
    int extent = metrics.height();
    if (alongText) {
        extent = std::max(metrics.horizontalAdvance(FormatFloatPicture(m_owner->ValueFormat(), lo)),
                          metrics.horizontalAdvance(FormatFloatPicture(m_owner->ValueFormat(), hi)));
    }
    // Ticks are made before the layout, so the plotting area may still have
    // the size of an earlier drawing; the viewport is always the one in force.
    const QRect viewport = axis->parentPlot()->viewport();
    // The usable length is taken as four fifths of the viewport, and at least 1 pixel.
    const int length = std::max(1, (m_owner->IsHorizontal() ? viewport.width() : viewport.height()) * 4 / 5);
    const double pixelsPerUnit = range.size() > 0 ? length / range.size() : 0;
    // Example: an 800-pixel viewport gives 640 pixels over a range of 24.4, about 26.2 pixels per
    // unit. With labels 14 pixels high over the limits -2.2..22.2, fitting is 640 / 18 + 1, about
    // 36.6.
    const double fitting = std::clamp(pixelsPerUnit * (hi - lo) / (extent + LabelGap) + 1, 2.0, double(MaxLabels));

    double step = m_owner->Increment();
    // Without a usable increment, QCustomPlot's own step chooser picks a step for about fitting -
    // 1 ticks, and never fewer than 2.
    if (!(step > 0) || !std::isfinite(step)) {
        setTickCount(std::max(2, int(fitting) - 1));
        step = getTickStep(QCPRange(lo, hi));
    }
    if (!(step > 0) || !std::isfinite(step))
        return;
    // The step doubles until the ticks fit. Example: an increment of 0.1 over 24.4 gives 245
    // ticks, then 123, then 62, and 0.8 gives about 31.5, which fits 36.6.
    while ((hi - lo) / step + 1 > fitting)
        step *= 2;

    // Multiples of the step, so that 0 is exactly 0; a hair of tolerance keeps
    // the ends of a range that is itself a multiple.
    const double tolerance = step * 1e-9;
    // Example: lo -2.2, hi 22.2 and step 2 give first -1 and last 11. That makes 13 ticks, from -2
    // to 22.
    const double first = std::ceil((lo - tolerance) / step);
    const double last = std::floor((hi + tolerance) / step);
    for (double k = first; k <= last && ticks.size() < MaxLabels; k += 1)
        ticks.append(k * step == 0 ? 0.0 : k * step);
    if (tickLabels) {
        // Formatted again only when they change: every redraw asks for them.
        if (ticks != m_labelTicks || m_owner->ValueFormat() != m_labelFormat || DecimalChar != m_labelDecimal) {
            // The cache is keyed on the ticks, the picture and DecimalChar. Changing the decimal
            // character alone still reformats the labels.
            m_labels.clear();
            for (const double t : ticks)
                m_labels.append(FormatFloatPicture(m_owner->ValueFormat(), t));
            m_labelTicks = ticks;
            m_labelFormat = m_owner->ValueFormat();
            m_labelDecimal = DecimalChar;
        }
        *tickLabels = m_labels;
    }
    const int minor = m_owner->MinorTickCount();
    if (subTicks && minor > 0) {
        const double subStep = step / (minor + 1);
        // Starting one step below first catches minor ticks that lie between lo and the first
        // major tick. Every candidate is then filtered to lo..hi with the same tolerance.
        for (double k = first - 1; k <= last; k += 1) {
            for (int j = 1; j <= minor; ++j) {
                const double t = k * step + j * subStep;
                if (t >= lo - tolerance && t <= hi + tolerance)
                    subTicks->append(t);
            }
        }
    }
}

// Builds the QCP axis with this object as its owner and adds it to the rect. It installs the
// ticker that reads this object's settings. The grid stays hidden on custom axes. ApplyRange puts
// the initial limits on the axis.
TChartAxis::TChartAxis(TChart *chart, QCPAxisRect *rect, TChartAxisKind kind)
    : m_chart(chart), m_kind(kind), m_axis(new TChartQCPAxis(rect, QcpType(kind), this))
{
    rect->addAxis(QcpType(kind), m_axis);
    m_axis->setTicker(QSharedPointer<QCPAxisTicker>(new TChartAxisTicker(this)));
    m_axis->setTickLengthIn(0);
    m_axis->setTickLengthOut(4);
    m_axis->setSubTickLengthIn(0);
    m_axis->setSubTickLengthOut(2);
    m_axis->setSelectableParts(QCPAxis::spAxis | QCPAxis::spTickLabels | QCPAxis::spAxisLabel);
    m_axis->grid()->setZeroLinePen(Qt::NoPen);
    m_axis->grid()->setPen(QPen(QColor(160, 160, 160), 0, Qt::DotLine));
    m_axis->grid()->setLayer(QStringLiteral("grid"));
    m_axis->grid()->setVisible(!IsCustom());
    ApplyRange();
}

bool TChartAxis::IsCustom() const
{
    return m_kind == TChartAxisKind::CustomVertical || m_kind == TChartAxisKind::CustomHorizontal;
}

bool TChartAxis::IsHorizontal() const
{
    return m_kind == TChartAxisKind::Bottom || m_kind == TChartAxisKind::Top
        || m_kind == TChartAxisKind::CustomHorizontal;
}

void TChartAxis::SetMinMax(double minimum, double maximum)
{
    m_min = minimum;
    m_max = maximum;
    // New limits end any zoom, so they show at once.
    m_zoomed = false;
    ApplyRange();
}

void TChartAxis::SetIncrement(double increment)
{
    m_increment = increment;
    Changed();
}

void TChartAxis::SetValueFormat(const QString &picture)
{
    m_valueFormat = picture;
    Changed();
}

QString TChartAxis::Title() const { return m_axis->label(); }

void TChartAxis::SetTitle(const QString &title)
{
    m_axis->setLabel(title);
    Changed();
}

QColor TChartAxis::TitleColor() const { return m_axis->labelColor(); }

void TChartAxis::SetTitleColor(const QColor &color)
{
    m_axis->setLabelColor(color);
    Changed();
}

QColor TChartAxis::LabelsColor() const { return m_axis->tickLabelColor(); }

void TChartAxis::SetLabelsColor(const QColor &color)
{
    m_axis->setTickLabelColor(color);
    Changed();
}

void TChartAxis::SetAxisColor(const QColor &color)
{
    QPen base = m_axis->basePen();
    // A hidden base line stays hidden. Only its colour would change, and only when it is drawn.
    if (base.style() != Qt::NoPen)
        base.setColor(color);
    m_axis->setBasePen(base);
    QPen tick = m_axis->tickPen();
    tick.setColor(color);
    m_axis->setTickPen(tick);
    QPen sub = m_axis->subTickPen();
    sub.setColor(color);
    m_axis->setSubTickPen(sub);
    Changed();
}

void TChartAxis::SetAxisLineVisible(bool visible)
{
    QPen base = m_axis->basePen();
    base.setStyle(visible ? Qt::SolidLine : Qt::NoPen);
    // The line takes the tick pen's colour, so showing it again matches the ticks even if
    // SetAxisColor ran while it was hidden.
    base.setColor(m_axis->tickPen().color());
    m_axis->setBasePen(base);
    Changed();
}

void TChartAxis::SetGridPen(const QPen &pen)
{
    m_axis->grid()->setPen(pen);
    Changed();
}

void TChartAxis::SetGridVisible(bool visible)
{
    m_axis->grid()->setVisible(visible);
    Changed();
}

void TChartAxis::SetVisible(bool visible)
{
    m_visible = visible;
    Changed();
}

void TChartAxis::ShowIfUsed(bool used)
{
    // Bottom, left and custom axes show whenever they are visible. Top and right axes show only
    // when something uses them.
    const bool always = m_kind == TChartAxisKind::Bottom || m_kind == TChartAxisKind::Left || IsCustom();
    m_axis->setVisible(m_visible && (always || used));
}

bool TChartAxis::Inverted() const { return m_axis->rangeReversed(); }

void TChartAxis::SetInverted(bool inverted)
{
    m_axis->setRangeReversed(inverted);
    Changed();
}

void TChartAxis::SetLabelsAngle(int degrees)
{
    // The clamped angle is stored negated. SetLabelsAngle(90) and SetLabelsAngle(120) both give a
    // rotation of -90.
    m_axis->setTickLabelRotation(-std::clamp(degrees, -90, 90));
    Changed();
}

void TChartAxis::SetMinorTickCount(int count)
{
    // Negative counts become 0, which also turns sub ticks off.
    m_minorTickCount = std::max(0, count);
    m_axis->setSubTicks(m_minorTickCount > 0);
    Changed();
}

void TChartAxis::SetTickLength(int pixels)
{
    m_axis->setTickLengthOut(std::max(0, pixels));
    Changed();
}

void TChartAxis::SetStartEndPosition(double startPercent, double endPercent)
{
    m_startPercent = std::clamp(startPercent, 0.0, 100.0);
    m_endPercent = std::clamp(endPercent, 0.0, 100.0);
    ApplyRange();
}

void TChartAxis::SetPosition(int pixels)
{
    m_position = pixels;
    Changed();
}

int TChartAxis::CalcPosValue(double value) const
{
    const double pixel = m_axis->coordToPixel(value);
    if (!std::isfinite(pixel))
        return 0;
    // Non-finite pixels give 0. Finite ones are clamped into the int range before conversion, so a
    // far-off value cannot overflow.
    return int(std::clamp(std::round(pixel), double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

double TChartAxis::CalcPosPoint(int pixel) const
{
    return m_axis->pixelToCoord(pixel);
}

void TChartAxis::SetZoomRange(double minimum, double maximum)
{
    // The zoom range is stored low to high, whichever order the values arrive in.
    m_zoomMin = std::min(minimum, maximum);
    m_zoomMax = std::max(minimum, maximum);
    m_zoomed = true;
    ApplyRange();
}

void TChartAxis::ZoomToPixels(double from, double to)
{
    const double a = m_axis->pixelToCoord(from);
    const double b = m_axis->pixelToCoord(to);
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    // The rectangle fills the whole axis; its own range keeps its share of it.
    const double s = m_startPercent / 100;
    const double e = m_endPercent / 100;
    // Example: with start 0 and end 50, a drag over coordinates 0..10 zooms to 0..5. ShowRange
    // then widens that to 0..10, so the axis shows exactly what was dragged.
    if (e - s > 0.001)
        SetZoomRange(lo + (hi - lo) * s, lo + (hi - lo) * e);
    else
        SetZoomRange(lo, hi);
}

void TChartAxis::UndoZoom()
{
    // Without a zoom, nothing changes and no redraw is requested.
    if (!m_zoomed)
        return;
    m_zoomed = false;
    ApplyRange();
}

void TChartAxis::ApplyRange()
{
    ShowRange(Minimum(), Maximum());
}

void TChartAxis::ShowRange(double lo, double hi)
{
    if (lo > hi)
        std::swap(lo, hi);
    // Example: limits of 5 and 5 are drawn as 4..6.
    if (!(hi - lo > 0)) {
        // An empty range still needs an extent to draw on.
        lo -= 1;
        hi += 1;
    }
    const double s = m_startPercent / 100;
    const double e = m_endPercent / 100;
    // The range is widened so that lo..hi lands on the start..end share of the axis. Example:
    // 0..100 with start 20 and end 70 becomes -40..160, in which 0 falls at 20 % and 100 at 70 %.
    if (e - s > 0.001) {
        const double span = hi - lo;
        const double fullLo = lo - span * s / (e - s);
        const double fullHi = hi + span * (1 - e) / (e - s);
        lo = fullLo;
        hi = fullHi;
    }
    m_axis->setRange(QCPRange(lo, hi));
    Changed();
}

void TChartAxis::Changed()
{
    // An axis without a chart only updates its QCP axis and requests no redraw.
    if (m_chart)
        m_chart->RequestRedraw();
}
