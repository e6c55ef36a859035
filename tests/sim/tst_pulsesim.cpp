// The pulse test set simulator over a real pseudo-terminal, from a QSerialPort
// opened as the program opens it: replies, error replies, the fired pulse in
// the shared state file, the fault options and the clean-up.

#include "pulsestate.h"
#include "simprocess.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace vksim;

class TestPulseSim : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void replies_data();
    void replies();
    void fireRecordsPulse();
    void portReopens();
    void replyDelay();
    void repliesInPieces();
    void mute();
    void errorInsteadOfValueReply();
    void silentOrFailingLater();
    void strayFramesAndLineEnds();
    void closesAfterCommands();
    void linkAndCleanUpOnTerm();

private:
    QString statePath(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    std::unique_ptr<SimProcess> m_sim;
    QSerialPort m_port;
};

void TestPulseSim::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_sim = std::make_unique<SimProcess>(QStringList(), statePath("shared.pulse"));
    QVERIFY2(!m_sim->port().isEmpty(), "the simulator printed no port");
    QVERIFY(m_sim->port().startsWith("/dev/pts/"));
    QVERIFY2(OpenLikeProgram(m_port, m_sim->port()), qPrintable(m_port.errorString()));
}

void TestPulseSim::cleanupTestCase()
{
    m_port.close();
    m_sim.reset();
}

void TestPulseSim::replies_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<int>("frames");
    // Each row starts from known parameters, so rows do not depend on each other.
    const QByteArray base = "P100,100,100,1500;";
    QTest::newRow("query") << base + "G;" << QByteArray("Ga100,100,100,1500,0#") << 1;
    QTest::newRow("12.5 A, 300 us") << base + "P125,300,100,1500;G;" << QByteArray("Ga125,300,100,1500,0#") << 1;
    QTest::newRow("80 A range 0") << base + "P800,100,100,1500;G;" << QByteArray("Ga800,100,100,1500,0#") << 1;
    QTest::newRow("80.1 A range 1") << base + "P801,100,100,1500;G;" << QByteArray("Ga801,100,100,1500,1#") << 1;
    QTest::newRow("100 A range 1") << base + "P1000,100,100,1500;G;" << QByteArray("Ga1000,100,100,1500,1#") << 1;
    QTest::newRow("200 A range 2") << base + "P2000,100,100,1500;G;" << QByteArray("Ga2000,100,100,1500,2#") << 1;
    QTest::newRow("400 A range 3") << base + "P4000,100,100,1500;G;" << QByteArray("Ga4000,100,100,1500,3#") << 1;
    QTest::newRow("800 A range 3") << base + "P8000,5000,500,2000;G;" << QByteArray("Ga8000,5000,500,2000,3#") << 1;
    QTest::newRow("zero current") << base + "P0,100,1,0;G;" << QByteArray("Ga0,100,1,0,0#") << 1;
    // Refused parameters leave the previous ones in force.
    QTest::newRow("current above maximum") << base + "P8001,100,100,1500;G;"
                                           << QByteArray("E2#Ga100,100,100,1500,0#") << 2;
    QTest::newRow("duration 99") << base + "P500,99,100,1500;G;" << QByteArray("E3#Ga100,100,100,1500,0#") << 2;
    QTest::newRow("duration 5001") << base + "P500,5001,100,1500;G;" << QByteArray("E3#Ga100,100,100,1500,0#") << 2;
    QTest::newRow("gate above 20 V") << base + "P500,100,100,2001;G;" << QByteArray("E4#Ga100,100,100,1500,0#") << 2;
    QTest::newRow("three fields") << base + "P500,100,100;G;" << QByteArray("E1#Ga100,100,100,1500,0#") << 2;
    QTest::newRow("five fields") << base + "P500,100,100,1500,1;" << QByteArray("E1#") << 1;
    QTest::newRow("empty field") << base + "P500,,100,1500;" << QByteArray("E1#") << 1;
    QTest::newRow("negative") << base + "P-5,100,100,1500;" << QByteArray("E1#") << 1;
    QTest::newRow("blank in field") << base + "P5 0,100,100,1500;" << QByteArray("E1#") << 1;
    QTest::newRow("ten digits") << base + "P1234567890,100,100,1500;" << QByteArray("E1#") << 1;
    QTest::newRow("lower case") << base + "g;" << QByteArray("E1#") << 1;
    QTest::newRow("unknown") << base + "X;" << QByteArray("E1#") << 1;
    QTest::newRow("query with argument") << base + "G1;" << QByteArray("E1#") << 1;
    // Line ends between commands are no commands.
    QTest::newRow("line ends") << base + "\r\nG;\r\n;" << QByteArray("Ga100,100,100,1500,0#") << 1;
}

