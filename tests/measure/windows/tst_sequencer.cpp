// The measurement sequence: the series arithmetic and the search of a
// transfer step on their own, then whole series, manual shots and the pause
// on the real main window against the simulated bench, and the window's
// behaviour when the set or the oscilloscope lets it down.

#include "measurefixture.h"
#include "measuretest.h"
#include "benchwindow.h"
#include "testsupport.h"

#include "chartseries.h"
#include "currencyedit.h"
#include "sequencer.h"
#include "tfovk431.h"
#include "uhs4dll.h"
#include "vk431ranges.h"
#include "vk431state.h"
#include "vkportsettings.h"

#include "igbtmodel.h" // the device under test of the bench

#include "znlib_msg.h"
#include "znlib_program.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_str.h"
#include "znlib_translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The gate voltage at which the bench's device carries the current with the
// given Vce; its Vce falls as the gate voltage rises.
double CrossingGateVoltage(double current, double vce)
{
    double low = 6, high = 40;
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        (vksim::StaticVce(vksim::DefaultIgbt(), current, mid) > vce ? low : high) = mid;
    }
    return (low + high) / 2;
}

// A load current in tenths of an ampere at which the device, at the gate
// voltage, stands just below the top of the 20 V range: beyond 99 % of it,
// and still clear of the oscilloscope's overflow.
int CurrentNearRangeTop10(double gateVoltage)
{
    for (int i10 = 1000; i10 < 8000; ++i10) {
        const vksim::OperatingPoint op = vksim::Operate(vksim::DefaultIgbt(), i10 / 10.0, gateVoltage, 24);
        if (op.vce > 19.87 && op.vce < 19.93)
            return i10;
    }
    return -1;
}

QString Shown(const QString &notice)
{
    return ReplaceAllText(notice, QStringLiteral("<BR>"), QStringLiteral("\r\n"));
}

} // namespace

class TstSequencer : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    std::unique_ptr<TBenchWindow> bench;
    TFoVK431 *window = nullptr;
    QString statePath;
    QStringList debugLines;

    // The bench with the window started on it; simStatePath lets the
    // simulator share its pulses through another file than the driver
    // stand-in reads.
    void StartBench(const QStringList &options = {}, const QString &simStatePath = {})
    {
        IniWriteFloat("Betriebsart", "Gatespannung", 2, 15);
        bench = std::make_unique<TBenchWindow>(simStatePath.isEmpty() ? statePath : simStatePath, statePath);
        QVERIFY(bench->Start(options));
        QCOMPARE(bench->StartCommands().size(), 1); // the stored parameters
        window = bench->window();
        connect(&window->State, &TVK431State::debugLine, this, [this](const QString &line) { debugLines << line; });
        debugLines.clear();
    }
    // The commands that reached the simulator since the bench started.
    QStringList SimCommands() { return bench->SimCommands(); }
    int Count(const QString &command) { return bench->Count(command); }
    // The "P" commands' first fields, in order.
    QList<int> LoadFields() { return bench->LoadFields(); }
    QList<int> GateFields()
    {
        QList<int> fields;
        for (const QString &c : SimCommands())
            if (c.startsWith(u'P'))
                fields << c.section(u',', 3, 3).chopped(1).toInt();
        return fields;
    }
    // The commands the window has sent since the bench started.
    int Sent() const
    {
        return int(std::count_if(debugLines.begin(), debugLines.end(),
                                 [](const QString &line) { return line.startsWith(QLatin1String("-> ")); }));
    }
    // Every command the window has sent has reached the simulator.
    void WaitForSimulator() { QTRY_COMPARE_WITH_TIMEOUT(SimCommands().size(), Sent(), SafetyNetMs); }
    // Nothing more reaches the simulator for a while. It counts from when
    // everything sent so far has arrived, so that a late arrival is no
    // false alarm.
    void VerifyQuiet(int ms)
    {
        WaitForSimulator();
        if (QTest::currentTestFailed())
            return;
        const QStringList before = SimCommands();
        QTest::qWait(ms); // nothing may reach the simulator meanwhile
        QCOMPARE(SimCommands(), before);
    }
    void SetMode(int mode)
    {
        window->EditBetriebsart->setCurrentIndex(mode);
        QCOMPARE(window->GetBetriebsart(), TBetriebsart(mode));
    }
    // Pulse parameters set as a device reply sets them, without a "P" of their own.
    void SetQuietly(TSpinValue &value, double v)
    {
        window->State.LoadingValues = true;
        value.SetValue(v);
        window->State.LoadingValues = false;
    }
    void SetOutputSeries(double start, double increment, double maximum, bool autoinc)
    {
        TVK431State &s = window->State;
        SetMode(1);
        s.EditStartwert_A.SetValue(start);
        s.EditIncwert_A.SetValue(increment);
        s.EditMaxStrom_A.SetValue(maximum);
        window->Autoinc_A->setChecked(autoinc);
        QCOMPARE(s.Autoinc_A, autoinc);
    }
    void SetTransferSeries(double start, double increment, double maximum, double targetVce)
    {
        TVK431State &s = window->State;
        SetMode(2);
        s.EditStartwert_T.SetValue(start);
        s.EditIncwert_T.SetValue(increment);
        s.EditMaxStrom_T.SetValue(maximum);
        s.EditSpannung_T.SetValue(targetVce);
    }
    int Points() { return int(window->ChartView.SerieKennwerte->Count()); }

