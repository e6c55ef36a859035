#pragma once
// Program start-up and shut-down of the library: one copy of the program, its
// folders and German formats, the settings file, the program settings and the
// language, before any window exists; the reverse at the end of the run.

#include <QString>
#include <QStringList>

// Runs the library's start-up in the order of its modules. A failed step shows
// its message box and ends the program (exit code 0). arguments is the command
// line with the program itself first; the executable's folder and name come
// from the executable's real path, not from that first argument.
void StartLibrary(const QStringList &arguments);
// Shuts the library's modules down in the reverse order; safe after a partial start.
void ShutdownLibrary();

// The application folder for a current folder and an executable folder: the
// current one, or the executable's when the current folder is the root "/".
QString AppPathFor(const QString &currentFolder, const QString &executableFolder);
// The parent folder of an application folder, or the folder itself when it
// has no parent of at least 2 characters.
QString ZNSOFTPathFor(const QString &appPath);
