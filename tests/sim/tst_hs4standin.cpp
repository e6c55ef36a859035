// The oscilloscope driver stand-in through dlopen/dlsym, as the program uses
// it: every looked-up name, arming, ready-until-read, record length and
// pre-trigger arithmetic, raw scaling, clipping and noise. The test plays the
// pulse test set by writing the shared pulse file itself.

#include "pulsestate.h"
#include "standinclient.h"

#include <QtTest>

using namespace vksim;

namespace {

// Names the program looks up and also calls, 26 of them; the 43 in UncalledNames are only looked
// up. Together they are the 69 that exportsEveryLookedUpName requires.
const QStringList CalledNames = {
    "InitInstrument", "GetCalibrationDate", "GetSerialNumber", "GetAvailableSensitivities",
    "GetAvailableResolutions", "ADC_Start", "ADC_Running", "ADC_Abort", "ADC_Ready", "ADC_GetDataCh",
    "SetResolution", "GetResolution", "SetInstrumentConfig", "SetMeasureMode", "GetRecordLength",
    "SetRecordLength", "SetPostSamples", "SetSensitivity", "SetAutoRanging", "SetCoupling", "SetDcLevel",
    "SetTriggerSource", "SetTriggerMode", "GetMaxSampleFrequency", "GetSampleFrequency", "SetSampleFrequency"};

const QStringList UncalledNames = {
    "ExitInstrument", "GetNrChannels", "GetMaxSampleFrequencyF", "GetMaxRecordLength", "GetDCLevelStatus",
    "ADC_ForceTrig", "ADC_Triggered", "ADC_GetDataVoltCh", "GetDigitalInputValues", "GetOneDigitalValue",
    "SetDataReadyCallback", "SetDataReadyEvent", "SetTransferMode", "GetTransferMode", "GetInstrumentConfig",
    "GetMeasureMode", "GetPostSamples", "GetSampleFrequencyF", "SetSampleFrequencyF", "GetExternalClock",
    "SetExternalClock", "GetSensitivity", "GetAutoRanging", "GetCoupling", "GetDcLevel", "GetTriggerSource",
    "GetTriggerMode", "GetTriggerModeCh", "SetTriggerModeCh", "GetTriggerLevel", "SetTriggerLevel",
    "GetTriggerHys", "SetTriggerHys", "StartMeasurement", "GetMeasurement", "GetMeasurementRaw",
    "GetOneMeasurement", "GetOneMeasurementRaw", "GetOneMeasurementRawCh", "ADC_GetData", "ADC_GetDataVolt",
    "GetTriggerTimeOut", "SetTriggerTimeOut"};

// Usable only inside TestHs4StandIn members, since it names the member m_scope.
#define SCOPE(name) HS4CALL(*m_scope, name)

// Counts every Fire in the test run, so each fired pulse carries a new, higher sequence number.
std::uint64_t FiredCount = 0;

// The test plays the pulse test set: it records a pulse as fired now.
void Fire(const PulseSettings &s)
{
    // Writes the pulse to the file that PulseStatePath names, stamped with the current monotonic
    // time and the current range that CurrentRangeFor picks. A failed QVERIFY here returns only
    // from Fire, and the calling test still records the failure.
    FiredPulse p;
    p.sequence = ++FiredCount;
    p.timeNs = MonotonicNs();
    p.settings = s;
    p.range = CurrentRangeFor(s.current10);
    QVERIFY(WriteFiredPulse(PulseStatePath(), p));
}

} // namespace

class TestHs4StandIn : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void exportsEveryLookedUpName();
    void uncalledEntriesReturnZero();
    void initStatus_data();
    void initStatus();
    void identityAndTables();
    void sampleFrequency_data();
    void sampleFrequency();
    void recordLength_data();
    void recordLength();
    void readyUntilRead();
    void pulseBeforeArmingIsNotRecorded();
    void triggerAtPreTriggerSamples_data();
    void triggerAtPreTriggerSamples();
    void rawScaling_data();
    void rawScaling();
    void clipping_data();
    void clipping();
    void noise();

private:
    QTemporaryDir m_dir;
    // One client for the whole run. The library stays loaded between test functions, so settings
    // such as the sample frequency carry over, and cleanup aborts the acquisition after each one.
    std::unique_ptr<StandInClient> m_scope;
};

