/*
 * Serves the pulse set's side of a serial link on a pseudo-terminal. Open creates and configures
 * the terminal. ReadInput splits incoming bytes at ';' into commands, and HandleCommand runs each
 * one on the device model and applies the fault options. Queue turns each reply into timed chunks,
 * which Schedule and SendDue write out in order, and a firing command writes a record to the
 * shared state file through Fire. Every due time is measured on m_clock, which the constructor
 * starts, and Shutdown can run more than once: from SendDue, from the caller and from the
 * destructor.
 */
#include "pulsesim.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int MaxCommandLength = 1024;
constexpr int CloseGraceMs = 100;

// Reads the value after the option at args[i] and moves i past it. It fails when the value is
// missing, is not a whole number or is below min, so "--pieces 0" fails because its min is 1.
bool TakeInt(const QStringList &args, int &i, int min, int &value, QString &error)
{
    bool ok = false;
    if (i + 1 < args.size())
        value = args[++i].toInt(&ok);
    if (!ok || value < min) {
        error = QStringLiteral("%1 needs a whole number of at least %2").arg(args[i], QString::number(min));
        return false;
    }
    return true;
}

} // namespace

bool ParseSimOptions(const QStringList &args, SimOptions &o, QString &error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--delay")) {
            if (!TakeInt(args, i, 0, o.replyDelayMs, error))
                return false;
        } else if (a == QLatin1String("--pieces")) {
            if (!TakeInt(args, i, 1, o.pieces, error))
                return false;
        } else if (a == QLatin1String("--error")) {
            // errorDigit stays -1 (off) unless given; the check below limits it to 0..9 so the
            // error reply carries one digit.
            if (!TakeInt(args, i, 0, o.errorDigit, error))
                return false;
            if (o.errorDigit > 9) {
                error = QStringLiteral("--error needs a digit");
                return false;
            }
        } else if (a == QLatin1String("--error-after")) {
            if (!TakeInt(args, i, 0, o.errorAfter, error))
                return false;
        } else if (a == QLatin1String("--mute-after")) {
            if (!TakeInt(args, i, 1, o.muteAfter, error))
                return false;
        } else if (a == QLatin1String("--close-after")) {
            if (!TakeInt(args, i, 1, o.closeAfter, error))
                return false;
        } else if (a == QLatin1String("--link")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("--link needs a path");
                return false;
            }
            o.linkPath = args[++i];
        } else if (a == QLatin1String("--mute")) {
            o.mute = true;
        } else if (a == QLatin1String("--stray")) {
            o.stray = true;
        } else if (a == QLatin1String("--verbose")) {
            o.verbose = true;
        } else {
            error = QStringLiteral("unknown option %1").arg(a);
            return false;
        }
    }
    return true;
}

PulseSimulator::PulseSimulator(const SimOptions &options)
    : m_options(options), m_statePath(vksim::PulseStatePath())
{
    // Single shot, because Schedule restarts it for each next chunk that falls due.
    m_sendTimer.setSingleShot(true);
    connect(&m_sendTimer, &QTimer::timeout, this, &PulseSimulator::SendDue);
    // Every dueMs in m_output is in milliseconds on this clock.
    m_clock.start();
}

PulseSimulator::~PulseSimulator()
{
    Shutdown();
}

