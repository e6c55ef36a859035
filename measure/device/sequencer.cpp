#include "sequencer.h"

#include "tschuss.h"
#include "vk431state.h"
#include "vkreplies.h"

#include "znlib_str.h"
#include "znlib_translate.h"

namespace {

// The search interval of a transfer step opens from 0 to 20 V and ends once
// it is narrower than this.
constexpr double SearchLow = 0;
constexpr double SearchHigh = 20;
constexpr double ConvergedWidth = 0.01;

// A voltage at the measuring point above this share of the range ends an
// output series.
constexpr double RangeShare = 0.99;

} // namespace

qint32 Current10(double amperes)
{
    return qint32(RoundHalfEven(amperes * 10));
}

qint32 Voltage100(double volts)
{
    return qint32(RoundHalfEven(volts * 100));
}

qint32 StepCurrent10(double start, double increment, qint32 step)
{
    return Current10(increment * step + start);
}

QString SeriesParameterCommand(const TVK431State &s)
{
    return ParameterCommand(s.LoadCurrent10, s.editLastdauer.IntValue(), s.EditGateStrom.IntValue(),
                            s.GateVoltage100);
}

TShotStop ShotStopCondition(TBetriebsart mode, const TSchuss &shot, const TStopLimits &limits)
{
    if (mode != TBetriebsart::Uebertragungskennlinie && (shot.OverflowV || shot.OverflowA))
        return TShotStop::Overflow;
    if (mode == TBetriebsart::Durchlasskennlinie) {
        // The single point at the measuring index, not the mean; a shot
        // without that point has nothing to check.
        const qsizetype index = shot.MesspunktIndex;
        if (shot.Count > 0 && index >= 0 && index < shot.VceValues.size() &&
            shot.VceValues[index] > RangeShare * limits.VoltageFullrange)
            return TShotStop::Range;
        if (shot.Ic >= limits.MaxStrom_A)
            return TShotStop::MaxCurrent;
    }
    if (mode == TBetriebsart::Uebertragungskennlinie && limits.Transfer_abbrechen_STrom && shot.Ic >= limits.MaxStrom_T)
        return TShotStop::MaxCurrent;
    return TShotStop::None;
}

TBisection BisectionStep(TVK431State &s, TSeriesState &q, double vce, double ic, double vg)
{
    if (vce <= q.TargetVce) {
        q.PointRecorded = true;
        q.RecVg = vg;
        q.RecVce = vce;
        q.RecIc = ic;
    }
    if (s.VgeHigh - s.VgeLow >= ConvergedWidth) {
        // Vce too high: the gate voltage was too low.
        if (vce >= q.TargetVce)
            s.VgeLow = s.NextVge;
        else
            s.VgeHigh = s.NextVge;
        s.NextVge = (s.VgeLow + s.VgeHigh) / 2;
        return TBisection::Searching;
    }
    // Converged: the interval stays as it is when nothing was found.
    if (!q.PointRecorded)
        return TBisection::NotFound;
    q.PointRecorded = false;
    s.StepCount += 1;
    s.VgeLow = SearchLow;
    s.VgeHigh = SearchHigh;
    return TBisection::PointFound;
}

QString OverflowNotice()
{
    return TranslateText(QStringLiteral("Messabbruch wegen Overflow"));
}

QString RangeNotice()
{
    return TranslateText(QStringLiteral("! Messreihe beendet !<BR>VF > Messbereich"));
}

QString MaxCurrentNotice(const QString &maxText)
{
    return TranslateText(QStringLiteral("! Messreihe beendet !<BR>Maximalstrom ")) + maxText +
           TranslateText(QStringLiteral(" A erreicht."));
}

QString LimitNotice()
{
    return TranslateText(
        QStringLiteral("! Messreihe abgebrochen !<BR>Maximalstrom würde beim<BR>nächsten Impuls überschritten"));
}

QString SearchNotice()
{
    // The wording comes from the language file; without it the key is shown.
    return TranslateText(QStringLiteral("Abbruch_Meldung1"));
}

QString StopNotice(TShotStop stop, const QString &maxText)
{
    switch (stop) {
    case TShotStop::Overflow:
        return OverflowNotice();
    case TShotStop::Range:
        return RangeNotice();
    case TShotStop::MaxCurrent:
        return MaxCurrentNotice(maxText);
    case TShotStop::None:
        break;
    }
    return QString();
}

QString ShotDebugLine(const TSchuss &shot)
{
    return QStringLiteral("VGate = ") + FloatToStrDec(3, shot.Vg) + QStringLiteral("V  Vce = ") +
           FloatToStrDec(3, shot.Vce) + QStringLiteral("V  Ic = ") + FloatToStrDec(1, shot.Ic) + QStringLiteral("A");
}

QString AddValueLine(double vce, double ic)
{
    return QStringLiteral("add Value : V ") + FloatToStrDec(3, vce) + QStringLiteral(" I ") + FloatToStrDec(3, ic);
}

QString AddTransferValueLine(double vg, double ic)
{
    return QStringLiteral("add Value : Vg ") + FloatToStrDec(3, vg) + QStringLiteral(" I ") + FloatToStrDec(3, ic);
}

QString SeriesStartVgeLine(double nextVge)
{
    return QStringLiteral("Vge   = ") + FloatToStrDec(3, nextVge) + QStringLiteral(" V");
}

QString StepVgeLine(double nextVge)
{
    return QStringLiteral("Vge = ") + FloatToStrDec(3, nextVge) + QStringLiteral(" V");
}
