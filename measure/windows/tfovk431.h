#pragma once
// The main window "XY- Datenvisualisierung". It holds its controls and the
// shared measurement state, and hands each job to a class of its own, which
// a test can build without the window:
//   TSequencer    tsequencer.h   the series: start and stop, step timer, acquisition poll, pause
//   TXYChartView  xychartview.h  the XY chart with its series, tools, read-outs and the user's scaling
//   TCurveFamily  curvefamily.h  the stored curves, their list, the axes each was stored under
//   TCurveFiles   curvefiles.h   which curves a save takes, their names, the CSV and picture writers
//   TKeyPreview   keypreview.h   the application filter that offers every key to FormKeyDown
// The controls of the chart display and of the measurement series are
// declared with their jobs (TChartControls, TFamilyControls) and become the
// window's members by inheritance, as Qt's forms do with their Ui classes;
// the jobs get them by reference. The window is the view through which the
// series shows its shots (TSequencerView). The window's own methods:
//   tfovk431.cpp            creation, start-up, the way out, the mode controls
//   tfovk431_ui.cpp         building the controls and binding them to State
//   tfovk431_sequencer.cpp  the series' entry points and the view it shows its shots through
//   tfovk431_chart.cpp      the chart display's entry points
//   tfovk431_family.cpp     storing a curve and the curve writers' entry points
//   tfovk431_keys.cpp       the key commands, the axis clicks and the axis dialog
//   tfovk431_print.cpp      printing (no state of its own: it works the chart view's chart)
//   tfovk431_raw.cpp        the raw-value window: handed in, shown, hidden, filled
//   tfovk431_setup.cpp      the scope set-up

#include "curvefamily.h"
#include "curvefiles.h"
#include "pausenpanel.h"
#include "tsequencer.h"
#include "vk431state.h"
#include "vkport.h"
#include "xychartview.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QComboBox;
class QMenu;
class TChartAxis;
class TFoOriginal;
class TSpinEdit;
class TStatusLed;
class TqvPolyglotTranslator;

class TFoVK431 : public QWidget, public TChartControls, public TFamilyControls, private TSequencerView {
    Q_OBJECT
public:
    explicit TFoVK431(QWidget *parent = nullptr);
    ~TFoVK431() override;

    TVK431State State;           // guards, ranges, CurrentShot, control values
    TVkPort Port;                // owns the serial port `vkport` (Port.vkport)
    TThreadedTimer Startuptimer; // 1000 ms, runs once
    TXYChartView ChartView;
    TSequencer Sequencer;
    TCurveFamily Family;
    TCurveFiles CurveFiles;

    // --- controls (objectName = the member's name) ---------------------------
    // Side panel: operating mode and pulse parameters; the edits are bound to State's values.
    QComboBox *EditBetriebsart = nullptr; // "manueller Betrieb", "output characteristics", "transfer characteristics"
    QComboBox *MessbereichV = nullptr;    // voltage range picker, items MessbereichVItems
    TSpinEdit *editlaststrom = nullptr;
    TSpinEdit *editLastdauer = nullptr;
    TSpinEdit *EditGateStrom = nullptr;
    TSpinEdit *EditGateSpannung = nullptr;
    QCheckBox *loeschenbeimstart = nullptr; // "Löschen beim Start"
    QGroupBox *outputbox = nullptr;         // output characteristic series
    TSpinEdit *EditStartwert_A = nullptr;
    TSpinEdit *EditIncwert_A = nullptr;
    QCheckBox *Autoinc_A = nullptr; // "&Incremet"
    TSpinEdit *EditMaxStrom_A = nullptr;
    QGroupBox *transferbox = nullptr; // transfer characteristic series
    TSpinEdit *EditStartwert_T = nullptr;
    TSpinEdit *EditIncwert_T = nullptr;
    TSpinEdit *EditMaxStrom_T = nullptr;
    TSpinEdit *EditSpannung_T = nullptr;
    TStatusLed *StatusLed = nullptr; // click: StatusLedClick
    // Right button bar.
    QToolButton *ExitBtn = nullptr;     // "(End) Programm beenden"
    QToolButton *SetupBtn = nullptr;    // "(F5) Setup"
    QToolButton *OriginalBtn = nullptr; // "(F2) x-t-Darstellung"
    QToolButton *SaveallBtn = nullptr;  // "(F3) Messreihe speichern"
    QToolButton *printallBtn = nullptr; // "(F4) Kennlinien drucken"
    // The chart area in the middle (the chart view builds into its layout)
    // and the pause notice centred over it, hidden at start.
    QWidget *ChartArea = nullptr;
    TPausenpanel *Pausenpanel = nullptr;
    // Popup menu of the window and the chart; its first item, Speichern1, is the family's.
    QMenu *Chartpopup = nullptr;
    QAction *N1 = nullptr;
    QAction *Kennlinie1 = nullptr; // "Kennlinie löschen"
    QAction *N2 = nullptr;
    QAction *Grafiksetup1 = nullptr; // "Grafik Setup"
    QAction *Legende1 = nullptr;     // "Legende ein/aus"
    QAction *N3 = nullptr;
    QAction *IniDatei1 = nullptr; // "Ini-Datei"
    TqvPolyglotTranslator *qvPolyglotTranslator = nullptr;