bool PulseSimulator::Open(QString &error)
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        error = QStringLiteral("no pseudo-terminal: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    m_terminal = QString::fromLocal8Bit(ptsname(m_master));
    m_slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (m_slave < 0 || tcgetattr(m_slave, &tio) != 0) {
        error = QStringLiteral("cannot open %1").arg(m_terminal);
        return false;
    }
    // Raw bytes both ways: no echo, no line editing, no CR LF translation.
    cfmakeraw(&tio);
    cfsetspeed(&tio, B57600);
    tcsetattr(m_slave, TCSANOW, &tio);
    // The master is non-blocking, so the read loop in ReadInput ends with EAGAIN once the pending
    // bytes are consumed, instead of waiting.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);

    if (!m_options.linkPath.isEmpty()) {
        const QByteArray link = QFile::encodeName(m_options.linkPath);
        // Only an existing symbolic link is replaced; any other file at the path makes symlink
        // fail and Open return false.
        if (QFileInfo(m_options.linkPath).isSymLink())
            ::unlink(link.constData());
        if (::symlink(ptsname(m_master), link.constData()) != 0) {
            error = QStringLiteral("cannot create the link %1").arg(m_options.linkPath);
            return false;
        }
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &PulseSimulator::ReadInput);
    return true;
}

QString PulseSimulator::portPath() const
{
    return m_options.linkPath.isEmpty() ? m_terminal : m_options.linkPath;
}

void PulseSimulator::Shutdown()
{
    // Every step is guarded, so calling this again after a close chunk, from main or from the
    // destructor does nothing more.
    m_notifier.reset();
    m_sendTimer.stop();
    if (m_master >= 0) {
        // The link goes first: once the program sees the line drop, the name
        // it opens by is already gone.
        if (!m_options.linkPath.isEmpty())
            ::unlink(QFile::encodeName(m_options.linkPath).constData());
        ::close(m_master);
        ::close(m_slave);
        m_master = m_slave = -1;
    }
    // Only a state file that this run wrote is removed.
    if (m_stateWritten) {
        ::unlink(m_statePath.c_str());
        m_stateWritten = false;
    }
}

void PulseSimulator::ReadInput()
{
    char buf[4096];
    // Drains everything available; n <= 0 means EAGAIN on the non-blocking master or no more data.
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            break;
        m_input.append(buf, n);
    }
    qsizetype end;
    while ((end = m_input.indexOf(';')) >= 0) {
        const QByteArray command = m_input.left(end).trimmed();
        m_input.remove(0, end + 1);
        // Once the close count is reached, all input after that command, whole or partial, is
        // dropped.
        if (m_closing) {
            m_input.clear();
            return;
        }
        Log("<-", command + ';');
        // Line ends and blanks between commands are no commands.
        if (!command.isEmpty())
            HandleCommand(command.toStdString());
    }
    // More than 1024 bytes without ';' are dropped and answered as one malformed command: 1025 '?'
    // characters are neither G, S nor a P command, so the device gives its malformed error reply.
    if (!m_closing && m_input.size() > MaxCommandLength) {
        Log("<-", m_input);
        m_input.clear();
        HandleCommand(std::string(MaxCommandLength + 1, '?'));
    }
}

void PulseSimulator::HandleCommand(const std::string &command)
{
    // Counts every non-empty command, malformed ones included; the error, mute and close
    // thresholds all compare against this count.
    ++m_commands;
    vksim::SetAnswer answer = m_device.Execute(command);
    if (answer.fire)
        Fire();
    // Example: with --error 3 --error-after 2, the first two commands are left alone and the first
    // G at command 3 or later gets "E3#"; clearing errorDigit keeps later G commands normal.
    if (command == "G" && m_options.errorDigit >= 0 && m_commands > m_options.errorAfter) {
        answer.reply = vksim::ErrorReply(m_options.errorDigit);
        m_options.errorDigit = -1;
    }
    // Muting only drops the reply: the command has already run, so an S still fires.
    if (m_options.mute || (m_options.muteAfter > 0 && m_commands > m_options.muteAfter))
        answer.reply.clear();
    // With --close-after 3, the third command sets m_closing and queues a close chunk even when it
    // has no reply.
    const bool close = m_options.closeAfter > 0 && m_commands >= m_options.closeAfter;
    m_closing = close;
    if (!answer.reply.empty() || close)
        Queue(answer.reply, close);
}

