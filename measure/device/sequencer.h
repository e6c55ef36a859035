#pragma once
// The arithmetic of the measurement series, apart from the window: the
// setpoints of the "P" command, the stop conditions after a shot, one step of
// the gate voltage search of a transfer series, and the notices and debug
// lines of the sequence. The window's handlers call these; none of them
// touches a widget or the link.

#include "betriebsart.h"

#include <QString>
#include <QtGlobal>

class TSchuss;
class TVK431State;

// Series state of the sequencer beyond what the link shares (the setpoints,
// the step count and the search interval live in TVK431State).
struct TSeriesState {
    bool StepBlocked = false;   // a step has begun and not yet restarted the step timer
    qint32 MaxCurrent10 = 0;    // the running series' current limit, 0.1 A
    double TargetVce = 1;       // V, what a transfer step searches for: EditSpannung_T
    bool PointRecorded = false; // the step has had a shot at or below TargetVce
    double RecVce = 0;          // the last such shot of the step
    double RecIc = 0;
    double RecVg = 0;
};

// Fields of the "P" command, rounded to the nearest integer, ties to even.
qint32 Current10(double amperes);
qint32 Voltage100(double volts);
// The load current of series step `step`: start plus increment times step.
qint32 StepCurrent10(double start, double increment, qint32 step);
// The "P" command text (without ";") of the state's setpoints and pulse edits.
QString SeriesParameterCommand(const TVK431State &s);

// What ends a series after an evaluated shot.
enum class TShotStop {
    None,
    Overflow,   // outside transfer mode: a channel overflowed
    Range,      // output mode: the voltage at the measuring point beyond the range
    MaxCurrent, // output mode, or transfer mode when asked for: the current limit reached
};

struct TStopLimits {
    double VoltageFullrange = 0; // Fullrange of the voltage range's ADC_V row
    double MaxStrom_A = 0;       // EditMaxStrom_A
    double MaxStrom_T = 0;       // EditMaxStrom_T
    bool Transfer_abbrechen_STrom = false;
};

// The stop condition a shot meets in a mode; at most one.
TShotStop ShotStopCondition(TBetriebsart mode, const TSchuss &shot, const TStopLimits &limits);

// Outcome of one shot of a transfer step.
enum class TBisection {
    Searching,  // the interval is still wider than 10 mV: the next shot probes NextVge
    PointFound, // converged: (RecVg, RecIc) is the step's point; the next step has begun
    NotFound,   // converged without any shot at or below the target
};

// One shot of a transfer step at the gate voltage NextVge: remembers it when
// its Vce is at or below the target and halves the interval towards the
// crossing; once the interval is narrower than 10 mV the step ends, with its
// point or without one. A found point counts the step and opens the interval
// again; NextVge keeps the last probe, where the next step begins.
TBisection BisectionStep(TVK431State &s, TSeriesState &q, double vce, double ic, double vg);

// The notices that end a series, translated.
QString OverflowNotice();
QString RangeNotice();
// maxText: the maximum current edit's text.
QString MaxCurrentNotice(const QString &maxText);
QString LimitNotice();
QString SearchNotice();
QString StopNotice(TShotStop stop, const QString &maxText);

// Debug lines of the sequence.
QString ShotDebugLine(const TSchuss &shot);
QString AddValueLine(double vce, double ic);
QString AddTransferValueLine(double vg, double ic);
QString SeriesStartVgeLine(double nextVge);
QString StepVgeLine(double nextVge);