void TestPulseSim::replies()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, received);
    QFETCH(int, frames);
    m_port.readAll();
    m_port.write(sent);
    QVERIFY(m_port.waitForBytesWritten(BenchSafetyNetMs));
    QCOMPARE(ReadFrames(m_port, frames), received);
}

void TestPulseSim::fireRecordsPulse()
{
    const std::string path = statePath("shared.pulse").toStdString();
    const std::int64_t before = MonotonicNs();
    m_port.readAll();
    m_port.write("P2500,300,150,1250;S;G;");
    QCOMPARE(ReadFrames(m_port, 1), QByteArray("Ga2500,300,150,1250,2#"));
    FiredPulse first;
    QVERIFY(ReadFiredPulse(path, first));
    QCOMPARE(first.settings.current10, 2500);
    QCOMPARE(first.settings.durationUs, 300);
    QCOMPARE(first.settings.gateCurrentMa, 150);
    QCOMPARE(first.settings.gateVoltage100, 1250);
    QCOMPARE(first.range, 2);
    QVERIFY(first.timeNs > before);
    QVERIFY(first.timeNs <= MonotonicNs());
    // "S" has no reply; the next one fires with the same parameters.
    m_port.write("S;G;");
    QCOMPARE(ReadFrames(m_port, 1), QByteArray("Ga2500,300,150,1250,2#"));
    FiredPulse second;
    QVERIFY(ReadFiredPulse(path, second));
    QCOMPARE(second.sequence, first.sequence + 1);
    QVERIFY(second.timeNs > first.timeNs);
}

// The program closes the port at its end and opens it again on demand.
void TestPulseSim::portReopens()
{
    m_port.close();
    QVERIFY2(OpenLikeProgram(m_port, m_sim->port()), qPrintable(m_port.errorString()));
    m_port.write("P100,100,100,1500;G;");
    QCOMPARE(ReadFrames(m_port, 1), QByteArray("Ga100,100,100,1500,0#"));
}

void TestPulseSim::replyDelay()
{
    SimProcess sim({"--delay", "400"}, statePath("delay.pulse"));
    QSerialPort port;
    QVERIFY(OpenLikeProgram(port, sim.port()));
    QElapsedTimer sent;
    sent.start();
    port.write("G;");
    QCOMPARE(ReadFrames(port, 1), QByteArray("Ga100,100,100,1500,0#"));
    // Never before the delay, which the simulator counts in whole milliseconds
    // from its read of the command, after the write.
    QVERIFY2(sent.elapsed() >= 399, qPrintable(QString::number(sent.elapsed())));
}

// The reply comes in several reads, and only the last piece brings the "#".
void TestPulseSim::repliesInPieces()
{
    SimProcess sim({"--pieces", "3"}, statePath("pieces.pulse"));
    QSerialPort port;
    QVERIFY(OpenLikeProgram(port, sim.port()));
    port.write("G;");
    QVERIFY(port.waitForReadyRead(BenchSafetyNetMs));
    const QByteArray first = port.readAll();
    QVERIFY(!first.isEmpty());
    QVERIFY(!first.contains('#'));
    QCOMPARE(first + ReadFrames(port, 1), QByteArray("Ga100,100,100,1500,0#"));
}

void TestPulseSim::mute()
{
    const QString state = statePath("mute.pulse");
    SimProcess sim({"--mute"}, state);
    QSerialPort port;
    QVERIFY(OpenLikeProgram(port, sim.port()));
    port.write("P500,100,100,1500;G;Pbad;S;");
    QCOMPARE(ReadFor(port, 300), QByteArray());
    // Silent, but still a pulse test set: the pulse was fired.
    FiredPulse pulse;
    QVERIFY(ReadFiredPulse(state.toStdString(), pulse));
    QCOMPARE(pulse.settings.current10, 500);
}

