// Device faults on the real main window against the simulated bench: the
// pulse test set unplugged, going silent or refusing a query in the middle of
// a series, a reply that switches the operating mode, a port the user may not
// open, an oscilloscope that never reports data, and an oscilloscope driver
// that is missing, lacks or refuses a function, reports no instrument or does
// not hand over a record. In every case the window keeps working, says what
// happened, keeps what it has measured and adds nothing it did not measure,
// and Space stops what still runs.

#include "benchwindow.h"
#include "dacsetaside.h"
#include "measurefixture.h"
#include "measuretest.h"
#include "testsupport.h"

#include "chartseries.h"
#include "tfovk431.h"
#include "uhs4dll.h"
#include "vk431ranges.h"
#include "vk431state.h"
#include "vkportsettings.h"

#include "znlib_msg.h"
#include "znlib_notify.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

// The characteristic values measured so far, to show that nothing of them goes.
struct TPoints {
    QList<double> x, y;
    bool operator==(const TPoints &) const = default;
};

TPoints PointsOf(const TChartSeries *series)
{
    TPoints p;
    for (qsizetype i = 0; i < series->Count(); ++i) {
        p.x << series->XValues()[i];
        p.y << series->YValues()[i];
    }
    return p;
}

} // namespace

class TstFaults : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    std::unique_ptr<TBenchWindow> bench;
    QStringList debugLines;
    QStringList messages; // every text the message window showed, in order
    QTimer heartbeat;
    int beatsInsideShot = 0; // the event loop ran while a shot waited for its reply
    QTemporaryDir links;

    TFoVK431 *window() const { return bench->window(); }

    void StartBench(const QStringList &options = {})
    {
        IniWriteFloat("Betriebsart", "Gatespannung", 2, 15);
        QVERIFY(bench->Start(options));
        Watch();
    }
    void Watch()
    {
        connect(&window()->State, &TVK431State::debugLine, this, [this](const QString &line) { debugLines << line; });
        debugLines.clear();
        messages.clear();
        beatsInsideShot = 0;
    }
    void SetOutputSeries(double start, double increment, double maximum)
    {
        TVK431State &s = window()->State;
        bench->SetMode(1);
        QCOMPARE(window()->GetBetriebsart(), TBetriebsart::Durchlasskennlinie);
        s.EditStartwert_A.SetValue(start);
        s.EditIncwert_A.SetValue(increment);
        s.EditMaxStrom_A.SetValue(maximum);
        window()->Autoinc_A->setChecked(true);
    }
    // Takes the message window's text into messages when it is new. The
    // heartbeat does so every 20 ms; a check right after the event that
    // showed a message does so itself, as the heartbeat may not have run yet.
    void CollectMessage()
    {
        const QString text = MessageShown();
        if (!text.isEmpty() && (messages.isEmpty() || messages.last() != text))
            messages << text;
    }
    // What the user presses to start and stop.
    void PressSpace() { QTest::keyClick(window(), Qt::Key_Space); }
    // The commands the window has sent since the bench started.
    int Sent() const
    {
        return int(std::count_if(debugLines.begin(), debugLines.end(),
                                 [](const QString &line) { return line.startsWith(QLatin1String("-> ")); }));
    }
    // Nothing more reaches the simulator for a while. It counts from when
    // everything sent so far has arrived (or the simulator has gone), so
    // that a late arrival is no false alarm.
    void VerifyQuiet(int ms)
    {
        QTRY_VERIFY_WITH_TIMEOUT(bench->SimCommands().size() >= Sent() ||
                                     bench->sim()->process().state() == QProcess::NotRunning,
                                 SafetyNetMs);
        const QStringList before = bench->SimCommands();
        QTest::qWait(ms); // nothing may reach the simulator meanwhile
        QCOMPARE(bench->SimCommands(), before);
    }
    int Points() const { return int(window()->ChartView.SerieKennwerte->Count()); }

