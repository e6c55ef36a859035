// The XY chart display of the main window: the chart with its series, tools
// and controls, drawing and clearing a shot, the axis scaling, the read-out
// cursor, the track bars, the debug memo, the legend and the chart editor.

#include "tfovk431.h"

#include "chartaxis.h"
#include "charteditor.h"
#include "chartlayer.h"
#include "chartseries.h"
#include "charttools.h"
#include "currencyedit.h"
#include "tfooriginal.h"
#include "xychartlogic.h"
#include "xychartwidgets.h"

#include "znlib_settings.h"

#include <QCheckBox>
#include <QLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSlider>

namespace {

const QString ChartSection = QStringLiteral("Charteinstellungen");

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

void SetReadout(TCurrencyEdit *edit, const ScaleRow &row)
{
    if (!edit)
        return;
    edit->SetDecimals(row.Decimals);
    edit->SetDisplayFormat(ReadoutFormat(row));
}

void SetFontColor(QWidget *widget, const QColor &color)
{
    if (widget->palette().color(QPalette::Text) == color)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace

void TFoVK431::BuildChartArea()
{
    XYChart = new TChart(ChartArea);
    XYChart->setObjectName(QStringLiteral("XYChart"));
    SetUpAxes(XYChart);
    XYChart->SetLegendVisible(false);
    // The voltage track bar sits in the lower right corner: the bottom axis'
    // labels end above it.
    XYChart->SetMargins(QMargins(10, 10, 10, 10 + 31));
    XYChart->SetAnimatedZoom(true);
    XYChart->SetAnimatedZoomSteps(5);

    SerieSchuss = NewSeries(XYChart, TChartSeriesKind::HorizLine, QStringLiteral("SerieSchuss"),
                            State.ChartSeries[0].Title, TValueOrder::None, TValueOrder::None, Qt::red);
    TChartPointer rectangle;
    rectangle.style = TPointerStyle::Rectangle;
    SerieSchuss->SetPointer(rectangle);

    SerieKennwerte = NewSeries(XYChart, TChartSeriesKind::HorizLine, QStringLiteral("SerieKennwerte"),
                               State.ChartSeries[1].Title, TValueOrder::None, TValueOrder::Ascending, Qt::yellow);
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
        Series[n] = NewSeries(XYChart, TChartSeriesKind::FastLine, QStringLiteral("Series%1").arg(n + 1),
                              State.ChartSeries[n + 2].Title, byX ? TValueOrder::Ascending : TValueOrder::None,
                              byX ? TValueOrder::None : TValueOrder::Ascending, QColor(0, 255, 0));
        Series[n]->SetActive(false);
    }

    xyCursor = new TChartCursorTool(XYChart);
    xyCursor->setObjectName(QStringLiteral("xyCursor"));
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
    UTracker = CreateScaleTrackBar(Qt::Horizontal, 4, XYChart);
    UTracker->setObjectName(QStringLiteral("UTracker"));
    UTracker->setValue(4);
    SetTrackBarGutter(UTracker, Qt::blue);
    ITracker = CreateScaleTrackBar(Qt::Vertical, 11, XYChart);
    ITracker->setObjectName(QStringLiteral("ITracker"));
    ITracker->setValue(4);
    SetTrackBarGutter(ITracker, Qt::red);
    new TChartControlPlacer(XYChart, OverA, OverV, Debugmemo, UTracker, ITracker);

    ChartArea->layout()->addWidget(XYChart);
    if (Pausenpanel)
        Pausenpanel->raise();

    connect(XYChart, &QCustomPlot::mouseMove, this,
            [this](QMouseEvent *event) { xychartMouseMove(event->pos().x(), event->pos().y()); });
    connect(UTracker, &QSlider::valueChanged, this, &TFoVK431::UTrackerChange);
    connect(ITracker, &QSlider::valueChanged, this, &TFoVK431::ITrackerChange);
    if (usecursor)
        connect(usecursor, &QCheckBox::toggled, this, &TFoVK431::usecursorChange);
    if (Schussbild)
        connect(Schussbild, &QCheckBox::toggled, this, &TFoVK431::SchussbildChange);
    connect(&State, &TVK431State::applyScales, this, &TFoVK431::ApplyScales);
    connect(&State, &TVK431State::setUpTrackers, this, &TFoVK431::SetUpTrackers);
    connect(&State, &TVK431State::debugLine, this, [this](const QString &text) { AppendDebugLine(Debugmemo, text); });
}

void TFoVK431::ShowShot(const TSchuss &Shot)
{
    const int mode = GetBetriebsart();
    if ((mode == 2 && !State.Schussanzeige_tc) || (mode == 1 && !State.Schussanzeige_oc)
        || (mode == 0 && !State.Schussanzeige_manuell))
        return;
    if (State.CurrentRangeChanged) {
        ApplyScales();
        State.CurrentRangeChanged = false;
    }
    // The chart keeps what it had when the shot cannot be handed over.
    try {
        SerieSchuss->SetXOrder(TValueOrder::None);
        SerieSchuss->SetYOrder(TValueOrder::None);
        SerieSchuss->SetColorEachPoint(true);
        const TShotColorSplit split = SplitShotColors(Shot.Count, Shot.MesspunktIndex);
        SerieSchuss->SetPointColors(split.RisingFirst, split.RisingLast, VkQColor(State.Farbeansteigend));
        SerieSchuss->SetPointColors(split.FallingFirst, split.FallingLast, VkQColor(State.Farbeabfallend));
        SerieSchuss->SetValues(Shot.VceValues, Shot.IcValues, Shot.Count);
    } catch (...) {
    }
    State.ShotShown = true;
    OverA->setVisible(Shot.OverflowA);
    OverV->setVisible(Shot.OverflowV);
    XYChart->Repaint();
}

void TFoVK431::ClearShot()
{
    SerieSchuss->Clear();
    SerieKennwerte->Clear();
    XYChart->Repaint();
    State.ShotShown = false;
}

void TFoVK431::SetUpCursorTools()
{
    const bool on = usecursor ? usecursor->isChecked() : State.usecursor;
    xyCursor->SetActive(on);
    Nearestpoint->SetActive(on);
    const QColor color = VkQColor(State.FarbeCursor);
    xyCursor->SetPen(QPen(color, 0));
    Nearestpoint->SetPen(QPen(color, 0, Qt::DotLine));
    Nearestpoint->SetLinePen(QPen(color, 0, Qt::DotLine));
    Nearestpoint->SetDrawLine(true);
}

void TFoVK431::ApplyScales()
{
    // The track bars show the rows in force however the scaling ends; their
    // change events must not take this for the user's move.
    const auto trackers = qScopeGuard([this] {
        UpdatingTrackers = true;
        ITracker->setValue(State.ARow);
        UTracker->setValue(State.VRow);
        UpdatingTrackers = false;
    });

    SetUpCursorTools();

    XYChart->SetBackWallColor(VkQColor(State.Farbescope));
    XYChart->SetColor(VkQColor(State.FarbeWall));
    SetTrackBarBackground(UTracker, VkQColor(State.FarbeWall));
    SetTrackBarBackground(ITracker, VkQColor(State.FarbeWall));
    TChartAxis *bottom = XYChart->BottomAxis();
    TChartAxis *left = XYChart->LeftAxis();
    bottom->SetTitleColor(VkQColor(State.FarbeVSkala));
    bottom->SetLabelsColor(VkQColor(State.FarbeVSkala));
    left->SetTitleColor(VkQColor(State.FarbeASkala));
    left->SetLabelsColor(VkQColor(State.FarbeASkala));

    const int mode = GetBetriebsart();
    TAxisSpan voltageSpan;
    TAxisSpan currentSpan;
    if (State.UserScaling) {
        ReadUserScaling();
        voltageSpan = UserAxisSpan(User_Umin, User_Umax, User_UTicks);
        currentSpan = UserAxisSpan(User_Imin, User_Imax, User_ITicks);
    } else {
        if (State.CurrentRangeChanged)
            State.ARow = AdcRowA(State.CurrentRange).Scale;
        voltageSpan = RowAxisSpan(VoltageAxisRow(mode, State.VRow));
        currentSpan = RowAxisSpan(CurrentAxisRow(State.ARow));
    }
    // A range change met under the user's scaling is used up without moving ARow.
    State.CurrentRangeChanged = false;
    bottom->SetMinMax(voltageSpan.Minimum, voltageSpan.Maximum);
    bottom->SetIncrement(voltageSpan.Increment);
    left->SetMinMax(currentSpan.Minimum, currentSpan.Maximum);
    left->SetIncrement(currentSpan.Increment);

    const ScaleRow &voltageRow = VoltageAxisRow(mode, State.VRow);
    const ScaleRow &currentRow = CurrentAxisRow(State.ARow);
    bottom->SetTitle(voltageRow.Einheit);
    bottom->SetValueFormat(voltageRow.Format);
    left->SetTitle(currentRow.Einheit);
    left->SetValueFormat(currentRow.Format);
    SetReadout(Spannungcursor, voltageRow);
    SetReadout(SpannungKPunkt, VceRow(State.VRow));
    SetReadout(GatespannungKpunkt, Scale_Vg);
    SetReadout(Stromcursor, currentRow);
    SetReadout(StromKPunkt, currentRow);

    if (FoOriginal && FoOriginal->UrwertChart) {
        CopyAxisScale(FoOriginal->UrwertChart->LeftAxis(), bottom);
        CopyAxisScale(FoOriginal->UrwertChart->RightAxis(), left);
    }
}

void TFoVK431::ReadUserScaling()
{
    User_Imax = IniReadFloat(ChartSection, QStringLiteral("User_Imax"), User_Imax);
    User_Imin = IniReadFloat(ChartSection, QStringLiteral("User_Imin"), User_Imin);
    User_ITicks = IniReadFloat(ChartSection, QStringLiteral("User_ITicks"), User_ITicks);
    User_Umax = IniReadFloat(ChartSection, QStringLiteral("User_Umax"), User_Umax);
    User_Umin = IniReadFloat(ChartSection, QStringLiteral("User_Umin"), User_Umin);
    User_UTicks = IniReadFloat(ChartSection, QStringLiteral("User_UTicks"), User_UTicks);
}

void TFoVK431::SetUpTrackers()
{
    UpdatingTrackers = true;
    UTracker->setMaximum(4);
    SetTrackBarGutter(UTracker, VkQColor(State.FarbeVSkala));
    SetTrackBarBackground(UTracker, VkQColor(State.FarbeWall));
    ITracker->setMaximum(11);
    SetTrackBarGutter(ITracker, VkQColor(State.FarbeASkala));
    SetTrackBarBackground(ITracker, VkQColor(State.FarbeWall));
    UpdatingTrackers = false;
}

void TFoVK431::ApplySeriesLooks()
{
    for (int i = 0; i < ChartSeriesCount && i < XYChart->SeriesCount(); ++i) {
        TChartSeries *series = XYChart->Series(i);
        // Without stored names the titles stay the built-in ones, as the
        // language file has set them.
        if (State.Kennliniennamenspeichern)
            series->SetTitle(State.ChartSeries[i].Title);
        series->SetSeriesColor(VkQColor(State.ChartSeries[i].Color));
    }
}

void TFoVK431::StoreSeriesLooks()
{
    for (int i = 0; i < ChartSeriesCount && i < XYChart->SeriesCount(); ++i) {
        const TChartSeries *series = XYChart->Series(i);
        State.ChartSeries[i].Title = series->Title();
        State.ChartSeries[i].Color = VkColorValue(series->SeriesColor());
    }
}

void TFoVK431::UTrackerChange()
{
    if (UpdatingTrackers)
        return;
    State.UserScaling = false;
    State.VRow = UTracker->value();
    ApplyScales();
}

void TFoVK431::ITrackerChange()
{
    if (UpdatingTrackers)
        return;
    State.UserScaling = false;
    State.ARow = ITracker->value();
    ApplyScales();
}

void TFoVK431::usecursorChange()
{
    const bool on = usecursor->isChecked();
    xyCursor->SetActive(on);
    Nearestpoint->SetActive(on);
}

void TFoVK431::SchussbildChange()
{
    SerieSchuss->SetActive(Schussbild->isChecked());
}

void TFoVK431::xychartMouseMove(int X, int Y)
{
    if (!(usecursor && usecursor->isChecked()) || !State.ShotShown)
        return;
    // The chart has no 3D offsets to take off.
    if (!XYChart->PlotRect().contains(X, Y))
        return;
    int Index = -1;
    FindNearestPoint(SerieSchuss, X, Y, Index);
    if (Index < 0)
        return;
    CursorCurrent = SerieSchuss->YValue(Index);
    CursorVoltage = SerieSchuss->XValue(Index);
    Stromcursor->SetValue(CursorCurrent);
    Spannungcursor->SetValue(CursorVoltage);
    SetFontColor(Stromcursor, Qt::red);
    SetFontColor(Spannungcursor, Qt::blue);
}

void TFoVK431::FindNearestPoint(const TChartSeries *Serie, int X, int Y, int &Index) const
{
    ::FindNearestPoint(Serie, X, Y, Index);
}

void TFoVK431::DebugLog(const QString &text)
{
    // The state drops the line without DebugModus or while the program ends.
    State.DebugLog(text);
}

void TFoVK431::ShowChartEditor()
{
    TChartEditor editor(XYChart, this);
    editor.setObjectName(QStringLiteral("ChartEditor"));
    editor.exec();
    StoreSeriesLooks();
}

void TFoVK431::Legende1Click()
{
    XYChart->SetLegendVisible(!XYChart->LegendVisible());
}
