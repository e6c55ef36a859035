#pragma once
// The XY chart display of the main window: the chart with the shot curve,
// the characteristic values and the sixteen stored curves, the cursor tools,
// the overflow arrows, the debug memo and the scale track bars on it;
// drawing and clearing a shot, the axis scaling from the scale rows or from
// the user's values, the read-outs above the chart, the legend and the chart
// editor. Built in xychartview_build.cpp, at work in xychartview.cpp.

#include "betriebsart.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QSlider;
class QWidget;
class TChart;
class TChartCursorTool;
class TChartNearestTool;
class TChartSeries;
class TCurrencyEdit;
class TOverflowArrow;
class TSchuss;
class TVK431State;

// The controls of the main window that belong to the chart display: the
// cursor check box and the read-outs above the chart, the shot check box of
// the series group (objectName = the member's name).
struct TChartControls {
    QCheckBox *usecursor = nullptr; // "&Cursor", checked
    TCurrencyEdit *Stromcursor = nullptr;
    TCurrencyEdit *Spannungcursor = nullptr;
    TCurrencyEdit *StromKPunkt = nullptr;
    TCurrencyEdit *SpannungKPunkt = nullptr;
    TCurrencyEdit *GatespannungKpunkt = nullptr;
    QCheckBox *Schussbild = nullptr; // shows SerieSchuss, checked
};

class TXYChartView : public QObject {
public:
    // mode gives the operating mode that the axes and the shot curve follow.
    TXYChartView(TVK431State &state, const TChartControls &controls, std::function<TBetriebsart()> mode);

    // Builds the chart and what sits on it into the area's layout and
    // connects them, the controls and the state's requests.
    void Build(QWidget *area);
    // The raw-value window's chart: its voltage and current axes follow the
    // XY chart's bottom and left axes whenever the axes are scaled.
    void SetRawChart(TChart *urwertChart);

    TChart *XYChart = nullptr;
    TChartSeries *SerieSchuss = nullptr;
    TChartSeries *SerieKennwerte = nullptr;
    std::array<TChartSeries *, 16> Series{}; // Series1..Series16, chart series 2..17
    TChartCursorTool *xyCursor = nullptr;
    TChartNearestTool *Nearestpoint = nullptr;
    TOverflowArrow *OverA = nullptr;
    TOverflowArrow *OverV = nullptr;
    QPlainTextEdit *Debugmemo = nullptr;
    QSlider *UTracker = nullptr;
    QSlider *ITracker = nullptr;

    double CursorVoltage = 0; // the shot point nearest to the mouse
    double CursorCurrent = 0;
    // The user's scaling (section "Charteinstellungen"); the axis dialog sets
    // it, ApplyScales re-reads it while the state's UserScaling is on.
    double User_Imax = 0;
    double User_Imin = 0;
    double User_ITicks = 0;
    double User_Umax = 0;
    double User_Umin = 0;
    double User_UTicks = 0;

    void ShowShot(const TSchuss &Shot);
    void ClearShot();
    void ApplyScales();
    void SetUpCursorTools();
    // The user's scaling from the scale rows in force: the axis dialog's
    // start when the user has not scaled yet.
    void SeedUserScaling();
    // The user's scaling from the settings; a missing key takes the member's
    // value and is written. WriteUserScaling stores all six.
    void ReadUserScaling();
    void WriteUserScaling();
    // Titles and colours of the chart series from the state, and back.
    void ApplySeriesLooks();
    void StoreSeriesLooks();
    void ShowChartEditor();
    void Legende1Click();
    // Shows or hides the debug memo; shown without DebugModus, it says so.
    void ToggleDebugMemo();
    void xychartMouseMove(int X, int Y);
    void FindNearestPoint(const TChartSeries *Serie, int X, int Y, int &Index) const;
    // The shot curve shown exactly while its check box is checked.
    void SchussbildChange();

private:
    // Limits and colours of the track bars.
    void SetUpTrackers();
    void UTrackerChange();
    void ITrackerChange();
    // A track bar moved by the user: the row it shows, without the user's scaling.
    void TakeTrackerRow(const QSlider *tracker, int &row);
    void usecursorChange();
    void BuildSeries();
    void BuildControlsOnChart();
    void Connect();
    // Colours of the walls, the axes and the track bars.
    void ApplyColours();
    // Titles and formats of the axes and the read-outs from the rows in force.
    void ApplyRowTexts(TBetriebsart mode);

    TVK431State &s;
    const TChartControls &c;
    std::function<TBetriebsart()> m_mode;
    QPointer<TChart> m_rawChart;
    bool m_updatingTrackers = false; // ApplyScales is moving the track bars
};
