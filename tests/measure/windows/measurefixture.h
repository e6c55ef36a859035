#pragma once
// Set-up shared by the tests of the main window: the settings a first start
// leaves, the simulator's state file, the program's globals before a case,
// and the window without devices.

#include <QByteArray>
#include <QString>
#include <memory>

class TFoVK431;

// The settings file that a first start leaves in a fresh application folder:
// with every key present, a window's creation reads it without writing
// anything back. Empty when the start wrote none.
QByteArray FirstStartSettings();

// The message window as start-up leaves it: its settings read, and the
// dialogs installed to show the notices of the lower units.
void StartMessageWindow();

// The globals as a start of the program leaves them: the message window, the
// measurement tables, the port settings.
void ResetProgramGlobals();

// The main window with no devices: its start-up sequence stays off.
std::unique_ptr<TFoVK431> NewWindowWithoutDevices();
