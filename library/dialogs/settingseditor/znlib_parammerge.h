#pragma once
// What the settings editor writes on OK: the changes the user made in the
// editor, put onto the file as it stands then. The file may have changed
// while the editor was open (a nested editor on the same file, the stored
// bounds of a nested editor, a setting the program wrote meanwhile); those
// changes stay unless the user changed the same key.

#include <QStringList>

// base: the lines the editor was filled with; edited: the lines it gave back;
// current: the file's lines now. All in the settings file's form ("[name]"
// section lines and "key=value" lines). The result is edited, with every key
// that changed between base and current and that the user left as it was
// taken from current (a key added there is added, one removed there is
// removed). Sections and keys are found ignoring case; with current equal to
// base the result is edited itself.
QStringList MergeIniEdit(const QStringList &base, const QStringList &edited, const QStringList &current);
