// The link to the pulse test set against the simulator on its pseudo-terminal
// (and, for whole shots, the driver stand-in): command texts and rounding,
// replies and their framing, the parameter debounce, firing a shot, a set
// that does not answer, a port that disappears or cannot be opened.

#include "dacsetaside.h"
#include "simprocess.h"
#include "testsupport.h"
#include "uhs4dll.h"
#include "vk431ranges.h"
#include "vk431scope.h"
#include "vk431state.h"
#include "vkport.h"
#include "vkportsettings.h"

#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_program.h"

#include <QtTest>
#include <algorithm>
#include <memory>
#include <optional>
#include <termios.h>

class TstVkPort : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    std::unique_ptr<NoticeCatcher> notices;
    std::unique_ptr<TVK431State> state;
    std::unique_ptr<TVkPort> link;
    std::unique_ptr<SimProcess> sim;
    QStringList debugLines;
    QString simLog;
    QString statePath;

    void StartSim(const QStringList &options = {})
    {
        sim = std::make_unique<SimProcess>(QStringList{"--verbose"} + options, statePath);
        QVERIFY(!sim->port().isEmpty());
        ComPortSettings.Port = sim->port();
    }
    // The commands the simulator has received so far.
    QStringList SimCommands()
    {
        simLog += QString::fromLatin1(sim->process().readAllStandardError());
        QStringList commands;
        for (const QString &line : simLog.split(u'\n'))
            if (line.startsWith(QLatin1String("<- ")))
                commands << line.mid(3);
        return commands;
    }
    // The pulse parameters as the user would have left them, without sending.
    void SetParameters(double load, double duration, double gateCurrent, double gateVoltage)
    {
        TVK431State &s = *state;
        s.LoadingValues = true;
        s.editlaststrom.SetValue(load);
        s.editLastdauer.SetValue(duration);
        s.EditGateStrom.SetValue(gateCurrent);
        s.EditGateSpannung.SetValue(gateVoltage);
        s.LoadingValues = false;
    }

