/*
 * Starts the simulator program as a child process, points it at a state file through VK_SIM_STATE,
 * and takes the first line it prints as m_port. UseOwnSimState must run before SimStatePath, since
 * the latter only reads back what the former put in this process's environment. The serial helpers
 * open a port with fixed settings and gather bytes, counting frames by the '#' character.
 */
#include "simprocess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>

// The path holds the test name and this process's pid, e.g. test "read" in pid 42 gives
// vk-tst-read-42.pulse in the temp folder.
QString UseOwnSimState(const QString &testName)
{
    const QString path = QDir::temp().filePath(
        QStringLiteral("vk-tst-%1-%2.pulse").arg(testName).arg(QCoreApplication::applicationPid()));
    qputenv("VK_SIM_STATE", path.toLocal8Bit());
    return path;
}

QString SimStatePath()
{
    return QString::fromLocal8Bit(qgetenv("VK_SIM_STATE"));
}

SimProcess::SimProcess(const QStringList &options, const QString &statePath)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VK_SIM_STATE"), statePath);
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral(VK_SIMULATOR), options);
    QDeadlineTimer deadline(BenchSafetyNetMs);
    // Stops at a full line, at the simulator's exit, or at the deadline; in the last two cases
    // m_port stays empty.
    while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning && !deadline.hasExpired())
        m_process.waitForReadyRead(50);
    if (m_process.canReadLine())
        m_port = QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

SimProcess::~SimProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // SIGTERM first; kill only if it has not finished within the safety-net time.
        if (!m_process.waitForFinished(BenchSafetyNetMs))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
}

int SimProcess::Stop()
{
    m_process.terminate();
    if (!m_process.waitForFinished(BenchSafetyNetMs))
        return -1;
    // Gives -1 both on timeout and on a crash, so a normal exit code of -1 would look the same.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

bool OpenLikeProgram(QSerialPort &port, const QString &path)
{
    port.setPortName(path);
    port.setBaudRate(57600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    return port.open(QIODevice::ReadWrite);
}

QByteArray ReadFrames(QSerialPort &port, int frames, int timeoutMs)
{
    QByteArray got = port.readAll();
    QDeadlineTimer deadline(timeoutMs);
    // Counts '#' over everything gathered, so the result may hold extra bytes past the last frame,
    // or fewer frames on timeout.
    while (got.count('#') < frames && !deadline.hasExpired()) {
        port.waitForReadyRead(20);
        got += port.readAll();
    }
    return got;
}

QByteArray ReadFor(QSerialPort &port, int ms)
{
    QByteArray got = port.readAll();
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        // Always waits the full time, even once data stops; at least 1 ms per wait.
        port.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        got += port.readAll();
    }
    return got;
}