private slots:
    void initTestCase()
    {
        QuietRaiseWarnings();
        statePath = UseOwnSimState(QStringLiteral("sequencer"));
        // One application folder for all cases: the first window writes
        // every missing key, which takes a while, and no case depends on
        // what an earlier one left in the settings.
        folder = std::make_unique<TestAppFolder>();
    }
    void cleanupTestCase()
    {
        folder.reset();
    }
    void init()
    {
        ResetProgramGlobals();
        Fehlermeldezeit = 60000; // notices stay until the test has read them
        DebugModus = true;
        debugLines.clear();
    }
    void cleanup()
    {
        bench.reset(); // the window first: it closes its port
        window = nullptr;
        delete FoMsg;
        ProgramTerminating = false;
    }

    // --- the arithmetic, without a window ---

    void stepCurrents_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("increment");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("current10");
        QTest::newRow("start") << 10.0 << 10.0 << 0 << 100;
        QTest::newRow("fifth shot") << 10.0 << 10.0 << 4 << 500;
        QTest::newRow("beyond 50 A") << 10.0 << 10.0 << 5 << 600;
        QTest::newRow("tenths add up exactly") << 1.0 << 0.1 << 7 << 17;
        QTest::newRow("transfer step") << 100.0 << 5.0 << 3 << 1150;
        QTest::newRow("ties to even, down") << 1.25 << 0.0 << 0 << 12;
        QTest::newRow("ties to even, up") << 1.35 << 0.0 << 0 << 14;
    }
    void stepCurrents()
    {
        QFETCH(double, start);
        QFETCH(double, increment);
        QFETCH(int, step);
        QFETCH(int, current10);
        QCOMPARE(StepCurrent10(start, increment, step), current10);
    }

    void stopConditions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("overflow");
        QTest::addColumn<double>("vceAtIndex");
        QTest::addColumn<double>("meanVce");
        QTest::addColumn<double>("ic");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("transferStops");
        QTest::addColumn<int>("stop");
        const int none = int(TShotStop::None), overflow = int(TShotStop::Overflow),
                  range = int(TShotStop::Range), current = int(TShotStop::MaxCurrent);
        // Fullrange 20 V; maximum current 50 A (output) and 400 A (transfer).
        QTest::newRow("output, nothing") << 1 << false << 19.8 << 1.0 << 49.9 << 100 << false << none;
        QTest::newRow("output, overflow") << 1 << true << 1.0 << 1.0 << 10.0 << 100 << false << overflow;
        QTest::newRow("manual, overflow") << 0 << true << 1.0 << 1.0 << 10.0 << 100 << false << overflow;
        QTest::newRow("transfer ignores overflow") << 2 << true << 1.0 << 1.0 << 10.0 << 100 << false << none;
        QTest::newRow("output, 19.9 V at the point") << 1 << false << 19.9 << 1.0 << 10.0 << 100 << false << range;
        QTest::newRow("the point, not the mean") << 1 << false << 1.0 << 19.9 << 10.0 << 100 << false << none;
        QTest::newRow("range before current") << 1 << false << 19.9 << 1.0 << 60.0 << 100 << false << range;
        QTest::newRow("current equal to the limit") << 1 << false << 1.0 << 1.0 << 50.0 << 100 << false << current;
        QTest::newRow("no points: no range check") << 1 << false << 0.0 << 19.9 << 10.0 << 0 << false << none;
        QTest::newRow("manual: no current limit") << 0 << false << 19.9 << 1.0 << 60.0 << 100 << false << none;
        QTest::newRow("transfer: current limit off") << 2 << false << 1.0 << 1.0 << 400.0 << 100 << false << none;
        QTest::newRow("transfer: current limit on") << 2 << false << 1.0 << 1.0 << 400.0 << 100 << true << current;
    }
    void stopConditions()
    {
        QFETCH(int, mode);
        QFETCH(bool, overflow);
        QFETCH(double, vceAtIndex);
        QFETCH(double, meanVce);
        QFETCH(double, ic);
        QFETCH(int, count);
        QFETCH(bool, transferStops);
        QFETCH(int, stop);
        TSchuss shot;
        shot.Count = count;
        shot.VceValues = TChartValues(count, 0.5);
        shot.MesspunktIndex = count / 2;
        if (count > 0)
            shot.VceValues[shot.MesspunktIndex] = vceAtIndex;
        shot.Vce = meanVce;
        shot.Ic = ic;
        shot.OverflowV = overflow;
        TStopLimits limits;
        limits.VoltageFullrange = 20;
        limits.MaxStrom_A = 50;
        limits.MaxStrom_T = 400;
        limits.Transfer_abbrechen_STrom = transferStops;
        QCOMPARE(int(ShotStopCondition(TBetriebsart(mode), shot, limits)), stop);
        shot.OverflowV = false;
        shot.OverflowA = overflow;
        QCOMPARE(int(ShotStopCondition(TBetriebsart(mode), shot, limits)), stop);
    }

    // One transfer step against a device whose Vce drops below the target
    // at a crossing gate voltage: the probes, the number of shots, the point.
    void bisection_data()
    {
        QTest::addColumn<double>("crossing");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QList<double>>("firstProbes");
        QTest::newRow("crossing above 15 V")
            << 15.3 << int(TBisection::PointFound) << QList<double>{10, 15, 17.5, 16.25, 15.625};
        QTest::newRow("crossing below 10 V") << 4.0 << int(TBisection::PointFound) << QList<double>{10, 5, 2.5, 3.75};
        QTest::newRow("never reached") << 25.0 << int(TBisection::NotFound)
                                       << QList<double>{10, 15, 17.5, 18.75};
    }
    void bisection()
    {
        QFETCH(double, crossing);
        QFETCH(int, outcome);
        QFETCH(QList<double>, firstProbes);
        TVK431State s;
        TSeriesState q;
        q.TargetVce = 1;
        s.StepCount = 0;
        s.VgeLow = 0;
        s.VgeHigh = 20;
        s.NextVge = 10;
        QList<double> probes;
        double lastPassing = -1;
        TBisection result = TBisection::Searching;
        while (result == TBisection::Searching && probes.size() < 30) {
            const double vg = s.NextVge;
            probes << vg;
            const double vce = vg > crossing ? 0.9 : 1.1;
            if (vce <= q.TargetVce)
                lastPassing = vg;
            result = BisectionStep(s, q, vce, 100 + vg, vg);
        }
        QCOMPARE(int(result), outcome);
        QCOMPARE(probes.mid(0, firstProbes.size()), firstProbes);
        QCOMPARE(probes.size(), 12); // 20 V halved below 10 mV, and the shot that finds it narrow
        if (outcome == int(TBisection::PointFound)) {
            // The last probe at or below the target, just above the crossing.
            QCOMPARE(q.RecVg, lastPassing);
            QVERIFY(q.RecVg > crossing && q.RecVg - crossing < 0.02);
            QCOMPARE(q.RecIc, 100 + lastPassing);
            QCOMPARE(s.StepCount, 1);
            QCOMPARE(s.VgeLow, 0.0);
            QCOMPARE(s.VgeHigh, 20.0);
            QCOMPARE(s.NextVge, probes.last()); // the next step starts where this one ended
            QVERIFY(!q.PointRecorded);
        } else {
            QCOMPARE(s.StepCount, 0);
            QVERIFY(s.VgeHigh - s.VgeLow < 0.01); // the interval is not opened again
            QVERIFY(s.VgeLow > 19.9);
        }
    }

    // --- series on the window and the bench ---

    // 10 to 50 A in steps of 10: five shots, then the limit notice; nothing
    // is sent for 60 A.
    void outputSeries()
    {
        StartBench();
        SetOutputSeries(10, 10, 50, true);
        window->StartStop();
        QVERIFY(window->State.SeriesRunning);
        QTRY_VERIFY_WITH_TIMEOUT(!window->State.SeriesRunning, SafetyNetMs);
        WaitForSimulator();
        QCOMPARE(LoadFields(), (QList<int>{100, 200, 300, 400, 500}));
        QCOMPARE(GateFields(), (QList<int>{1500, 1500, 1500, 1500, 1500}));
        QCOMPARE(Count("S;"), 5);
        QCOMPARE(Count("G;"), 5);
        QCOMPARE(MessageShown(), Shown(LimitNotice()));
        QCOMPARE(Points(), 5);
        for (int i = 0; i < 5; ++i)
            QVERIFY2(qAbs(window->ChartView.SerieKennwerte->YValues()[i] - 10 * (i + 1)) < 1,
                     qPrintable(QString::number(window->ChartView.SerieKennwerte->YValues()[i])));
        QVERIFY(qAbs(window->StromKPunkt->Value() - 50) < 1);
        QVERIFY(window->SpannungKPunkt->Value() > 0.5 && window->SpannungKPunkt->Value() < 1);
        QVERIFY(!window->State.DataSaved);
        QVERIFY(debugLines.contains(AddValueLine(window->State.CurrentShot.Vce, window->State.CurrentShot.Ic)));
        VerifyQuiet(300);
    }

    // The first series a user tries, 10 A to 400 A at 15 V, runs to its
    // limit: the set changes its current range with headroom, so the round
    // currents at the top of a range (100, 200 A) do not read as overflow.
    void outputSeriesToRoundCurrents()
    {
        StartBench();
        SetOutputSeries(10, 10, 400, true);
        window->StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(!window->State.SeriesRunning, 2 * SafetyNetMs); // 40 shots
        WaitForSimulator();
        QCOMPARE(MessageShown(), Shown(LimitNotice()));
        QCOMPARE(Count("S;"), 40);
        QCOMPARE(LoadFields().last(), 4000);
        QCOMPARE(Points(), 40);
        QCOMPARE(window->State.CurrentRange, 3);
        QVERIFY(qAbs(window->ChartView.SerieKennwerte->YValues().last() - 400) < 1);
    }

    // Without the increment every shot takes the start current, until Space.
    void outputSeriesWithoutIncrement()
    {
        StartBench();
        SetOutputSeries(20, 10, 50, false);
        window->StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(Count("S;") >= 4, SafetyNetMs);
        window->StartStop();
        QVERIFY(!window->State.SeriesRunning);
        // A shot in flight is still evaluated, and its step sends the current once more.
        QTRY_COMPARE_WITH_TIMEOUT(Points(), int(debugLines.count("-> S;")), SafetyNetMs);
        VerifyQuiet(300);
        const QList<int> loads = LoadFields();
        QVERIFY(loads.size() >= 4);
        QCOMPARE(loads, QList<int>(loads.size(), 200));
        QCOMPARE(MessageShown(), QString()); // Space stops without a notice
    }

    // A voltage at the measuring point beyond 99 % of the range ends the series
    // after the first shot; the step still sends the next current.
    void rangeStop()
    {
        const int start10 = CurrentNearRangeTop10(10);
        QVERIFY(start10 > 0);
        StartBench();
        // A gate fully charged before the current rises: the device does
        // not desaturate at the start of the pulse.
        SetQuietly(window->State.EditGateStrom, 500);
        SetQuietly(window->State.EditGateSpannung, 10);
        SetOutputSeries(start10 / 10.0, 1, 5000, true);
        window->StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(!window->State.SeriesRunning, SafetyNetMs);
        QTRY_COMPARE_WITH_TIMEOUT(LoadFields(), (QList<int>{start10, start10 + 10}), SafetyNetMs);
        QCOMPARE(MessageShown(), Shown(RangeNotice()));
        QCOMPARE(Count("S;"), 1);
        QCOMPARE(Points(), 1);
        QVERIFY(!window->State.CurrentShot.OverflowV);
        VerifyQuiet(300);
    }

    // An overflowing shot ends an output series without a point; a transfer
    // series goes on.
    void overflow_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("output: stops") << 1;
        QTest::newRow("transfer: goes on") << 2;
    }
    void overflow()
    {
        QFETCH(int, mode);
        StartBench();
        // The device desaturates and Vce stands beyond the 20 V range: below
        // the gate threshold at 1 V, above the saturation current at 500 A and 10 V.
        if (mode == 1) {
            SetQuietly(window->State.EditGateSpannung, 1);
            SetOutputSeries(10, 10, 50, true);
        } else {
            SetTransferSeries(500, 5, 600, 1);
        }
        window->StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(Count("S;") >= 1 && LoadFields().size() >= 2, SafetyNetMs);
        QVERIFY(window->State.CurrentShot.OverflowV);
        if (mode == 1) {
            QTRY_VERIFY_WITH_TIMEOUT(!window->State.SeriesRunning, SafetyNetMs);
            QCOMPARE(MessageShown(), Shown(OverflowNotice()));
            QCOMPARE(LoadFields(), (QList<int>{100, 200})); // the step still sends
            QCOMPARE(Points(), 0);
            QCOMPARE(window->StromKPunkt->Value(), 0.0);
            VerifyQuiet(300);
            QCOMPARE(Count("S;"), 1);
        } else {
            QCOMPARE(GateFields().mid(0, 2), (QList<int>{1000, 1500})); // the search goes on
            QTRY_VERIFY_WITH_TIMEOUT(Count("S;") >= 2, SafetyNetMs);
            QVERIFY(window->State.SeriesRunning);
            QCOMPARE(MessageShown(), QString());
            window->StartStop();
            QVERIFY(!window->State.SeriesRunning);
        }
    }

    // A manual shot: "P" from the parameter edits, query, fire; the point is
    // added and the oscilloscope armed again.
    void manualShot()
    {
        StartBench();
        SetMode(0);
        SetQuietly(window->State.editlaststrom, 50);
        SetQuietly(window->State.EditGateSpannung, 12.5);
        window->StartStop();
        QTRY_COMPARE_WITH_TIMEOUT(SimCommands(), (QStringList{"P500,100,100,1250;", "G;", "S;"}), SafetyNetMs);
        QTRY_COMPARE_WITH_TIMEOUT(Points(), 1, SafetyNetMs);
        QVERIFY(!window->State.SeriesRunning);
        QVERIFY(qAbs(window->ChartView.SerieKennwerte->YValues()[0] - 50) < 1);
        QCOMPARE(window->ChartView.SerieKennwerte->XValues()[0], window->State.CurrentShot.Vce);
        QVERIFY(qAbs(window->GatespannungKpunkt->Value() - 12.5) < 0.1);
        QTRY_COMPARE_WITH_TIMEOUT(window->State.CurrentScopeState, ScopeState::Aktiv, SafetyNetMs); // armed again
        VerifyQuiet(300);
        QCOMPARE(SimCommands().size(), 3);
    }

    // The transfer search on the bench's device: twelve shots per current
    // step, each step's point just above the gate voltage where Vce meets
    // the target, then the limit notice.
    void transferSeries()
    {
        StartBench();
        SetTransferSeries(100, 5, 105, 1);
        window->StartStop();
        QCOMPARE(debugLines.value(0), "Vge   = " + FloatToStrDec(3, 10) + " V");
        QTRY_VERIFY_WITH_TIMEOUT(!window->State.SeriesRunning, 2 * SafetyNetMs); // 24 shots
        WaitForSimulator();
        QCOMPARE(MessageShown(), Shown(LimitNotice()));
        QCOMPARE(Count("S;"), 24);
        QCOMPARE(GateFields().mid(0, 3), (QList<int>{1000, 1500, 1250}));
        const QList<int> loads = LoadFields();
        QCOMPARE(loads.size(), 24); // the start and a "P" after each shot but the last
        QCOMPARE(loads.count(1000), 12);
        QCOMPARE(loads.count(1050), 12);
        QCOMPARE(Points(), 2);
        const double expected[2] = {CrossingGateVoltage(100, 1), CrossingGateVoltage(105, 1)};
        for (int i = 0; i < 2; ++i) {
            const double vg = window->ChartView.SerieKennwerte->XValues()[i];
            const double ic = window->ChartView.SerieKennwerte->YValues()[i];
            QVERIFY2(qAbs(vg - expected[i]) < 0.3, qPrintable(QStringLiteral("%1 against %2").arg(vg).arg(expected[i])));
            QVERIFY2(qAbs(ic - (i == 0 ? 100 : 105)) < 1, qPrintable(QString::number(ic)));
        }
        // The second step's first probe is the first step's last.
        QCOMPARE(GateFields().at(12), GateFields().at(11));
        QVERIFY(window->Sequencer.Sequence.RecVce <= 1);
        QVERIFY(debugLines.contains(AddTransferValueLine(window->Sequencer.Sequence.RecVg, window->Sequencer.Sequence.RecIc)));
    }

    // No gate voltage brings Vce down to 1 V at 200 A: after twelve shots the
    // search notice ends the series.
    void transferSearchFails()
    {
        StartBench();
        SetTransferSeries(200, 5, 400, 1);
        window->StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(!window->State.SeriesRunning, SafetyNetMs);
        WaitForSimulator();
        QCOMPARE(MessageShown(), Shown(SearchNotice()));
        QCOMPARE(MessageShown(), QStringLiteral("Abbruch_Meldung1"));
        QCOMPARE(Count("S;"), 12);
        QCOMPARE(Points(), 0);
        VerifyQuiet(300);
    }

    // A target changed during a transfer series counts from the next shot.
    void transferTargetChanged()
    {
        StartBench();
        SetTransferSeries(100, 5, 400, 1);
        // At 5 V the device carries 100 A already at the first probe, 10 V:
        // the search goes down instead of up.
        connect(&window->State, &TVK431State::debugLine, this, [this](const QString &line) {
            if (line == "-> S;")
                window->State.EditSpannung_T.SetValue(5);
        });
        window->StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(GateFields().size() >= 2, SafetyNetMs);
        window->StartStop();
        QCOMPARE(window->Sequencer.Sequence.TargetVce, 5.0);
        QCOMPARE(GateFields().mid(0, 2), (QList<int>{1000, 500}));
    }

    // Paused while a shot is in flight: the shot is evaluated and its step
    // sends the next current, then the series stands until the pause ends.
    void pauseAndResume()
    {
        StartBench();
        SetOutputSeries(10, 10, 50, true);
        auto *panel = window->Pausenpanel;
        QVERIFY(panel->isHidden());
        // The pause comes as the first pulse is fired.
        QMetaObject::Connection pauseAtFirstShot =
            connect(&window->State, &TVK431State::debugLine, this, [this, &pauseAtFirstShot](const QString &line) {
                if (line == "-> S;") {
                    disconnect(pauseAtFirstShot);
                    window->TogglePause();
                }
            });
        window->StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(window->State.Paused, SafetyNetMs);
        QVERIFY(panel->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(LoadFields(), (QList<int>{100, 200}), SafetyNetMs);
        VerifyQuiet(300);
        QCOMPARE(Count("S;"), 1);
        QVERIFY(window->State.SeriesRunning);
        QVERIFY(debugLines.contains("Pause on/off"));

        window->TogglePause();
        QVERIFY(!window->State.Paused);
        QVERIFY(panel->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!window->State.SeriesRunning, SafetyNetMs);
        WaitForSimulator();
        QCOMPARE(LoadFields(), (QList<int>{100, 200, 300, 400, 500}));
        QCOMPARE(Count("S;"), 5);
        QCOMPARE(MessageShown(), Shown(LimitNotice()));
    }

    // The pause key leaves a manual mode's state alone; the LED still stops
    // a paused series.
    void pauseKeyAndLed()
    {
        StartBench();
        SetMode(0);
        window->TogglePause();
        QVERIFY(!window->State.Paused);
        QVERIFY(window->Pausenpanel->isHidden());

        SetOutputSeries(20, 10, 50, false);
        window->TogglePause();
        QVERIFY(window->State.Paused);
        window->StatusLedClick();
        QVERIFY(window->State.SeriesRunning);
        QVERIFY(window->Sequencer.Progtimer.Enabled());
        QTRY_COMPARE_WITH_TIMEOUT(SimCommands(), QStringList{"P200,100,100,1500;"}, SafetyNetMs);
        VerifyQuiet(300); // paused: the step timer fires nothing
        window->StatusLedClick();
        QVERIFY(!window->State.SeriesRunning);
        // A pause begun in a series mode stays when the mode is manual.
        SetMode(0);
        window->TogglePause();
        QVERIFY(window->State.Paused);
        QVERIFY(window->Pausenpanel->isVisible());
    }

    // A start value changed during a series stops the step timer: the series
    // stands with SeriesRunning set, and the next start/stop ends it.
    void startValueChangedDuringSeries()
    {
        StartBench();
        SetOutputSeries(20, 10, 500, true);
        window->Sequencer.Progtimer.SetInterval(300);
        window->StartStop();
        QVERIFY(window->Sequencer.Progtimer.Enabled());
        window->State.EditStartwert_A.SetValue(30);
        QVERIFY(!window->Sequencer.Progtimer.Enabled());
        QTRY_COMPARE_WITH_TIMEOUT(SimCommands(), QStringList{"P200,100,100,1500;"}, SafetyNetMs);
        VerifyQuiet(300);
        QVERIFY(window->State.SeriesRunning);
        window->StartStop();
        QVERIFY(!window->State.SeriesRunning);
        window->StartStop();
        QTRY_COMPARE_WITH_TIMEOUT(LoadFields().value(1), 300, SafetyNetMs);
        window->StartStop();
    }

    // --- when the bench lets the window down ---

    // The set refuses a current above its maximum and answers the query with
    // the current it kept: the picker goes to manual and the shot in flight
    // ends the stepping. Space in manual mode then fires a manual shot, the
    // series still counting as running; Space in the series mode ends it
    // without firing.
    void deviceReplySwitchesMode()
    {
        StartBench();
        SetOutputSeries(790, 20, 1000, true);
        window->StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(window->GetBetriebsart() == TBetriebsart::Manuell, 5000);
        QCOMPARE(window->State.SeriesRunning, true);
        QTRY_COMPARE_WITH_TIMEOUT(Points(), 2, 5000);
        QTRY_COMPARE(window->State.CurrentScopeState, ScopeState::Aktiv);
        VerifyQuiet(300);
        QCOMPARE(LoadFields(), (QList<int>{7900, 8100}));
        QCOMPARE(Count("S;"), 2);
        QVERIFY(window->State.SeriesRunning);
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(Count("S;"), 3, SafetyNetMs);
        QTRY_COMPARE_WITH_TIMEOUT(Points(), 3, SafetyNetMs);
        QVERIFY(window->State.SeriesRunning);
        SetMode(1);
        QTest::keyClick(window, Qt::Key_Space);
        QVERIFY(!window->State.SeriesRunning);
        VerifyQuiet(300);
        QCOMPARE(Count("S;"), 3);
    }

    // The user switches the picker to manual while a series waits for its
    // next step: the first Space fires a manual shot with the parameter
    // edits' values, and the series goes on counting as running until Space
    // in a series mode.
    void userSwitchesToManualDuringSeries_data()
    {
        QTest::addColumn<int>("seriesMode");
        QTest::newRow("output") << 1;
        QTest::newRow("transfer") << 2;
    }
    void userSwitchesToManualDuringSeries()
    {
        QFETCH(int, seriesMode);
        StartBench();
        if (seriesMode == 1)
            SetOutputSeries(20, 10, 500, true);
        else
            SetTransferSeries(100, 5, 400, 1);
        // The series' first step stays pending for the length of the test.
        window->Sequencer.Progtimer.SetInterval(SafetyNetMs * 10);
        window->StartStop();
        QTRY_COMPARE_WITH_TIMEOUT(SimCommands().size(), 1, SafetyNetMs);
        SetMode(0);
        SetQuietly(window->State.editlaststrom, 50);
        SetQuietly(window->State.EditGateSpannung, 12.5);
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(SimCommands().mid(1), (QStringList{"P500,100,100,1250;", "G;", "S;"}), SafetyNetMs);
        QTRY_COMPARE_WITH_TIMEOUT(Points(), 1, SafetyNetMs);
        QVERIFY(window->State.SeriesRunning);
        SetMode(seriesMode);
        QTest::keyClick(window, Qt::Key_Space);
        QVERIFY(!window->State.SeriesRunning);
        QVERIFY(!window->Sequencer.Progtimer.Enabled());
        VerifyQuiet(300);
        QCOMPARE(Count("S;"), 1);
    }

    // An oscilloscope that never reports data: the series waits with the
    // step timer off, the poll keeps the LED going, start/stop ends it.
    void scopeWithoutData()
    {
        // The simulator shares its pulses through another file than the
        // stand-in reads: the oscilloscope never sees a pulse.
        StartBench({}, statePath + QStringLiteral(".elsewhere"));
        SetOutputSeries(10, 10, 50, true);
        window->StartStop();
        QTRY_COMPARE_WITH_TIMEOUT(Count("S;"), 1, SafetyNetMs);
        VerifyQuiet(300);
        QCOMPARE(window->State.CurrentScopeState, ScopeState::Aktiv);
        QVERIFY(window->State.SeriesRunning);
        QVERIFY(!window->Sequencer.Progtimer.Enabled());
        QVERIFY(window->Sequencer.ADCTimer.Enabled());
        window->StartStop();
        QVERIFY(!window->State.SeriesRunning);
        VerifyQuiet(300);
    }

    // A set that never answers: the query's wait keeps the window working,
    // start/stop during it ends the series, and no pulse is fired.
    void deviceWithoutAnswer()
    {
        StartBench({"--mute"});
        SetOutputSeries(10, 10, 50, true);
        // The wait for the reply runs inside the step timer's tick; the stop
        // comes from a timer that must get its turn during that wait.
        bool stoppedInsideWait = false;
        connect(&window->State, &TVK431State::debugLine, this, [&](const QString &line) {
            if (line == "-> G;")
                QTimer::singleShot(200, this, [&] {
                    stoppedInsideWait = window->State.ShotInProgress;
                    window->StartStop();
                });
        });
        window->StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(stoppedInsideWait, SafetyNetMs);
        QTRY_VERIFY_WITH_TIMEOUT(!window->State.ShotInProgress, SafetyNetMs);
        QVERIFY(!window->State.SeriesRunning);
        QVERIFY(MessageShown().contains(TranslateText("keine Antwort vom Prüfgerät")));
        VerifyQuiet(300);
        QCOMPARE(SimCommands(), (QStringList{"P100,100,100,1500;", "G;"}));
    }
};

QTEST_MAIN(TstSequencer)
#include "tst_sequencer.moc"
