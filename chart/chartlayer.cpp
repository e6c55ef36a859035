/*
 * A chart is built from one plotting area with four standard axes, a legend in its top right
 * corner and a title that joins the layout only while shown. Before every replot, PrepareDrawing
 * sets the overlay's buffering, shows each axis only if an active series uses it, and rebuilds the
 * legend. Series and tools add and remove themselves through the Register and Unregister calls,
 * and the chart deletes any left when it goes. Images, pictures and printed pages all go through
 * RenderTo, which hides the overlay, finishes a zoom animation and afterwards lays the chart out
 * for the screen again.
 */
#include "chartlayer.h"

#include "chartframe.h"
#include "chartvectors.h"
#include "chartseries.h"
#include "charttools.h"
#include "chartzoom.h"

#include <QPicture>
#include <QPrinter>
#include <algorithm>

namespace {

// The series colours in the order new series take them: red, green, yellow,
// blue, white, gray, fuchsia, teal, navy, maroon, lime, olive, purple,
// silver, aqua, black.
const QColor SeriesPalette[] = {Qt::red, Qt::darkGreen, Qt::yellow, Qt::blue, Qt::white, QColor(128, 128, 128),
                                Qt::magenta, Qt::darkCyan, Qt::darkBlue, Qt::darkRed, Qt::green,
                                Qt::darkYellow, Qt::darkMagenta, QColor(192, 192, 192), Qt::cyan, Qt::black};

} // namespace

TChart::TChart(QWidget *parent) : QCustomPlot(parent)
{
    // Legend entries come from SyncLegend alone, which shows active series only.
    setAutoAddPlottableToLegend(false);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    // The default layout is cleared so this plotting area, with its own margin rule, takes its
    // place.
    plotLayout()->clear();
    m_rect = new TChartAxisRect(this);
    m_rect->setLayer(QStringLiteral("background")); // the back wall lies under the grid
    plotLayout()->addElement(0, 0, m_rect);
    // The order matters: BottomAxis to TopAxis read indices 0 to 3, and extra axes start at index
    // 4.
    m_axes = {new TChartAxis(this, m_rect, TChartAxisKind::Bottom), new TChartAxis(this, m_rect, TChartAxisKind::Left),
              new TChartAxis(this, m_rect, TChartAxisKind::Right), new TChartAxis(this, m_rect, TChartAxisKind::Top)};
    for (QCPAxis *axis : m_rect->axes())
        axis->setLayer(QStringLiteral("axes"));

    // The legend is QCustomPlot's own member, which LegendVisible and SyncLegend also test for
    // null.
    legend = new QCPLegend;
    legend->setVisible(false);
    m_rect->insetLayout()->addElement(legend, Qt::AlignRight | Qt::AlignTop);
    m_rect->insetLayout()->setMargins(QMargins(5, 5, 5, 5));
    legend->setLayer(QStringLiteral("legend"));
    legend->setBrush(Qt::NoBrush);
    legend->setBorderPen(Qt::NoPen);
    legend->setTextColor(QColor(192, 192, 192));

    QFont titleFont = font();
    titleFont.setPixelSize(13);
    // The title stays out of the layout until SetTitleVisible puts it into row 0.
    m_title = new QCPTextElement(this, QString(), titleFont);
    m_title->setTextColor(Qt::black);
    m_title->setLayer(QStringLiteral("axes"));
    m_title->setVisible(false);

    m_zoomFrame = new TZoomFrame(this);
    m_zoomAnimation = new TZoomAnimation(this);
    // The colour fields go through their setters once, so the brushes match them from the start.
    SetColor(m_color);
    SetBackWallColor(m_backWallColor);
    SetOverlayMode();
    // The first replot sets m_replotted, which RequestOverlayRedraw waits for before it replots
    // the overlay alone.
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        m_replotted = true;
        PrepareDrawing();
    });
}

TChart::~TChart()
{
    // Series and tools report to the chart when they go; let them go while it is whole.
    clearPlottables();
    // A copy is iterated because each tool removes itself from m_tools as it is deleted.
    qDeleteAll(QList<TChartTool *>(m_tools));
    delete m_zoomFrame;
    // While shown, the title belongs to the plot layout, which deletes it; once taken out of the
    // layout it is deleted here.
    if (!m_titleVisible)
        delete m_title;
    qDeleteAll(m_axes);
}

