#pragma once
// The pulse test set simulator: serves the set's side of the serial link on a
// pseudo-terminal and records every fired pulse in the shared state file.

#include "pulsestate.h"
#include "setprotocol.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <memory>
#include <string>

// Faults that tests can ask for, and where the port is offered.
struct SimOptions {
    int replyDelayMs = 0;  // every reply starts this late
    int pieces = 1;        // every reply is cut into this many pieces, PieceGapMs apart
    bool mute = false;     // commands are carried out, nothing is ever answered
    int muteAfter = 0;     // as mute, from the command after this many on (0: never)
    int errorDigit = -1;   // the next "G" gets "E" + this digit instead of its value reply
    int errorAfter = 0;    // ... the next "G" after this many commands
    bool stray = false;    // CR LF and empty frames around every reply
    int closeAfter = 0;    // the port closes after this many commands (0: never)
    bool verbose = false;  // the traffic on stderr
    QString linkPath;      // a symbolic link to the terminal, offered instead of its own name
};

constexpr int PieceGapMs = 50;

// Parses the command line (without the program name); false with a message on a bad one.
bool ParseSimOptions(const QStringList &args, SimOptions &options, QString &error);

class PulseSimulator : public QObject {
    Q_OBJECT
public:
    explicit PulseSimulator(const SimOptions &options);
    ~PulseSimulator() override;

    // Opens the pseudo-terminal in raw mode (and the link); false with a message.
    bool Open(QString &error);
    // The path that a client opens: the link when there is one, else the terminal.
    QString portPath() const;
    // Closes the terminal and removes the link and the state file this run wrote.
    void Shutdown();

signals:
    // The port was closed on purpose (close-after option).
    void closed();

private:
    struct Chunk {
        qint64 dueMs = 0;
        QByteArray bytes;
        bool close = false;
    };

    void ReadInput();
    void HandleCommand(const std::string &command);
    void Fire();
    void Queue(const std::string &reply, bool closeAfter);
    void SendDue();
    void Schedule();
    void Log(const char *direction, const QByteArray &bytes) const;

    SimOptions m_options;
    vksim::PulseSetDevice m_device;
    std::string m_statePath;
    bool m_stateWritten = false;
    std::uint64_t m_fired = 0;
    int m_commands = 0;
    bool m_closing = false; // the close-after count is reached; later input is ignored
    int m_master = -1;
    int m_slave = -1; // held open so the terminal lives on while the client closes and reopens it
    QString m_terminal;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_input;
    std::deque<Chunk> m_output;
    QTimer m_sendTimer;
    QElapsedTimer m_clock;
};