void TestHs4StandIn::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("VK_SIM_STATE", QFile::encodeName(m_dir.filePath(QStringLiteral("pulse"))));
    qunsetenv("VK_HS4_NOISE");
    qunsetenv("VK_HS4_INIT_STATUS");
    m_scope = std::make_unique<StandInClient>();
    QVERIFY(m_scope->loaded());
}

void TestHs4StandIn::cleanup()
{
    // Each test then starts with nothing running; readyUntilRead checks exactly that first.
    SCOPE(ADC_Abort)();
    qunsetenv("VK_HS4_NOISE");
}

void TestHs4StandIn::cleanupTestCase()
{
    m_scope.reset();
}

void TestHs4StandIn::exportsEveryLookedUpName()
{
    QCOMPARE(CalledNames.size() + UncalledNames.size(), 69);
    for (const QString &name : CalledNames + UncalledNames)
        QVERIFY2(m_scope->Symbol(name.toLatin1().constData()), qPrintable(name));
}

void TestHs4StandIn::uncalledEntriesReturnZero()
{
    for (const QString &name : UncalledNames) {
        // Called with no arguments; each must return 0.
        auto fn = m_scope->Fn<std::uint16_t()>(name.toLatin1().constData());
        QCOMPARE(fn(), std::uint16_t(0));
    }
}

void TestHs4StandIn::initStatus_data()
{
    QTest::addColumn<QByteArray>("env");
    QTest::addColumn<int>("status");
    // An empty value leaves VK_HS4_INIT_STATUS unset; otherwise InitInstrument returns the number
    // it holds.
    QTest::newRow("ready") << QByteArray() << 0;
    QTest::newRow("not found") << QByteArray("1") << 1;
    QTest::newRow("other") << QByteArray("2") << 2;
}

void TestHs4StandIn::initStatus()
{
    QFETCH(QByteArray, env);
    QFETCH(int, status);
    if (env.isEmpty())
        qunsetenv("VK_HS4_INIT_STATUS");
    else
        qputenv("VK_HS4_INIT_STATUS", env);
    QCOMPARE(int(SCOPE(InitInstrument)(0)), status);
    // Unset again so later tests see the default status.
    qunsetenv("VK_HS4_INIT_STATUS");
}

void TestHs4StandIn::identityAndTables()
{
    std::uint32_t serial = 0, date = 0;
    SCOPE(GetSerialNumber)(&serial);
    SCOPE(GetCalibrationDate)(&date);
    QVERIFY(serial != 0);
    // The date is packed with the day in the low byte, the month in the next byte and the year in
    // the upper 16 bits.
    QCOMPARE(date & 0xFF, 15u);
    QCOMPARE((date >> 8) & 0xFF, 3u);
    QCOMPARE(date >> 16, 2024u);
    // The program passes 160-byte buffers; nothing may be written beyond them.
    std::array<unsigned char, 176> buffer;
    // 16 guard bytes lie beyond the 160, and all bytes are 0x5A before the calls.
    buffer.fill(0x5A);
    SCOPE(GetAvailableSensitivities)(buffer.data());
    SCOPE(GetAvailableResolutions)(buffer.data());
    for (size_t i = 160; i < buffer.size(); ++i)
        QCOMPARE(buffer[i], 0x5A);
}

void TestHs4StandIn::sampleFrequency_data()
{
    QTest::addColumn<uint>("asked");
    QTest::addColumn<uint>("inForce");
    // Asking above 50 MHz gives 50 MHz. Other asked values are replaced by the frequency these
    // rows expect, never above the one asked for.
    QTest::newRow("maximum") << 50000000u << 50000000u;
    QTest::newRow("above maximum") << 80000000u << 50000000u;
    QTest::newRow("between steps") << 30000000u << 25000000u;
    QTest::newRow("1 MHz") << 1000000u << 1000000u;
    QTest::newRow("3 MHz") << 3000000u << 2941176u;
}

