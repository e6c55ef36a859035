#include "tsequencer.h"

#include "uhs4dll.h"
#include "vk431ranges.h"
#include "vk431scope.h"
#include "vk431state.h"
#include "vkport.h"

#include "znlib_notify.h"
#include "znlib_program.h"
#include "znlib_settings.h"
#include "znlib_translate.h"

#include <QScopeGuard>

TSequencer::TSequencer(TVK431State &state, TVkPort &port, TSequencerView &view)
    : Progtimer(state.Progtimer)
    , s(state)
    , m_port(port)
    , m_view(view)
{
    ADCTimer.SetInterval(55);
    ADCTimer.SetOnTimer([this] { ADCTimerTimer(); });
    Progtimer.SetOnTimer([this] { ProgtimerTimer(); });
    connect(&s.EditStartwert_A, &TSpinValue::changed, this, &TSequencer::EditStartwertChange);
    connect(&s.EditStartwert_T, &TSpinValue::changed, this, &TSequencer::EditStartwertChange);
    connect(&s.EditSpannung_T, &TSpinValue::changed, this, &TSequencer::EditSpannung_TChange);
}

TSequencer::~TSequencer()
{
    // The handlers reach into the view; the timers may outlive it by a tick.
    ADCTimer.SetEnabled(false);
    Progtimer.SetEnabled(false);
    Progtimer.SetOnTimer(nullptr);
}

void TSequencer::StopTimers()
{
    ADCTimer.SetEnabled(false);
    ADCTimer.SetOnTimer(nullptr);
    Progtimer.SetEnabled(false);
    Progtimer.SetOnTimer(nullptr);
}

void TSequencer::DebugLog(const QString &text)
{
    // The state drops the line without DebugModus or while the program ends.
    s.DebugLog(text);
}

void TSequencer::StartStop()
{
    m_port.NewAttempt();
    m_port.EnsurePortOpen();
    // Only the series modes stop a running series. In manual mode Space fires
    // one shot, also while a series switched to manual meanwhile (by the user
    // or by a reply of the set) still counts as running; Space in a series
    // mode ends it then.
    const TBetriebsart mode = m_view.GetBetriebsart();
    if (IsSeriesMode(mode) && s.SeriesRunning) {
        s.SeriesRunning = false;
        Progtimer.SetEnabled(false);
        return;
    }
    if (IsSeriesMode(mode)) {
        StartSeries(mode);
    } else if (mode == TBetriebsart::Manuell) {
        DelayMs(10);
        s.LoadCurrent10 = Current10(s.editlaststrom.Value());
        s.GateVoltage100 = Voltage100(s.EditGateSpannung.Value());
        m_port.SendCommand(SeriesParameterCommand(s));
        m_port.FireShot();
    }
}

void TSequencer::StartSeries(TBetriebsart mode)
{
    if (s.loeschenbeimstart)
        m_view.ClearShot();
    if (mode == TBetriebsart::Durchlasskennlinie) {
        s.StepCount = 0;
        s.LoadCurrent10 = Current10(s.EditStartwert_A.Value());
        Sequence.MaxCurrent10 = Current10(s.EditMaxStrom_A.Value());
        s.GateVoltage100 = Voltage100(s.EditGateSpannung.Value());
        Sequence.StepBlocked = false;
    } else {
        EditSpannung_TChange();
        Sequence.PointRecorded = false;
        s.StepCount = 0;
        s.VgeLow = 0;
        s.VgeHigh = 20;
        s.NextVge = (s.VgeLow + s.VgeHigh) / 2;
        s.LoadCurrent10 = Current10(s.EditStartwert_T.Value());
        Sequence.MaxCurrent10 = Current10(s.EditMaxStrom_T.Value());
        Sequence.StepBlocked = false;
        DebugLog(SeriesStartVgeLine(s.NextVge));
        s.GateVoltage100 = Voltage100(s.NextVge);
    }
    m_port.SendCommand(SeriesParameterCommand(s));
    s.SeriesRunning = true;
    Progtimer.SetEnabled(true);
}

