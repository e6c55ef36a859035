// The oscilloscope binding against the driver stand-in and the bench's faulty
// libraries: loading and initialising, what an unusable library is told, the
// arming order and arithmetic, functions the library lacks, reading a record
// of a pulse that the simulator fired, and the main window's range picker and
// status LED.
//
// Between the binding and the stand-in a recorder can be put into the entry
// table: it notes each call with its arguments and passes it on to the
// stand-in, or answers in its place where a case needs another driver.

#include "simprocess.h"
#include "testsupport.h"
#include "uhs4dll.h"
#include "vk431ranges.h"
#include "vk431scope.h"
#include "vk431state.h"

#include "hs4standin.h" // the driver functions' argument kinds

#include "znlib_progsettings.h"
#include "znlib_settings.h"

#include <QtTest>
#include <memory>
#include <optional>

namespace {

// One line per recorded driver call: the function's name and its argument texts joined by spaces.
QStringList Calls;
// The entries in force when the recorder was installed; each recorder forwards through them.
std::array<void *, ScopeFunctionCount> Original{};
std::optional<std::uint32_t> MaxFrequency;  // a driver with another maximum
std::optional<std::uint32_t> DriverLength;  // a driver that reports another record length
std::optional<std::uint16_t> DriverReady;   // a driver that reports running and ready

// ArgText chooses a text by the argument's type. Plain values and pointers to double or uint32
// give numbers, a uint8 pointer gives "&" and a uint16 pointer gives "buffer", so lines never hold
// addresses.
QString ArgText(std::uint8_t v) { return QString::number(v); }
QString ArgText(std::uint16_t v) { return QString::number(v); }
QString ArgText(std::uint32_t v) { return QString::number(v); }
QString ArgText(double v) { return QString::number(v); }
QString ArgText(double *v) { return QString::number(*v); }
QString ArgText(std::uint32_t *v) { return QString::number(*v); }
QString ArgText(std::uint8_t *) { return QStringLiteral("&"); }
QString ArgText(std::uint16_t *) { return QStringLiteral("buffer"); }

// Only declared here; the specialisation below splits a function type into its return type and
// parameters.
template <ScopeFunction F, typename Sig>
struct Recorder;
template <ScopeFunction F, typename R, typename... P>
struct Recorder<F, R(P...)> {
    // Call has the driver function's own signature, so its address can stand in the entry table.
    static R Call(P... args)
    {
        // The fold appends each argument's text in order, e.g. "SetSensitivity 1 20".
        QStringList line{QString::fromLatin1(DriverFunctions[F].Name)};
        ((line << ArgText(args)), ...);
        Calls << line.join(u' ');
        if constexpr (F == fnGetMaxSampleFrequency)
            if (MaxFrequency)
                return *MaxFrequency;
        if constexpr (F == fnGetRecordLength)
            if (DriverLength)
                return *DriverLength;
        if constexpr (F == fnADC_Running || F == fnADC_Ready)
            if (DriverReady)
                return *DriverReady;
        // Otherwise the call goes on to the saved entry, cast back to the exact driver signature.
        return reinterpret_cast<R (*)(P...)>(Original[F])(args...);
    }
};

// fn##name is the entry's index, and decltype(::name) is the function type declared in
// hs4standin.h.
#define VK_RECORD(name) ScopeEntries[fn##name] = reinterpret_cast<void *>(&Recorder<fn##name, decltype(::name)>::Call)

void InstallRecorder()
{
    // The entries filled by InitScope are saved first, so installing belongs after a successful
    // Init.
    Original = ScopeEntries;
    VK_RECORD(ADC_Abort);
    VK_RECORD(SetTriggerSource);
    VK_RECORD(SetTriggerMode);
    VK_RECORD(SetAutoRanging);
    VK_RECORD(SetCoupling);
    VK_RECORD(SetSensitivity);
    VK_RECORD(SetDcLevel);
    VK_RECORD(GetMaxSampleFrequency);
    VK_RECORD(SetSampleFrequency);
    VK_RECORD(GetSampleFrequency);
    VK_RECORD(SetPostSamples);
    VK_RECORD(SetRecordLength);
    VK_RECORD(GetRecordLength);
    VK_RECORD(SetResolution);
    VK_RECORD(GetResolution);
    VK_RECORD(ADC_Start);
    VK_RECORD(ADC_Running);
    VK_RECORD(ADC_Ready);
    VK_RECORD(ADC_GetDataCh);
    // From here on, Calls holds only calls made after installing.
    Calls.clear();
}

// The driver's calls of one arming with the start values.
const QStringList DefaultArming = {
    "ADC_Abort", "SetTriggerSource 4", "SetTriggerMode 0",
    "SetAutoRanging 1 0", "SetAutoRanging 2 0", "SetAutoRanging 3 0",
    "SetCoupling 1 1", "SetCoupling 2 1", "SetCoupling 3 1",
    "SetSensitivity 1 20", "SetSensitivity 2 8", "SetSensitivity 3 8",
    "SetDcLevel 1 1", "SetDcLevel 2 1", "SetDcLevel 3 1",
    "GetMaxSampleFrequency", "SetSampleFrequency 50000000", "GetSampleFrequency",
    "SetPostSamples 0", "SetRecordLength 300000", "SetPostSamples 275000", "GetRecordLength",
    "SetResolution 12", "GetResolution &", "ADC_Start"};

} // namespace