void TestHs4StandIn::sampleFrequency()
{
    QFETCH(uint, asked);
    QFETCH(uint, inForce);
    QCOMPARE(SCOPE(GetMaxSampleFrequency)(), 50000000u);
    std::uint32_t f = asked;
    SCOPE(SetSampleFrequency)(&f);
    QCOMPARE(SCOPE(GetSampleFrequency)(), inForce);
    // The variable passed by pointer keeps the asked value. Only GetSampleFrequency tells what is
    // in force, which is why Arm reads it back.
    QCOMPARE(f, asked);
}

void TestHs4StandIn::recordLength_data()
{
    QTest::addColumn<uint>("asked");
    QTest::addColumn<uint>("inForce");
    QTest::newRow("default acquisition") << 300000u << 300000u;
    QTest::newRow("buffer size") << 524288u << 524288u;
    // 524288 is the longest record; a longer request is cut to it.
    QTest::newRow("too long") << 600000u << 524288u;
}

void TestHs4StandIn::recordLength()
{
    QFETCH(uint, asked);
    QFETCH(uint, inForce);
    SCOPE(SetRecordLength)(asked);
    QCOMPARE(SCOPE(GetRecordLength)(), inForce);
}

// Armed: running; a pulse fired after arming makes the record ready until any
// of its channels has been read; the acquisition runs on until it is aborted.
void TestHs4StandIn::readyUntilRead()
{
    QCOMPARE(SCOPE(ADC_Running)(), std::uint16_t(0));
    QCOMPARE(SCOPE(ADC_Ready)(), std::uint16_t(0));
    const Armed a = m_scope->Arm({});
    // The default Acquisition gives 2 * 25000 pre-trigger samples + 250000 samples.
    QCOMPARE(a.recordLength, 300000u);
    QCOMPARE(SCOPE(ADC_Running)(), std::uint16_t(1));
    QCOMPARE(SCOPE(ADC_Ready)(), std::uint16_t(0));
    Fire({500, 100, 100, 1500});
    QVERIFY(m_scope->WaitReady());
    QCOMPARE(SCOPE(ADC_Ready)(), std::uint16_t(1));
    QCOMPARE(SCOPE(ADC_Running)(), std::uint16_t(1));
    std::vector<std::uint16_t> buffer(a.recordLength);
    QCOMPARE(SCOPE(ADC_GetDataCh)(1, buffer.data()), std::uint16_t(0));
    QCOMPARE(SCOPE(ADC_Ready)(), std::uint16_t(0));
    // The other channels of the same record still come after the first one.
    QCOMPARE(SCOPE(ADC_GetDataCh)(2, buffer.data()), std::uint16_t(0));
    // 50 A in the 100 A range at 8 V sensitivity is 4 V, about 32768 + 0.5 * 32767.5 = 49152, well
    // above 40000.
    QVERIFY(Mean(buffer, IndexAt(a, 50), IndexAt(a, 90)) > 40000);
    QCOMPARE(SCOPE(ADC_Running)(), std::uint16_t(1));
    SCOPE(ADC_Abort)();
    QCOMPARE(SCOPE(ADC_Running)(), std::uint16_t(0));
    QCOMPARE(SCOPE(ADC_Ready)(), std::uint16_t(0));
}

void TestHs4StandIn::pulseBeforeArmingIsNotRecorded()
{
    // The pulse is fired and the test waits 20 ms before arming, so the pulse lies wholly before
    // the armed acquisition.
    Fire({500, 100, 100, 1500});
    QThread::msleep(20);
    const Armed a = m_scope->Arm({});
    // The record would be complete 5.5 ms after a pulse.
    QVERIFY(!m_scope->WaitReady(100));
    // The record is read although it never became ready; channel 2 must stay at the zero-volt code
    // 32768.
    const std::vector<std::uint16_t> ch2 = m_scope->Read(2, a.recordLength);
    QVERIFY(qAbs(Mean(ch2, IndexAt(a, 50), IndexAt(a, 90)) - 32768) < 4);
}

void TestHs4StandIn::triggerAtPreTriggerSamples_data()
{
    QTest::addColumn<uint>("sampleRate");
    QTest::addColumn<uint>("sampleTimeNs");
    QTest::addColumn<int>("triggerOffset");
    QTest::addColumn<uint>("recordLength");
    QTest::addColumn<uint>("preTrigger");
    // Pre-trigger = samples * offset / 100 and record = 2 * pre + samples. At 25 MHz, 2 ms gives
    // 50000 samples, 5000 of them before the trigger and 60000 in all. An offset of 0 leaves a
    // record of 50000.
    QTest::newRow("defaults") << 50000000u << 10000000u << 10 << 300000u << 25000u;
    QTest::newRow("25 MHz, 2 ms") << 25000000u << 2000000u << 10 << 60000u << 5000u;
    QTest::newRow("no pre-trigger") << 50000000u << 1000000u << 0 << 50000u << 0u;
}

