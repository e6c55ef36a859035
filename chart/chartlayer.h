#pragma once
// The chart layer over QCustomPlot: a chart with fixed axes, series whose
// lines are set on pixels straight from their points, a legend, a title, mouse
// tools, zoom by dragging a rectangle (drawn in steps if asked), axis
// clicks, the context menu of a right click, and drawing into images and
// onto printers. Give the chart its objectName (XYChart, UrwertChart) so
// that the language files reach it.

#include "chartaxis.h"
#include "chartvalues.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMargins>
#include <qcustomplot.h>

class QPrinter;
class TChartSeries;
class TChartTool;
class TChartAxisRect;
class TZoomFrame;
class TZoomAnimation;

class TChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit TChart(QWidget *parent = nullptr);
    ~TChart() override;

    TChartAxis *BottomAxis() const { return m_axes.at(0); }
    TChartAxis *LeftAxis() const { return m_axes.at(1); }
    TChartAxis *RightAxis() const { return m_axes.at(2); }
    TChartAxis *TopAxis() const { return m_axes.at(3); }
    TChartAxis *AddCustomAxis(TChartAxisKind kind = TChartAxisKind::CustomVertical);
    int CustomAxisCount() const { return int(m_axes.size()) - 4; }
    TChartAxis *CustomAxis(int index) const { return m_axes.at(4 + index); }
    // The four standard axes, then the extra ones.
    const QList<TChartAxis *> &Axes() const { return m_axes; }

    // Series in the order of their creation, which is their index.
    int SeriesCount() const { return int(m_series.size()); }
    TChartSeries *Series(int index) const { return m_series.at(index); }
    int IndexOfSeries(const TChartSeries *series) const;

    // Legend: one entry per visible series, its title in the series' colour.
    bool LegendVisible() const;
    void SetLegendVisible(bool visible);
    QString TitleText() const;
    void SetTitleText(const QString &text);
    bool TitleVisible() const { return m_titleVisible; }
    void SetTitleVisible(bool visible);
    void SetTitleFont(const QFont &font);
    void SetTitleColor(const QColor &color);

    // Colour of the whole chart and of the plotting area (the back wall);
    // Qt::transparent leaves what lies below.
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);
    QColor BackWallColor() const { return m_backWallColor; }
    void SetBackWallColor(const QColor &color);
    // Pixels between the chart's edges and its axes' labels.
    QMargins Margins() const { return m_margins; }
    void SetMargins(const QMargins &margins);
    // The plotting area framed by the axes, in chart coordinates.
    QRect PlotRect() const;

    // Dragging a rectangle to the lower right zooms into it, any other
    // direction undoes the zoom.
    bool ZoomEnabled() const { return m_zoomEnabled; }
    void SetZoomEnabled(bool enabled) { m_zoomEnabled = enabled; }
    void ZoomRect(const QRect &pixels);
    void UndoZoom();
    bool IsZoomed() const;
    // A zoom and its undoing drawn in steps while the chart is shown; the
    // ranges in force change at once.
    bool AnimatedZoom() const;
    void SetAnimatedZoom(bool animated);
    int AnimatedZoomSteps() const;
    void SetAnimatedZoomSteps(int steps);

    // The chart drawn into a new image of the given size on white, without
    // the mouse tools.
    QImage RenderImage(const QSize &size);
    // The chart drawn into a rectangle of any painter's device (a printer, a
    // preview, an image), laid out as on a screen and scaled to fill the
    // rectangle; curves are thinned at the device's own resolution.
    void Draw(QPainter *painter, const QRect &rect);
    // The chart on the printer's page, inside the print margins.
    bool Print(QPrinter *printer);
    int PrintMargin() const { return m_printMargin; }
    void SetPrintMargin(int percent) { m_printMargin = percent; }

    // Redraws at the next turn of the event loop, where the window is painted
    // anyway: changes made right after (a point added after a shot) are drawn
    // in the same redraw. RenderImage and Draw draw themselves.
    void Repaint();
    // Redraws at the next turn of the event loop; requests add up to one.
    void RequestRedraw();
    void RequestOverlayRedraw();

    // Bookkeeping of the series, axes and tools.
    void RegisterSeries(TChartSeries *series);
    void UnregisterSeries(TChartSeries *series);
    void SeriesChanged(TChartSeries *series);
    void RegisterTool(TChartTool *tool);
    void UnregisterTool(TChartTool *tool);
    QColor NextSeriesColor() const;
    int MarginOf(QCP::MarginSide side) const;
    // Device pixels per pixel of the drawing in progress beyond the painter's
    // own transform (a recorded drawing that a printer scales up).
    QPointF OutputScale() const { return m_outputScale; }
    // Whether the first count values ascend (IsAscending); the answer for the
    // last large array asked about is kept with the array, so that series
    // sharing their x values (a shot's times) check them once.
    bool Ascending(const TChartValues &x, qsizetype count);

signals:
    // A click (press and release without dragging) on an axis' line, labels or title.
    void ClickAxis(TChartAxis *axis, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);
    void Zoomed();
    void UndoneZoom();

protected:
    // A right click (no drag) off the axes, or on an axis when nothing takes
    // axis clicks, asks for the context menu as the chart's menu policy says;
    // under the default policy the request goes on to the chart's parents.
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void PrepareDrawing();
    bool OverlayInUse() const;
    void SetOverlayMode();
    void SyncLegend();
    TChartAxis *AxisAt(const QPoint &pos) const;
    void RequestMenu(const QPoint &pos, const QPoint &globalPos, Qt::KeyboardModifiers modifiers);
    void RenderTo(QCPPainter *painter, int width, int height);

    TChartAxisRect *m_rect = nullptr;
    QList<TChartAxis *> m_axes;
    QList<TChartSeries *> m_series;
    QList<TChartTool *> m_tools;
    QCPTextElement *m_title = nullptr;
    bool m_titleVisible = false;
    QColor m_color = Qt::white;
    QColor m_backWallColor = Qt::white;
    QMargins m_margins = QMargins(10, 10, 10, 10);
    bool m_zoomEnabled = true;
    bool m_dragging = false;
    Qt::MouseButton m_pressButton = Qt::NoButton; // none while no press awaits its release
    QPoint m_pressPos;
    bool m_clickMenu = false; // the menu request of a right click's release is under way
    TZoomFrame *m_zoomFrame = nullptr;
    TZoomAnimation *m_zoomAnimation = nullptr;
    int m_printMargin = 5;
    QPointF m_outputScale = QPointF(1, 1);
    bool m_replotted = false; // the overlay has a buffer of its own only after a first replot
    TChartValues m_ascendingValues; // held, so that its values cannot change
    qsizetype m_ascendingCount = -1;
    bool m_ascending = false;
};
