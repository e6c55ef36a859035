#pragma once
// The raw-value window "XY-Zeit": the last shot's three channels over time,
// each with its measuring point. Created once by the program block, hidden
// until the user asks for it; it takes its colours, formats and the current
// and voltage axes from the main window's state and XY chart, which it is handed.
//   tfooriginal.cpp       creation, the handlers, keys, closing, stay-on-top
//   tfooriginal_form.cpp  building the chart, its series, check boxes and menu
//   tfooriginal_fill.cpp  filling the window from a shot

#include <QPointer>
#include <QWidget>

class QAction;
class QCheckBox;
class QMenu;
class TChart;
class TChartAxis;
class TChartSeries;
class TSchuss;
class TVK431State;
class TqvPolyglotTranslator;

// Section and keys of the chart's margins and the gate axis' position.
inline constexpr char UrwertchartSection[] = "Urwertchart";

// One axis takes the range, increment, title and value format of another.
void CopyAxisScale(TChartAxis *to, const TChartAxis *from);

class TFoOriginal : public QWidget {
    Q_OBJECT
public:
    explicit TFoOriginal(QWidget *parent = nullptr);

    // --- controls (objectName = the member's name) ---------------------------
    TChart *UrwertChart = nullptr;
    TChartAxis *GateAxis = nullptr; // the chart's custom axis 0, gate voltage
    TChartSeries *ChannelV = nullptr;  // "ChannelV", left axis
    TChartSeries *ChannelA = nullptr;  // "ChannelA", right axis
    TChartSeries *ChannelVg = nullptr; // "ChannelGate", gate axis
    TChartSeries *MPA = nullptr;       // "MP A", right axis
    TChartSeries *MPV = nullptr;       // "MP V", left axis
    TChartSeries *MPVg = nullptr;      // "MP Gate", gate axis
    // On the chart's bottom edge, left to right.
    QCheckBox *Invert_Vg = nullptr; // "Inv"
    QCheckBox *Marks_Vg = nullptr;  // "Mark"
    QCheckBox *Invert_V = nullptr;  // "Inv."
    QCheckBox *Marks_V = nullptr;   // "Mark"
    QCheckBox *marks_A = nullptr;   // "Mark", bottom right
    QCheckBox *Invert_A = nullptr;  // "Inv.", bottom right
    // Popup menu of the window and the chart.
    QMenu *Chartpopup = nullptr;
    QAction *Grafiksetup1 = nullptr; // "Grafik setup"
    QAction *N1 = nullptr;
    QAction *N1001 = nullptr;        // "100 %"
    QAction *N2 = nullptr;
    QAction *ZeigStrom = nullptr;    // "Strom", checked
    QAction *ZeigSpannung = nullptr; // "Spannung", checked
    TqvPolyglotTranslator *qvPolyglotTranslator = nullptr;

    // Binds the series by their titles, reads the margins and the gate axis'
    // position, empties the chart.
    void FormCreate();
    // The main window's state and XY chart: every fill takes their colours,
    // formats and the chart's voltage and current axes.
    void FollowMainWindow(const TVK431State *state, const TChart *xyChart);
    // Fills the window from the shot while it is shown.
    void UpdateFromShot(const TSchuss &Shot);
    // The stay-on-top style goes; the next fill puts it back.
    void FormClose();
    // Every key pressed in the window is swallowed.
    void FormKeyDown(QKeyEvent *event);
    bool StaysOnTop() const;
    // Keeps the window's frame on the screen, and clear of keepFree (screen
    // coordinates) where the screen leaves room beside it.
    void PlaceClearOf(const QRect &keepFree);

    // Handlers. The check boxes' state decides (they call these after each
    // change); Qt turns a menu item's check mark over before its handler runs.
    void Invert_VChange();
    void Invert_AChange();
    void Invert_VgChange();
    void ZeigStromClick();
    void ZeigSpannungClick();
    void N1001Click();
    void Grafiksetup1Click();
    void UrwertChartDblClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildForm(); // tfooriginal_form.cpp: the steps below
    void BuildWindow();
    void BuildChart();
    void BuildSeries();
    void BuildCheckBoxes();
    void BuildPopupMenu();
    void PlaceCheckBoxes(); // tfooriginal_form.cpp
    void WireEvents();
    void RunChartEditor();
    void SetStayOnTop(bool on);
    void TakeMainWindowLooks(); // tfooriginal_fill.cpp

    QPointer<const TVK431State> m_mainState;
    QPointer<const TChart> m_mainChart;
};

extern QPointer<TFoOriginal> FoOriginal;