void PulseSimulator::Fire()
{
    vksim::FiredPulse pulse;
    // The first pulse of this run gets sequence 1.
    pulse.sequence = ++m_fired;
    pulse.timeNs = vksim::MonotonicNs();
    pulse.settings = m_device.settings();
    pulse.range = vksim::CurrentRangeFor(pulse.settings.current10);
    // A failed write is reported, but the pulse still counts and the run goes on.
    if (vksim::WriteFiredPulse(m_statePath, pulse))
        m_stateWritten = true;
    else
        std::fprintf(stderr, "vk-pulsesim: cannot write %s\n", m_statePath.c_str());
    if (m_options.verbose)
        std::fprintf(stderr, "   pulse %llu fired\n", static_cast<unsigned long long>(pulse.sequence));
}

void PulseSimulator::Queue(const std::string &reply, bool closeAfter)
{
    QByteArray bytes = QByteArray::fromStdString(reply);
    if (m_options.stray && !bytes.isEmpty())
        bytes = "\r\n##" + bytes + "\r\n";
    // Replies keep their order whatever the delay: each starts after the one before.
    qint64 due = m_clock.elapsed() + m_options.replyDelayMs;
    if (!m_output.empty())
        due = std::max(due, m_output.back().dueMs);
    // Example: 7 bytes in 3 pieces gives ends 2, 4 and 7, so pieces of 2, 2 and 3 bytes due at
    // due, due+50 and due+100. An empty reply still gets one empty chunk, which SendDue skips.
    const int pieces = int(std::min<qsizetype>(m_options.pieces, std::max<qsizetype>(bytes.size(), 1)));
    qsizetype start = 0;
    for (int k = 0; k < pieces; ++k) {
        const qsizetype end = bytes.size() * (k + 1) / pieces;
        m_output.push_back({due + qint64(k) * PieceGapMs, bytes.mid(start, end - start), false});
        start = end;
    }
    // Closing drops what the client has not read yet; let the last reply arrive first.
    if (closeAfter)
        m_output.push_back({m_output.back().dueMs + CloseGraceMs, {}, true});
    Schedule();
}

void PulseSimulator::Schedule()
{
    // Nothing is scheduled after Shutdown, which sets m_master to -1.
    if (m_output.empty() || m_master < 0)
        return;
    m_sendTimer.start(int(std::max<qint64>(0, m_output.front().dueMs - m_clock.elapsed())));
}

void PulseSimulator::SendDue()
{
    // Sends every chunk that is already due, in queue order, then rearms the timer for the next
    // one.
    while (!m_output.empty() && m_output.front().dueMs <= m_clock.elapsed()) {
        const Chunk chunk = m_output.front();
        m_output.pop_front();
        if (chunk.close) {
            if (m_options.verbose)
                std::fprintf(stderr, "   port closed after %d commands\n", m_commands);
            // Returning here skips Schedule, so any chunks left in the queue are never sent.
            Shutdown();
            emit closed();
            return;
        }
        if (chunk.bytes.isEmpty())
            continue;
        Log("->", chunk.bytes);
        // On the non-blocking master, a short or failed write loses the reply; it is not retried.
        if (::write(m_master, chunk.bytes.constData(), size_t(chunk.bytes.size())) != chunk.bytes.size())
            std::fprintf(stderr, "vk-pulsesim: reply dropped, nobody reads the port\n");
    }
    Schedule();
}

void PulseSimulator::Log(const char *direction, const QByteArray &bytes) const
{
    if (!m_options.verbose)
        return;
    QByteArray shown;
    // Control bytes are shown escaped: CR and LF by name, the others as unpadded hex, so byte 5
    // shows as \x5.
    for (char c : bytes) {
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else if (static_cast<unsigned char>(c) < 32)
            shown += "\\x" + QByteArray::number(static_cast<unsigned char>(c), 16);
        else
            shown += c;
    }
    std::fprintf(stderr, "%s %s\n", direction, shown.constData());
}
