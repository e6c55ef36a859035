// The device model and the pulse it sees: the shape of the output and transfer
// characteristics, desaturation, and the set's current ranges and pulse timing.

#include "igbtmodel.h"
#include "pulseshape.h"
#include "scoperecord.h"

#include <QtTest>

using namespace vksim;

class TestIgbtModel : public QObject {
    Q_OBJECT

private slots:
    void vceRisesWithCurrent_data();
    void vceRisesWithCurrent();
    void vceFallsWithGateVoltage_data();
    void vceFallsWithGateVoltage();
    void desaturatesAboveSaturationCurrent_data();
    void desaturatesAboveSaturationCurrent();
    void blocksBelowThreshold();
    void typicalModuleValues();
    void currentRange_data();
    void currentRange();
    void pulseTiming();
    void gateCurrentSetsRiseTime();
    void monitorsAtScopeInputs();
    void recordFollowsWaveform_data();
    void recordFollowsWaveform();
};

void TestIgbtModel::vceRisesWithCurrent_data()
{
    QTest::addColumn<double>("vg");
    QTest::newRow("10 V") << 10.0;
    QTest::newRow("12 V") << 12.0;
    QTest::newRow("15 V") << 15.0;
    QTest::newRow("20 V") << 20.0;
}

// Output characteristic: at a fixed gate voltage Vce grows with Ic, from the
// knee upwards, all the way through the saturation current to the supply.
void TestIgbtModel::vceRisesWithCurrent()
{
    QFETCH(double, vg);
    const IgbtParams &p = DefaultIgbt();
    const double top = std::min(800.0, 1.3 * SaturationCurrent(p, vg));
    double previous = 0;
    for (double ic = 1; ic <= top; ic += 1) {
        const OperatingPoint op = Operate(p, ic, vg, SupplyVoltage);
        if (op.vce >= SupplyVoltage)
            break;
        QVERIFY2(op.vce > previous, qPrintable(QStringLiteral("Ic %1 A").arg(ic)));
        QCOMPARE(op.ic, ic);
        previous = op.vce;
    }
    QVERIFY(previous > 0.5);
}

void TestIgbtModel::vceFallsWithGateVoltage_data()
{
    QTest::addColumn<double>("ic");
    QTest::newRow("10 A") << 10.0;
    QTest::newRow("100 A") << 100.0;
    QTest::newRow("400 A") << 400.0;
    QTest::newRow("800 A") << 800.0;
}

// Transfer characteristic: at a fixed current Vce only falls as the gate
// voltage rises, which is what the bisection over the gate voltage relies on.
void TestIgbtModel::vceFallsWithGateVoltage()
{
    QFETCH(double, ic);
    const IgbtParams &p = DefaultIgbt();
    double previous = SupplyVoltage;
    bool conducted = false;
    for (double vg = 0; vg <= 20.0001; vg += 0.05) {
        const double vce = Operate(p, ic, vg, SupplyVoltage).vce;
        if (previous < SupplyVoltage)
            QVERIFY2(vce < previous, qPrintable(QStringLiteral("Vg %1 V").arg(vg)));
        else
            QVERIFY(vce <= previous);
        conducted = conducted || vce < 3;
        previous = vce;
    }
    QVERIFY(conducted);
}

void TestIgbtModel::desaturatesAboveSaturationCurrent_data()
{
    QTest::addColumn<double>("vg");
    QTest::newRow("9 V") << 9.0;
    QTest::newRow("10 V") << 10.0;
    QTest::newRow("12 V") << 12.0;
}

void TestIgbtModel::desaturatesAboveSaturationCurrent()
{
    QFETCH(double, vg);
    const IgbtParams &p = DefaultIgbt();
    const double isat = SaturationCurrent(p, vg);
    const OperatingPoint below = Operate(p, 0.8 * isat, vg, SupplyVoltage);
    const OperatingPoint near = Operate(p, 1.05 * isat, vg, SupplyVoltage);
    const OperatingPoint far = Operate(p, 1.5 * isat, vg, SupplyVoltage);
    QVERIFY(below.vce < vg - p.thresholdVoltage + 1.5);
    // Just above the saturation current the voltage has left the knee region ...
    QVERIFY(near.vce > below.vce + 4);
    QCOMPARE(near.ic, 1.05 * isat);
    // ... and well above it the set runs out of supply: the device carries less
    // than the forced current, but still about its saturation current.
    QCOMPARE(far.vce, SupplyVoltage);
    QVERIFY(far.ic < 1.5 * isat);
    QVERIFY(far.ic > isat);
}

