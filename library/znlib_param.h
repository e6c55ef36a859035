#pragma once
// The settings editor: the program's settings file or any ini file shown as
// a tree and edited in place (tfoparams.h), with its value catalogue
// (znlib_paramcatalogue.h).

#include <QString>

// Edits the settings file. True when the user confirmed and the file was
// written; false on cancel, and false with an error shown when the file
// cannot be written (file and settings object then stay as they were).
bool EditProgramSettings();

// Edits any ini file (a missing one opens empty and is created on OK). True
// when the user confirmed and the file was written; false on cancel, and
// false with an error shown when the file cannot be read or written (the
// file then stays as it was). The window's bounds are kept in the settings
// file, section FOPARAMS, key Bounds.
bool EditIniFile(const QString &fileName);

// Tells the user that the ini file cannot be written and nothing was saved.
void ShowIniWriteError(const QString &fileName);