    // --- the window's life ---------------------------------------------------
    void StartuptimerTimer();
    // The only way out: the question, then ShutDownOrderly.
    void ExitProgram();
    // The way out after the question; also taken on SIGTERM and at the end
    // of the desktop session, so that the settings are written.
    void ShutDownOrderly();
    // Writes the settings and the window's bounds as the way out would, and
    // goes on running (the desktop session asks before it ends).
    void SaveSettingsNow();
    // The raw-value window that F2 and OriginalBtn show and every shot fills.
    void SetRawWindow(TFoOriginal *raw);
    void OriginalBtnClick();
    TBetriebsart GetBetriebsart() const override;
    void RunScopeSetup();
    void IniDatei1Click();

    // --- entry points of the jobs --------------------------------------------
    void StartStop();
    void StatusLedClick();
    void ProgtimerTimer();
    void ADCTimerTimer();
    void NextStep();
    void TogglePause();
    void UpdateRawWindow(const TSchuss &Shot) override;
    void ShowShot(const TSchuss &Shot) override;
    void ClearShot() override;
    void ApplyScales();
    void DebugLog(const QString &text);
    void ShowChartEditor();
    // Insert and "Kennlinie speichern": the curve stored, its files written at once when set so.
    void StoreCurve();
    // F3: false when a file error ended the operation (the error is shown).
    bool SaveAllCurvesCsv();
    bool SaveAllCurveImages();
    bool SaveCurveImage(int n);
    void PrintCurves();
    // The key preview's handler: sees every key of the window first and sets
    // Key to 0 for a key that it swallows.
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    // The voltage range picker drops a blank, on key down and on key press.
    void MessbereichVKeyDown(int &Key);
    void MessbereichVKeyPress(QChar &Key);
    // A click on the left axis scales by hand from the current axis, one on
    // the bottom axis from the voltage axis; pos is in chart coordinates.
    void xychartClickAxis(TChartAxis *Axis, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &pos);
    // The axis dialog for the axis 'I' or 'U', placed by the mouse position on the screen.
    void AxisSetupDialog(QChar Axis, const QPoint &MouseScreenPos);

signals:
    // The window has closed through the way out; the program block ends the run.
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildForm(); // tfovk431_ui.cpp: the steps below, in the order of the focus chain
    QWidget *BuildSidePanel();
    QWidget *BuildMiddle();
    QWidget *BuildButtonBar();
    void BuildSeriesGroup(QWidget *side);
    void BuildPopupMenu();
    void BindControls();        // widgets <-> State
    void ShowStateInControls(); // the loaded values into the controls
    void WireEvents();
    void WireKeys();
    void FormCreate();
    void UpdateModeControls();
    void FormCloseQuery(bool &CanClose);
    void FormClose();
    void EditBetriebsartChange();
    void loeschenbeimstartChange();
    void StatusLedChanged();
    // The title the trace dialog proposes for a new curve.
    QString ProposedCurveTitle() const;
    bool SaveCurveCsv(int n);
    // The series' view.
    void AddCharacteristicPoint(double x, double y) override;
    void ShowShotValues(double ic, double vce, double vg) override;
    QString MaxCurrentText(TBetriebsart mode) const override;
    void ShowPause(bool paused) override;
    QRect CurrentBounds() const;
    void ApplyBounds(const QRect &bounds);

    bool m_ending = false; // the way out has begun
    QPointer<TFoOriginal> m_rawWindow;
};

// The main window, created by the program block.
extern QPointer<TFoVK431> FoVk431;