void TestIgbtModel::blocksBelowThreshold()
{
    const IgbtParams &p = DefaultIgbt();
    const OperatingPoint op = Operate(p, 100, p.thresholdVoltage - 0.1, SupplyVoltage);
    QCOMPARE(op.vce, SupplyVoltage);
    QCOMPARE(op.ic, 0.0);
    const OperatingPoint none = Operate(p, 0, 15, SupplyVoltage);
    QCOMPARE(none.vce, 0.0);
    QCOMPARE(none.ic, 0.0);
}

// The values documented in sim/README.md for a 400 A module.
void TestIgbtModel::typicalModuleValues()
{
    const IgbtParams &p = DefaultIgbt();
    const double vceSat = Operate(p, 400, 15, SupplyVoltage).vce;
    QVERIFY2(vceSat > 1.5 && vceSat < 2.1, qPrintable(QString::number(vceSat)));
    QCOMPARE(SaturationCurrent(p, 10), 400.0);
    QCOMPARE(SaturationCurrent(p, 6), 0.0);
    const double knee = Operate(p, 10, 15, SupplyVoltage).vce;
    QVERIFY(knee > 0.5 && knee < 0.8);
}

void TestIgbtModel::currentRange_data()
{
    QTest::addColumn<int>("current10");
    QTest::addColumn<int>("range");
    QTest::addColumn<double>("full");
    // The next range from 80 % of a range's full current on: round set
    // points lie at half scale of the range above.
    QTest::newRow("0 A") << 0 << 0 << 100.0;
    QTest::newRow("80 A") << 800 << 0 << 100.0;
    QTest::newRow("80.1 A") << 801 << 1 << 200.0;
    QTest::newRow("100 A") << 1000 << 1 << 200.0;
    QTest::newRow("160 A") << 1600 << 1 << 200.0;
    QTest::newRow("160.1 A") << 1601 << 2 << 400.0;
    QTest::newRow("200 A") << 2000 << 2 << 400.0;
    QTest::newRow("320 A") << 3200 << 2 << 400.0;
    QTest::newRow("320.1 A") << 3201 << 3 << 800.0;
    QTest::newRow("400 A") << 4000 << 3 << 800.0;
    QTest::newRow("800 A") << 8000 << 3 << 800.0;
}

void TestIgbtModel::currentRange()
{
    QFETCH(int, current10);
    QFETCH(int, range);
    QFETCH(double, full);
    QCOMPARE(CurrentRangeFor(current10), range);
    QCOMPARE(RangeFullCurrent(range), full);
}

// The load current starts at the trigger (t = 0), holds for the duration and
// is gone a fall time later; the gate is on before the current and off after it.
void TestIgbtModel::pulseTiming()
{
    const PulseWaveform w({2500, 300, 100, 1500});
    QCOMPARE(w.ForcedCurrent(-1e-6), 0.0);
    QCOMPARE(w.ForcedCurrent(0), 0.0);
    QVERIFY(w.ForcedCurrent(1e-6) > 0);
    QVERIFY(w.ForcedCurrent(1e-6) < 250);
    QCOMPARE(w.ForcedCurrent(CurrentRiseTime + 1e-9), 250.0);
    QCOMPARE(w.ForcedCurrent(299e-6), 250.0);
    QVERIFY(w.ForcedCurrent(301e-6) < 250);
    QCOMPARE(w.ForcedCurrent(300e-6 + CurrentRiseTime), 0.0);

    QCOMPARE(w.GateVoltage(-GateLeadTime), 0.0);
    QVERIFY(w.GateVoltage(0) > 10);
    QVERIFY(qAbs(w.GateVoltage(250e-6) - 15) < 1e-3);
    QVERIFY(w.GateVoltage(300e-6 + CurrentRiseTime + 100e-6) < 0.1);

    const DeviceSample mid = w.At(250e-6);
    QCOMPARE(mid.ic, 250.0);
    QCOMPARE(mid.vce, Operate(DefaultIgbt(), 250, mid.vg, SupplyVoltage).vce);
}

