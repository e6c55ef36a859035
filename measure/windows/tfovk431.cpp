// The main window's life: what its creation sets up, the start-up sequence a
// second later, the one way out with its question, and the small handlers
// that belong to no display or sequence.

#include "tfovk431.h"

#include "chartlayer.h"
#include "chartseries.h"
#include "pausenpanel.h"
#include "spinedit.h"
#include "statusled.h"
#include "uhs4dll.h"
#include "vk431ranges.h"
#include "vk431scope.h"
#include "vk431settings.h"

#include "qvpolyglotmanager.h"
#include "windowplacement.h"
#include "znlib_eingabe.h"
#include "znlib_msg.h"
#include "znlib_param.h"
#include "znlib_program.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_translator.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>

QPointer<TFoVK431> FoVk431;

namespace {

// Colours are kept as integers with red in the low byte.
QColor ToQColor(int color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The spin step of a current edit follows its value.
double CurrentStep(double value)
{
    if (value >= 800)
        return 10;
    if (value >= 200)
        return 1;
    return 0.1;
}

} // namespace

TFoVK431::TFoVK431(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , Port(State)
    , ChartView(State, *this, [this] { return GetBetriebsart(); })
    , Sequencer(State, Port, *this)
    , Family(State, *this, ChartView, [this] { return ProposedCurveTitle(); })
    , CurveFiles(State, *this, ChartView, Family, this)
{
    setObjectName(QStringLiteral("FoVk431"));
    setWindowTitle(QStringLiteral("XY- Datenvisualisierung"));
    Startuptimer.SetInterval(1000);

    BuildForm();
    ChartView.Build(ChartArea);
    Pausenpanel->raise();
    BindControls();
    WireEvents();
    // The translator goes over the built window before the creation code
    // runs, so that the texts set in code (the caption) stand.
    if (ZnTranslator)
        qvPolyglotTranslator->SetManager(ZnTranslator->LangManager);
    qvPolyglotTranslator->Loaded();
    FormCreate();
}

TFoVK431::~TFoVK431()
{
    // The handlers reach into the window; the timers may outlive it by a tick.
    Startuptimer.SetEnabled(false);
    State.ParamTimer.SetEnabled(false);
}

void TFoVK431::WireEvents()
{
    Startuptimer.SetOnTimer([this] { StartuptimerTimer(); });
    connect(StatusLed, &TStatusLed::clicked, this, &TFoVK431::StatusLedClick);
    connect(&State, &TVK431State::statusLedChanged, this, &TFoVK431::StatusLedChanged);
    connect(&State, &TVK431State::focusStatusLed, this, [this] { StatusLed->setFocus(); });
    connect(ExitBtn, &QToolButton::clicked, this, &TFoVK431::ExitProgram);
    connect(SetupBtn, &QToolButton::clicked, this, &TFoVK431::RunScopeSetup);
    connect(Kennlinie1, &QAction::triggered, this, &TFoVK431::ClearShot);
    connect(Grafiksetup1, &QAction::triggered, this, &TFoVK431::ShowChartEditor);
    connect(Legende1, &QAction::triggered, &ChartView, &TXYChartView::Legende1Click);
    connect(IniDatei1, &QAction::triggered, this, &TFoVK431::IniDatei1Click);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { Chartpopup->popup(mapToGlobal(pos)); });
    connect(OriginalBtn, &QToolButton::clicked, this, &TFoVK431::OriginalBtnClick);
    Family.Wire();
    connect(testpfadButton, &QAction::triggered, this, [this] { CurveFiles.testpfadButtonClick(); });
    connect(SaveallBtn, &QToolButton::clicked, this, [this] { CurveFiles.SaveallBtnClick(); });
    connect(Speichern1, &QAction::triggered, this, &TFoVK431::StoreCurve);
    // The chart fills the page inside 5 % margins, not kept in proportion.
    ChartView.XYChart->SetPrintMargin(5);
    connect(printallBtn, &QToolButton::clicked, this, &TFoVK431::PrintCurves);
    WireKeys();
}

void TFoVK431::FormCreate()
{
    TVK431State &s = State;
    s.AcquisitionBusy = false;
    s.Paused = false;
    s.UpdatingControls = true;
    s.DataSaved = true;
    s.ShotInProgress = false;
    s.ReceiveBuffer.clear();
    s.DeviceAnswered = false;

    // A window of 640 by 480, its frame included, centred on the desktop.
    QRect bounds(0, 0, 640, 480);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        bounds.moveCenter(screen->availableGeometry().center());
    ApplyBounds(bounds);

    s.CurrentRange = 2;
    s.VoltageRange = 3;
    Oversampling = 1;
    s.SeriesRunning = false;
    s.StepCount = 0;

    setWindowTitle(TranslateText(Produkinfo, true));
    s.ShotShown = false;
    CurveFiles.ShotImage = std::make_unique<QImage>();

    // The settings; the track bars take their limits and colours once the
    // voltage scale rows are read (setUpTrackers, on the chart's side).
    LoadMeasurementSettings(s);
    ShowStateInControls();
    ChartView.ApplySeriesLooks();

    s.CurrentShot = TSchuss();
    s.UserScaling = false;
    ClearShot();

    Family.Reset();
    s.UpdatingControls = false;
    Startuptimer.SetEnabled(true);
    ChartView.SetUpCursorTools();

    for (TSpinValue *value : {&s.editlaststrom, &s.EditMaxStrom_A, &s.EditMaxStrom_T, &s.EditStartwert_A,
                              &s.EditStartwert_T})
        value->SetMaximum(s.MaximalStrom);
    for (TSpinEdit *edit : {editlaststrom, EditMaxStrom_A, EditMaxStrom_T, EditStartwert_A, EditStartwert_T})
        edit->SyncLimits();
}

void TFoVK431::StartuptimerTimer()
{
    Startuptimer.SetEnabled(false);
    // The way out has begun before the first second was up: nothing to start.
    if (ProgramTerminating)
        return;
    if (State.Fullscreen) {
        AwaitWindowManager(this, 2000);
        if (ProgramTerminating)
            return;
        showMaximized();
    } else {
        ApplyBounds(ReadFormBounds(QStringLiteral("FoVk431"), TBounds::fromRect(CurrentBounds())).toRect());
        repaint();
    }
    const TScopeResult scope = InitScope(); // says itself what went wrong
    Sequencer.ADCTimer.SetEnabled(true);
    Port.EnsurePortOpen();
    UpdateModeControls();
    if (State.IniWertebeiStart)
        Port.SendParameters();
    else
        Port.SendCommand(QStringLiteral("G"));
    // An instrument that refuses to arm is named now, not at the first shot.
    if (const TScopeResult armed = SelectRangesAndArm(State); scope && !armed)
        ShowErrorMsg(ScopeFaultText(armed), 0, true);
    ApplyScales();
}

void TFoVK431::ExitProgram()
{
    const TVK431State &s = State;
    if (s.ShotShown && !s.DataSaved && !s.EndeOhneSpeichern
        && !AskYesNo(TranslateText(QStringLiteral("Beenden ohne Speichern ?"), true)))
        return;
    ShutDownOrderly();
}

void TFoVK431::ShutDownOrderly()
{
    // A stop signal may arrive while the way out is waiting.
    if (m_ending)
        return;
    m_ending = true;
    ProgramTerminating = true;
    AbortScope();
    Sequencer.StopTimers();
    Startuptimer.SetEnabled(false);
    DelayMs(500);
    Port.ClosePort();
    ChartView.StoreSeriesLooks();
    SaveMeasurementSettings(State);
    close();
}

void TFoVK431::SaveSettingsNow()
{
    ChartView.StoreSeriesLooks();
    SaveMeasurementSettings(State);
    WriteFormBounds(QStringLiteral("FoVk431"), TBounds::fromRect(CurrentBounds()));
}

void TFoVK431::FormCloseQuery(bool &CanClose)
{
    CanClose = ProgramTerminating;
}

void TFoVK431::FormClose()
{
    CurveFiles.ShotImage.reset();
    WriteFormBounds(QStringLiteral("FoVk431"), TBounds::fromRect(CurrentBounds()));
}

void TFoVK431::closeEvent(QCloseEvent *event)
{
    bool canClose = false;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    emit Closed();
}

void TFoVK431::EditBetriebsartChange()
{
    UpdateModeControls();
    StatusLed->setFocus();
}

void TFoVK431::loeschenbeimstartChange()
{
    IniWriteBool(QStringLiteral("Programm"), QStringLiteral("Autoloeschen"), loeschenbeimstart->isChecked());
}

void TFoVK431::IniDatei1Click()
{
    // Edited measurement settings take effect at the next start: the way out
    // leaves an edited key alone unless the window's value changes after the edit.
    ChartView.StoreSeriesLooks();
    const QList<std::optional<QString>> before = ExitSettingsInFile(State);
    EditProgramSettings();
    KeepEditedSettings(State, before);
}

TBetriebsart TFoVK431::GetBetriebsart() const
{
    const QString text = EditBetriebsart->currentText();
    for (int i = 0; i < EditBetriebsart->count(); ++i)
        if (text.compare(EditBetriebsart->itemText(i), Qt::CaseInsensitive) == 0)
            return BetriebsartOf(i);
    return TBetriebsart::Keine;
}

void TFoVK431::UpdateModeControls()
{
    const TBetriebsart m = GetBetriebsart();
    const bool output = m == TBetriebsart::Durchlasskennlinie;
    const bool transfer = m == TBetriebsart::Uebertragungskennlinie;
    for (QWidget *w : std::initializer_list<QWidget *>{EditStartwert_A, EditIncwert_A, Autoinc_A, EditMaxStrom_A})
        w->setEnabled(output);
    for (QWidget *w : std::initializer_list<QWidget *>{EditStartwert_T, EditIncwert_T, EditMaxStrom_T, EditSpannung_T})
        w->setEnabled(transfer);
    loeschenbeimstart->setEnabled(IsSeriesMode(m));
    editlaststrom->setEnabled(m == TBetriebsart::Manuell);
    EditGateSpannung->setEnabled(!transfer);
    // Without a mode the groups and the range picker stay as they are.
    if (m != TBetriebsart::Keine) {
        outputbox->setVisible(output);
        transferbox->setVisible(transfer);
        if (transfer)
            MessbereichV->setCurrentIndex(3);
        MessbereichV->setEnabled(!transfer);
    }
    for (TSpinEdit *edit : {editlaststrom, EditMaxStrom_A, EditStartwert_A, EditMaxStrom_T, EditStartwert_T})
        edit->setSingleStep(CurrentStep(edit->Bound().Value()));
    for (int n = 1; n <= 16; ++n)
        ChartView.Series[n - 1]->SetActive(State.TracesWithData.contains(n));
    // The curve list fills what its group leaves below its top: its layout row stretches.
}

void TFoVK431::StatusLedChanged()
{
    const TStatusLedLook &look = State.StatusLed;
    StatusLed->SetLook(look.Caption, ToQColor(look.High), ToQColor(look.Low), look.Checked);
}

// Bounds as the settings keep them: the rectangle of the window's frame,
// border and title bar included.
QRect TFoVK431::CurrentBounds() const
{
    return FrameRect(this);
}

void TFoVK431::ApplyBounds(const QRect &bounds)
{
    PlaceFrame(this, [bounds](const QMargins &) { return bounds; });
}
