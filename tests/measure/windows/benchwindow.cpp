#include "benchwindow.h"

#include "testsupport.h"

#include "tfovk431.h"

#include "znlib_msg.h"
#include "znlib_settings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

TBenchWindow::TBenchWindow(const QString &statePath, const QString &scopeStatePath)
    : m_statePath(statePath), m_scopeStatePath(scopeStatePath)
{
    // An empty path gets a name unique per process and per instance: with pid 4711, the second
    // bench window uses vk-bench-4711-2.pulse.
    if (m_statePath.isEmpty()) {
        static int serial = 0;
        m_statePath = QDir::temp().filePath(QStringLiteral("vk-bench-%1-%2.pulse")
                                                .arg(QCoreApplication::applicationPid())
                                                .arg(++serial));
    }
    if (m_scopeStatePath.isEmpty())
        m_scopeStatePath = m_statePath;
}

TBenchWindow::~TBenchWindow()
{
    Stop();
    // The state file is removed only after Stop has ended the simulator.
    QFile::remove(m_statePath);
}

bool TBenchWindow::Start(const QStringList &options)
{
    Stop();
    m_startCommands.clear();
    // The driver stand-in finds the simulator's pulses through this file.
    qputenv("VK_SIM_STATE", m_scopeStatePath.toLocal8Bit());
    m_sim = std::make_unique<SimProcess>(QStringList{"--verbose"} + options, m_statePath);
    // An empty port means the simulator did not come up, so the start fails before any window
    // exists.
    if (m_sim->port().isEmpty())
        return false;
    IniWriteString("COMPort", "Port", m_sim->port());
    IniWriteString("Programm", "Handyscope_dll", VK_HS4_PATH);
    IniWriteInteger("Betriebsart", "Timerdelay", 20);
    m_window = std::make_unique<TFoVK431>();
    m_window->show();
    m_window->StartuptimerTimer();
    // Started: the set has heard from the window and the oscilloscope is
    // armed; an armed oscilloscope alone counts when the wait runs out.
    const bool started = QTest::qWaitFor(
        [this] { return !SimCommands().isEmpty() && m_window->State.CurrentScopeState == ScopeState::Aktiv; },
        SafetyNetMs);
    if (!started && m_window->State.CurrentScopeState != ScopeState::Aktiv)
        return false;
    if (FoMsg)
        FoMsg->hide();
    // The start-up commands are kept apart, so later counts and LoadFields see only what follows
    // the start.
    m_startCommands = SimCommands();
    ClearCommands();
    return true;
}

void TBenchWindow::Stop()
{
    m_window.reset();
    m_sim.reset();
}

QStringList TBenchWindow::SimCommands()
{
    // The read drains the process output, so it is added to m_log; repeated calls then return
    // everything since the last clear.
    if (m_sim)
        m_log += QString::fromLatin1(m_sim->process().readAllStandardError());
    QStringList commands;
    for (const QString &line : m_log.split(u'\n'))
        if (line.startsWith(QLatin1String("<- ")))
            commands << line.mid(3).trimmed();
    return commands;
}

int TBenchWindow::Count(const QString &command)
{
    return int(SimCommands().count(command));
}

void TBenchWindow::ClearCommands()
{
    // Pending output is drained first; otherwise it would come back on the next read after the
    // clear.
    SimCommands();
    m_log.clear();
}

QList<int> TBenchWindow::LoadFields()
{
    QList<int> fields;
    for (const QString &c : SimCommands())
        if (c.startsWith(u'P'))
            fields << c.mid(1).section(u',', 0, 0).toInt();
    return fields;
}

void TBenchWindow::SetMode(int mode)
{
    m_window->EditBetriebsart->setCurrentIndex(mode);
}