// The record holds the pre-trigger samples, then the load current starts.
void TestHs4StandIn::triggerAtPreTriggerSamples()
{
    QFETCH(uint, sampleRate);
    QFETCH(uint, sampleTimeNs);
    QFETCH(int, triggerOffset);
    QFETCH(uint, recordLength);
    QFETCH(uint, preTrigger);
    Acquisition acq;
    acq.sampleRate = sampleRate;
    acq.sampleTimeNs = sampleTimeNs;
    acq.triggerOffset = triggerOffset;
    const Armed a = m_scope->Arm(acq);
    QCOMPARE(a.recordLength, recordLength);
    QCOMPARE(a.preTrigger, preTrigger);
    Fire({1000, 100, 100, 1500});
    QVERIFY(m_scope->WaitReady());
    const std::vector<std::uint16_t> ch2 = m_scope->Read(2, a.recordLength);
    // The raised-cosine edge passes half the current half a rise time after the trigger.
    const double halfCurrent = 32768 + 0.5 * 100 / RangeFullCurrent(CurrentRangeFor(1000)) * 32767.5;
    const auto half = std::find_if(ch2.begin(), ch2.end(), [&](std::uint16_t v) { return v > halfCurrent; });
    QVERIFY(half != ch2.end());
    // Expected index: the pre-trigger samples plus half of CurrentRiseTime in samples, with three
    // samples of slack.
    const double expected = a.preTrigger + 0.5 * CurrentRiseTime * a.sampleRate;
    QVERIFY2(qAbs(double(half - ch2.begin()) - expected) <= 3, qPrintable(QString::number(half - ch2.begin())));
}

void TestHs4StandIn::rawScaling_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<double>("sensitivity");
    QTest::addColumn<int>("current10");
    QTest::addColumn<double>("volts");
    // Current monitor: 8 V at full scale of the range the set chose.
    QTest::newRow("50 A of 100 A") << 2 << 8.0 << 500 << 4.0;
    // 150 A in the 200 A range gives 150 / 200 * 8 V = 6 V; the next two rows scale the same way.
    QTest::newRow("150 A of 200 A") << 2 << 8.0 << 1500 << 6.0;
    QTest::newRow("300 A of 400 A") << 2 << 8.0 << 3000 << 6.0;
    QTest::newRow("600 A of 800 A") << 2 << 8.0 << 6000 << 6.0;
    // Gate voltage 15 V through the 20:8 probe.
    QTest::newRow("gate 15 V") << 3 << 8.0 << 500 << 6.0;
    // Vce straight, at the model's value for 50 A and 15 V.
    QTest::newRow("Vce in 2 V") << 1 << 2.0 << 500 << Operate(DefaultIgbt(), 50, 15, SupplyVoltage).vce;
    QTest::newRow("Vce in 20 V") << 1 << 20.0 << 500 << Operate(DefaultIgbt(), 50, 15, SupplyVoltage).vce;
}

// 32768 at 0 V and ±32767.5 steps at ± the sensitivity: what the program's
// conversion with a matching full range turns back into volts.
void TestHs4StandIn::rawScaling()
{
    QFETCH(int, channel);
    QFETCH(double, sensitivity);
    QFETCH(int, current10);
    QFETCH(double, volts);
    Acquisition acq;
    acq.sensitivity[size_t(channel - 1)] = sensitivity;
    const Armed a = m_scope->Arm(acq);
    Fire({current10, 100, 100, 1500});
    QVERIFY(m_scope->WaitReady());
    const std::vector<std::uint16_t> samples = m_scope->Read(std::uint16_t(channel), a.recordLength);
    // For example, 4 V at 8 V sensitivity gives 32768 + 0.5 * 32767.5 = 49151.75.
    const double expected = 32768 + volts / sensitivity * 32767.5;
    // The plateau from 60 to 95 µs after the trigger is averaged, so noise stays within the
    // tolerance of 2 codes.
    const double plateau = Mean(samples, IndexAt(a, 60), IndexAt(a, 95));
    QVERIFY2(qAbs(plateau - expected) < 2, qPrintable(QStringLiteral("%1 instead of %2").arg(plateau).arg(expected)));
    // The first half of the pre-trigger part must stay at the zero-volt code.
    QVERIFY(qAbs(Mean(samples, 0, a.preTrigger / 2) - 32768) < 2);
}