class TstUhs4Dll : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    std::unique_ptr<NoticeCatcher> notices;
    std::unique_ptr<TVK431State> state;
    QStringList debugLines;
    QString statePath;

    bool Init(const QString &library = QStringLiteral(VK_HS4_PATH), int status = 0)
    {
        IniWriteString(QStringLiteral("Programm"), QStringLiteral("Handyscope_dll"), library);
        qputenv("VK_HS4_INIT_STATUS", QByteArray::number(status));
        return bool(InitScope());
    }

private slots:
    void initTestCase()
    {
        statePath = UseOwnSimState(QStringLiteral("uhs4dll"));
        // Set once for the whole test, before any library is loaded.
        qputenv("VK_HS4_NOISE", "0");
    }
    void init()
    {
        folder = std::make_unique<TestAppFolder>();
        notices = std::make_unique<NoticeCatcher>();
        ResetMeasurementTables();
        state = std::make_unique<TVK431State>();
        SelectActiveRows(*state);
        debugLines.clear();
        // Every debugLine signal of the state is collected; a failed arming shows up as "ADC
        // failed".
        connect(state.get(), &TVK431State::debugLine, this, [this](const QString &line) { debugLines << line; });
        DebugModus = true;
        MaxFrequency.reset();
        DriverLength.reset();
        DriverReady.reset();
    }
    void cleanup()
    {
        state.reset();
        notices.reset();
        folder.reset();
    }

    void initialised()
    {
        QVERIFY(Init());
        // A good Init leaves exactly one notice, with the instrument's serial number and
        // calibration date.
        QCOMPARE(notices->texts(), QStringList{"HS4 sn: 20417 Cal.date: 15.3.2024"});
        AbortScope();
        // After an abort, the scope state reads Online.
        SetScopeState(*state, GetScopeState());
        QCOMPARE(state->StatusLed.Caption, "  Online ");
        QVERIFY(SelectRangesAndArm(*state));
        QCOMPARE(debugLines, QStringList());
        // After a good Init every entry of the table is filled.
        for (int i = 0; i < ScopeFunctionCount; ++i)
            QVERIFY2(ScopeEntries[i], DriverFunctions[i].Name);
    }

    // A library that cannot be used is named with what it lacks or refuses,
    // in a message that stays; the LED reads Offline, and arming and reading
    // give the same reason.
    void unusableLibrary_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString standIn = QStringLiteral(VK_HS4_PATH);
        const QString noReady = QStringLiteral(VK_HS4_DIR "/libhs4-no-ADC_Ready.so");
        // A missing file is named alone, with no function.
        QTest::newRow("missing") << "/nonexistent/libnohs4.so" << 0 << "/nonexistent/libnohs4.so nicht gefunden";
        // The path, a <BR>, and the one driver function the library lacks.
        QTest::newRow("lacks a called function") << noReady << 0 << noReady + ":<BR>Treiberfunktion ADC_Ready fehlt";
        // A library that is no driver at all: how much it lacks, and the first of it.
        QTest::newRow("no driver") << "libm.so.6" << 0
                                   << "libm.so.6:<BR>26 Treiberfunktionen fehlen: InitInstrument, GetCalibrationDate, "
                                      "GetSerialNumber, GetAvailableSensitivities, …";
        // Status 1 gives a short text without the path; status 2 names both the path and the
        // status.
        QTest::newRow("status 1") << standIn << 1 << "HS4 nicht gefunden";
        QTest::newRow("status 2") << standIn << 2 << standIn + ":<BR>InitInstrument meldet Status 2";
    }
    void unusableLibrary()
    {
        QFETCH(QString, library);
        QFETCH(int, status);
        QFETCH(QString, message);
        QVERIFY(!Init(library, status));
        QCOMPARE(notices->texts(), QStringList{message});
        // The notice is persistent.
        QVERIFY(notices->notices.last().Persistent);
        QVERIFY(!ScopeInitialised);
        SetScopeState(*state, GetScopeState());
        QCOMPARE(state->StatusLed.Caption, "  Offline ");
        // Arming after a failed Init gives the Init message again.
        const TScopeResult armed = SelectRangesAndArm(*state);
        QCOMPARE(ScopeFaultText(armed), message);
        // Exactly one debug line for the failed arming.
        QCOMPARE(debugLines, QStringList{"ADC failed"});
        TSchuss shot;
        QCOMPARE(ScopeFaultText(ReadShot(shot, *state)), message);
    }

    // An instrument that refuses to start an acquisition: the LED reads
    // Online, not Aktiv, and the arming says which call refused.
    void startRefused()
    {
        const QString library = QStringLiteral(VK_HS4_DIR "/libhs4-startfails.so");
        QVERIFY(Init(library));
        const TScopeResult armed = SelectRangesAndArm(*state);
        QCOMPARE(armed.Why, TScopeFault::Refused);
        QCOMPARE(ScopeFaultText(armed), library + ":<BR>ADC_Start meldet Status 1");
        QCOMPARE(debugLines, QStringList{"ADC failed"});
        SetScopeState(*state, GetScopeState());
        // The Init itself succeeded, so the LED stays Online.
        QCOMPARE(state->StatusLed.Caption, "  Online ");
    }

    void armingOrderAndArithmetic()
    {
        QVERIFY(Init());
        InstallRecorder();
        state->CurrentRange = 2;
        state->VoltageRange = 3;
        SelectRangesAndArm(*state);
        // Arming calls ADC_Abort first and ADC_Start last. SetPostSamples 0 comes before
        // SetRecordLength, and the real post count follows it.
        QCOMPARE(Calls, DefaultArming);
        QCOMPARE(RecordLength, 300000);
        // 25000 pre-trigger samples is the 300000 recorded less the 275000 post samples.
        QCOMPARE(PreTriggerSamples, 25000);
        QCOMPARE(Samplerate_Hz, 50000000u);
        QCOMPARE(GetScopeState(), ScopeState::Aktiv);
        QVERIFY(debugLines.isEmpty());
    }

    // The sample rate in force decides the number of samples.
    void lowerFrequency_data()
    {
        QTest::addColumn<uint>("requested");
        QTest::addColumn<uint>("maximum");
        QTest::addColumn<uint>("sampleTime");
        QTest::addColumn<uint>("inForce");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("pre");
        // The rate in force is the driver's answer: 30 MHz is asked for, 25 MHz comes back, and
        // the length and pre-trigger count follow the 25 MHz. In these cases the pre-trigger count
        // is a twelfth of the length: 5000 of 60000, and 25000 of 300000 at the start values.
        QTest::newRow("driver rounds down") << 30000000u << 0u << 2000000u << 25000000u
                                            << QStringList{"SetSampleFrequency 30000000"} << 60000 << 5000;
        // With a 20 MHz maximum, 20 MHz is sent instead of 50 MHz. 16666666 Hz is then in force,
        // giving 200001 samples, 16667 of them before the trigger.
        QTest::newRow("lower maximum") << 50000000u << 20000000u << 10000000u << 16666666u
                                       << QStringList{"GetMaxSampleFrequency", "SetSampleFrequency 20000000"}
                                       << 200001 << 16667;
    }
    void lowerFrequency()
    {
        QFETCH(uint, requested);
        QFETCH(uint, maximum);
        QFETCH(uint, sampleTime);
        QFETCH(uint, inForce);
        QFETCH(QStringList, calls);
        QFETCH(int, length);
        QFETCH(int, pre);
        QVERIFY(Init());
        InstallRecorder();
        if (maximum)
            MaxFrequency = maximum;
        Samplerate_Hz = requested;
        SampleTime_ns = sampleTime;
        QVERIFY(StartAcquisition(*state));
        QCOMPARE(SamplerateInForce_Hz, inForce);
        // The request is lowered only to the maximum, never to the driver's rounding, so 30 MHz
        // stays even though 25 MHz is in force.
        QCOMPARE(Samplerate_Hz, maximum ? qMin(requested, maximum) : requested); // the setting keeps its request
        for (const QString &call : calls)
            QVERIFY2(Calls.contains(call), qPrintable(Calls.join(", ")));
        QCOMPARE(RecordLength, length);
        QCOMPARE(PreTriggerSamples, pre);
        // Post samples = length - pre-trigger count, e.g. 60000 - 5000 = 55000.
        QVERIFY(Calls.contains(QStringLiteral("SetPostSamples %1").arg(length - pre)));
    }

    // Calls never go to an empty entry: arming that would need one calls
    // nothing, and a record is not read without its functions.
    void lackingFunction_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<bool>("neededToRead");
        QTest::newRow("SetCoupling") << int(fnSetCoupling) << false;
        QTest::newRow("GetRecordLength") << int(fnGetRecordLength) << false;
        QTest::newRow("ADC_GetDataCh") << int(fnADC_GetDataCh) << true;
    }
    void lackingFunction()
    {
        QFETCH(int, function);
        QFETCH(bool, neededToRead);
        QVERIFY(Init());
        InstallRecorder();
        // Clearing the entry also removes its recorder.
        ScopeEntries[function] = nullptr;
        const TScopeResult armed = SelectRangesAndArm(*state);
        QCOMPARE(armed.Why, TScopeFault::FunctionMissing);
        QCOMPARE(int(armed.Function), function);
        QCOMPARE(ScopeFaultText(armed), QStringLiteral(VK_HS4_PATH) + ":<BR>Treiberfunktion " +
                                            DriverFunctions[function].Name + " fehlt");
        QCOMPARE(debugLines, QStringList{"ADC failed"});
        // Empty entries are found before the first call, so not even ADC_Abort is called.
        QCOMPARE(Calls, QStringList());

        // Running and ready are reported, so the read gets past the readiness check.
        DriverReady = 1;
        TSchuss shot;
        shot.Ic = 3;
        const TScopeResult read = ReadShot(shot, *state);
        QCOMPARE(read.Ok(), !neededToRead);
        QCOMPARE(shot.Ic == 3.0, neededToRead); // a record not read leaves the shot as it was
        QCOMPARE(Calls.join(u' ').contains("ADC_GetDataCh"), !neededToRead);
    }

    // The buffers hold 524288 samples: a longer record is neither armed nor read.
    void recordLongerThanTheBuffers()
    {
        QVERIFY(Init());
        InstallRecorder();
        // The driver reports one sample more than the 524288 that the buffers hold.
        DriverLength = SampleBufferSize + 1;
        const TScopeResult armed = StartAcquisition(*state);
        QCOMPARE(ScopeFaultText(armed), QStringLiteral(VK_HS4_PATH) +
                                            ":<BR>GetRecordLength meldet 524289 Werte je Kanal, höchstens 524288");
        // Arming stops before ADC_Start.
        QVERIFY(!Calls.contains("ADC_Start"));

        DriverReady = 1;
        // RecordLength is set directly, so the read side's own length check is reached.
        RecordLength = SampleBufferSize + 1;
        TSchuss shot;
        shot.Ic = 3;
        QCOMPARE(ReadShot(shot, *state).Why, TScopeFault::RecordTooLong);
        QVERIFY(!Calls.join(u' ').contains("ADC_GetDataCh"));
        QCOMPARE(shot.Ic, 3.0);
        QVERIFY(shot.IcValues.isEmpty());
    }

    // 50 A at 15 V on the gate: the simulator fires, the stand-in records.
    void readShotOfAFiredPulse()
    {
        QVERIFY(Init());
        SimProcess sim({}, statePath);
        QVERIFY(!sim.port().isEmpty());
        QSerialPort device;
        // The device is opened as the program opens it. The P command sets the pulse, 500 standing
        // for 50 A, and G gets the values echoed back in a Ga frame.
        QVERIFY(OpenLikeProgram(device, sim.port()));
        device.write("P500,300,100,1500;G;");
        QVERIFY(ReadFrames(device, 1).contains("Ga500,300,100,1500,0#"));
        state->CurrentRange = 0;
        state->VoltageRange = 0;
        SelectRangesAndArm(*state);
        QCOMPARE(GetScopeState(), ScopeState::Aktiv);
        TSchuss shot;
        shot.Ic = 42;
        Oversampling = 0; // means no averaging, and is set so
        QCOMPARE(ReadShot(shot, *state).Why, TScopeFault::NotReady); // nothing recorded yet
        QCOMPARE(shot.Ic, 42.0);
        // ReadShot corrects Oversampling 0 to 1 even when nothing is read.
        QCOMPARE(Oversampling, 1);

        // S fires the pulse, and flush sends it at once.
        device.write("S;");
        device.flush();
        // Daten means a record is waiting to be read.
        QTRY_COMPARE_WITH_TIMEOUT(GetScopeState(), ScopeState::Daten, SafetyNetMs);
        // The window starts at (300 - Messpunkt_Offset) / 1000 and is 10 / 1000 wide, in the units
        // of the shot's times.
        MeasWindowLow = (300 - Messpunkt_Offset) / 1000.0;
        MeasWindowHigh = (300 - Messpunkt_Offset + 10) / 1000.0;
        QVERIFY(ReadShot(shot, *state));
        // 300000 samples with no averaging give 300000 points.
        QCOMPARE(shot.Count, 300000);
        QVERIFY2(qAbs(shot.Ic - 50) < 0.5, qPrintable(QString::number(shot.Ic)));
        QVERIFY2(qAbs(shot.Vg - 15) < 0.2, qPrintable(QString::number(shot.Vg)));
        QVERIFY2(shot.Vce > 0.6 && shot.Vce < 1.0, qPrintable(QString::number(shot.Vce)));
        QVERIFY(!shot.OverflowA && !shot.OverflowV);
        QVERIFY(shot.TimeValues[shot.MesspunktIndex] > MeasWindowLow);
        QVERIFY(shot.TimeValues[shot.MesspunktIndex] < MeasWindowHigh);
        // Point 25000 lies at time 0, since PreTriggerSamples is 25000 at the start values.
        QCOMPARE(shot.TimeValues[25000], 0.0);
        // Read once: the record is not reported again.
        QCOMPARE(GetScopeState(), ScopeState::Aktiv);
        QCOMPARE(ReadShot(shot, *state).Why, TScopeFault::NotReady);
    }

    void statusLed_data()
    {
        QTest::addColumn<int>("scopeState");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("low");
        QTest::addColumn<bool>("checked");
        // Each row gives the state, the caption, the LED's Low colour and Checked; High is Lime in
        // every row.
        QTest::newRow("Offline") << int(ScopeState::Offline) << "  Offline " << VkColor::Red << false;
        QTest::newRow("Online") << int(ScopeState::Online) << "  Online " << VkColor::Green << false;
        QTest::newRow("Aktiv") << int(ScopeState::Aktiv) << "  Aktiv " << VkColor::Green << true;
        QTest::newRow("Daten") << int(ScopeState::Daten) << "  Daten " << VkColor::Yellow << true;
    }
    void statusLed()
    {
        QFETCH(int, scopeState);
        QFETCH(QString, caption);
        QFETCH(int, low);
        QFETCH(bool, checked);
        TVK431State &s = *state;
        QSignalSpy changed(&s, &TVK431State::statusLedChanged);
        SetScopeState(s, ScopeState(scopeState));
        QCOMPARE(s.CurrentScopeState, ScopeState(scopeState));
        QCOMPARE(s.StatusLed.Caption, caption);
        QCOMPARE(s.StatusLed.High, VkColor::Lime);
        QCOMPARE(s.StatusLed.Low, low);
        QCOMPARE(s.StatusLed.Checked, checked);
        // Exactly one statusLedChanged per SetScopeState call.
        QCOMPARE(changed.count(), 1);
    }

    void voltageRangePicker_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("updating");
        QTest::addColumn<int>("range");
        QTest::addColumn<bool>("armed");
        // "10 V" selects range 2 and arms with it; applyScales and focusStatusLed fire once each,
        // and the range is saved.
        QTest::newRow("10 V") << "10 V" << false << 2 << true;
        // A text with no item arms, signals and saves nothing.
        QTest::newRow("no item") << "15 V" << false << 3 << false;
        // With UpdatingControls set, the range follows the text, but nothing is armed, signalled
        // or saved.
        QTest::newRow("set by code") << "2 V" << true << 0 << false;
    }
    void voltageRangePicker()
    {
        QFETCH(QString, text);
        QFETCH(bool, updating);
        QFETCH(int, range);
        QFETCH(bool, armed);
        QVERIFY(Init());
        InstallRecorder();
        TVK431State &s = *state;
        s.UpdatingControls = updating;
        QSignalSpy scaled(&s, &TVK431State::applyScales);
        QSignalSpy focused(&s, &TVK431State::focusStatusLed);
        MessbereichVChange(s, text);
        QCOMPARE(s.VoltageRange, range);
        // The picker leaves UpdatingControls as it found it.
        QCOMPARE(s.UpdatingControls, updating);
        QCOMPARE(scaled.count(), armed ? 1 : 0);
        QCOMPARE(focused.count(), armed ? 1 : 0);
        QCOMPARE(Calls.contains("ADC_Start"), armed);
        const QStringList saved = folder->sectionLines("BETRIEBSART");
        // The range is saved under BETRIEBSART only when it was armed.
        QCOMPARE(saved.contains("MessbereichV=2"), armed);
        if (armed) {
            // Range 2 uses row 3, whose full range is 10.
            QCOMPARE(s.VRow, 3);
            QCOMPARE(s.ActiveADC_V.Fullrange, 10.0);
            QVERIFY(Calls.contains("SetSensitivity 1 8"));
        }
    }
};

QTEST_MAIN(TstUhs4Dll)
#include "tst_uhs4dll.moc"