TChartAxis *TChart::AddCustomAxis(TChartAxisKind kind)
{
    // Any kind except CustomHorizontal, a standard kind included, becomes CustomVertical, so no
    // standard kind is ever added twice.
    if (kind != TChartAxisKind::CustomHorizontal)
        kind = TChartAxisKind::CustomVertical;
    auto *axis = new TChartAxis(this, m_rect, kind);
    axis->Axis()->setLayer(QStringLiteral("axes"));
    m_axes.append(axis);
    return axis;
}

int TChart::IndexOfSeries(const TChartSeries *series) const
{
    // Gives -1 for a series that is not registered.
    return int(m_series.indexOf(const_cast<TChartSeries *>(series)));
}

bool TChart::LegendVisible() const
{
    return legend && legend->visible();
}

void TChart::SetLegendVisible(bool visible)
{
    legend->setVisible(visible);
    SyncLegend();
    RequestRedraw();
}

QString TChart::TitleText() const
{
    return m_title->text();
}

void TChart::SetTitleText(const QString &text)
{
    m_title->setText(text);
    RequestRedraw();
}

void TChart::SetTitleVisible(bool visible)
{
    // Without this check, showing the title twice would insert a second row, and hiding it twice
    // would take an element that is not in the layout.
    if (visible == m_titleVisible)
        return;
    m_titleVisible = visible;
    // Out of the layout alone the element would still be drawn on its layer.
    m_title->setVisible(visible);
    if (visible) {
        // Inserting row 0 pushes the plotting area down to row 1, beneath the title.
        plotLayout()->insertRow(0);
        plotLayout()->addElement(0, 0, m_title);
    } else {
        plotLayout()->take(m_title);
        // simplify drops the emptied row, so the plotting area gets the full height back.
        plotLayout()->simplify();
    }
    RequestRedraw();
}

void TChart::SetTitleFont(const QFont &font)
{
    m_title->setFont(font);
    RequestRedraw();
}

void TChart::SetTitleColor(const QColor &color)
{
    m_title->setTextColor(color);
    RequestRedraw();
}

void TChart::SetColor(const QColor &color)
{
    m_color = color;
    // Only a fully transparent colour leaves the background unfilled; a partly transparent one is
    // still drawn as a brush.
    setBackground(color.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(color));
    RequestRedraw();
}

void TChart::SetBackWallColor(const QColor &color)
{
    m_backWallColor = color;
    m_rect->setBackground(color.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(color));
    RequestRedraw();
}

void TChart::SetMargins(const QMargins &margins)
{
    // TChartAxisRect reads the margins through MarginOf when it next lays out.
    m_margins = margins;
    RequestRedraw();
}

QRect TChart::PlotRect() const
{
    return m_rect->rect();
}

void TChart::ZoomRect(const QRect &pixels)
{
    // Normalizing makes the result independent of drag direction: dragging from (300,200) to
    // (100,50) gives left 100, right 300, top 50, bottom 200, and vertical axes get the bottom
    // edge first, the counterpart of the left edge.
    const QRect r = pixels.normalized();
    m_zoomAnimation->Apply([this, r] {
        for (TChartAxis *axis : m_axes) {
            if (axis->IsHorizontal())
                axis->ZoomToPixels(r.left(), r.right());
            else
                axis->ZoomToPixels(r.bottom(), r.top());
        }
    });
    RequestRedraw();
    emit Zoomed();
}

void TChart::UndoZoom()
{
    m_zoomAnimation->Apply([this] {
        for (TChartAxis *axis : m_axes)
            axis->UndoZoom();
    });
    RequestRedraw();
    emit UndoneZoom();
}

bool TChart::IsZoomed() const
{
    // Custom axes count as well, so a zoom on any single axis makes the chart zoomed.
    return std::any_of(m_axes.begin(), m_axes.end(), [](const TChartAxis *a) { return a->Zoomed(); });
}

