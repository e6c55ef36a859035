#pragma once
// Ends the program the orderly way when the system rather than the user asks:
// on SIGTERM and at the end of the desktop session. The main window refuses
// every close but its own way out, so without this a logout or a stop signal
// would end the process without the settings being written or the port closed.
//
// SIGTERM: the signal handler only writes one byte into a pipe (the one thing
// a handler may safely do); a socket notifier on the pipe's other end runs the
// way out on the main thread, in whatever event loop is running then.
// Session end: at commitDataRequest the settings are written (the logout may
// still be cancelled, so the program keeps running); when the application
// quits after that (aboutToQuit), the way out runs without its question.

#include <QObject>
#include <functional>

class QSessionManager;
class QSocketNotifier;

class TOrderlyEnd : public QObject {
    Q_OBJECT
public:
    // end: the way out without the question; saveNow: write the settings.
    TOrderlyEnd(std::function<void()> end, std::function<void()> saveNow, QObject *parent = nullptr);
    ~TOrderlyEnd() override;

    // Whether the SIGTERM handler is in place.
    bool Installed() const { return m_notifier != nullptr; }

private:
    void SignalArrived();

    std::function<void()> m_end;
    std::function<void()> m_saveNow;
    QSocketNotifier *m_notifier = nullptr;
};
