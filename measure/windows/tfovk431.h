#pragma once
// The main window of the measuring program: every control of the window, the
// shared measurement state, the timers and the serial link. The methods are
// spread over several files:
//   tfovk431.cpp            creation, start-up, the way out, small handlers
//   tfovk431_ui.cpp         building the controls and the layout
//   tfovk431_chart.cpp      the XY chart display (block "chart display")
//   tfovk431_sequencer.cpp  the measurement sequence (block "sequencer")
// Widgets are bound to the values in State; the measurement units work on
// State only.

#include "pausenpanel.h"
#include "resultfiles.h"
#include "sequencer.h"
#include "uhs4dll.h"
#include "vk431state.h"
#include "vkport.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QSlider;
class QSpinBox;
class QToolButton;
class TChart;
class TChartSeries;
class TChartAxis;
class TChartCursorTool;
class TChartNearestTool;
class TCurrencyEdit;
class TOverflowArrow;
class TSpinEdit;
class TStatusLed;
class TqvPolyglotTranslator;

class TFoVK431 : public QWidget {
    Q_OBJECT
public:
    explicit TFoVK431(QWidget *parent = nullptr);
    ~TFoVK431() override;

    // --- state, link and timers --------------------------------------------
    TVK431State State;          // guards, ranges, CurrentShot, control values
    TVkPort Port;               // owns the serial port `vkport` (Port.vkport)
    TThreadedTimer ADCTimer;    // 55 ms acquisition poll, off until start-up
    TThreadedTimer Startuptimer; // 1000 ms, runs once
    TThreadedTimer &Progtimer;  // = State.Progtimer (series step timer)
    TThreadedTimer &ParamTimer; // = State.ParamTimer (parameter debounce)
    std::unique_ptr<QImage> ShotImage; // the picture written for a result file

    // --- controls (objectName = the member's name) ---------------------------
    // Side panel: operating mode and pulse parameters.
    QComboBox *EditBetriebsart = nullptr;  // "manueller Betrieb", "output characteristics", "transfer characteristics"
    QComboBox *MessbereichV = nullptr;     // voltage range picker, items MessbereichVItems
    TSpinEdit *editlaststrom = nullptr;    // bound to State.editlaststrom, and so on
    TSpinEdit *editLastdauer = nullptr;
    TSpinEdit *EditGateStrom = nullptr;
    TSpinEdit *EditGateSpannung = nullptr;
    QCheckBox *loeschenbeimstart = nullptr; // "Löschen beim Start"
    QGroupBox *outputbox = nullptr;         // output characteristic series
    TSpinEdit *EditStartwert_A = nullptr;
    TSpinEdit *EditIncwert_A = nullptr;
    QCheckBox *Autoinc_A = nullptr;         // "&Incremet"
    TSpinEdit *EditMaxStrom_A = nullptr;
    QGroupBox *transferbox = nullptr;       // transfer characteristic series
    TSpinEdit *EditStartwert_T = nullptr;
    TSpinEdit *EditIncwert_T = nullptr;
    TSpinEdit *EditMaxStrom_T = nullptr;
    TSpinEdit *EditSpannung_T = nullptr;
    TStatusLed *StatusLed = nullptr;        // click: StatusLedClick

    // Side panel: the measurement series and its curves ("Messreihe").
    QGroupBox *Tracebox = nullptr;
    QLineEdit *testpfad = nullptr;          // button edit: its button is testpfadButton
    QAction *testpfadButton = nullptr;
    QLineEdit *editTestname = nullptr;
    QCheckBox *KLSchar = nullptr;           // "Kennlinienschar"
    QSpinBox *EditKennlinienNr = nullptr;   // 0..16
    QLineEdit *EditKennlinientitle = nullptr;
    QCheckBox *Schussbild = nullptr;        // shows SerieSchuss, checked
    QListWidget *ChartListBox1 = nullptr;   // entry i = chart series i+1, checkable
    QToolButton *Datenloeschen = nullptr;   // "Daten"
    QToolButton *NeueMessreihe = nullptr;   // "neu"

    // Right button bar.
    QToolButton *ExitBtn = nullptr;         // "(End) Programm beenden"
    QToolButton *SetupBtn = nullptr;        // "(F5) Setup"
    QToolButton *OriginalBtn = nullptr;     // "(F2) x-t-Darstellung"
    QToolButton *SaveallBtn = nullptr;      // "(F3) Messreihe speichern"
    QToolButton *printallBtn = nullptr;     // "(F4) Kennlinien drucken"

    // Strip above the chart: path display, cursor and read-outs.
    QLabel *Pfadanzeige = nullptr;
    QCheckBox *usecursor = nullptr;         // "&Cursor", checked
    TCurrencyEdit *Stromcursor = nullptr;
    TCurrencyEdit *Spannungcursor = nullptr;
    TCurrencyEdit *StromKPunkt = nullptr;
    TCurrencyEdit *SpannungKPunkt = nullptr;
    TCurrencyEdit *GatespannungKpunkt = nullptr;

