// The measurement sequence of the main window: starting and stopping a
// series or taking a manual shot, the series step timer, the acquisition
// poll that evaluates each shot and checks the stop conditions, the next
// setpoint, and the pause.

#include "tfovk431.h"

#include "chartseries.h"
#include "currencyedit.h"
#include "spinedit.h"
#include "tfooriginal.h"
#include "uhs4dll.h"
#include "vk431ranges.h"
#include "vk431scope.h"

#include "znlib_msg.h"
#include "znlib_program.h"
#include "znlib_settings.h"
#include "znlib_translator.h"

#include <QFrame>
#include <QScopeGuard>

void TFoVK431::StartStop()
{
    TVK431State &s = State;
    Port.NewAttempt();
    Port.EnsurePortOpen();
    // Only the series modes stop a running series. In manual mode Space fires
    // one shot, also while a series switched to manual meanwhile (by the user
    // or by a reply of the set) still counts as running; Space in a series
    // mode ends it then.
    const int mode = GetBetriebsart();
    if ((mode == 1 || mode == 2) && s.SeriesRunning) {
        s.SeriesRunning = false;
        Progtimer.SetEnabled(false);
        return;
    }
    switch (mode) {
    case 1:
        if (s.loeschenbeimstart)
            ClearShot();
        s.StepCount = 0;
        s.LoadCurrent10 = Current10(s.EditStartwert_A.Value());
        Sequence.MaxCurrent10 = Current10(s.EditMaxStrom_A.Value());
        s.GateVoltage100 = Voltage100(s.EditGateSpannung.Value());
        Sequence.StepBlocked = false;
        Port.SendCommand(SeriesParameterCommand(s));
        s.SeriesRunning = true;
        Progtimer.SetEnabled(true);
        break;
    case 2:
        if (s.loeschenbeimstart)
            ClearShot();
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
        Port.SendCommand(SeriesParameterCommand(s));
        s.SeriesRunning = true;
        Progtimer.SetEnabled(true);
        break;
    case 0:
        DelayMs(10);
        s.LoadCurrent10 = Current10(s.editlaststrom.Value());
        s.GateVoltage100 = Voltage100(s.EditGateSpannung.Value());
        Port.SendCommand(SeriesParameterCommand(s));
        Port.FireShot();
        break;
    default:
        break;
    }
}

void TFoVK431::StatusLedClick()
{
    // The LED starts and stops also while paused.
    StartStop();
}

void TFoVK431::StopSeries(const QString &Text)
{
    ShowNoticeMsg(Text, false, 0);
    State.SeriesRunning = false;
    Progtimer.SetEnabled(false);
}

void TFoVK431::ShotNotRead(const TScopeResult &read)
{
    // The record went between the poll and the read: the next tick looks again.
    if (read.Why == TScopeFault::NotReady)
        return;
    // The acquisition ends, so that the record is not met again at every tick.
    AbortScope();
    ShowErrorMsg(ScopeFaultText(read), 0, false);
    State.SeriesRunning = false;
    Progtimer.SetEnabled(false);
}

void TFoVK431::ProgtimerTimer()
{
    TVK431State &s = State;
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
    if (s.SeriesRunning && !Port.FireShot() && !s.ShotInProgress)
        s.SeriesRunning = false;
}

void TFoVK431::ADCTimerTimer()
{
    TVK431State &s = State;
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
        const auto readDone = qScopeGuard([&s] { s.AcquisitionBusy = false; });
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
    const TSchuss &shot = s.CurrentShot;
    DebugLog(ShotDebugLine(shot));

    const int mode = GetBetriebsart();
    TStopLimits limits;
    limits.VoltageFullrange = AdcRowV(s.VoltageRange).Fullrange;
    limits.MaxStrom_A = s.EditMaxStrom_A.Value();
    limits.MaxStrom_T = s.EditMaxStrom_T.Value();
    limits.Transfer_abbrechen_STrom = s.Transfer_abbrechen_STrom;
    const TShotStop stop = ShotStopCondition(mode, shot, limits);

    ShowShot(shot);
    UpdateRawWindow(shot);
    if (stop == TShotStop::Overflow) {
        // Nothing is added and no read-out changes.
        StopSeries(OverflowNotice());
    } else {
        if (mode == 0 || mode == 1) {
            DebugLog(AddValueLine(shot.Vce, shot.Ic));
            SerieKennwerte->AddXY(shot.Vce, shot.Ic);
        }
        StromKPunkt->SetValue(shot.Ic);
        SpannungKPunkt->SetValue(shot.Vce);
        GatespannungKpunkt->SetValue(shot.Vg);
        if (stop == TShotStop::Range) {
            StopSeries(RangeNotice());
        } else if (stop == TShotStop::MaxCurrent && mode == 1) {
            StopSeries(MaxCurrentNotice(EditMaxStrom_A->cleanText()));
        } else if (stop == TShotStop::MaxCurrent) {
            StopSeries(MaxCurrentNotice(EditMaxStrom_T->cleanText()));
            DebugLog(QStringLiteral("Abbruch A erreicht"));
            DebugLog(AddValueLine(shot.Vce, shot.Ic));
        }
    }
    // Also after a stop: the step computes the next setpoint; no pulse
    // follows, since the next tick finds the series ended.
    NextStep();
}

void TFoVK431::NextStep()
{
    TVK431State &s = State;
    Sequence.StepBlocked = true;
    Port.EnsurePortOpen();
    switch (GetBetriebsart()) {
    case 1:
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
        Port.SendCommand(SeriesParameterCommand(s));
        DelayMs(10);
        return;
    case 2: {
        const TSchuss &shot = s.CurrentShot;
        switch (BisectionStep(s, Sequence, shot.Vce, shot.Ic, shot.Vg)) {
        case TBisection::PointFound:
            DebugLog(AddTransferValueLine(Sequence.RecVg, Sequence.RecIc));
            SerieKennwerte->AddXY(Sequence.RecVg, Sequence.RecIc);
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
        Port.SendCommand(SeriesParameterCommand(s));
        DelayMs(10);
        return;
    }
    case 0:
        // Ready for the next manual shot; StepBlocked stays until a series starts.
        SelectRangesAndArm(s);
        return;
    default:
        return;
    }
}

void TFoVK431::UpdateRawWindow(const TSchuss &Shot)
{
    if (FoOriginal && FoOriginal->isVisible())
        FoOriginal->UpdateFromShot(Shot);
}

void TFoVK431::EditStartwertChange()
{
    // A running series stands still until Space stops it.
    if (Progtimer.Enabled())
        Progtimer.SetEnabled(false);
}

void TFoVK431::EditSpannung_TChange()
{
    Sequence.TargetVce = State.EditSpannung_T.Value();
}

void TFoVK431::TogglePause()
{
    TVK431State &s = State;
    const int mode = GetBetriebsart();
    if (mode == 1 || mode == 2) {
        DebugLog(TranslateText(QStringLiteral("Pause on/off")));
        s.Paused = !s.Paused;
    }
    Pausenpanel->setVisible(s.Paused);
    if (s.Paused)
        Pausenpanel->raise();
}
