#pragma once
// The measurement series: starting and stopping a series or taking a manual
// shot, the series step timer, the acquisition poll that evaluates each shot
// and checks the stop conditions, the next setpoint, and the pause. It drives
// the pulse test set through the port and the oscilloscope through the scope
// binding; what it shows goes to a view, which the main window implements
// and a test can stand in for, so that a series runs without any window.

#include "betriebsart.h"
#include "sequencer.h"
#include "thdtimer.h"

#include <QObject>
#include <QString>

class TSchuss;
class TVK431State;
class TVkPort;
struct TScopeResult;

// Where the series shows its shots, and the mode it runs in.
class TSequencerView {
public:
    virtual ~TSequencerView() = default;
    virtual TBetriebsart GetBetriebsart() const = 0;
    // Draws an evaluated shot, also one that ended the series with an overflow.
    virtual void ShowShot(const TSchuss &Shot) = 0;
    // Clears the shot curve and the characteristic points.
    virtual void ClearShot() = 0;
    virtual void UpdateRawWindow(const TSchuss &Shot) = 0;
    // Adds a point to the characteristic: (Vce, Ic), in transfer mode (Vg, Ic).
    virtual void AddCharacteristicPoint(double x, double y) = 0;
    // The means of the last evaluated shot.
    virtual void ShowShotValues(double ic, double vce, double vg) = 0;
    // The text of the maximum current edit of a series mode, as its notice quotes it.
    virtual QString MaxCurrentText(TBetriebsart mode) const = 0;
    // The pause notice, shown exactly while the series is paused.
    virtual void ShowPause(bool paused) = 0;
};

class TSequencer : public QObject {
public:
    // Wires the two timers and the series edits of the state to the handlers below.
    TSequencer(TVK431State &state, TVkPort &port, TSequencerView &view);
    ~TSequencer() override;
    TSequencer(const TSequencer &) = delete;
    TSequencer &operator=(const TSequencer &) = delete;

    TThreadedTimer ADCTimer;   // 55 ms acquisition poll, off until the start-up sequence
    TThreadedTimer &Progtimer; // series step timer: the state's, whose interval is a setting
    TSeriesState Sequence;     // StepBlocked, MaxCurrent10, TargetVce, the recorded point

    // Starts or stops a series, or takes one manual shot (Space, the LED).
    void StartStop();
    void ProgtimerTimer();
    void ADCTimerTimer();
    // The step after an evaluated shot: the next setpoint, or re-arming
    // after a manual shot.
    void NextStep();
    // A changed start value stops the step timer; the set voltage is the transfer search's target.
    void EditStartwertChange();
    void EditSpannung_TChange();
    // The pause key: toggles the pause in the series modes; the notice shows
    // exactly while paused.
    void TogglePause();
    // Both timers off and unhooked: the way out has begun.
    void StopTimers();

private:
    // Ends the series with a notice; the caller's handler goes on.
    void StopSeries(const QString &Text);
    // A shot whose record could not be read: the acquisition ends, the
    // message says why and a series stops; nothing is evaluated.
    void ShotNotRead(const TScopeResult &read);
    // Shows the shot read, adds its point and stops the series where a stop condition says so.
    void EvaluateShot(TBetriebsart mode, const TSchuss &shot);
    void StartSeries(TBetriebsart mode);
    void NextOutputStep();
    void NextTransferStep();
    void DebugLog(const QString &text);

    TVK431State &s;
    TVkPort &m_port;
    TSequencerView &m_view;
};
