// The bench as a whole: the simulator and the driver stand-in share one device
// under test, and the launcher prepares the run folder, runs a program there
// and stops the simulator afterwards. A small script stands in for the
// program and reports what it found.

#include "simprocess.h"
#include "standinclient.h"

#include <QtTest>
#include <algorithm>


namespace {

const QString Launcher = QStringLiteral(VK_SIM_BIN_DIR "/vk-bench");

// Reports its folder, arguments, settings, language files and a value reply
// from the port it was pointed at; ends with status 3.
const char *FakeProgram = R"(#!/bin/sh
out="$VK_TEST_OUT"
pwd > "$out/cwd"
printf '%s\n' "$@" > "$out/args"
cp Config/ZARVENT.INI "$out/ini"
ls Resource > "$out/resources"
printf '%s' "$VK_SIM_STATE" > "$out/state"
port=$(grep -a '^Port=' Config/ZARVENT.INI | tr -d '\r' | cut -d= -f2-)
printf '%s' "$port" > "$out/port"
printf 'G;' > "$port"
timeout 30 head -c 21 < "$port" > "$out/reply"
exit 3
)";

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

struct LauncherRun {
    int status = -1;
    QByteArray errors;
};

LauncherRun RunLauncher(const QString &launcher, const QStringList &args, const QString &runDir,
                        const QString &out, const QString &resources)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VK_RUN_DIR", runDir);
    env.insert("VK_TEST_OUT", out);
    env.insert("VK_RESOURCES", resources);
    p.setProcessEnvironment(env);
    p.start(launcher, args);
    if (!p.waitForFinished(2 * BenchSafetyNetMs)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError()};
}

} // namespace

class TestBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void standInRecordsSimulatorPulse_data();
    void standInRecordsSimulatorPulse();
    void missingProgram();
    void runsProgramOnBench();
    void keepsOtherSettings();
    void writesPathsInWindows1252();

private:
    QString Path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_fake;
    QString m_resources;
};

void TestBench::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QFile::exists(Launcher));
    m_fake = Path("fake-program");
    WriteFile(m_fake, FakeProgram, true);
    m_resources = Path("resources");
    QVERIFY(QDir().mkpath(m_resources));
    WriteFile(m_resources + "/1031.lng", "[Global]\r\n");
    WriteFile(m_resources + "/native.LNG", "[Global]\r\n");
    WriteFile(m_resources + "/notes.txt", "not a language file");
}

void TestBench::standInRecordsSimulatorPulse_data()
{
    QTest::addColumn<int>("current10");
    QTest::addColumn<int>("range");
    QTest::addColumn<double>("share"); // of the current monitor's 8 V
    QTest::newRow("150 A") << 1500 << 1 << 0.75;
    // The set keeps headroom: round set points read at half scale of the
    // range above, not as overflow at the top of their own.
    QTest::newRow("100 A") << 1000 << 1 << 0.5;
    QTest::newRow("400 A") << 4000 << 3 << 0.5;
    // The set's maximum is the top range's full current: the monitor stands
    // at full scale and the program's overflow limit is passed.
    QTest::newRow("800 A") << 8000 << 3 << 1.0;
}

// A pulse fired over the serial link shows up in the stand-in's record with
// the current the link was given, as on a bench with one device under test.
void TestBench::standInRecordsSimulatorPulse()
{
    QFETCH(int, current10);
    QFETCH(int, range);
    QFETCH(double, share);
    const QString state = Path("shared.pulse");
    SimProcess sim({}, state);
    QSerialPort port;
    QVERIFY(OpenLikeProgram(port, sim.port()));
    qputenv("VK_SIM_STATE", QFile::encodeName(state));
    StandInClient scope;
    QVERIFY(scope.loaded());
    Acquisition acq;
    acq.sampleTimeNs = 400000; // 24,000 samples, 2,000 of them before the trigger
    const Armed armed = scope.Arm(acq);
    QVERIFY(armed.started);
    const QByteArray current = QByteArray::number(current10);
    port.write("P" + current + ",200,100,1500;G;S;");
    QCOMPARE(ReadFrames(port, 1), "Ga" + current + ",200,100,1500," + QByteArray::number(range) + "#");
    QVERIFY(scope.WaitReady());
    const std::vector<std::uint16_t> ch2 = scope.Read(2, armed.recordLength);
    constexpr std::uint16_t OverflowLimit = 65504;
    QCOMPARE(*std::max_element(ch2.begin(), ch2.end()) > OverflowLimit, share >= 1);
    const double plateau = Mean(ch2, IndexAt(armed, 100), IndexAt(armed, 190));
    if (share < 1)
        QVERIFY2(qAbs(plateau - (32768 + share * 32767.5)) < 3, qPrintable(QString::number(plateau)));
    HS4CALL(scope, ADC_Abort)();
}

