#pragma once
// File routines: forced deletion and the copy that expands compressed files.

#include <QString>

bool ForceDeleteFile(const QString &fileName);
bool CopyFileLZ(const QString &source, const QString &dest);

// The file's attributes as the 16 bits of the Windows attribute word
// (1 read-only, 2 hidden, 16 folder, 32 archive, 128 normal); 0xFFFF when the
// file cannot be read.
quint16 FileAttributes(const QString &fileName);
