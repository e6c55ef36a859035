#pragma once
// The main window on the simulated bench, for the tests of the measuring
// program: the simulator with its options, settings that point the window at
// the simulator's port and the driver stand-in, the window shown and its
// start-up sequence run at once, and the commands the simulator received.

#include "simprocess.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TFoVK431;

class TBenchWindow {
public:
    // statePath: the simulator's state file (VK_SIM_STATE); empty for a
    // file of its own in the temporary folder. scopeStatePath: where the
    // driver stand-in looks for the pulses, the same file unless given (a
    // file the simulator never writes makes an oscilloscope that sees nothing).
    explicit TBenchWindow(const QString &statePath = {}, const QString &scopeStatePath = {});
    ~TBenchWindow();

    // Starts the simulator with the options, writes the port, the driver and
    // a short series step (Timerdelay 20 ms) into the settings already open,
    // creates and shows the window and runs its start-up sequence; true once
    // the oscilloscope is active and the stored parameters have gone out. The
    // oscilloscope's start-up notice is hidden and the command log cleared.
    bool Start(const QStringList &options = {});
    // Window and simulator go (the window first: it closes its port).
    void Stop();

    TFoVK431 *window() const { return m_window.get(); }
    SimProcess *sim() const { return m_sim.get(); }

    // The commands that had reached the simulator when the start-up sequence
    // was through (the stored parameters or the query).
    QStringList StartCommands() const { return m_startCommands; }
    // The commands that reached the simulator since the last ClearCommands.
    QStringList SimCommands();
    int Count(const QString &command);
    void ClearCommands();
    // The first fields of the "P" commands (load current in tenths), in order.
    QList<int> LoadFields();
    // Operating mode through the pick list.
    void SetMode(int mode);

private:
    QString m_statePath;
    QString m_scopeStatePath;
    QString m_log;
    QStringList m_startCommands;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<TFoVK431> m_window;
};
