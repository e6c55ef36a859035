/*
 * Start-up state shared by the program, and an exit with code 0.
 */
#include "znlib_startup.h"

#include <cstdlib>

bool ProgramTerminating = false;
QString AppName;

void EndProgram()
{
    std::exit(0);
}