bool TChart::AnimatedZoom() const
{
    return m_zoomAnimation->Enabled();
}

void TChart::SetAnimatedZoom(bool animated)
{
    m_zoomAnimation->SetEnabled(animated);
}

int TChart::AnimatedZoomSteps() const
{
    return m_zoomAnimation->Steps();
}

void TChart::SetAnimatedZoomSteps(int steps)
{
    m_zoomAnimation->SetSteps(steps);
}

void TChart::RenderTo(QCPPainter *painter, int width, int height)
{
    QCPLayer *overlay = layer(QStringLiteral("overlay"));
    // The overlay's earlier visibility is restored afterwards rather than simply switched back on.
    const bool overlayVisible = overlay->visible();
    overlay->setVisible(false);
    // Pictures and pages show the ranges in force, not a step on the way.
    m_zoomAnimation->Finish();
    // This brings axis visibility and the legend up to date for the output itself.
    PrepareDrawing();
    toPainter(painter, width, height);
    overlay->setVisible(overlayVisible);
    // Back to the layout of the screen, which mouse positions refer to.
    updateLayout();
    RequestRedraw();
}

QImage TChart::RenderImage(const QSize &size)
{
    // RGB32 has no alpha channel, so a transparent chart colour comes out as the white fill; an
    // empty size returns that image with nothing drawn.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (size.isEmpty())
        return image;
    QCPPainter painter(&image);
    RenderTo(&painter, size.width(), size.height());
    painter.end();
    return image;
}

void TChart::Draw(QPainter *painter, const QRect &rect)
{
    if (rect.isEmpty())
        return;
    // Recorded as a picture at screen resolution, which the painter scales to
    // its device when it plays it back: fonts given in points then keep their
    // size relative to the chart on any device.
    QPicture picture;
    // fx is the ratio of device pixels to recorded pixels: a 600 dpi printer and a 96 dpi picture
    // give 6.25, so a rectangle 2500 pixels wide records a chart 400 pixels wide.
    const double fx = painter->device()->logicalDpiX() / double(picture.logicalDpiX());
    const double fy = painter->device()->logicalDpiY() / double(picture.logicalDpiY());
    // Never below one pixel, even when the rectangle is smaller than one recorded pixel.
    const int width = std::max(1, qRound(rect.width() / fx));
    const int height = std::max(1, qRound(rect.height() / fy));
    {
        QCPPainter recorder(&picture);
        // Under QCustomPlot, pmNonCosmetic turns cosmetic pens into scaled ones, so lines widen
        // with the playback scale.
        recorder.setModes(QCPPainter::pmVectorized | QCPPainter::pmNonCosmetic);
        const QTransform t = painter->deviceTransform();
        // This adds the painter's own scale to the resolution ratio, with a tiny floor so a
        // degenerate transform cannot give zero. It is reset afterwards so screen drawing sees 1.
        m_outputScale = QPointF(fx * std::max(1e-9, std::abs(t.m11())), fy * std::max(1e-9, std::abs(t.m22())));
        RenderTo(&recorder, width, height);
        m_outputScale = QPointF(1, 1);
    }
    painter->save();
    painter->translate(rect.topLeft());
    // This undoes the rounding of width and height so the picture fills the rectangle exactly;
    // with 2500, 6.25 and 400 the scale is 1.
    painter->scale(rect.width() / (width * fx), rect.height() / (height * fy));
    painter->drawPicture(0, 0, picture);
    painter->restore();
}

bool TChart::Print(QPrinter *printer)
{
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QRect page = painter.viewport();
    // The margin is a percentage of each side: 5 on a page 4800 pixels wide takes 240 pixels from
    // both the left and the right.
    const int dx = page.width() * m_printMargin / 100;
    const int dy = page.height() * m_printMargin / 100;
    Draw(&painter, page.adjusted(dx, dy, -dx, -dy));
    return painter.end();
}

void TChart::Repaint()
{
    // A queued replot merges with any other request made before the event loop runs.
    replot(rpQueuedReplot);
}

void TChart::RequestRedraw()
{
    replot(rpQueuedReplot);
}

