#pragma once
// Test helpers for the simulated bench: the simulator as a child process, and
// reading reply frames from a serial port.

#include <QByteArray>
#include <QProcess>
#include <QSerialPort>
#include <QString>
#include <QStringList>

// The limit of a wait for the simulator or the driver stand-in: only a safety
// net against a hang, long enough for a sanitizer build on a busy machine.
// A passing test never waits that long.
constexpr int BenchSafetyNetMs = 30000;

// Points VK_SIM_STATE at a state file of the test's own in the temporary
// folder ("vk-tst-<name>-<pid>.pulse") and returns its path.
QString UseOwnSimState(const QString &testName);
// The state file VK_SIM_STATE names.
QString SimStatePath();

// vk-pulsesim with the given options and VK_SIM_STATE; stopped with SIGTERM
// when the object goes.
class SimProcess {
public:
    SimProcess(const QStringList &options, const QString &statePath);
    ~SimProcess();

    // The first line of its output, once it has started; empty when it failed.
    QString port() const { return m_port; }
    QProcess &process() { return m_process; }
    // Stops it with SIGTERM; its exit status, or -1 when it did not end.
    int Stop();

private:
    QProcess m_process;
    QString m_port;
};

// Opens the port as the program does: 57600 baud, 8 data bits, no parity, one stop bit.
bool OpenLikeProgram(QSerialPort &port, const QString &path);

// Reads until the received text holds the given number of "#" or the time is up.
QByteArray ReadFrames(QSerialPort &port, int frames, int timeoutMs = BenchSafetyNetMs);
// Everything that arrives within the time: for a check that nothing (more) comes.
QByteArray ReadFor(QSerialPort &port, int ms);
