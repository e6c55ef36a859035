#pragma once
// Program start-up and shut-down state.

#include <QString>

extern bool ProgramTerminating;
extern QString AppName;

// Ends the program after a failed start-up step: the modules started so far
// shut down and the process exits with code 0.
[[noreturn]] void EndProgram();