private slots:
    void initTestCase()
    {
        statePath = UseOwnSimState(QStringLiteral("vkport"));
    }
    void init()
    {
        folder = std::make_unique<TestAppFolder>();
        notices = std::make_unique<NoticeCatcher>();
        ResetMeasurementTables();
        ComPortSettings = TComPortSettings();
        state = std::make_unique<TVK431State>();
        SelectActiveRows(*state);
        link = std::make_unique<TVkPort>(*state);
        debugLines.clear();
        simLog.clear();
        connect(state.get(), &TVK431State::debugLine, this, [this](const QString &line) { debugLines << line; });
        DebugModus = true;
    }
    void cleanup()
    {
        link.reset();
        state.reset();
        sim.reset();
        notices.reset();
        folder.reset();
    }

    void commandTexts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("load");
        QTest::addColumn<double>("gateVoltage");
        QTest::addColumn<QString>("command");
        QTest::newRow("manual") << 0 << 12.5 << 15.0 << "P125,300,100,1500;";
        QTest::newRow("manual, 12.34 A") << 0 << 12.34 << 15.0 << "P123,300,100,1500;";
        QTest::newRow("ties to even") << 0 << 12.25 << 12.125 << "P122,300,100,1212;";
        QTest::newRow("output: start current") << 1 << 12.5 << 15.0 << "P200,300,100,1500;";
        QTest::newRow("transfer: start current, 10 V") << 2 << 12.5 << 15.0 << "P1000,300,100,1000;";
    }
    void commandTexts()
    {
        QFETCH(int, mode);
        QFETCH(double, load);
        QFETCH(double, gateVoltage);
        QFETCH(QString, command);
        StartSim();
        TVK431State &s = *state;
        s.SetBetriebsart(TBetriebsart(mode));
        s.EditStartwert_A.SetValue(20);
        s.EditStartwert_T.SetValue(100);
        s.StepCount = 5;
        SetParameters(load, 300, 100, gateVoltage);
        link->SendParameters();
        QTRY_COMPARE_WITH_TIMEOUT(SimCommands(), QStringList{command}, SafetyNetMs);
        QVERIFY(debugLines.contains("-> " + command));
        QCOMPARE(debugLines.first(), "Open " + sim->port());
        QCOMPARE(s.StepCount, mode == 0 ? 5 : 0);
        if (mode == 2)
            QCOMPARE(s.NextVge, 10.0);
    }

    // The set's answer to a query, however it arrives, is applied once and
    // sends nothing back.
    void valueReplyFromTheSet_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("plain") << QStringList();
        QTest::newRow("in pieces") << QStringList{"--pieces", "3"};
        QTest::newRow("with empty frames and line ends") << QStringList{"--stray"};
    }
    void valueReplyFromTheSet()
    {
        QFETCH(QStringList, options);
        StartSim(options);
        TVK431State &s = *state;
        SetParameters(5, 300, 50, 5);
        QSignalSpy durationChanged(&s.editLastdauer, &TSpinValue::changed);
        QVERIFY(link->SendCommand("G"));
        QTRY_VERIFY_WITH_TIMEOUT(s.DeviceAnswered, SafetyNetMs);
        QCOMPARE(durationChanged.count(), 1);
        QCOMPARE(s.editlaststrom.Value(), 10.0);
        QCOMPARE(s.editLastdauer.Value(), 100.0);
        QCOMPARE(s.EditGateStrom.Value(), 100.0);
        QCOMPARE(s.EditGateSpannung.Value(), 15.0);
        QCOMPARE(s.CurrentRange, 0);
        QVERIFY(s.CurrentRangeChanged);
        QVERIFY(!s.ParamTimer.Enabled());
        QVERIFY(s.ReceiveBuffer.trimmed().isEmpty()); // a line end may wait for the next frame
        if (options.isEmpty()) {
            QTest::qWait(s.ParamTimer.Interval() + 200); // no parameter command may follow meanwhile
            QCOMPARE(SimCommands(), QStringList{"G;"});
        }
    }

    void framing_data()
    {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("rest");
        const QString none;
        QTest::newRow("three pieces") << QStringList{"Ga12", "5,300,100,15", "00,1#"} << none << true << 1 << none;
        QTest::newRow("sixth field") << QStringList{"Ga125,300,100,1500,1,99#"} << none << true << 1 << none;
        QTest::newRow("CR LF frame, error 3") << QStringList{"\r\n#E3#"} << "Überstrom" << false << 2 << none;
        QTest::newRow("empty frame first") << QStringList{"#Ga125,300,100,1500,3#"} << none << true << 3 << none;
        QTest::newRow("line ends inside") << QStringList{"Ga125,3\r\n00,100,1500,0\r\n#"} << none << true << 0 << none;
        QTest::newRow("E without digit") << QStringList{"E#"} << "Unbekannter Fehler" << false << 2 << none;
        QTest::newRow("E and G") << QStringList{"Ga1E5,2#"} << "Fehler 5" << false << 2 << none;
        QTest::newRow("empty field") << QStringList{"Ga125,300,,1500,1#"} << none << false << 2 << none;
        QTest::newRow("no number") << QStringList{"Ga125,300,1x0,1500,1#"} << none << false << 2 << none;
        QTest::newRow("four fields") << QStringList{"Ga125,300,100,1500#"} << none << false << 2 << none;
        QTest::newRow("range outside 0..3") << QStringList{"Ga125,300,100,1500,4#"} << none << true << 2 << none;
        QTest::newRow("bad reply, then good") << QStringList{"Gax,1,2,3,4#Ga125,300,100,1500,0#"} << none << true << 0
                                              << none;
        QTest::newRow("no # yet") << QStringList{"Ga125,300"} << none << false << 2 << "Ga125,300";
        QTest::newRow("text after the last #") << QStringList{"Ga125,300,100,1500,0#Ga7"} << none << true << 0 << "Ga7";
        QTest::newRow("other frame") << QStringList{"OK#"} << none << false << 2 << none;
    }
    void framing()
    {
        QFETCH(QStringList, pieces);
        QFETCH(QString, message);
        QFETCH(bool, answered);
        QFETCH(int, range);
        QFETCH(QString, rest);
        TVK431State &s = *state;
        Fehlertexte[3] = QStringLiteral("Überstrom");
        Fehlertexte[5] = QStringLiteral("Fehler 5");
        SetParameters(10, 200, 100, 10);
        for (int i = 0; i < pieces.size(); ++i) {
            link->ReceiveText(pieces[i]);
            if (i + 1 < pieces.size())
                QVERIFY(!s.DeviceAnswered);
        }
        QCOMPARE(notices->lastMessage(), message);
        QCOMPARE(s.DeviceAnswered, answered);
        QCOMPARE(s.editLastdauer.Value(), answered ? 300.0 : 200.0);
        QCOMPARE(s.EditGateSpannung.Value(), answered ? 15.0 : 10.0);
        QCOMPARE(s.editlaststrom.Value(), answered ? 12.5 : 10.0);
        QCOMPARE(s.CurrentRange, range);
        QCOMPARE(s.CurrentRangeChanged, range != 2);
        QCOMPARE(s.ReceiveBuffer, rest);
        QVERIFY(!s.LoadingValues);
    }

    // Values other than the series' setpoint put the mode picker to manual.
    void valueReplyEndsTheSeriesMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("setpoint");
        QTest::addColumn<int>("after");
        QTest::newRow("output, same current") << 1 << 125 << 1;
        QTest::newRow("output, other current") << 1 << 200 << 0;
        QTest::newRow("transfer, other current") << 2 << 200 << 0;
        QTest::newRow("manual") << 0 << 200 << 0;
    }
    void valueReplyEndsTheSeriesMode()
    {
        QFETCH(int, mode);
        QFETCH(int, setpoint);
        QFETCH(int, after);
        TVK431State &s = *state;
        s.SetBetriebsart(TBetriebsart(mode));
        s.LoadCurrent10 = setpoint;
        s.StepCount = 3;
        QSignalSpy modeChanged(&s, &TVK431State::betriebsartChanged);
        link->ReceiveText("Ga125,300,100,1500,2#");
        QCOMPARE(s.GetBetriebsart(), TBetriebsart(after));
        QCOMPARE(modeChanged.count(), mode == after ? 0 : 1);
        QCOMPARE(s.StepCount, 3);
    }

    // Three changes within the interval: one "P" after the last, and the four
    // parameters saved once, the load current in whole amperes.
    void parameterDebounce()
    {
        StartSim();
        TVK431State &s = *state;
        QVERIFY(link->OpenPort());
        // No event is handled between the changes, so the timer cannot run
        // out in between however busy the machine is.
        s.EditGateStrom.SetValue(110);
        s.EditGateStrom.SetValue(120);
        s.editlaststrom.SetValue(12.7);
        s.EditGateStrom.SetValue(130);
        QElapsedTimer sinceLast;
        sinceLast.start();
        QTRY_COMPARE_WITH_TIMEOUT(SimCommands(), QStringList{"P127,100,130,100;"}, SafetyNetMs);
        // The interval counts from the last change (a coarse timer may end 5 % early).
        QVERIFY(sinceLast.elapsed() >= s.ParamTimer.Interval() * 95 / 100);
        QTest::qWait(600); // and nothing follows
        QCOMPARE(SimCommands().size(), 1);
        const QStringList saved = folder->sectionLines("BETRIEBSART");
        for (const char *line : {"Gatespannung=1,00", "GateStrom=130", "LastStrom=12", "Lastdauer=100"})
            QVERIFY2(saved.contains(line), qPrintable(saved.join(u' ')));
    }

    // Query, reply, arm, fire; then the oscilloscope has the pulse.
    void fireShotEndToEnd_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("plain") << QStringList();
        QTest::newRow("reply in pieces") << QStringList{"--pieces", "3"};
        QTest::newRow("stray frames") << QStringList{"--stray"};
        QTest::newRow("late reply") << QStringList{"--delay", "300"};
    }
    void fireShotEndToEnd()
    {
        QFETCH(QStringList, options);
        StartSim(options);
        IniWriteString(QStringLiteral("Programm"), QStringLiteral("Handyscope_dll"), QStringLiteral(VK_HS4_PATH));
        qputenv("VK_HS4_INIT_STATUS", "0");
        QVERIFY(InitScope());
        TVK431State &s = *state;
        SetParameters(50, 300, 100, 15);
        link->SendParameters();
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start(5);
        QVERIFY(link->FireShot());
        ticker.stop();
        QVERIFY(!s.ShotInProgress);
        QTRY_COMPARE_WITH_TIMEOUT(SimCommands(), (QStringList{"P500,300,100,1500;", "G;", "S;"}), SafetyNetMs);
        if (options.contains("--delay"))
            QVERIFY(ticks > 2); // the window went on while it waited
        QCOMPARE(s.CurrentRange, 0); // 50 A is in the set's first range
        QCOMPARE(s.ActiveADC_A.Fullrange, 100.0);

        QTRY_COMPARE_WITH_TIMEOUT(GetScopeState(), ScopeState::Daten, SafetyNetMs);
        MeasWindowLow = (s.editLastdauer.IntValue() - Messpunkt_Offset) / 1000.0;
        MeasWindowHigh = (s.editLastdauer.IntValue() - Messpunkt_Offset + 10) / 1000.0;
        QVERIFY(ReadShot(s.CurrentShot, s));
        QVERIFY2(qAbs(s.CurrentShot.Ic - 50) < 0.5, qPrintable(QString::number(s.CurrentShot.Ic)));
        QVERIFY2(qAbs(s.CurrentShot.Vg - 15) < 0.2, qPrintable(QString::number(s.CurrentShot.Vg)));
        AbortScope();
    }

    // A set that never answers, or answers the query with an error: the
    // shot is given up after the time limit, nothing is fired, and a second
    // shot meanwhile is refused. Only a set that said nothing is reported as
    // not answering; the error reply's text is the message of the other.
    void noAnswer_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("switched off") << QStringList{"--mute"} << QStringList{"keine Antwort vom Prüfgerät"};
        QTest::newRow("error reply") << QStringList{"--error", "3"} << QStringList{"Überstrom"};
    }
    void noAnswer()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, messages);
        StartSim(options);
        Fehlertexte[3] = QStringLiteral("Überstrom");
        QVERIFY(link->OpenPort());
        int second = -1;
        QTimer::singleShot(100, this, [&] { second = link->FireShot(); });
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!link->FireShot());
        QVERIFY(waited.elapsed() >= TVkPort::ReplyTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(second, 0, SafetyNetMs);
        QStringList seen = notices->texts();
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end()); // a repeated error reply shows as one
        QCOMPARE(seen, messages);
        QVERIFY(!state->ShotInProgress);
        QCOMPARE(SimCommands(), QStringList{"G;"});
    }

    // An error reply gives a message, and timers run on: a shot fired from
    // such a timer still reads its answer and fires.
    void shotFromTimerAfterErrorReply()
    {
        StartSim({"--error", "3"});
        IniWriteString(QStringLiteral("Programm"), QStringLiteral("Handyscope_dll"), QStringLiteral(VK_HS4_PATH));
        QVERIFY(InitScope());
        Fehlertexte[3] = QStringLiteral("Überstrom");
        int fired = -1;
        connect(state.get(), &TVK431State::debugLine, this, [&](const QString &line) {
            if (line.startsWith(QLatin1String("<- E")))
                QTimer::singleShot(0, this, [&] { fired = link->FireShot(); });
        });
        QVERIFY(link->SendCommand("G"));
        QTRY_VERIFY_WITH_TIMEOUT(fired != -1, SafetyNetMs);
        QCOMPARE(fired, 1);
        QVERIFY(state->DeviceAnswered);
        QCOMPARE(notices->lastMessage(), QStringLiteral("Überstrom"));
        QTRY_COMPARE_WITH_TIMEOUT(SimCommands(), (QStringList{"G;", "G;", "S;"}), SafetyNetMs);
    }

    // The set disappears while the port is open: the port is closed, the
    // next command reports that it cannot be opened, and the program goes on.
    // The port is a link of this test's own that goes with the set: a freed
    // terminal name may be handed to another process at once.
    void portDisappears()
    {
        StartSim({"--close-after", "1", "--link", folder->path() + QStringLiteral("/ttyVK431")});
        QCOMPARE(sim->port(), folder->path() + QStringLiteral("/ttyVK431"));
        QVERIFY(link->SendCommand("G"));
        QTRY_VERIFY_WITH_TIMEOUT(state->DeviceAnswered, SafetyNetMs);
        QTRY_VERIFY_WITH_TIMEOUT(!link->vkport.isOpen(), SafetyNetMs);
        QCOMPARE(debugLines.last(), "Close " + sim->port());
        debugLines.clear();
        QVERIFY(!link->SendCommand("G"));
        QCOMPARE(debugLines, QStringList{"Open Error"});
        QCOMPARE(notices->lastMessage(),
                 "Schnittstelle " + sim->port() + " kann nicht geöffnet werden: Gerät nicht vorhanden");
        QVERIFY(link->EnsurePortOpen());
        link->ReceiveText("Ga125,300,100,1500,1#");
        QCOMPARE(state->CurrentRange, 1);
    }

    // A port the user may not open, one that another program holds, or one
    // that is not there: the message names the port and the reason, once
    // however often the attempt tries it, and again at the next attempt; no
    // shot waits for an answer.
    void portCannotBeOpened_data()
    {
        QTest::addColumn<QString>("port"); // "closed" to this user, "held" by another program, or none
        QTest::addColumn<QString>("reason");
        QTest::newRow("no permission") << "closed" << "keine Berechtigung: den Benutzer in die Gruppe dialout aufnehmen";
        QTest::newRow("in use") << "held" << "von einem anderen Programm belegt";
        QTest::newRow("no such device") << "none" << "Gerät nicht vorhanden";
    }
    void portCannotBeOpened()
    {
        QFETCH(QString, port);
        QFETCH(QString, reason);
        StartSim();
        std::optional<UnopenableFile> closed;
        QSerialPort holder;
        if (port == "closed") {
            closed.emplace(sim->port());
            QVERIFY(closed->closed());
        } else if (port == "held") {
            QVERIFY(OpenLikeProgram(holder, sim->port()));
        } else {
            ComPortSettings.Port = folder->path() + QStringLiteral("/ttyNone");
        }
        const QString message = "Schnittstelle " + ComPortSettings.Port + " kann nicht geöffnet werden: " + reason;

        link->EnsurePortOpen();
        QVERIFY(!link->vkport.isOpen());
        link->SendParameters();
        QVERIFY(!link->FireShot());
        QCOMPARE(notices->texts(), QStringList{message});
        QVERIFY(debugLines.contains("Open Error")); // the debug memo keeps its line
        link->NewAttempt();
        QVERIFY(!link->SendCommand("G"));
        QCOMPARE(notices->texts(), (QStringList{message, message}));
        QVERIFY(!state->ShotInProgress);
        QCOMPARE(SimCommands(), QStringList());
    }

    void portSettingsAndEvents()
    {
        StartSim();
        ComPortSettings.Baudrate = 115200;
        ComPortSettings.Datenbits = 7;
        ComPortSettings.Parity = QSerialPort::EvenParity;
        QVERIFY(link->OpenPort());
        QCOMPARE(link->vkport.baudRate(), 115200);
        QCOMPARE(link->vkport.dataBits(), QSerialPort::Data7);
        QCOMPARE(link->vkport.parity(), QSerialPort::EvenParity);
        QCOMPARE(link->vkport.flowControl(), QSerialPort::NoFlowControl);
        QVERIFY(link->ClosePort());
        QCOMPARE(debugLines, (QStringList{"Open " + sim->port(), "Close " + sim->port()}));
        // The debug lines only with DebugModus.
        DebugModus = false;
        QVERIFY(link->OpenPort());
        QVERIFY(link->ClosePort());
        QCOMPARE(debugLines.size(), 2);

        // Nothing goes out while a shot is being read or the program ends.
        state->AcquisitionBusy = true;
        QVERIFY(!link->SendCommand("G"));
        state->AcquisitionBusy = false;
        ProgramTerminating = true;
        QVERIFY(!link->OpenPort());
        QVERIFY(!link->SendCommand("G"));
        ProgramTerminating = false;
        QVERIFY(!link->vkport.isOpen());
        QTest::qWait(100); // nothing may reach the simulator meanwhile
        QCOMPARE(SimCommands(), QStringList());
    }

    // The port gets one or two stop bits; "1.5", which Linux serial ports
    // cannot give, gets one and says so in the debug lines.
    void stopbits_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("twoStopBits");
        QTest::addColumn<bool>("noted");
        QTest::newRow("1") << "1" << false << false;
        QTest::newRow("1.5") << "1.5" << false << true;
        QTest::newRow("2") << "2" << true << false;
    }
    void stopbits()
    {
        QFETCH(QString, setting);
        QFETCH(bool, twoStopBits);
        QFETCH(bool, noted);
        StartSim();
        ComPortSettings.Stopbits = StopbitsFromText(setting);
        QVERIFY(link->OpenPort());
        termios line{};
        QCOMPARE(tcgetattr(link->vkport.handle(), &line), 0);
        QCOMPARE((line.c_cflag & CSTOPB) != 0, twoStopBits);
        QCOMPARE(link->vkport.stopBits(), twoStopBits ? QSerialPort::TwoStop : QSerialPort::OneStop);
        QStringList expected{"Open " + sim->port()};
        if (noted)
            expected << QStringLiteral("Stopbits=1.5 ist auf diesem System nicht möglich, es gilt 1 Stoppbit");
        QCOMPARE(debugLines, expected);
    }

    // Endless text without any "#" keeps only the newest part.
    void receiveBufferIsCapped()
    {
        TVK431State &s = *state;
        link->ReceiveText(QString(TVkPort::ReceiveBufferLimit, u'x'));
        link->ReceiveText(QString(5000, u'y') + "Ga125,3");
        QCOMPARE(s.ReceiveBuffer.size(), TVkPort::ReceiveBufferLimit);
        QVERIFY(s.ReceiveBuffer.endsWith("yyyGa125,3"));
        link->ReceiveText("00,100,1500,1#");
        QVERIFY(s.DeviceAnswered);
        QCOMPARE(s.editLastdauer.Value(), 300.0);
        QVERIFY(s.ReceiveBuffer.isEmpty());
    }
};

QTEST_MAIN(TstVkPort)
#include "tst_vkport.moc"
