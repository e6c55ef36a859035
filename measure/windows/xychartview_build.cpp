// Building the XY chart: its axes, its series, the tools and controls on
// it, and their connections.

#include "xychartview.h"

#include "chartaxis.h"
#include "chartlayer.h"
#include "chartseries.h"
#include "charttools.h"
#include "vk431state.h"
#include "xychartlogic.h"
#include "xychartwidgets.h"

#include <QCheckBox>
#include <QLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSlider>

namespace {

// Both visible axes get the same dotted green grid. The bottom axis carries the voltage, the left
// axis the current, and the other two axes are hidden.
void SetUpAxes(TChart *chart)
{
    const QPen grid(Qt::green, 0, Qt::DotLine);
    for (TChartAxis *axis : {chart->BottomAxis(), chart->LeftAxis()}) {
        axis->SetGridPen(grid);
        axis->SetGridVisible(true);
    }
    chart->BottomAxis()->SetLabelsAngle(90);
    chart->BottomAxis()->SetTitle(QStringLiteral("V"));
    chart->LeftAxis()->SetTitle(QStringLiteral("A"));
    chart->RightAxis()->SetVisible(false);
    chart->TopAxis()->SetVisible(false);
}

// Creates a series on the chart with its object name, title, point order and colour, so each
// series needs only one call.
TChartSeries *NewSeries(TChart *chart, TChartSeriesKind kind, const QString &name, const QString &title,
                        TValueOrder xOrder, TValueOrder yOrder, const QColor &color)
{
    auto *series = new TChartSeries(chart, kind, title);
    series->setObjectName(name);
    series->SetXOrder(xOrder);
    series->SetYOrder(yOrder);
    series->SetSeriesColor(color);
    return series;
}

} // namespace

// The order matters: the series and controls need XYChart, and Connect needs the track bars built
// by BuildControlsOnChart.
void TXYChartView::Build(QWidget *area)
{
    XYChart = new TChart(area);
    XYChart->setObjectName(QStringLiteral("XYChart"));
    SetUpAxes(XYChart);
    XYChart->SetLegendVisible(false);
    // The voltage track bar sits in the lower right corner: the bottom axis'
    // labels end above it.
    XYChart->SetMargins(QMargins(10, 10, 10, 10 + 31));
    XYChart->SetAnimatedZoom(true);
    XYChart->SetAnimatedZoomSteps(5);
    BuildSeries();
    BuildControlsOnChart();
    area->layout()->addWidget(XYChart);
    Connect();
}

void TXYChartView::BuildSeries()
{
    // Titles 0 and 1 of s.ChartSeries belong to SerieSchuss and SerieKennwerte; the stored curves
    // take titles from 2 onwards.
    SerieSchuss = NewSeries(XYChart, TChartSeriesKind::HorizLine, QStringLiteral("SerieSchuss"),
                            s.ChartSeries[0].Title, TValueOrder::None, TValueOrder::None, Qt::red);
    TChartPointer rectangle;
    rectangle.style = TPointerStyle::Rectangle;
    SerieSchuss->SetPointer(rectangle);

    // Circles of size 3 with visible marks. Its points are kept in ascending y order, unlike
    // SerieSchuss, which keeps none.
    SerieKennwerte = NewSeries(XYChart, TChartSeriesKind::HorizLine, QStringLiteral("SerieKennwerte"),
                               s.ChartSeries[1].Title, TValueOrder::None, TValueOrder::Ascending, Qt::yellow);
    TChartPointer circle;
    circle.visible = true;
    circle.style = TPointerStyle::Circle;
    circle.horizSize = circle.vertSize = 3;
    SerieKennwerte->SetPointer(circle);
    TChartMarks marks;
    marks.visible = true;
    SerieKennwerte->SetMarks(marks);

    for (int n = 0; n < int(Series.size()); ++n) {
        // The first four stored curves keep their points in x order, the
        // others in the order they were added.
        const bool byX = n < 4;
        // Take n = 0: the series is named "Series1" and titled from entry 2. Every stored curve is
        // green.
        Series[n] = NewSeries(XYChart, TChartSeriesKind::FastLine, QStringLiteral("Series%1").arg(n + 1),
                              s.ChartSeries[n + 2].Title, byX ? TValueOrder::Ascending : TValueOrder::None,
                              byX ? TValueOrder::None : TValueOrder::Ascending, QColor(0, 255, 0));
        // Every stored curve starts inactive and is only shown once it is switched on.
        Series[n]->SetActive(false);
    }
}

void TXYChartView::BuildControlsOnChart()
{
    xyCursor = new TChartCursorTool(XYChart);
    xyCursor->setObjectName(QStringLiteral("xyCursor"));
    // The cursor and the nearest-point tool both follow SerieSchuss.
    xyCursor->SetSeries(SerieSchuss);
    Nearestpoint = new TChartNearestTool(XYChart);
    Nearestpoint->setObjectName(QStringLiteral("Nearestpoint"));
    Nearestpoint->SetSeries(SerieSchuss);

    OverA = new TOverflowArrow(TArrowDirection::Up, XYChart);
    OverA->setObjectName(QStringLiteral("OverA"));
    OverV = new TOverflowArrow(TArrowDirection::Right, XYChart);
    OverV->setObjectName(QStringLiteral("OverV"));
    Debugmemo = CreateDebugMemo(XYChart);
    Debugmemo->setObjectName(QStringLiteral("Debugmemo"));
    // The voltage bar has positions 0..4 and the current bar 0..11; both start at 4.
    UTracker = CreateScaleTrackBar(Qt::Horizontal, 4, XYChart);
    UTracker->setObjectName(QStringLiteral("UTracker"));
    UTracker->setValue(4);
    SetTrackBarGutter(UTracker, Qt::blue);
    ITracker = CreateScaleTrackBar(Qt::Vertical, 11, XYChart);
    ITracker->setObjectName(QStringLiteral("ITracker"));
    ITracker->setValue(4);
    SetTrackBarGutter(ITracker, Qt::red);
    // The placer is parented to the chart, which owns it, so no pointer to it is kept.
    new TChartControlPlacer(XYChart, OverA, OverV, Debugmemo, UTracker, ITracker);
}

void TXYChartView::Connect()
{
    connect(XYChart, &QCustomPlot::mouseMove, this,
            [this](QMouseEvent *event) { xychartMouseMove(event->pos().x(), event->pos().y()); });
    connect(UTracker, &QSlider::valueChanged, this, &TXYChartView::UTrackerChange);
    connect(ITracker, &QSlider::valueChanged, this, &TXYChartView::ITrackerChange);
    // The check boxes in c may be absent, so each is connected only when it exists.
    if (c.usecursor)
        connect(c.usecursor, &QCheckBox::toggled, this, &TXYChartView::usecursorChange);
    if (c.Schussbild)
        connect(c.Schussbild, &QCheckBox::toggled, this, &TXYChartView::SchussbildChange);
    // Scale, tracker and debug-line requests from s reach this view only through these
    // connections, so they must exist before s emits them.
    connect(&s, &TVK431State::applyScales, this, &TXYChartView::ApplyScales);
    connect(&s, &TVK431State::setUpTrackers, this, &TXYChartView::SetUpTrackers);
    connect(&s, &TVK431State::debugLine, this, [this](const QString &text) { AppendDebugLine(Debugmemo, text); });
}