    // The chart area: an empty widget with a QVBoxLayout (no margins) in the
    // middle of the window; BuildChartArea puts the chart panel into it.
    QWidget *ChartArea = nullptr;
    // Pause notice, a child of ChartArea kept centred over it, hidden at start.
    TPausenpanel *Pausenpanel = nullptr;

    // Popup menu of the window and the chart.
    QMenu *Chartpopup = nullptr;
    QAction *Speichern1 = nullptr;          // "Kennlinie speichern"
    QAction *N1 = nullptr;
    QAction *Kennlinie1 = nullptr;          // "Kennlinie löschen": ClearShot
    QAction *N2 = nullptr;
    QAction *Grafiksetup1 = nullptr;        // "Grafik Setup": ShowChartEditor
    QAction *Legende1 = nullptr;            // "Legende ein/aus": Legende1Click
    QAction *N3 = nullptr;
    QAction *IniDatei1 = nullptr;           // "Ini-Datei": IniDatei1Click

    TqvPolyglotTranslator *qvPolyglotTranslator = nullptr;

    // --- lifecycle and small handlers (MAIN) ---------------------------------
    void FormCreate();
    void StartuptimerTimer();
    // The only way out: the question, then ShutDownOrderly.
    void ExitProgram();
    // The way out after the question; also taken on SIGTERM and at the end
    // of the desktop session, so that the settings are written.
    void ShutDownOrderly();
    // Writes the settings and the window's bounds as the way out would, and
    // goes on running (the desktop session asks before it ends).
    void SaveSettingsNow();
    void FormCloseQuery(bool &CanClose);
    void FormClose();
    void ExitBtnClick();
    void SetupBtnClick();
    void RunScopeSetup();
    void EditBetriebsartChange();
    void loeschenbeimstartChange();
    void IniDatei1Click();
    void UpdateModeControls();
    int GetBetriebsart() const;
    // Shows the state's LED look on StatusLed.
    void StatusLedChanged();

signals:
    // The window has closed through the way out; the program block ends the run.
    void Closed();

public:

    // --- chart display (CHART) ---
    // Declared by MAIN, created and implemented in tfovk431_chart.cpp. MAIN
    // calls: BuildChartArea (once, from the constructor, before FormCreate;
    // it fills ChartArea and connects State's applyScales, setUpTrackers
    // and debugLine), ClearShot, ApplyScales, SetUpCursorTools (step 16 of
    // the creation), ShowChartEditor, Legende1Click; keep these names.
    void BuildChartArea();
    void ShowShot(const TSchuss &Shot);
    void ClearShot();
    void ApplyScales();
    void SetUpCursorTools();
    void DebugLog(const QString &text);
    void ShowChartEditor();
    void Legende1Click();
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
    // Handlers of the chart, the track bars and the two check boxes, all
    // connected by BuildChartArea.
    void xychartMouseMove(int X, int Y);
    void UTrackerChange();
    void ITrackerChange();
    void usecursorChange();
    void SchussbildChange();
    void FindNearestPoint(const TChartSeries *Serie, int X, int Y, int &Index) const;
    // Limits and colours of the track bars (State.setUpTrackers, during the creation).
    void SetUpTrackers();
    // Titles and colours of the chart series from State.ChartSeries, and back.
    void ApplySeriesLooks();
    void StoreSeriesLooks();
    bool UpdatingTrackers = false; // ApplyScales is moving the track bars
    double CursorVoltage = 0;      // the shot point nearest to the mouse
    double CursorCurrent = 0;
    // The user's scaling (section "Charteinstellungen"); the axis dialog sets
    // it, ApplyScales re-reads it while State.UserScaling is on.
    double User_Imax = 0;
    double User_Imin = 0;
    double User_ITicks = 0;
    double User_Umax = 0;
    double User_Umin = 0;
    double User_UTicks = 0;
    // The user's scaling from the settings; a missing key takes the member's
    // value and is written.
    void ReadUserScaling();
    // --- end chart display (CHART) ---

    // --- sequencer (SEQ) ---
    // Implemented in tfovk431_sequencer.cpp. MAIN wires these handlers in the
    // constructor: ADCTimer -> ADCTimerTimer, Progtimer -> ProgtimerTimer,
    // StatusLed click -> StatusLedClick, EditStartwert_A/_T changes ->
    // EditStartwertChange, EditSpannung_T change -> EditSpannung_TChange;
    // keep these names.
    void StartStop();
    void StatusLedClick();
    void ProgtimerTimer();
    void ADCTimerTimer();
    void EditStartwertChange();
    void EditSpannung_TChange();
    // The step after an evaluated shot: the next setpoint, or re-arming
    // after a manual shot.
    void NextStep();
    // Ends the series with a notice; the caller's handler goes on.
    void StopSeries(const QString &Text);
    // A shot whose record could not be read: the acquisition ends, the
    // message says why and a series stops; nothing is evaluated.
    void ShotNotRead(const TScopeResult &read);
    // Refreshes the raw-value window with the shot while it is shown.
    void UpdateRawWindow(const TSchuss &Shot);
    // The pause key: toggles the pause in the series modes and shows the
    // pause notice exactly while paused.
    void TogglePause();
    TSeriesState Sequence; // StepBlocked, MaxCurrent10, TargetVce, the recorded point
    // --- end sequencer (SEQ) ---


