#pragma once
// Windows-1252 text files with CR LF line ends: the form of the settings,
// language, log and CSV files. Every byte maps to one character and back,
// so a file with bytes that are no text survives a read and a write unchanged.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Windows-1252 code of a character (0 to 255), or -1 when the code page has none.
int AnsiCode(QChar c);
// The character of a Windows-1252 code (only its low 8 bits count).
QChar AnsiChar(int code);

QString DecodeAnsi(const QByteArray &bytes);
// Characters without a Windows-1252 code become "?".
QByteArray EncodeAnsi(const QString &text);

// Splits at CR LF, lone LF or lone CR; a final line end gives no empty last line.
QStringList SplitTextLines(const QString &text);

// The longest wait for an advisory lock that another process holds on a
// settings or language file; a rewrite in place takes far less.
inline constexpr int FileLockWaitMs = 2000;

// Reads a whole file as lines, under a shared advisory lock (see
// WriteFileAtomic); a lock held elsewhere beyond FileLockWaitMs is not waited
// for, the file is read without it. False when the file cannot be opened or read.
bool ReadAnsiLines(const QString &fileName, QStringList &lines);

// Writes the bytes to a temporary file beside the target without buffering,
// checks every write and the sync to the medium, and only then renames it over
// the target, so that the target is either the old or the new file, never a
// truncated one. Where the folder takes no new file (an installation whose
// folder belongs to an administrator while the file is open to users), an
// existing target is rewritten in place instead, under an exclusive advisory
// lock that ReadAnsiLines waits for: a write that fails there puts the old
// content back as far as the medium lets it. False when anything fails
// (folder, full or removed medium, file-size limit, read-only target, a target
// that cannot be written, a lock held elsewhere beyond FileLockWaitMs); no
// temporary file is left.
bool WriteFileAtomic(const QString &fileName, const QByteArray &bytes);

// A write beyond the process's file-size limit (ulimit -f) then fails like one
// on a full medium instead of ending the program in the middle of a file.
// WriteFileAtomic calls it before every write; the program at its start.
void IgnoreFileSizeSignal();

// The lines, each ended by CR LF, through WriteFileAtomic.
bool WriteAnsiLinesAtomic(const QString &fileName, const QStringList &lines);

// True when the file exists and its owner may not write it: the read-only
// attribute of this platform, which the library honours also when run as root.
bool IsReadOnlyFile(const QString &fileName);

// Turns the "\" of a path from a Windows-style setting into "/" for the file system.
QString FsPath(const QString &path);