void TestHs4StandIn::clipping_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<double>("sensitivity");
    QTest::addColumn<int>("current10");
    QTest::addColumn<int>("gate100");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("top");
    // Gate below threshold: the device desaturates to the 24 V supply.
    QTest::newRow("24 V in 20 V, 16 bits") << 1 << 20.0 << 500 << 100 << 16 << 65535;
    // At 12 bits the top code is 65535 cut down to a multiple of 16, which is 65520.
    QTest::newRow("24 V in 20 V, 12 bits") << 1 << 20.0 << 500 << 100 << 12 << 65520;
    QTest::newRow("2.9 V in 2 V, 12 bits") << 1 << 2.0 << 8000 << 1500 << 12 << 65520;
    // A 20 V gate through the 20:8 probe is 8 V, exactly the full scale of the 8 V sensitivity.
    QTest::newRow("gate 20 V at full scale") << 3 << 8.0 << 500 << 2000 << 16 << 65535;
}

// A signal beyond the range stands at the top code, above the program's
// overflow limit 65504; at 12 bits every sample is a multiple of 16.
void TestHs4StandIn::clipping()
{
    QFETCH(int, channel);
    QFETCH(double, sensitivity);
    QFETCH(int, current10);
    QFETCH(int, gate100);
    QFETCH(int, bits);
    QFETCH(int, top);
    Acquisition acq;
    acq.sensitivity[size_t(channel - 1)] = sensitivity;
    acq.resolution = std::uint8_t(bits);
    const Armed a = m_scope->Arm(acq);
    Fire({current10, 100, 100, gate100});
    QVERIFY(m_scope->WaitReady());
    const std::vector<std::uint16_t> samples = m_scope->Read(std::uint16_t(channel), a.recordLength);
    // Minimum and maximum over the plateau window, 60 to 95 µs after the trigger.
    const auto [lo, hi] = std::minmax_element(samples.begin() + IndexAt(a, 60), samples.begin() + IndexAt(a, 95));
    QCOMPARE(int(*hi), top);
    // On the Vce channel the whole window stands at the top code; the gate row only needs to reach
    // it.
    if (channel == 1)
        QCOMPARE(int(*lo), top);
    QVERIFY(*hi > 65504);
    if (bits == 12)
        QVERIFY(std::all_of(samples.begin(), samples.end(), [](std::uint16_t v) { return v % 16 == 0; }));
}

void TestHs4StandIn::noise()
{
    const Armed a = m_scope->Arm({});
    Fire({500, 100, 100, 1500});
    QVERIFY(m_scope->WaitReady());
    const std::vector<std::uint16_t> quiet = m_scope->Read(1, a.recordLength);
    // With the default noise, the spread of the pre-trigger samples must lie between 4 and 16
    // codes.
    const double sigma = StdDev(quiet, 0, a.preTrigger);
    QVERIFY2(sigma > 4 && sigma < 16, qPrintable(QString::number(sigma)));

    // "0" turns the noise off; cleanup unsets it again.
    qputenv("VK_HS4_NOISE", "0");
    // Same default acquisition, so the record length and pre-trigger count in a still apply.
    m_scope->Arm({});
    Fire({500, 100, 100, 1500});
    QVERIFY(m_scope->WaitReady());
    const std::vector<std::uint16_t> clean = m_scope->Read(1, a.recordLength);
    // Without noise every pre-trigger sample is exactly the zero-volt code.
    QVERIFY(std::all_of(clean.begin(), clean.begin() + a.preTrigger, [](std::uint16_t v) { return v == 32768; }));
}

QTEST_GUILESS_MAIN(TestHs4StandIn)
#include "tst_hs4standin.moc"
