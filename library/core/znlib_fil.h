#pragma once
// File routines: forced deletion and the copy that expands compressed files.

#include <QString>

// Deletes the file by every means at hand and shows a note after each failed
// means. True when the file was deleted; false when every attempt failed.
bool ForceDeleteFile(const QString &fileName);

// Copies the file; a source in the compress tool's SZDD format arrives
// expanded, any other file unchanged. True when the copy completed.
bool CopyFileLZ(const QString &source, const QString &dest);

// The Windows attribute bits that the permission bits stand for on this platform.
enum : quint16 {
    FileAttrReadOnly = 0x0001, // the owner may not write
    FileAttrHidden = 0x0002,   // the name begins with "."
    FileAttrSystem = 0x0004,   // never set here
    FileAttrDirectory = 0x0010,
    FileAttrArchive = 0x0020,  // every regular file
    FileAttrInvalid = 0xFFFF   // the file cannot be read
};

// The file's attributes as the 16 bits of the Windows attribute word;
// FileAttrInvalid when the file cannot be read.
quint16 FileAttributes(const QString &fileName);

// Sets the read-only bit as given (the owner's write permission); the other
// bits cannot be changed here and are ignored. False when the change failed.
bool SetFileAttributes(const QString &fileName, quint16 attributes);