void TestBench::missingProgram()
{
    const QString runDir = Path("run-missing");
    const LauncherRun run = RunLauncher(Launcher, {Path("no-such-program")}, runDir, Path("."), m_resources);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.errors.contains("does not exist"), run.errors.constData());
    QVERIFY(run.errors.contains("not built yet"));
    QVERIFY(!QFile::exists(runDir));
}

void TestBench::runsProgramOnBench()
{
    const QString runDir = Path("run");
    const QString out = Path("out");
    QVERIFY(QDir().mkpath(out));
    const LauncherRun run = RunLauncher(Launcher, {m_fake, "alpha", "beta"}, runDir, out, m_resources);
    // The program's status is the launcher's.
    QCOMPARE(run.status, 3);

    QCOMPARE(ReadAll(out + "/cwd").trimmed(), QFile::encodeName(QFileInfo(runDir).canonicalFilePath()));
    QCOMPARE(ReadAll(out + "/args"), QByteArray("alpha\nbeta\n"));
    QCOMPARE(ReadAll(out + "/resources"), QByteArray("1031.lng\nnative.LNG\n"));
    QCOMPARE(ReadAll(out + "/reply"), QByteArray("Ga100,100,100,1500,0#"));

    const QByteArray port = ReadAll(out + "/port");
    QVERIFY(port.startsWith("/dev/pts/"));
    const QByteArray standIn = QFile::encodeName(QFileInfo(VK_STANDIN).absoluteFilePath());
    QCOMPARE(ReadAll(out + "/ini"), "[COMPORT]\r\nPort=" + port + "\r\n\r\n[PROGRAMM]\r\nHandyscope_dll=" + standIn
                 + "\r\n\r\n");
    // The simulator is stopped and its shared state is gone. (Its terminal's
    // name is no proof: tests running beside this one reuse freed numbers.)
    QVERIFY(!QFileInfo::exists(QFileInfo(QString::fromLocal8Bit(ReadAll(out + "/state"))).path()));
    QVERIFY(QFile::exists(runDir + "/vk-pulsesim.log"));
}

// A run folder used before keeps its settings; only the two keys change, in place.
void TestBench::keepsOtherSettings()
{
    const QString runDir = Path("run-again");
    const QString out = Path("out-again");
    QVERIFY(QDir().mkpath(runDir + "/Config"));
    QVERIFY(QDir().mkpath(out));
    WriteFile(runDir + "/Config/ZARVENT.INI",
              "[PATH]\r\nDataPath=$AppPath\\Data\r\n\r\n"
              "[ComPort]\r\nBaudrate=57600\r\n port = COM1 \r\nParity=n\r\n\r\n"
              "[Programm]\r\nLanguage=1031\r\n\r\n"
              "[BETRIEBSART]\r\nLastStrom=10\r\n");
    const LauncherRun run = RunLauncher(Launcher, {m_fake}, runDir, out, m_resources);
    QCOMPARE(run.status, 3);
    const QByteArray port = ReadAll(out + "/port");
    const QByteArray standIn = QFile::encodeName(QFileInfo(VK_STANDIN).absoluteFilePath());
    QCOMPARE(ReadAll(runDir + "/Config/ZARVENT.INI"),
             "[PATH]\r\nDataPath=$AppPath\\Data\r\n\r\n"
             "[ComPort]\r\nBaudrate=57600\r\nPort=" + port + "\r\nParity=n\r\n\r\n"
             "[Programm]\r\nLanguage=1031\r\nHandyscope_dll=" + standIn + "\r\n\r\n"
             "[BETRIEBSART]\r\nLastStrom=10\r\n");
}

// The settings file is Windows-1252: a stand-in in a folder named with an
// umlaut reaches the file as the byte E4.
void TestBench::writesPathsInWindows1252()
{
    const QString binDir = Path(QString::fromUtf8("b\xC3\xA4nch"));
    QVERIFY(QDir().mkpath(binDir));
    for (const char *name : {"vk-bench", "vk-pulsesim", "libhs4.so"})
        QVERIFY(QFile::link(QStringLiteral(VK_SIM_BIN_DIR "/") + name, binDir + "/" + name));
    const QString runDir = Path("run-umlaut");
    const QString out = Path("out-umlaut");
    QVERIFY(QDir().mkpath(out));
    const LauncherRun run = RunLauncher(binDir + "/vk-bench", {m_fake}, runDir, out, m_resources);
    QCOMPARE(run.status, 3);
    const QByteArray ini = ReadAll(out + "/ini");
    const QByteArray expected = "Handyscope_dll=" + QFile::encodeName(m_dir.path()) + "/b\xE4nch/libhs4.so\r\n";
    QVERIFY2(ini.contains(expected), ini.constData());
}

QTEST_GUILESS_MAIN(TestBench)
#include "tst_bench.moc"
