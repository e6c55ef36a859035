// The main window's life: what its creation sets up, the start-up sequence a
// second later, the one way out with its question, and the small handlers
// that belong to no display or sequence.

#include "tfovk431.h"

#include "chartlayer.h"
#include "chartseries.h"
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
    , Progtimer(State.Progtimer)
    , ParamTimer(State.ParamTimer)
{
    setObjectName(QStringLiteral("FoVk431"));
    setWindowTitle(QStringLiteral("XY- Datenvisualisierung"));
    ADCTimer.SetInterval(55);
    Startuptimer.SetInterval(1000);

    BuildForm();
    BuildChartArea();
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
    ADCTimer.SetEnabled(false);
    Startuptimer.SetEnabled(false);
    Progtimer.SetEnabled(false);
    ParamTimer.SetEnabled(false);
    Progtimer.SetOnTimer(nullptr);
}

void TFoVK431::WireEvents()
{
    ADCTimer.SetOnTimer([this] { ADCTimerTimer(); });
    Progtimer.SetOnTimer([this] { ProgtimerTimer(); });
    Startuptimer.SetOnTimer([this] { StartuptimerTimer(); });
    connect(StatusLed, &TStatusLed::clicked, this, &TFoVK431::StatusLedClick);
    connect(&State, &TVK431State::statusLedChanged, this, &TFoVK431::StatusLedChanged);
    connect(&State, &TVK431State::focusStatusLed, this, [this] { StatusLed->setFocus(); });
    connect(&State.EditStartwert_A, &TSpinValue::changed, this, &TFoVK431::EditStartwertChange);
    connect(&State.EditStartwert_T, &TSpinValue::changed, this, &TFoVK431::EditStartwertChange);
    connect(&State.EditSpannung_T, &TSpinValue::changed, this, &TFoVK431::EditSpannung_TChange);
    connect(ExitBtn, &QToolButton::clicked, this, &TFoVK431::ExitBtnClick);
    connect(SetupBtn, &QToolButton::clicked, this, &TFoVK431::SetupBtnClick);
    connect(Kennlinie1, &QAction::triggered, this, &TFoVK431::ClearShot);
    connect(Grafiksetup1, &QAction::triggered, this, &TFoVK431::ShowChartEditor);
    connect(Legende1, &QAction::triggered, this, &TFoVK431::Legende1Click);
    connect(IniDatei1, &QAction::triggered, this, &TFoVK431::IniDatei1Click);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { Chartpopup->popup(mapToGlobal(pos)); });
    WireRawWindow();
    WireFamily();
    WirePrinting();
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
    ShotImage = std::make_unique<QImage>();

    // The settings; the track bars take their limits and colours once the
    // voltage scale rows are read (setUpTrackers, on the chart's side).
    LoadMeasurementSettings(s);
    ShowStateInControls();
    ApplySeriesLooks();

    s.CurrentShot = TSchuss();
    s.UserScaling = false;
    ClearShot();

    ChartListBox1->clear();
    for (TChartSeries *trace : Series) {
        trace->Clear();
        trace->SetActive(false);
    }
    s.CurrentTrace = 0;
    s.TracesWithData.clear();

    FillChartList();

    EditKennlinienNr->setValue(1);
    EditKennlinientitle->setText(Series[0]->Title());
    s.UpdatingControls = false;
    Startuptimer.SetEnabled(true);
    SetUpCursorTools();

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
        showMaximized();
    } else {
        ApplyBounds(ReadFormBounds(QStringLiteral("FoVk431"), TBounds::fromRect(CurrentBounds())).toRect());
        repaint();
    }
    const TScopeResult scope = InitScope(); // says itself what went wrong
    ADCTimer.SetEnabled(true);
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
    ADCTimer.SetEnabled(false);
    ADCTimer.SetOnTimer(nullptr);
    Progtimer.SetEnabled(false);
    Progtimer.SetOnTimer(nullptr);
    Startuptimer.SetEnabled(false);
    DelayMs(500);
    Port.ClosePort();
    StoreSeriesLooks();
    SaveMeasurementSettings(State);
    close();
}

void TFoVK431::SaveSettingsNow()
{
    StoreSeriesLooks();
    SaveMeasurementSettings(State);
    WriteFormBounds(QStringLiteral("FoVk431"), TBounds::fromRect(CurrentBounds()));
}

void TFoVK431::FormCloseQuery(bool &CanClose)
{
    CanClose = ProgramTerminating;
}

void TFoVK431::FormClose()
{
    ShotImage.reset();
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

void TFoVK431::ExitBtnClick()
{
    ExitProgram();
}

void TFoVK431::SetupBtnClick()
{
    RunScopeSetup();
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
    StoreSeriesLooks();
    const QList<std::optional<QString>> before = ExitSettingsInFile(State);
    EditProgramSettings();
    KeepEditedSettings(State, before);
}

int TFoVK431::GetBetriebsart() const
{
    const QString text = EditBetriebsart->currentText();
    for (int i = 0; i < EditBetriebsart->count(); ++i)
        if (text.compare(EditBetriebsart->itemText(i), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TFoVK431::UpdateModeControls()
{
    const int m = GetBetriebsart();
    for (QWidget *w : std::initializer_list<QWidget *>{EditStartwert_A, EditIncwert_A, Autoinc_A, EditMaxStrom_A})
        w->setEnabled(m == 1);
    for (QWidget *w : std::initializer_list<QWidget *>{EditStartwert_T, EditIncwert_T, EditMaxStrom_T, EditSpannung_T})
        w->setEnabled(m == 2);
    loeschenbeimstart->setEnabled(m > 0);
    editlaststrom->setEnabled(m == 0);
    EditGateSpannung->setEnabled(m != 2);
    switch (m) {
    case 0:
        outputbox->hide();
        transferbox->hide();
        MessbereichV->setEnabled(true);
        break;
    case 1:
        outputbox->show();
        transferbox->hide();
        MessbereichV->setEnabled(true);
        break;
    case 2:
        outputbox->hide();
        transferbox->show();
        MessbereichV->setCurrentIndex(3);
        MessbereichV->setEnabled(false);
        break;
    default:
        break;
    }
    for (TSpinEdit *edit : {editlaststrom, EditMaxStrom_A, EditStartwert_A, EditMaxStrom_T, EditStartwert_T})
        edit->setSingleStep(CurrentStep(edit->Bound().Value()));
    for (int n = 1; n <= 16; ++n)
        Series[n - 1]->SetActive(State.TracesWithData.contains(n));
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