private slots:
    void initTestCase()
    {
        QuietRaiseWarnings();
        UseOwnSimState(QStringLiteral("faults"));
        // One application folder for all cases: the first window writes every
        // missing key, which takes a while.
        folder = std::make_unique<TestAppFolder>();
        heartbeat.setInterval(20);
        connect(&heartbeat, &QTimer::timeout, this, [this] {
            if (bench && window() && window()->State.ShotInProgress)
                ++beatsInsideShot;
            CollectMessage();
        });
    }
    void cleanupTestCase() { folder.reset(); }
    void init()
    {
        ResetProgramGlobals();
        Fehlermeldezeit = 60000; // messages stay until the test has read them
        DebugModus = true;
        qunsetenv("VK_HS4_INIT_STATUS");
        bench = std::make_unique<TBenchWindow>(SimStatePath());
        debugLines.clear();
        messages.clear();
        heartbeat.start();
    }
    void cleanup()
    {
        heartbeat.stop();
        bench.reset();
        delete FoMsg;
        qunsetenv("VK_HS4_INIT_STATUS");
    }

    // The set goes away, goes silent, or refuses the query after the first
    // shot of a series: the shot waits with the window working, the series
    // ends with a message, and the first shot's point stays. A set that
    // answered with an error is not reported as silent.
    void setFailsMidSeries_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("errorDigit"); // the set's error text is the message, or -1
        QTest::addColumn<bool>("portCloses");
        // The stored parameters of the start, P, G, S of the first shot, then
        // the next step's P. A set that went away with the "S" would take the
        // shared pulse with it, perhaps before the oscilloscope has seen it.
        QTest::newRow("unplugged") << QStringList{"--close-after", "5"} << -1 << true;
        QTest::newRow("silent") << QStringList{"--mute-after", "5"} << -1 << false;
        QTest::newRow("error reply") << QStringList{"--error", "3", "--error-after", "5"} << 3 << false;
    }
    void setFailsMidSeries()
    {
        QFETCH(QStringList, options);
        QFETCH(int, errorDigit);
        QFETCH(bool, portCloses);
        // The window opens the set again by a name that goes with the
        // simulator: a freed terminal's name may by then belong to the
        // simulator of a test running beside this one.
        StartBench(options + QStringList{"--link", links.filePath("ttyVK-mid")});
        SetOutputSeries(10, 10, 50);
        PressSpace();
        QVERIFY(window()->State.SeriesRunning);
        // The next shot's wait runs inside this wait, so the first shot's
        // values are taken when the second shot has been given up.
        QTRY_VERIFY_WITH_TIMEOUT(!window()->State.SeriesRunning, TVkPort::ReplyTimeoutMs + SafetyNetMs);
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), SafetyNetMs);
        QCOMPARE(Points(), 1);
        const TPoints measured = PointsOf(window()->ChartView.SerieKennwerte);
        const qsizetype shotPoints = window()->State.CurrentShot.Count; // the shot curve is off in series mode
        QVERIFY(shotPoints > 0);
        QVERIFY(!window()->State.ShotInProgress);
        QCOMPARE(window()->Port.vkport.isOpen(), !portCloses);
        const QString noAnswer = TranslateText(QStringLiteral("keine Antwort vom Prüfgerät"));
        if (errorDigit >= 0) {
            QCOMPARE(messages, QStringList{Fehlertexte[errorDigit]});
        } else if (portCloses) {
            // Gone before the query, the set's port cannot be opened again;
            // gone after it, the set did not answer.
            const QString gone = "Schnittstelle " + bench->sim()->port() +
                                 " kann nicht geöffnet werden: Gerät nicht vorhanden";
            QVERIFY2(messages == QStringList{noAnswer} || messages == QStringList{gone}, qPrintable(messages.join("; ")));
            QVERIFY(debugLines.contains("Close " + bench->sim()->port()));
        } else {
            QCOMPARE(messages, QStringList{noAnswer});
            QVERIFY(beatsInsideShot > 2); // the window went on while the shot waited
        }
        QCOMPARE(Count("S;"), 1);
        QCOMPARE(PointsOf(window()->ChartView.SerieKennwerte), measured);
        QCOMPARE(window()->State.CurrentShot.Count, shotPoints);
        QVERIFY(window()->isVisible());
        VerifyQuiet(200);
    }

    // Plugged in again (the same port name comes back), the next shot goes
    // out on a port opened anew, without restarting the program.
    void setPluggedInAgain()
    {
        const QString link = links.filePath("ttyVK");
        StartBench({"--close-after", "1", "--link", link});
        bench->SetMode(0);
        TVK431State &s = window()->State;
        s.LoadingValues = true; // no "P" of its own from the change
        s.editlaststrom.SetValue(50);
        s.LoadingValues = false;
        PressSpace(); // "P" closes the port
        QTRY_VERIFY_WITH_TIMEOUT(!window()->Port.vkport.isOpen(), SafetyNetMs);
        QTRY_VERIFY_WITH_TIMEOUT(!s.ShotInProgress, TVkPort::ReplyTimeoutMs + SafetyNetMs);
        QCOMPARE(Points(), 0);

        SimProcess again({"--verbose", "--link", link}, SimStatePath());
        QCOMPARE(again.port(), link);
        if (FoMsg)
            FoMsg->hide();
        PressSpace();
        QTRY_COMPARE_WITH_TIMEOUT(Points(), 1, SafetyNetMs);
        QVERIFY(qAbs(window()->ChartView.SerieKennwerte->YValues()[0] - 50) < 1);
    }

    // The set refuses the series' next current and reports the one it kept:
    // its error is shown, the picker goes to manual, and Space with the
    // series' mode picked again ends the series without a pulse; the points
    // stay.
    void modeSwitchedBySetStoppedBySpace()
    {
        StartBench();
        SetOutputSeries(790, 20, 1000);
        PressSpace();
        QVERIFY(window()->State.SeriesRunning);
        QTRY_VERIFY_WITH_TIMEOUT(window()->GetBetriebsart() == TBetriebsart::Manuell, SafetyNetMs);
        QTRY_COMPARE_WITH_TIMEOUT(Points(), 2, SafetyNetMs);
        QTRY_COMPARE_WITH_TIMEOUT(window()->State.CurrentScopeState, ScopeState::Aktiv, SafetyNetMs);
        CollectMessage();
        QVERIFY(messages.contains(Fehlertexte[2])); // 810 A is beyond the set's maximum
        const TPoints measured = PointsOf(window()->ChartView.SerieKennwerte);
        VerifyQuiet(200);
        QVERIFY(window()->State.SeriesRunning);
        bench->SetMode(1);
        PressSpace();
        QVERIFY(!window()->State.SeriesRunning);
        VerifyQuiet(300);
        QCOMPARE(Count("S;"), 2);
        QCOMPARE(PointsOf(window()->ChartView.SerieKennwerte), measured);
    }

    // The oscilloscope never sees the pulse: the series waits, the window
    // and the LED go on, Space ends the series.
    void scopeWithoutDataStoppedBySpace()
    {
        const QString elsewhere = SimStatePath() + ".elsewhere";
        bench = std::make_unique<TBenchWindow>(QString(), elsewhere);
        StartBench();
        SetOutputSeries(10, 10, 50);
        PressSpace();
        QTRY_COMPARE_WITH_TIMEOUT(Count("S;"), 1, SafetyNetMs);
        int ledChanges = 0;
        connect(&window()->State, &TVK431State::statusLedChanged, this, [&ledChanges] { ++ledChanges; });
        QTRY_VERIFY_WITH_TIMEOUT(ledChanges > 3, SafetyNetMs); // the poll goes on
        VerifyQuiet(400);
        QCOMPARE(window()->State.CurrentScopeState, ScopeState::Aktiv);
        QVERIFY(window()->State.SeriesRunning);
        PressSpace();
        QVERIFY(!window()->State.SeriesRunning);
        VerifyQuiet(300);
        QCOMPARE(Points(), 0);
        QCOMPARE(MessageShown(), QString()); // stopped by the user: no notice
    }

    // A driver library that is missing, lacks a function the program calls,
    // refuses one or raises while it starts, or finds no instrument: the message names the library
    // and what it lacks or refuses at the start and again at every shot; the
    // query goes out but no pulse is fired that nothing would measure, no
    // point is added, a series ends at once, and the window goes on.
    void unusableDriver_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("led");
        const QString standIn = QStringLiteral(VK_HS4_PATH);
        QTest::newRow("library missing") << "/nonexistent/libnohs4.so" << QByteArray()
                                         << "/nonexistent/libnohs4.so nicht gefunden" << "  Offline ";
        QTest::newRow("status 1") << standIn << QByteArray("1") << "HS4 nicht gefunden" << "  Offline ";
        QTest::newRow("status 2") << standIn << QByteArray("2") << standIn + ":<BR>InitInstrument meldet Status 2"
                                  << "  Offline ";
        for (const char *function : {"InitInstrument", "ADC_GetDataCh", "ADC_Ready", "SetSensitivity"}) {
            const QString library = Faulty(QStringLiteral("no-") + function);
            QTest::newRow(function) << library << QByteArray()
                                    << library + ":<BR>Treiberfunktion " + function + " fehlt" << "  Offline ";
        }
        QTest::newRow("ADC_Start fails") << Faulty("startfails") << QByteArray()
                                         << Faulty("startfails") + ":<BR>ADC_Start meldet Status 1" << "  Online ";
        QTest::newRow("serial number raises")
            << Faulty("serialraises") << QByteArray()
            << Faulty("serialraises") + ":<BR>GetSerialNumber löst einen Fehler aus" << "  Offline ";
    }
    void unusableDriver()
    {
        QFETCH(QString, library);
        QFETCH(QByteArray, status);
        QFETCH(QString, message);
        QFETCH(QString, led);
        const QString shown = QString(message).replace("<BR>", "\r\n");
        if (!status.isEmpty())
            qputenv("VK_HS4_INIT_STATUS", status);
        SimProcess sim({"--verbose"}, SimStatePath());
        IniWriteString("COMPort", "Port", sim.port());
        IniWriteString("Programm", "Handyscope_dll", library);
        IniWriteInteger("Betriebsart", "Timerdelay", 20);
        TFoVK431 w;
        connect(&w.State, &TVK431State::debugLine, this, [this](const QString &line) { debugLines << line; });
        w.show();
        w.StartuptimerTimer();
        QCOMPARE(MessageShown(), shown);
        QVERIFY(debugLines.contains("ADC failed"));
        QTRY_COMPARE_WITH_TIMEOUT(w.State.StatusLed.Caption, led, SafetyNetMs);
        FoMsg->hide();

        const auto sent = [this] { return debugLines.filter(QRegularExpression("^-> [GS];")); };
        debugLines.clear();
        w.EditBetriebsart->setCurrentIndex(0);
        QTest::keyClick(&w, Qt::Key_Space);
        QVERIFY(!w.State.ShotInProgress);
        QCOMPARE(sent(), QStringList{"-> G;"}); // the set was asked, no pulse fired
        QCOMPARE(MessageShown(), shown);
        QCOMPARE(w.ChartView.SerieKennwerte->Count(), 0);
        FoMsg->hide();

        debugLines.clear();
        w.EditBetriebsart->setCurrentIndex(1);
        QTest::keyClick(&w, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!w.State.SeriesRunning, SafetyNetMs);
        QCOMPARE(sent(), QStringList{"-> G;"});
        QCOMPARE(MessageShown(), shown);
        QTest::qWait(200); // nothing else follows
        QCOMPARE(sent(), QStringList{"-> G;"});
        QCOMPARE(w.ChartView.SerieKennwerte->Count(), 0);
        QCOMPARE(w.State.StatusLed.Caption, led);
        QVERIFY(!w.Sequencer.Progtimer.Enabled());
    }

    // A record the driver does not hand over: the shot is not evaluated, no
    // point is added, the series ends with a message that names the missing
    // function, no next setpoint goes out, and the LED does not stay on
    // "Daten".
    void recordNotRead()
    {
        StartBench();
        SetOutputSeries(10, 10, 50);
        // The driver loses its read function once the pulse is on its way.
        connect(&window()->State, &TVK431State::debugLine, this, [](const QString &line) {
            if (line == QLatin1String("-> S;"))
                ScopeEntries[fnADC_GetDataCh] = nullptr;
        });
        PressSpace();
        QTRY_VERIFY_WITH_TIMEOUT(!window()->State.SeriesRunning, SafetyNetMs);
        CollectMessage();
        QCOMPARE(messages, QStringList{QStringLiteral(VK_HS4_PATH) + ":\r\nTreiberfunktion ADC_GetDataCh fehlt"});
        QCOMPARE(Points(), 0);
        QCOMPARE(window()->State.CurrentShot.Count, 0);
        QVERIFY(window()->State.DataSaved);
        QTRY_COMPARE_WITH_TIMEOUT(window()->State.CurrentScopeState, ScopeState::Online, SafetyNetMs);
        VerifyQuiet(200);
        QCOMPARE(bench->LoadFields(), QList<int>{100}); // the start's "P" only
        QCOMPARE(Count("S;"), 1);
    }

    // A port the user may not open: the message names the port and the
    // reason once at the start and once at each shot, without a wait for an
    // answer; once the port is opened to the user, the next shot measures.
    void portClosedToTheUser()
    {
        SimProcess sim({"--verbose"}, SimStatePath());
        IniWriteString("COMPort", "Port", sim.port());
        IniWriteString("Programm", "Handyscope_dll", VK_HS4_PATH);
        IniWriteFloat("Betriebsart", "Gatespannung", 2, 15);
        const QString message = "Schnittstelle " + sim.port() +
                                " kann nicht geöffnet werden: keine Berechtigung: den Benutzer in die Gruppe dialout "
                                "aufnehmen";
        static QStringList notified;
        static TNoticeHandler shower = nullptr;
        notified.clear();
        shower = InstallNoticeHandler([](const TNotice &notice) {
            if (notice.Kind == TNoticeKind::ErrorMsg)
                notified << notice.Text;
            shower(notice);
        });
        const auto restore = qScopeGuard([] { InstallNoticeHandler(shower); });
        auto closed = std::make_unique<UnopenableFile>(sim.port());
        QVERIFY(closed->closed());

        TFoVK431 w;
        connect(&w.State, &TVK431State::debugLine, this, [this](const QString &line) { debugLines << line; });
        w.show();
        w.StartuptimerTimer();
        QCOMPARE(notified, QStringList{message});
        QCOMPARE(MessageShown(), message);
        QVERIFY(debugLines.contains("Open Error"));
        w.EditBetriebsart->setCurrentIndex(0);
        QTest::keyClick(&w, Qt::Key_Space);
        QVERIFY(!w.State.ShotInProgress);
        QCOMPARE(notified, (QStringList{message, message}));
        QCOMPARE(w.ChartView.SerieKennwerte->Count(), 0);
        QVERIFY2(debugLines.filter(QRegularExpression("^-> ")).isEmpty(), qPrintable(debugLines.join(" | ")));

        closed.reset();
        QTest::keyClick(&w, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(w.ChartView.SerieKennwerte->Count(), 1, SafetyNetMs);
        QCOMPARE(notified.size(), 2);
        QCOMPARE(debugLines.filter(QRegularExpression("^-> [GS];")), (QStringList{"-> G;", "-> S;"}));
    }

private:
    int Count(const QString &command) { return bench->Count(command); }
    static QString Faulty(const QString &name) { return QStringLiteral(VK_HS4_DIR "/libhs4-") + name + ".so"; }
};

QTEST_MAIN(TstFaults)
#include "tst_faults.moc"
