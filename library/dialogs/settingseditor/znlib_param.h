#pragma once
// The settings editor: the program's settings file or any ini file shown as
// a tree and edited in place (tfoparams.h), with its value catalogue
// (znlib_paramcatalogue.h).

#include <QString>

// On OK both editors write the user's changes onto the file as it stands
// then (znlib_parammerge.h), so that what changed in it meanwhile (a nested
// editor's edit and bounds, a setting the program wrote) stays.

// Edits the settings file. True when the user confirmed and the file was
// written; false on cancel, and false with an error shown when the file
// cannot be written (file and settings object then stay as they were).
bool EditProgramSettings();

// Edits any ini file (a missing one opens empty and is created on OK). True
// when the user confirmed and the file was written; false on cancel, and
// false with an error shown when the file cannot be read or written (the
// file then stays as it was). The window's bounds are kept in the settings
// file, section FOPARAMS, key Bounds. The settings file itself is edited
// through the settings object, which the bounds are written through too.
bool EditIniFile(const QString &fileName);

// Tells the user that the ini file cannot be written and nothing was saved.
void ShowIniWriteError(const QString &fileName);