void TSequencer::StopSeries(const QString &Text)
{
    Notify({TNoticeKind::NoticeMsg, Text, 0, false, false});
    s.SeriesRunning = false;
    Progtimer.SetEnabled(false);
}

void TSequencer::ShotNotRead(const TScopeResult &read)
{
    // The record went between the poll and the read: the next tick looks again.
    if (read.Why == TScopeFault::NotReady)
        return;
    // The acquisition ends, so that the record is not met again at every tick.
    AbortScope();
    Notify({TNoticeKind::ErrorMsg, ScopeFaultText(read), 0, false});
    s.SeriesRunning = false;
    Progtimer.SetEnabled(false);
}

void TSequencer::ProgtimerTimer()
{
    // The timer stays on, so the shot follows at the first tick after the pause.
    if (s.Paused || ProgramTerminating)
        return;
    // A tick while a step has not completed ends the series instead of firing.
    if (Sequence.StepBlocked)
        s.SeriesRunning = false;
    Progtimer.SetEnabled(false);
    // A set that did not answer (switched off, unplugged) has fired nothing:
    // the series ends with the message shown, its points stay, and the next
    // Space starts a new one instead of stopping one that no longer steps.
    if (s.SeriesRunning && !m_port.FireShot() && !s.ShotInProgress)
        s.SeriesRunning = false;
}

void TSequencer::ADCTimerTimer()
{
    if (ProgramTerminating)
        return;
    SetScopeState(s, GetScopeState());
    if (s.CurrentScopeState != ScopeState::Daten)
        return;
    // No second evaluation from a tick inside the waits below; the poll runs
    // again when this handler ends, however it ends, unless the program is
    // ending meanwhile.
    ADCTimer.SetEnabled(false);
    const auto pollAgain = qScopeGuard([this] {
        if (!ProgramTerminating)
            ADCTimer.SetEnabled(true);
    });

    TScopeResult read;
    {
        s.AcquisitionBusy = true;
        const auto readDone = qScopeGuard([this] { s.AcquisitionBusy = false; });
        const int lastdauer = s.editLastdauer.IntValue();
        MeasWindowLow = (lastdauer - Messpunkt_Offset) / 1000.0;
        MeasWindowHigh = (lastdauer - Messpunkt_Offset + 10) / 1000.0;
        read = ReadShot(s.CurrentShot, s);
    }
    // A record that was not read is never evaluated: the shot still holds the last one.
    if (!read) {
        ShotNotRead(read);
        return;
    }
    s.DataSaved = false;
    DebugLog(ShotDebugLine(s.CurrentShot));
    EvaluateShot(m_view.GetBetriebsart(), s.CurrentShot);
    // Also after a stop: the step computes the next setpoint; no pulse
    // follows, since the next tick finds the series ended.
    NextStep();
}

void TSequencer::EvaluateShot(TBetriebsart mode, const TSchuss &shot)
{
    TStopLimits limits;
    limits.VoltageFullrange = AdcRowV(s.VoltageRange).Fullrange;
    limits.MaxStrom_A = s.EditMaxStrom_A.Value();
    limits.MaxStrom_T = s.EditMaxStrom_T.Value();
    limits.Transfer_abbrechen_STrom = s.Transfer_abbrechen_STrom;
    const TShotStop stop = ShotStopCondition(mode, shot, limits);

    m_view.ShowShot(shot);
    m_view.UpdateRawWindow(shot);
    if (stop == TShotStop::Overflow) {
        // Nothing is added and no read-out changes.
        StopSeries(OverflowNotice());
        return;
    }
    if (mode == TBetriebsart::Manuell || mode == TBetriebsart::Durchlasskennlinie) {
        DebugLog(AddValueLine(shot.Vce, shot.Ic));
        m_view.AddCharacteristicPoint(shot.Vce, shot.Ic);
    }
    m_view.ShowShotValues(shot.Ic, shot.Vce, shot.Vg);
    if (stop == TShotStop::Range) {
        StopSeries(RangeNotice());
    } else if (stop == TShotStop::MaxCurrent && mode == TBetriebsart::Durchlasskennlinie) {
        StopSeries(MaxCurrentNotice(m_view.MaxCurrentText(mode)));
    } else if (stop == TShotStop::MaxCurrent) {
        StopSeries(MaxCurrentNotice(m_view.MaxCurrentText(TBetriebsart::Uebertragungskennlinie)));
        DebugLog(QStringLiteral("Abbruch A erreicht"));
        DebugLog(AddValueLine(shot.Vce, shot.Ic));
    }
}