bool TChart::OverlayInUse() const
{
    // The overlay is in use while a zoom frame is shown or any tool is active.
    return !m_zoomFrame->frame.isNull()
        || std::any_of(m_tools.begin(), m_tools.end(), [](const TChartTool *tool) { return tool->Active(); });
}

void TChart::SetOverlayMode()
{
    // A buffer of its own lets the overlay be redrawn alone, as the mouse
    // moves; without anything on it, the buffer would only be cleared and
    // drawn over the chart at every redraw.
    QCPLayer *overlay = layer(QStringLiteral("overlay"));
    if (overlay)
        overlay->setMode(OverlayInUse() ? QCPLayer::lmBuffered : QCPLayer::lmLogical);
}

void TChart::RequestOverlayRedraw()
{
    QCPLayer *overlay = layer(QStringLiteral("overlay"));
    // Replotting the overlay layer alone needs its own buffer, which exists only after a replot
    // made in buffered mode; in every other case the whole chart is redrawn.
    if (m_replotted && overlay && overlay->mode() == QCPLayer::lmBuffered && OverlayInUse())
        overlay->replot();
    else
        RequestRedraw();
}

bool TChart::Ascending(const TChartValues &x, qsizetype count)
{
    // Small arrays are quickly checked, and holding them would make each
    // added point copy its series' array.
    constexpr qsizetype Large = 4096;
    // Below 4096 values the check runs on every call, for example for 1000 values.
    if (count < Large)
        return IsAscending(x.constData(), count);
    // The cached answer is kept per buffer address and count: a second series sharing the same
    // 10000 x values gets it without another check, while any other array or count checks afresh.
    if (x.constData() != m_ascendingValues.constData() || count != m_ascendingCount) {
        m_ascendingValues = x;
        m_ascendingCount = count;
        m_ascending = IsAscending(x.constData(), count);
    }
    return m_ascending;
}

void TChart::RegisterSeries(TChartSeries *series)
{
    m_series.append(series);
    // Through SeriesChanged, the new series gets its legend entry and a redraw.
    SeriesChanged(series);
}

void TChart::UnregisterSeries(TChartSeries *series)
{
    // removeAll does nothing for an unregistered series and removes duplicates.
    m_series.removeAll(series);
    SyncLegend();
    RequestRedraw();
}

void TChart::SeriesChanged(TChartSeries *)
{
    SyncLegend();
    RequestRedraw();
}

void TChart::RegisterTool(TChartTool *tool)
{
    m_tools.append(tool);
}

void TChart::UnregisterTool(TChartTool *tool)
{
    m_tools.removeAll(tool);
}

QColor TChart::NextSeriesColor() const
{
    // The colour follows the current count and wraps after 16, so the seventeenth series is red
    // again; after a removal, a new series may repeat a colour still in use.
    return SeriesPalette[m_series.size() % std::size(SeriesPalette)];
}

int TChart::MarginOf(QCP::MarginSide side) const
{
    switch (side) {
    case QCP::msLeft: return m_margins.left();
    case QCP::msRight: return m_margins.right();
    case QCP::msTop: return m_margins.top();
    case QCP::msBottom: return m_margins.bottom();
    // Sides other than the four single ones get no margin.
    default: return 0;
    }
}

void TChart::PrepareDrawing()
{
    SetOverlayMode();
    for (TChartAxis *axis : m_axes) {
        // Recomputed before every replot, so changing a series' Active state shows or hides its
        // axes at the next redraw.
        const bool used = std::any_of(m_series.begin(), m_series.end(), [axis](const TChartSeries *s) {
            return s->Active() && (s->HorizAxis() == axis || s->VertAxis() == axis);
        });
        axis->ShowIfUsed(used);
    }
    SyncLegend();
}

void TChart::SyncLegend()
{
    // A hidden legend is brought up to date when it is shown.
    if (!legend || !legend->visible())
        return;
    // The legend is rebuilt from scratch on every call, in registration order, skipping inactive
    // series.
    legend->clearItems();
    for (TChartSeries *series : m_series) {
        if (!series->Active())
            continue;
        auto *item = new QCPPlottableLegendItem(legend, series);
        legend->addItem(item);
        item->setTextColor(series->SeriesColor());
    }
}