// A small gate current charges the gate slowly: the device desaturates at the
// start of the pulse and settles later.
void TestIgbtModel::gateCurrentSetsRiseTime()
{
    const PulseWaveform strong({1000, 200, 100, 1500});
    const PulseWaveform weak({1000, 200, 5, 1500});
    QVERIFY(weak.gateTimeConstant() > 10 * strong.gateTimeConstant());
    QVERIFY(strong.At(5e-6).vce < 2);
    QCOMPARE(weak.At(5e-6).vce, SupplyVoltage);
    QVERIFY(weak.At(195e-6).vce < 2);
}

void TestIgbtModel::monitorsAtScopeInputs()
{
    const std::array<double, 3> in = ScopeInputs({1.5, 150, 15}, 1);
    QCOMPARE(in[0], 1.5);
    QCOMPARE(in[1], 6.0); // 150 A of 200 A full scale, 8 V at full scale
    QCOMPARE(in[2], 6.0); // 15 V through the 20:8 gate probe
}

void TestIgbtModel::recordFollowsWaveform_data()
{
    QTest::addColumn<int>("current10");
    QTest::addColumn<int>("durationUs");
    QTest::addColumn<int>("gateMa");
    QTest::addColumn<int>("gate100");
    QTest::addColumn<double>("sampleRate");
    QTest::newRow("defaults") << 500 << 100 << 100 << 1500 << 50e6;
    QTest::newRow("long pulse") << 3000 << 5000 << 100 << 1200 << 50e6;
    QTest::newRow("weak gate drive") << 1000 << 300 << 2 << 1500 << 50e6;
    QTest::newRow("no gate current") << 1000 << 200 << 0 << 1500 << 50e6;
    QTest::newRow("gate below threshold") << 500 << 200 << 100 << 100 << 50e6;
    QTest::newRow("near desaturation") << 4500 << 300 << 100 << 1000 << 50e6;
    QTest::newRow("strong gate, 1 MHz") << 2000 << 1000 << 500 << 2000 << 1e6;
}

// The fast synthesis skips the flat stretches; every sample must still show
// the pulse's value at its time, edges included.
void TestIgbtModel::recordFollowsWaveform()
{
    QFETCH(int, current10);
    QFETCH(int, durationUs);
    QFETCH(int, gateMa);
    QFETCH(int, gate100);
    QFETCH(double, sampleRate);
    const PulseWaveform w({current10, durationUs, gateMa, gate100});
    const int range = CurrentRangeFor(current10);
    RecordSpec spec;
    spec.sampleFrequency = sampleRate;
    spec.preTrigger = std::uint32_t(50e-6 * sampleRate);
    spec.length = spec.preTrigger + std::uint32_t((durationUs + 400) * 1e-6 * sampleRate);
    spec.sensitivity = {20, 8, 8};
    spec.resolutionBits = 16;
    spec.noiseCounts = 0;
    std::array<std::vector<std::uint16_t>, 3> rec;
    for (auto &v : rec)
        v.resize(spec.length);
    SynthesiseRecord(spec, &w, range, {rec[0].data(), rec[1].data(), rec[2].data()});
    for (std::uint32_t i = 0; i < spec.length; ++i) {
        const double t = (double(i) - spec.preTrigger) / sampleRate;
        const std::array<double, 3> in = ScopeInputs(w.At(t), range);
        for (size_t c = 0; c < 3; ++c) {
            const int expected = RawSample(in[c], spec.sensitivity[c], 16);
            // Near desaturation a gate step of 0.1 mV moves Vce by a few steps.
            if (qAbs(rec[c][i] - expected) > 16)
                QFAIL(qPrintable(QStringLiteral("channel %1 sample %2: %3 instead of %4")
                                     .arg(c + 1).arg(i).arg(rec[c][i]).arg(expected)));
        }
    }
}

QTEST_GUILESS_MAIN(TestIgbtModel)
#include "tst_igbtmodel.moc"