void TSequencer::NextStep()
{
    Sequence.StepBlocked = true;
    m_port.EnsurePortOpen();
    switch (m_view.GetBetriebsart()) {
    case TBetriebsart::Durchlasskennlinie:
        NextOutputStep();
        return;
    case TBetriebsart::Uebertragungskennlinie:
        NextTransferStep();
        return;
    case TBetriebsart::Manuell:
        // Ready for the next manual shot; StepBlocked stays until a series starts.
        SelectRangesAndArm(s);
        return;
    case TBetriebsart::Keine:
        return;
    }
}

void TSequencer::NextOutputStep()
{
    if (s.Autoinc_A) {
        s.StepCount += 1;
        s.LoadCurrent10 = StepCurrent10(s.EditStartwert_A.Value(), s.EditIncwert_A.Value(), s.StepCount);
    } else {
        s.LoadCurrent10 = Current10(s.EditStartwert_A.Value());
    }
    if (s.LoadCurrent10 > Sequence.MaxCurrent10) {
        StopSeries(LimitNotice());
        return;
    }
    Progtimer.SetEnabled(true);
    Sequence.StepBlocked = false;
    s.GateVoltage100 = Voltage100(s.EditGateSpannung.Value());
    m_port.SendCommand(SeriesParameterCommand(s));
    DelayMs(10);
}

void TSequencer::NextTransferStep()
{
    const TSchuss &shot = s.CurrentShot;
    switch (BisectionStep(s, Sequence, shot.Vce, shot.Ic, shot.Vg)) {
    case TBisection::PointFound:
        DebugLog(AddTransferValueLine(Sequence.RecVg, Sequence.RecIc));
        m_view.AddCharacteristicPoint(Sequence.RecVg, Sequence.RecIc);
        break;
    case TBisection::NotFound:
        StopSeries(SearchNotice());
        break;
    case TBisection::Searching:
        break;
    }
    s.LoadCurrent10 = StepCurrent10(s.EditStartwert_T.Value(), s.EditIncwert_T.Value(), s.StepCount);
    DebugLog(StepVgeLine(s.NextVge));
    s.GateVoltage100 = Voltage100(s.NextVge);
    if (s.LoadCurrent10 > Sequence.MaxCurrent10) {
        StopSeries(LimitNotice());
        return;
    }
    Progtimer.SetEnabled(true);
    Sequence.StepBlocked = false;
    m_port.SendCommand(SeriesParameterCommand(s));
    DelayMs(10);
}

void TSequencer::EditStartwertChange()
{
    // A running series stands still until Space stops it.
    if (Progtimer.Enabled())
        Progtimer.SetEnabled(false);
}

void TSequencer::EditSpannung_TChange()
{
    Sequence.TargetVce = s.EditSpannung_T.Value();
}

void TSequencer::TogglePause()
{
    if (IsSeriesMode(m_view.GetBetriebsart())) {
        DebugLog(TranslateText(QStringLiteral("Pause on/off")));
        s.Paused = !s.Paused;
    }
    m_view.ShowPause(s.Paused);
}