void TestPulseSim::errorInsteadOfValueReply()
{
    SimProcess sim({"--error", "7"}, statePath("error.pulse"));
    QSerialPort port;
    QVERIFY(OpenLikeProgram(port, sim.port()));
    port.write("G;G;");
    QCOMPARE(ReadFrames(port, 2), QByteArray("E7#Ga100,100,100,1500,0#"));
}

// A set that goes silent, or refuses a query, in the middle of a series:
// the commands before that are answered as usual.
void TestPulseSim::silentOrFailingLater()
{
    {
        SimProcess sim({"--mute-after", "2"}, statePath("muteafter.pulse"));
        QSerialPort port;
        QVERIFY(OpenLikeProgram(port, sim.port()));
        port.write("G;G;G;S;G;");
        // Two statements: the operands of a "+" may be read in either order.
        QByteArray got = ReadFrames(port, 2);
        got += ReadFor(port, 300);
        QCOMPARE(got, QByteArray("Ga100,100,100,1500,0#Ga100,100,100,1500,0#"));
    }
    SimProcess sim({"--error", "4", "--error-after", "2"}, statePath("errorafter.pulse"));
    QSerialPort port;
    QVERIFY(OpenLikeProgram(port, sim.port()));
    port.write("G;P200,100,100,1500;G;G;");
    QCOMPARE(ReadFrames(port, 3), QByteArray("Ga100,100,100,1500,0#E4#Ga200,100,100,1500,0#"));
}

void TestPulseSim::strayFramesAndLineEnds()
{
    SimProcess sim({"--stray"}, statePath("stray.pulse"));
    QSerialPort port;
    QVERIFY(OpenLikeProgram(port, sim.port()));
    port.write("G;Px;");
    QByteArray got = ReadFrames(port, 6);
    got += ReadFor(port, 100);
    QCOMPARE(got, QByteArray("\r\n##Ga100,100,100,1500,0#\r\n\r\n##E1#\r\n"));
}

// After the given number of commands the device goes away: the replies up to
// then arrive, later commands find nobody, the terminal and the process end.
void TestPulseSim::closesAfterCommands()
{
    SimProcess sim({"--close-after", "2"}, statePath("close.pulse"));
    QSerialPort port;
    QVERIFY(OpenLikeProgram(port, sim.port()));
    port.write("G;P200,100,100,1500;G;");
    QCOMPARE(ReadFrames(port, 1), QByteArray("Ga100,100,100,1500,0#"));
    QVERIFY(sim.process().waitForFinished(BenchSafetyNetMs));
    QCOMPARE(sim.process().exitCode(), 0);
    // The third command found nobody, and the client learns that the device is gone.
    QVERIFY(!port.waitForReadyRead(100));
    QCOMPARE(port.readAll(), QByteArray());
    QVERIFY(port.error() != QSerialPort::NoError);
    QVERIFY(!QFile::exists(sim.port()));
}

void TestPulseSim::linkAndCleanUpOnTerm()
{
    const QString link = m_dir.filePath("ttyVK");
    const QString state = statePath("term.pulse");
    SimProcess sim({"--link", link}, state);
    QCOMPARE(sim.port(), link);
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo(link).symLinkTarget().startsWith(QLatin1String("/dev/pts/")));
    {
        QSerialPort port;
        QVERIFY2(OpenLikeProgram(port, link), qPrintable(port.errorString()));
        port.write("S;G;");
        QCOMPARE(ReadFrames(port, 1), QByteArray("Ga100,100,100,1500,0#"));
    }
    QVERIFY(QFile::exists(state));
    QCOMPARE(sim.Stop(), 0);
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(!QFile::exists(state));
    // The terminal's own name is no proof once both ends are closed: tests
    // running beside this one reuse freed terminal numbers.
}

QTEST_GUILESS_MAIN(TestPulseSim)
#include "tst_pulsesim.moc"
