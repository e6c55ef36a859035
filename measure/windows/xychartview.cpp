// The XY chart display at work: drawing and clearing a shot, the axis
// scaling and the user's scaling, the track bars, the cursor read-out, the
// series' titles and colours, the debug memo, the legend and the chart editor.

#include "xychartview.h"

#include "chartaxis.h"
#include "charteditor.h"
#include "chartlayer.h"
#include "chartseries.h"
#include "charttools.h"
#include "currencyedit.h"
#include "tfooriginal.h"
#include "vk431state.h"
#include "xychartlogic.h"
#include "xychartwidgets.h"

#include "znlib_progsettings.h"
#include "znlib_settings.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSlider>

namespace {

// Settings section that holds the six User_* scaling keys.
const QString ChartSection = QStringLiteral("Charteinstellungen");

void SetReadout(TCurrencyEdit *edit, const ScaleRow &row)
{
    // The control pointers default to null, so a read-out that was never handed over is skipped.
    if (!edit)
        return;
    edit->SetDecimals(row.Decimals);
    edit->SetDisplayFormat(ReadoutFormat(row));
}

void SetFontColor(QWidget *widget, const QColor &color)
{
    // Comparing first avoids setting a palette on every mouse move when the colour is already
    // right.
    if (widget->palette().color(QPalette::Text) == color)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace

// state and controls are held by reference and must outlive the view.
TXYChartView::TXYChartView(TVK431State &state, const TChartControls &controls, std::function<TBetriebsart()> mode)
    : s(state)
    , c(controls)
    , m_mode(std::move(mode))
{
}

void TXYChartView::SetRawChart(TChart *urwertChart)
{
    m_rawChart = urwertChart;
}

void TXYChartView::ShowShot(const TSchuss &Shot)
{
    const TBetriebsart mode = m_mode();
    // When the current mode's display switch is off, the shot is dropped entirely: ShotShown and
    // the overflow arrows stay as they were. A mode without a switch always shows.
    if ((mode == TBetriebsart::Uebertragungskennlinie && !s.Schussanzeige_tc)
        || (mode == TBetriebsart::Durchlasskennlinie && !s.Schussanzeige_oc)
        || (mode == TBetriebsart::Manuell && !s.Schussanzeige_manuell))
        return;
    // A pending current-range change rescales before drawing, so the curve lands on axes that
    // match the new range.
    if (s.CurrentRangeChanged) {
        ApplyScales();
        s.CurrentRangeChanged = false;
    }
    // The chart keeps what it had when the shot cannot be handed over.
    try {
        // With no ordering the series keeps the points in shot order, which the index-based colour
        // runs rely on.
        SerieSchuss->SetXOrder(TValueOrder::None);
        SerieSchuss->SetYOrder(TValueOrder::None);
        SerieSchuss->SetColorEachPoint(true);
        const TShotColorSplit split = SplitShotColors(Shot.Count, Shot.MesspunktIndex);
        SerieSchuss->SetPointColors(split.RisingFirst, split.RisingLast, VkQColor(s.Farbeansteigend));
        SerieSchuss->SetPointColors(split.FallingFirst, split.FallingLast, VkQColor(s.Farbeabfallend));
        SerieSchuss->SetValues(Shot.VceValues, Shot.IcValues, Shot.Count);
    } catch (...) {
    }
    // ShotShown and the overflow arrows are updated even when the handover above threw.
    s.ShotShown = true;
    OverA->setVisible(Shot.OverflowA);
    OverV->setVisible(Shot.OverflowV);
    XYChart->Repaint();
}

void TXYChartView::ClearShot()
{
    SerieSchuss->Clear();
    SerieKennwerte->Clear();
    XYChart->Repaint();
    // With ShotShown false, xychartMouseMove stops updating the cursor read-outs.
    s.ShotShown = false;
}

void TXYChartView::SetUpCursorTools()
{
    // Without the check box, the state's stored setting decides.
    const bool on = c.usecursor ? c.usecursor->isChecked() : s.usecursor;
    xyCursor->SetActive(on);
    Nearestpoint->SetActive(on);
    const QColor color = VkQColor(s.FarbeCursor);
    // A pen width of 0 is Qt's cosmetic one-pixel line.
    xyCursor->SetPen(QPen(color, 0));
    Nearestpoint->SetPen(QPen(color, 0, Qt::DotLine));
    Nearestpoint->SetLinePen(QPen(color, 0, Qt::DotLine));
    Nearestpoint->SetDrawLine(true);
}

void TXYChartView::ApplyScales()
{
    // The track bars show the rows in force however the scaling ends; their
    // change events must not take this for the user's move.
    const auto trackers = qScopeGuard([this] {
        m_updatingTrackers = true;
        ITracker->setValue(s.ARow);
        UTracker->setValue(s.VRow);
        m_updatingTrackers = false;
    });

    SetUpCursorTools();
    ApplyColours();

    const TBetriebsart mode = m_mode();
    TAxisSpan voltageSpan;
    TAxisSpan currentSpan;
    if (s.UserScaling) {
        // The user's values are re-read from the settings on every scaling, so edits stored by the
        // axis dialog take effect here.
        ReadUserScaling();
        voltageSpan = UserAxisSpan(User_Umin, User_Umax, User_UTicks);
        currentSpan = UserAxisSpan(User_Imin, User_Imax, User_ITicks);
    } else {
        // Only row scaling takes the current row from the ADC table for the new range.
        if (s.CurrentRangeChanged)
            s.ARow = AdcRowA(s.CurrentRange).Scale;
        voltageSpan = RowAxisSpan(VoltageAxisRow(mode, s.VRow));
        currentSpan = RowAxisSpan(CurrentAxisRow(s.ARow));
    }
    // A range change met under the user's scaling is used up without moving ARow.
    s.CurrentRangeChanged = false;
    TChartAxis *bottom = XYChart->BottomAxis();
    TChartAxis *left = XYChart->LeftAxis();
    bottom->SetMinMax(voltageSpan.Minimum, voltageSpan.Maximum);
    bottom->SetIncrement(voltageSpan.Increment);
    left->SetMinMax(currentSpan.Minimum, currentSpan.Maximum);
    left->SetIncrement(currentSpan.Increment);
    ApplyRowTexts(mode);

    // The raw chart's left axis follows the voltage axis and its right axis follows the current
    // axis, copied after both spans are set. QPointer turns a deleted raw chart into null, which
    // skips the copy.
    if (m_rawChart) {
        CopyAxisScale(m_rawChart->LeftAxis(), bottom);
        CopyAxisScale(m_rawChart->RightAxis(), left);
    }
}

void TXYChartView::ApplyColours()
{
    XYChart->SetBackWallColor(VkQColor(s.Farbescope));
    XYChart->SetColor(VkQColor(s.FarbeWall));
    SetTrackBarBackground(UTracker, VkQColor(s.FarbeWall));
    SetTrackBarBackground(ITracker, VkQColor(s.FarbeWall));
    TChartAxis *bottom = XYChart->BottomAxis();
    TChartAxis *left = XYChart->LeftAxis();
    bottom->SetTitleColor(VkQColor(s.FarbeVSkala));
    bottom->SetLabelsColor(VkQColor(s.FarbeVSkala));
    left->SetTitleColor(VkQColor(s.FarbeASkala));
    left->SetLabelsColor(VkQColor(s.FarbeASkala));
}

void TXYChartView::ApplyRowTexts(TBetriebsart mode)
{
    const ScaleRow &voltageRow = VoltageAxisRow(mode, s.VRow);
    const ScaleRow &currentRow = CurrentAxisRow(s.ARow);
    XYChart->BottomAxis()->SetTitle(voltageRow.Einheit);
    XYChart->BottomAxis()->SetValueFormat(voltageRow.Format);
    XYChart->LeftAxis()->SetTitle(currentRow.Einheit);
    XYChart->LeftAxis()->SetValueFormat(currentRow.Format);
    SetReadout(c.Spannungcursor, voltageRow);
    // The operating-point voltage read-out always uses the collector-emitter row, and the
    // gate-voltage read-out always uses Scale_Vg, whatever the mode.
    SetReadout(c.SpannungKPunkt, VceRow(s.VRow));
    SetReadout(c.GatespannungKpunkt, Scale_Vg);
    SetReadout(c.Stromcursor, currentRow);
    SetReadout(c.StromKPunkt, currentRow);
}

void TXYChartView::SeedUserScaling()
{
    // Always the collector-emitter row, also where the bottom axis shows the gate voltage.
    const ScaleRow &voltage = VceRow(s.VRow);
    const ScaleRow &current = CurrentAxisRow(s.ARow);
    // The minimums start at 0 rather than at the row span's negative margin, and UserAxisSpan adds
    // its own margin.
    User_Umax = voltage.SkalaMax;
    User_UTicks = voltage.Ticks;
    User_Umin = 0;
    User_Imax = current.SkalaMax;
    User_ITicks = current.Ticks;
    User_Imin = 0;
}

void TXYChartView::ReadUserScaling()
{
    User_Imax = IniReadFloat(ChartSection, QStringLiteral("User_Imax"), User_Imax);
    User_Imin = IniReadFloat(ChartSection, QStringLiteral("User_Imin"), User_Imin);
    User_ITicks = IniReadFloat(ChartSection, QStringLiteral("User_ITicks"), User_ITicks);
    User_Umax = IniReadFloat(ChartSection, QStringLiteral("User_Umax"), User_Umax);
    User_Umin = IniReadFloat(ChartSection, QStringLiteral("User_Umin"), User_Umin);
    User_UTicks = IniReadFloat(ChartSection, QStringLiteral("User_UTicks"), User_UTicks);
}

void TXYChartView::WriteUserScaling()
{
    IniWriteFloat(ChartSection, QStringLiteral("User_Imax"), 1, User_Imax);
    IniWriteFloat(ChartSection, QStringLiteral("User_Imin"), 1, User_Imin);
    IniWriteFloat(ChartSection, QStringLiteral("User_ITicks"), 1, User_ITicks);
    IniWriteFloat(ChartSection, QStringLiteral("User_Umax"), 2, User_Umax);
    IniWriteFloat(ChartSection, QStringLiteral("User_Umin"), 2, User_Umin);
    IniWriteFloat(ChartSection, QStringLiteral("User_UTicks"), 2, User_UTicks);
}

void TXYChartView::SetUpTrackers()
{
    m_updatingTrackers = true;
    // The maxima are set while m_updatingTrackers is on, because setMaximum may clamp a slider's
    // value and emit a change.
    UTracker->setMaximum(4);
    SetTrackBarGutter(UTracker, VkQColor(s.FarbeVSkala));
    SetTrackBarBackground(UTracker, VkQColor(s.FarbeWall));
    ITracker->setMaximum(11);
    SetTrackBarGutter(ITracker, VkQColor(s.FarbeASkala));
    SetTrackBarBackground(ITracker, VkQColor(s.FarbeWall));
    m_updatingTrackers = false;
}

void TXYChartView::ApplySeriesLooks()
{
    // Bounded by both counts, so a chart with fewer series than ChartSeriesCount is not
    // over-indexed. Chart series i pairs with state entry i.
    for (int i = 0; i < ChartSeriesCount && i < XYChart->SeriesCount(); ++i) {
        TChartSeries *series = XYChart->Series(i);
        // Without stored names the titles stay the built-in ones, as the
        // language file has set them.
        if (s.Kennliniennamenspeichern)
            series->SetTitle(s.ChartSeries[i].Title);
        series->SetSeriesColor(VkQColor(s.ChartSeries[i].Color));
    }
}

void TXYChartView::StoreSeriesLooks()
{
    for (int i = 0; i < ChartSeriesCount && i < XYChart->SeriesCount(); ++i) {
        const TChartSeries *series = XYChart->Series(i);
        // Titles are stored whether or not Kennliniennamenspeichern is set; only ApplySeriesLooks
        // checks it.
        s.ChartSeries[i].Title = series->Title();
        s.ChartSeries[i].Color = VkColorValue(series->SeriesColor());
    }
}

void TXYChartView::UTrackerChange()
{
    TakeTrackerRow(UTracker, s.VRow);
}

void TXYChartView::ITrackerChange()
{
    TakeTrackerRow(ITracker, s.ARow);
}

void TXYChartView::TakeTrackerRow(const QSlider *tracker, int &row)
{
    // Moving a track bar is the way back from the user's scaling to the scale rows.
    if (m_updatingTrackers)
        return;
    // The user's scaling is switched off before the row is taken, so ApplyScales uses the rows.
    // Its guard then writes the rows back to both bars.
    s.UserScaling = false;
    row = tracker->value();
    ApplyScales();
}

void TXYChartView::usecursorChange()
{
    const bool on = c.usecursor->isChecked();
    xyCursor->SetActive(on);
    Nearestpoint->SetActive(on);
}

void TXYChartView::SchussbildChange()
{
    SerieSchuss->SetActive(c.Schussbild->isChecked());
}

void TXYChartView::xychartMouseMove(int X, int Y)
{
    // The read-out needs an existing, checked cursor box and a shot on the chart.
    if (!(c.usecursor && c.usecursor->isChecked()) || !s.ShotShown)
        return;
    // The chart has no 3D offsets to take off.
    if (!XYChart->PlotRect().contains(X, Y))
        return;
    // -1 stays when no point lies within 10000 pixels, and then the read-outs keep their last
    // values.
    int Index = -1;
    FindNearestPoint(SerieSchuss, X, Y, Index);
    if (Index < 0)
        return;
    // Y values are currents and X values are voltages.
    CursorCurrent = SerieSchuss->YValue(Index);
    CursorVoltage = SerieSchuss->XValue(Index);
    c.Stromcursor->SetValue(CursorCurrent);
    c.Spannungcursor->SetValue(CursorVoltage);
    SetFontColor(c.Stromcursor, Qt::red);
    SetFontColor(c.Spannungcursor, Qt::blue);
}

void TXYChartView::FindNearestPoint(const TChartSeries *Serie, int X, int Y, int &Index) const
{
    ::FindNearestPoint(Serie, X, Y, Index);
}

void TXYChartView::ToggleDebugMemo()
{
    // Read before toggling, so show is true when the memo was hidden.
    const bool show = Debugmemo->isHidden();
    Debugmemo->setVisible(show);
    if (!show)
        return;
    Debugmemo->raise();
    if (!DebugModus)
        AppendDebugLine(Debugmemo, QStringLiteral("Debugmode is off"));
}

void TXYChartView::ShowChartEditor()
{
    TChartEditor editor(XYChart, XYChart->window());
    editor.setObjectName(QStringLiteral("ChartEditor"));
    // The editor is modal. Once it closes, any titles or colours the user changed are copied into
    // the state.
    editor.exec();
    StoreSeriesLooks();
}

void TXYChartView::Legende1Click()
{
    XYChart->SetLegendVisible(!XYChart->LegendVisible());
}
