#pragma once
// The running program as every module sees it: its name, whether it is
// ending, and the end after a failed start-up step.

#include <QString>

extern bool ProgramTerminating;
extern QString AppName;

// Ends the program after a failed start-up step: runs the routine that
// start-up installed (the shut-down of the modules started so far), then the
// process exits with code 0.
[[noreturn]] void EndProgram();
void SetEndProgramRoutine(void (*routine)());
