#include "thdtimer.h"

TThreadedTimer::TThreadedTimer(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TThreadedTimer::tick);
}

void TThreadedTimer::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled)
        arm();
    else
        m_timer.stop();
}

void TThreadedTimer::SetInterval(int ms)
{
    m_interval = qMax(0, ms);
    if (m_enabled)
        arm();
}

void TThreadedTimer::arm()
{
    m_timer.start(m_interval);
}

void TThreadedTimer::tick()
{
    if (!m_enabled)
        return;
    try {
        // A copy, so that a handler that replaces itself keeps running safely.
        const std::function<void()> handler = m_onTimer;
        if (handler)
            handler();
        emit ticked();
    } catch (...) {
        // A tick handler's failure must not end the program.
    }
    // The handler may have disabled or re-armed the timer itself.
    if (m_enabled && !m_timer.isActive())
        arm();
}