    // --- raw-value window (RAW) ---
    // Implemented in tfovk431_raw.cpp. WireRawWindow is called once from
    // WireEvents. OriginalBtnClick shows or hides the raw-value window (the
    // button and F2).
    void WireRawWindow();
    void OriginalBtnClick();
    // --- end raw-value window (RAW) ---

    // --- curve family and result files (FAMILY) ---
    // Implemented in tfovk431_family.cpp and tfovk431_results.cpp.
    // WireFamily is called once from WireEvents. StoreCurve: Insert key and
    // "Kennlinie speichern"; SaveAllCurvesCsv/SaveAllCurveImages: F3 (they
    // return false when a file error ended the operation; the error is shown).
    void WireFamily();
    void StoreCurve();
    bool SaveAllCurvesCsv();
    bool SaveAllCurveImages();
    void SaveallBtnClick();
    void testpfadButtonClick();
    // The single-curve writers of an immediate save: curve n in family mode,
    // else the characteristic values; false after a file error (shown).
    bool SaveCurveCsv(int n);
    bool SaveCurveImage(int n);
    // An empty test name becomes today's date (YYYYMMDD).
    void SetDefaultTestName();
    // The folder of the result files: the data folder and the test name.
    QString CurrentResultFolder() const;
    void Speichern1Click();
    void KLScharChange();
    void EditKennlinienNrChange();
    void EditKennlinientitleChange();
    void ChartListBox1Click();
    void ChartListBox1OtherItemsChange();
    // A double click on an entry's colour box: the colour picker.
    void ChartListBox1ColorBoxDoubleClick(int entry);
    void DatenloeschenClick();
    void NeueMessreiheClick();
    void testpfadChange();
    // Fills the list with the series from SerieKennwerte on (creation).
    void FillChartList();
    // Redraws the list, which shows the series' visibility and colours.
    void RepaintChartList();
    // The selected entry of the list, -1 while none is.
    int SelectedChartEntry() const;
    // The curves a writer takes: all that hold data or curve n in family
    // mode, else 0, the characteristic values.
    QList<int> CurvesToWrite(bool all, int n) const;
    // The base name of curve n's files (0: the characteristic values).
    QString ResultBaseName(int n) const;
    // The writers of the curves' CSV files and of their pictures, each with
    // only its curve shown (the visibility is restored afterwards).
    bool SaveCsvFiles(const QList<int> &curves);
    bool SaveImages(const QList<int> &curves);
    // Curves shown exactly when they hold data, the characteristic values
    // shown, the shot as its check box says.
    void RestoreSeriesVisibility();
    // The axes curve n's picture is drawn on: those the screen showed when
    // the curve was stored; the screen's present ones for 0, the
    // characteristic values.
    TPictureAxes CurvePictureAxes(int n) const;
    // The screen's axes when each curve was stored.
    std::array<TPictureAxes, 16> CurveAxes;
    // --- end curve family and result files (FAMILY) ---

    // --- printing (PRINT) ---
    // Implemented in tfovk431_print.cpp; WirePrinting is called from WireEvents.
    void WirePrinting();
    void PrintCurves();
    void printallBtnClick();
    // --- end printing (PRINT) ---

    // --- keyboard commands and axis dialog (KEYS) ---
    // Implemented in tfovk431_keys.cpp; WireKeys is called from WireEvents.
    // It makes the window preview every key pressed in any of its controls:
    // FormKeyDown sees the key first and sets Key to 0 for a key that it
    // swallows; any other key goes on to the focused control.
    void WireKeys();
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    // The voltage range picker drops a blank, on key down and on key press.
    void MessbereichVKeyDown(int &Key);
    void MessbereichVKeyPress(QChar &Key);
    // A click on the left axis scales by hand from the current axis, one on
    // the bottom axis from the voltage axis; pos is in chart coordinates.
    void xychartClickAxis(TChartAxis *Axis, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &pos);
    // The axis dialog for the axis 'I' or 'U', placed by the mouse position
    // on the screen.
    void AxisSetupDialog(QChar Axis, const QPoint &MouseScreenPos);
    void Kennlinie1Click();
    // --- end keyboard commands and axis dialog (KEYS) ---

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildForm();           // tfovk431_ui.cpp
    void BindControls();        // tfovk431_ui.cpp: widgets <-> State
    void ShowStateInControls(); // tfovk431_ui.cpp: the loaded values into the controls
    void WireEvents();
    QRect CurrentBounds() const;
    void ApplyBounds(const QRect &bounds);

    bool m_ending = false; // the way out has begun
};

// The six windows of the program, created by the program block.
extern QPointer<TFoVK431> FoVk431;
