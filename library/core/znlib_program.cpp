/*
 * Holds process-wide program state and the routine that EndProgram runs before the process exits.
 */
#include "znlib_program.h"

#include <cstdlib>

bool ProgramTerminating = false;
QString AppName;

namespace {
void (*EndRoutine)() = nullptr;
}

void SetEndProgramRoutine(void (*routine)())
{
    EndRoutine = routine;
}

void EndProgram()
{
    if (EndRoutine)
        EndRoutine();
    std::exit(0);
}
