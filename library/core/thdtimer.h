#pragma once
// The threaded timer of the original platform, on the main thread: its tick
// runs the handler on the main thread, and the next interval counts from the
// end of the handler. An exception that escapes the handler is dropped.

#include <QObject>
#include <QTimer>
#include <functional>

class TThreadedTimer : public QObject {
    Q_OBJECT
public:
    explicit TThreadedTimer(QObject *parent = nullptr);

    bool Enabled() const { return m_enabled; }
    // Enabling (again) starts a full interval from now.
    void SetEnabled(bool enabled);
    int Interval() const { return m_interval; }
    // A new interval while enabled starts a full interval from now; 0 fires at the next event-loop pass.
    void SetInterval(int ms);
    void SetOnTimer(std::function<void()> handler) { m_onTimer = std::move(handler); }
    bool HasOnTimer() const { return bool(m_onTimer); }

signals:
    void ticked();

private:
    void tick();
    void arm();

    QTimer m_timer;
    bool m_enabled = false;
    int m_interval = 1000;
    std::function<void()> m_onTimer;
};
