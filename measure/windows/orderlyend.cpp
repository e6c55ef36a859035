/*
 * Turns SIGTERM into a call on the main thread through one pipe shared by the whole process, and
 * passes the application's session signals on to the two callbacks. Only the first object whose
 * pipe and handler set-up succeeds holds the notifier, and only its destructor restores the
 * previous handler and closes the pipe.
 */
#include "orderlyend.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Read and write end of the pipe, shared by the handler and every TOrderlyEnd; both are -1 while
// no handler is installed.
int PipeFds[2] = {-1, -1};
struct sigaction PreviousTerm;

void OnTerm(int)
{
    const int saved = errno;
    const char byte = 'T';
    // Nothing else is safe here; a full pipe already holds a pending request.
    [[maybe_unused]] const ssize_t written = ::write(PipeFds[1], &byte, 1);
    errno = saved;
}

} // namespace

TOrderlyEnd::TOrderlyEnd(std::function<void()> end, std::function<void()> saveNow, QObject *parent)
    : QObject(parent)
    , m_end(std::move(end))
    , m_saveNow(std::move(saveNow))
{
    // One handler per process.
    if (PipeFds[0] < 0 && ::pipe2(PipeFds, O_CLOEXEC | O_NONBLOCK) == 0) {
        struct sigaction action = {};
        action.sa_handler = OnTerm;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (::sigaction(SIGTERM, &action, &PreviousTerm) == 0) {
            m_notifier = new QSocketNotifier(PipeFds[0], QSocketNotifier::Read, this);
            connect(m_notifier, &QSocketNotifier::activated, this, &TOrderlyEnd::SignalArrived);
        } else {
            ::close(PipeFds[0]);
            ::close(PipeFds[1]);
            PipeFds[0] = PipeFds[1] = -1;
        }
    }

    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { m_saveNow(); });
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { m_end(); });
    }
}

TOrderlyEnd::~TOrderlyEnd()
{
    // An object without a notifier installed nothing. The previous handler is restored before the
    // pipe closes, so a late SIGTERM cannot write to a closed descriptor.
    if (!m_notifier)
        return;
    ::sigaction(SIGTERM, &PreviousTerm, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(PipeFds[0]);
    ::close(PipeFds[1]);
    PipeFds[0] = PipeFds[1] = -1;
}

void TOrderlyEnd::SignalArrived()
{
    char buffer[16];
    // Draining every byte makes several signals that arrived together cost one call of the way
    // out, and the notifier does not fire again for them.
    while (::read(PipeFds[0], buffer, sizeof buffer) > 0) {
    }
    m_end();
}
