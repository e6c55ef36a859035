// The measurement's keys: what a first start writes, how stored values reach
// the tables and the window state, and what the end of the program writes.

#include "testsupport.h"
#include "vk431ranges.h"
#include "vk431settings.h"
#include "vk431state.h"
#include "vkportsettings.h"

#include "znlib_settings.h"
#include "znlib_str.h"
#include "znlib_vars.h"

#include <QtTest>
#include <memory>

// Tests loading and saving of the measurement settings. Each test gets a new application folder
// from init that cleanup removes, so the keys one test writes never reach the next.
class TstVk431Settings : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    // The state is held here so the reference returned by Load stays usable for the rest of the
    // test. A second Load replaces it, so only the newest reference may be used.
    std::unique_ptr<TVK431State> state;

    // Writes the lines as the settings file and loads them as the window's creation does.
    TVK431State &Load(const QStringList &lines = {})
    {
        // With no lines the folder's file is left as it is. On a fresh folder that is the first
        // start; after SaveMeasurementSettings it rereads what was saved, as curveTitles and
        // exitWritesTheOperatingValues use it. Given lines are joined with CR LF, end with one
        // more, and are written as Latin-1.
        if (!lines.isEmpty())
            folder->writeSettings(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        state = std::make_unique<TVK431State>();
        // UpdatingControls is set for the whole load, as the window's creation does, and cleared
        // again before the state is handed to the test.
        state->UpdatingControls = true;
        LoadMeasurementSettings(*state);
        state->UpdatingControls = false;
        return *state;
    }

private slots:
    // Runs once before all tests, so every folder made by init falls under the same temporary
    // directory.
    void initTestCase()
    {
        // The settings store syncs every write to the disk, and loading on a
        // first start writes back some 270 keys: a folder in memory keeps
        // these tests quick wherever there is one.
        if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
            qputenv("TMPDIR", "/dev/shm");
    }
    // Runs before each test. Datapath, the measurement tables and ComPortSettings are globals, so
    // without this reset a value loaded by one test would carry into the next.
    void init()
    {
        folder = std::make_unique<TestAppFolder>();
        Datapath = folder->path() + QStringLiteral("/Data");
        ResetMeasurementTables();
        ComPortSettings = TComPortSettings();
    }
    void cleanup()
    {
        // The state is released before the folder it was loaded from.
        state.reset();
        folder.reset();
    }

    // One load of an empty file: every key that loading reads stands in the
    // file with its default afterwards, and no other.
    void firstStartWritesEveryKey()
    {
        // Loads an empty list on a fresh folder, which is the first-start case.
        Load();
        // The default test path ends in today's date, so the expected line is built at run time.
        const QString today = DateToYYYYMMDD(QDateTime::currentDateTime());
        // Each entry gives a section, the exact number of key lines it must hold, and sample lines
        // that must appear. The samples also fix the written formats: a decimal comma as in "1,6",
        // and true/false for flags.
        const QList<std::tuple<QString, int, QStringList>> expected = {
            {"PROGRAMM", 9,
             {"LetzterVersuchsPfad=" + Datapath + "/" + today, "SpeichernalsJPG=true", "UseCursor=true",
              "Autoloeschen=true", "EndeOhneSpeichern=false", "Fullscreen=false", "AutoTraceInc=false"}},
            {"BETRIEBSART", 28,
             {"Kennliniennamenspeichern=false", "MaximalStrom=5000", "Gatespannung=1", "GateStrom=100", "LastStrom=10",
              "Lastdauer=100", "IniWertebeiStart=true", "TriggerOffset=10", "TriggerMode=0", "Triggersource=4",
              "ADCResolution=12", "SampleTime_ns=10000000", "SampleTimeFaktor=1,6", "Samplerate_Hz=50000000",
              "Oversampling=1", "Messpunkt_Offset=10", "Betriebsart=0", "Verstelldelay=500", "Timerdelay=200",
              "Automatik_autoinc=false", "Automatik_IncWert=10", "Automatik_StartWert=10", "Automatik_MaxStrom=10",
              "Transfer_IncWert=5", "Transfer_StartWert=100", "Transfer_MaxStrom=400", "Transfer_Spannung=1",
              "MessbereichV=3"}},
            {"CHARTEINSTELLUNGEN", 32,
             {"Farbe_00=255", "Farbe_01=65535", "Farbe_02=65280", "Farbe_17=65280", "Transfer_abbrechen_STrom=false",
              "FarbeCursor=65535", "Farbeansteigend=0", "FarbeTSkala=0", "Farbescope=16777215", "FarbeWall=8421504",
              "Schussanzeige_tc=false", "FarbeaKennlinie=65535"}},
            {"COMPORT", 6,
             {"Port=/dev/ttyS0", "Baudrate=57600", "Datenbits=8", "Stopbits=1", "Parity=n", "MGAdresse=a"}},
            {"FEHLERCODES", 10, {"E0=Fehlertext_0", "E9=Fehlertext_9"}},
            {"SCALE_A", 60,
             {"Range_00=1 A", "Ticks_00=0,1", "Format_00=#0.0", "Range_08=400 A", "SkalaMax_08=500",
              "SkalaMax_09=1000", "Einheit_11=A"}},
            {"SCALE_V", 25, {"Range_04=20 V", "Format_04=#0.00"}},
            {"SCALE_VG", 5, {"Range=20 V", "SkalaMax=20", "Einheit=V", "Ticks=2", "Format=#0.00"}},
            {"ADC_A", 21, {"DC=1", "Fullrange_03=800", "ADCrange_03=8", "Offset_03=0", "Offset_bin_03=0", "Scale_03=9"}},
            {"ADC_V", 21, {"DC=1", "Fullrange_02=10", "ADCrange_02=8", "Scale_01=2"}},
            {"ADC_VG", 5, {"DC=1", "Fullrange=20", "ADCrange=8", "Offset=0", "Offset_bin=0"}},
        };
        // A wrong count fails with the section's lines in the message, and so does a missing
        // sample.
        for (const auto &[section, count, samples] : expected) {
            const QStringList lines = folder->sectionLines(section);
            QVERIFY2(lines.size() == count, qPrintable(section + ": " + lines.join(u' ')));
            for (const QString &sample : samples)
                QVERIFY2(lines.contains(sample), qPrintable(sample + " in " + lines.join(u' ')));
            // Written only by their writers.
            for (const char *key : {"LetzteVersuchsNr", "Name_00", "User_Imax", "Handyscope_dll"})
                QVERIFY(!lines.join(u'\n').contains(QString(key) + u'='));
        }
    }

    // Values from a hand-written file reach the spin edits, the globals, the timers and the
    // state's flags. Flags are given as "ja"/"nein", decimals with a comma.
    void storedValuesReachTheState()
    {
        TVK431State &s = Load({"[BETRIEBSART]", "Gatespannung=15,5", "LastStrom=12", "GateStrom=120",
                               "Lastdauer=300", "Oversampling=4", "Samplerate_Hz=25000000", "Verstelldelay=300",
                               "Timerdelay=150", "Betriebsart=2", "Transfer_Spannung=2,5", "Automatik_autoinc=ja",
                               "MessbereichV=7", "[PROGRAMM]", "AutoTraceInc=ja", "UseCursor=nein",
                               "LetzterVersuchsPfad=  C:\\Mess\\Serie 7  ", "[CHARTEINSTELLUNGEN]",
                               "FarbeVSkala=255", "Schussanzeige_oc=ja", "[FEHLERCODES]", "E3=Übertemperatur",
                               "[COMPORT]", "Port=/dev/ttyUSB3", "Stopbits=1.5", "Parity=even", "[SCALE_A]",
                               "Range_00=1234567890abc", "Einheit_01=Ampere/Sekunde"});
        // "15,5" is read with its decimal comma as 15.5.
        QCOMPARE(s.EditGateSpannung.Value(), 15.5);
        QCOMPARE(s.editlaststrom.Value(), 12.0);
        QCOMPARE(s.EditGateStrom.Value(), 120.0);
        QCOMPARE(s.editLastdauer.Value(), 300.0);
        QCOMPARE(Oversampling, 4);
        QCOMPARE(Samplerate_Hz, 25000000u);
        // Verstelldelay sets the parameter timer's interval, and Timerdelay the program timer's.
        QCOMPARE(s.ParamTimer.Interval(), 300);
        QCOMPARE(s.Progtimer.Interval(), 150);
        // Betriebsart=2 selects Uebertragungskennlinie.
        QCOMPARE(s.GetBetriebsart(), TBetriebsart::Uebertragungskennlinie);
        QCOMPARE(s.EditSpannung_T.Value(), 2.5);
        QVERIFY(s.Autoinc_A);
        QVERIFY(s.KLSchar);
        QVERIFY(!s.usecursor);
        // The stored path is trimmed and split at its last backslash. "  C:\Mess\Serie 7  " gives
        // the folder "C:\Mess" and the test name "Serie 7".
        QCOMPARE(s.testpfad, QStringLiteral("C:\\Mess"));
        QCOMPARE(s.editTestname, QStringLiteral("Serie 7"));
        QCOMPARE(s.FarbeVSkala, 255);
        QVERIFY(s.Schussanzeige_oc);
        QCOMPARE(Fehlertexte[3], QStringLiteral("Übertemperatur"));
        // E4 is not in the file, so it keeps its default text "Fehlertext_4".
        QCOMPARE(Fehlertexte[4], QStringLiteral("Fehlertext_4"));
        QCOMPARE(ComPortSettings.Port, QStringLiteral("/dev/ttyUSB3"));
        // "1.5" with a point gives OneAndHalfStop. With a comma it gives OneStop, as
        // portSettingMaps shows.
        QCOMPARE(ComPortSettings.Stopbits, QSerialPort::OneAndHalfStop);
        QCOMPARE(ComPortSettings.Parity, QSerialPort::EvenParity);
        // Texts of the scale rows are cut to 10 characters; the file keeps them.
        QCOMPARE(Scale_A[0].Range, QStringLiteral("1234567890"));
        // "Ampere/Sekunde" is cut to its first 10 characters, "Ampere/Sek".
        QCOMPARE(Scale_A[1].Einheit, QStringLiteral("Ampere/Sek"));
        // Loading does not rewrite a key that is already present, so the long text stays in the
        // file.
        QVERIFY(folder->sectionLines("SCALE_A").contains("Range_00=1234567890abc"));
        // The voltage range is limited to 0 .. 3, its rows follow.
        QCOMPARE(s.VoltageRange, 3);
        // MessbereichV=7 is clamped to 3 in both the range and the stored value, and VRow and the
        // active voltage row are then chosen for range 3.
        QCOMPARE(s.MessbereichV, 3);
        QCOMPARE(s.VRow, 4);
        QCOMPARE(s.ActiveADC_V.Fullrange, 20.0);
    }

    // Bytes keep their low 8 bits; a display row past either end of its table
    // takes the nearest row.
    void valuesOutsideTheirRange()
    {
        // Each value lies past its limits, so every clamp or fallback runs once.
        TVK431State &s = Load({"[BETRIEBSART]", "TriggerMode=260", "Triggersource=511", "ADCResolution=268",
                               "Betriebsart=5", "MessbereichV=-2", "[PROGRAMM]", "LetzterVersuchsPfad=ohnepfad",
                               "[COMPORT]", "Stopbits=1,5", "Parity=", "[ADC_A]", "DC=257", "Scale_02=20",
                               "[ADC_V]", "Scale_01=-1"});
        // Only the low 8 bits are kept: 260 gives 4, 511 gives 255, 268 gives 12 and 257 gives 1.
        QCOMPARE(TriggerMode, quint8(4));
        QCOMPARE(Triggersource, quint8(255));
        QCOMPARE(ADCResolution, quint8(12));
        QCOMPARE(DC_A, quint8(1));
        // Betriebsart=5 names no mode and falls back to Keine.
        QCOMPARE(s.GetBetriebsart(), TBetriebsart::Keine);
        // SCALE_A holds 60 keys, 5 per row, so its rows are 0 to 11. Scale 20 becomes the last
        // row, 11, and ARow takes it because CurrentRange is 2.
        QCOMPARE(ADC_A[2].Scale, 11);
        QCOMPARE(s.ARow, 11); // CurrentRange 2
        QCOMPARE(s.VoltageRange, 0);
        // SCALE_V holds 25 keys, so its rows are 0 to 4, and -1 becomes row 0.
        QCOMPARE(ADC_V[1].Scale, 0);
        // A path with no backslash leaves both the folder and the test name empty.
        QCOMPARE(s.testpfad, QString());
        QCOMPARE(s.editTestname, QString());
        // "1,5" with a comma gives one stop bit, and an empty parity gives none.
        QCOMPARE(ComPortSettings.Stopbits, QSerialPort::OneStop);
        QCOMPARE(ComPortSettings.Parity, QSerialPort::NoParity);
    }

    // The four pulse parameters arrive while their change events are quiet.
    void pulseParametersLoadWhileLoadingValues()
    {
        // The file is written directly and loaded without setting UpdatingControls.
        folder->writeSettings("[BETRIEBSART]\r\nLastStrom=12\r\nGateStrom=120\r\n");
        TVK431State s;
        QList<bool> loading;
        for (TSpinValue *edit : {&s.editlaststrom, &s.EditGateStrom})
            connect(edit, &TSpinValue::changed, this, [&] { loading << s.LoadingValues; });
        LoadMeasurementSettings(s);
        QCOMPARE(loading, (QList<bool>{true, true}));
        QVERIFY(!s.LoadingValues);
    }

    // Rows give CurrentRange, the expected ARow and the expected full range of the active current
    // row.
    void activeRowsFollowTheCurrentRange_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("aRow");
        QTest::addColumn<double>("fullrange");
        QTest::newRow("0") << 0 << 6 << 100.0;
        QTest::newRow("1") << 1 << 7 << 200.0;
        QTest::newRow("2") << 2 << 8 << 400.0;
        QTest::newRow("3") << 3 << 9 << 800.0;
    }
    void activeRowsFollowTheCurrentRange()
    {
        QFETCH(int, range);
        QFETCH(int, aRow);
        QFETCH(double, fullrange);
        TVK431State s;
        // A new state starts with CurrentRange 2.
        QCOMPARE(s.CurrentRange, 2);
        s.CurrentRange = range;
        // SelectActiveRows chooses the active rows from CurrentRange alone, with nothing loaded:
        // range 3 gives row 9 with full range 800.
        SelectActiveRows(s);
        QCOMPARE(s.ARow, aRow);
        QCOMPARE(s.ActiveADC_A.Fullrange, fullrange);
        QCOMPARE(s.ActiveADC_A.ADCrange, 8.0);
        // Rows 8 and 9 keep their names but scale to 500 and 1000.
        QCOMPARE(Scale_A[aRow].SkalaMax, (QList<double>{100, 200, 500, 1000})[range]);
    }

    void portSettingMaps_data()
    {
        QTest::addColumn<QString>("stopbits");
        QTest::addColumn<QString>("parity");
        QTest::addColumn<int>("stopResult");
        QTest::addColumn<int>("parityResult");
        // Parity is recognised by full name in any case, or by its letter ("m"). Unknown text and
        // an empty text both give NoParity, and only "1.5" with a point gives one and a half stop
        // bits.
        QTest::newRow("1.5, even") << "1.5" << "even" << int(QSerialPort::OneAndHalfStop) << int(QSerialPort::EvenParity);
        QTest::newRow("1,5, odd") << "1,5" << "Odd" << int(QSerialPort::OneStop) << int(QSerialPort::OddParity);
        QTest::newRow("2, mark") << "2" << "m" << int(QSerialPort::TwoStop) << int(QSerialPort::MarkParity);
        QTest::newRow("x, space") << "x" << "Space" << int(QSerialPort::OneStop) << int(QSerialPort::SpaceParity);
        QTest::newRow("1, x") << "1" << "x" << int(QSerialPort::OneStop) << int(QSerialPort::NoParity);
        QTest::newRow("1, empty") << "1" << "" << int(QSerialPort::OneStop) << int(QSerialPort::NoParity);
    }
    void portSettingMaps()
    {
        QFETCH(QString, stopbits);
        QFETCH(QString, parity);
        QFETCH(int, stopResult);
        QFETCH(int, parityResult);
        QCOMPARE(int(StopbitsFromText(stopbits)), stopResult);
        QCOMPARE(int(ParityFromText(parity)), parityResult);
    }

    void portNumberMaps_data()
    {
        QTest::addColumn<int>("baudrate");
        QTest::addColumn<int>("baudResult");
        QTest::addColumn<int>("datenbits");
        QTest::addColumn<int>("bitsResult");
        // An unsupported rate such as 12345 becomes 57600. Data bits from 5 to 7 are kept; 4 and 9
        // become 8.
        QTest::newRow("57600, 9") << 57600 << 57600 << 9 << 8;
        QTest::newRow("12345, 7") << 12345 << 57600 << 7 << 7;
        QTest::newRow("115200, 5") << 115200 << 115200 << 5 << 5;
        QTest::newRow("14400, 4") << 14400 << 14400 << 4 << 8;
        QTest::newRow("256000, 6") << 256000 << 256000 << 6 << 6;
    }
    void portNumberMaps()
    {
        QFETCH(int, baudrate);
        QFETCH(int, baudResult);
        QFETCH(int, datenbits);
        QFETCH(int, bitsResult);
        QCOMPARE(MapBaudrate(baudrate), baudResult);
        QCOMPARE(int(MapDatenbits(datenbits)), bitsResult);
    }

    // Runs curveTitles once with stored curve names kept and once with the built-in ones.
    void curveTitles_data()
    {
        QTest::addColumn<bool>("keepNames");
        QTest::newRow("kept") << true;
        QTest::newRow("built in") << false;
    }
    void curveTitles()
    {
        QFETCH(bool, keepNames);
        const QString flag = keepNames ? "ja" : "nein";
        TVK431State &s = Load({"[BETRIEBSART]", "Kennliniennamenspeichern=" + flag, "[CHARTEINSTELLUNGEN]",
                               "Name_05=Diode A"});
        // Without kept names, series 5 gets the built-in title "trace04", one less than its index.
        QCOMPARE(s.ChartSeries[5].Title, keepNames ? "Diode A" : "trace04");
        s.ChartSeries[7].Title = QStringLiteral("neu");
        SaveMeasurementSettings(s);
        // Name_ keys are written only when names are kept.
        QCOMPARE(Keys(*folder, "CHARTEINSTELLUNGEN").contains("Name_00"), keepNames);
        if (keepNames)
            QCOMPARE(Load().ChartSeries[7].Title, QStringLiteral("neu"));
    }

    void kennwerteColourDecides()
    {
        // Farbe_01 and FarbeaKennlinie disagree, and FarbeaKennlinie decides series 1's colour.
        TVK431State &s = Load({"[CHARTEINSTELLUNGEN]", "Farbe_01=255", "FarbeaKennlinie=16711680"});
        QCOMPARE(s.ChartSeries[1].Color, 16711680);
        SaveMeasurementSettings(s);
        const auto keys = Keys(*folder, "CHARTEINSTELLUNGEN");
        // Saving writes the colour that was decided back to both keys.
        QCOMPARE(keys.value("Farbe_01"), QStringLiteral("16711680"));
        QCOMPARE(keys.value("FarbeaKennlinie"), QStringLiteral("16711680"));
    }

    // Values set in the state and in globals are saved, checked in the file, then loaded into a
    // fresh state.
    void exitWritesTheOperatingValues()
    {
        TVK431State s;
        s.SetBetriebsart(TBetriebsart::Durchlasskennlinie);
        s.Autoinc_A = true;
        // Saved with two decimals and a comma as "12,35", so the reload gives 12.35, not 12.345.
        s.EditIncwert_A.SetValue(12.345);
        s.EditStartwert_T.SetValue(150.5);
        s.EditSpannung_T.SetValue(2.25);
        s.VoltageRange = 1;
        s.usecursor = false;
        s.KLSchar = true;
        s.SpeichernalsJPG = false;
        s.FarbeCursor = 255;
        s.FarbeWall = 4210752;
        s.Schussanzeige_tc = true;
        s.ChartSeries[3].Color = 128;
        // The acquisition globals are set directly, as the window would have left them.
        Samplerate_Hz = 25000000;
        Oversampling = 10;
        TriggerOffset = 5;
        SampleTime_ns = 2000000;
        SaveMeasurementSettings(s);

        const auto betrieb = Keys(*folder, "BETRIEBSART");
        // Durchlasskennlinie is stored as "1".
        QCOMPARE(betrieb.value("Betriebsart"), QStringLiteral("1"));
        QCOMPARE(betrieb.value("Automatik_IncWert"), QStringLiteral("12,35"));
        QCOMPARE(betrieb.value("Transfer_StartWert"), QStringLiteral("150,50"));
        QCOMPARE(betrieb.value("MessbereichV"), QStringLiteral("1"));
        QCOMPARE(betrieb.value("Samplerate_Hz"), QStringLiteral("25000000"));
        QCOMPARE(Keys(*folder, "PROGRAMM").value("UseCursor"), QStringLiteral("false"));

        // The tables are reset before reloading, as init does before each test, so the values come
        // back through the file.
        ResetMeasurementTables();
        TVK431State &again = Load();
        QCOMPARE(again.GetBetriebsart(), TBetriebsart::Durchlasskennlinie);
        QVERIFY(again.Autoinc_A);
        QCOMPARE(again.EditIncwert_A.Value(), 12.35);
        QCOMPARE(again.EditSpannung_T.Value(), 2.25);
        QCOMPARE(again.VoltageRange, 1);
        QVERIFY(!again.usecursor);
        QVERIFY(again.KLSchar);
        QVERIFY(!again.SpeichernalsJPG);
        QCOMPARE(again.FarbeCursor, 255);
        QCOMPARE(again.FarbeWall, 4210752);
        QVERIFY(again.Schussanzeige_tc);
        QCOMPARE(again.ChartSeries[3].Color, 128);
        QCOMPARE(Samplerate_Hz, 25000000u);
        QCOMPARE(Oversampling, 10);
        QCOMPARE(TriggerOffset, 5);
        QCOMPARE(SampleTime_ns, 2000000u);
    }
};

// QTEST_MAIN creates the application and runs every private slot, with init and cleanup around
// each test.
QTEST_MAIN(TstVk431Settings)
#include "tst_vk431settings.moc"
