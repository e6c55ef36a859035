#pragma once
// The text of the settings files (ZARVENT.INI, the settings editor's value
// catalogue): Windows-1252 lines, in which a character that the code page
// cannot hold is written as a reference "&#N;" with its decimal code point,
// so that a folder below "Łódź" is the same folder at the next start instead
// of one spelt with "?". A "&" that would read as such a reference is written
// "&#38;". Text without references reads as it always did.

#include <QString>
#include <QStringList>

QString EncodeIniText(const QString &text);
QString DecodeIniText(const QString &text);

// ReadAnsiLines and WriteAnsiLinesAtomic with the references above.
bool ReadIniLines(const QString &fileName, QStringList &lines);
bool WriteIniLinesAtomic(const QString &fileName, const QStringList &lines);
