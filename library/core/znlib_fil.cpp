#include "znlib_fil.h"

#include "znlib_notify.h"
#include "znlib_str.h"
#include "znlib_textfile.h"
#include "znlib_vars.h"

#include <QFile>
#include <QFileInfo>

#include <mspack.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The first eight bytes of a file written by the compress tool.
constexpr char SzddMagic[] = {'S', 'Z', 'D', 'D', '\x88', '\xF0', '\x27', '\x33'};
constexpr qint64 CopyChunkSize = 64 * 1024;

// The library honours the read-only attribute also for root, as the
// original platform refuses to delete such a file. `error` is the system's
// reason when the system refused, 0 when the attribute did.
bool DeleteIfWritable(const QString &path, int &error)
{
    error = 0;
    if (IsReadOnlyFile(path))
        return false;
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        return true;
    error = errno;
    return false;
}

// Removing a name is a right of its folder here (or the file is immutable):
// no change of attributes and no further attempt can overcome that refusal.
bool RefusedByTheSystem(int error)
{
    return error == EACCES || error == EPERM;
}

bool IsSzddFile(QFile &file)
{
    return file.peek(sizeof(SzddMagic)) == QByteArray::fromRawData(SzddMagic, sizeof(SzddMagic));
}

bool ExpandSzdd(const QString &sourcePath, const QString &destPath)
{
    msszdd_decompressor *decompressor = mspack_create_szdd_decompressor(nullptr);
    if (!decompressor)
        return false;
    const QByteArray source = QFile::encodeName(sourcePath);
    const QByteArray dest = QFile::encodeName(destPath);
    bool ok = false;
    // A faulty header fails here, before the destination is touched.
    if (msszddd_header *header = decompressor->open(decompressor, source.constData())) {
        ok = decompressor->extract(decompressor, header, dest.constData()) == MSPACK_ERR_OK;
        decompressor->close(decompressor, header);
    }
    mspack_destroy_szdd_decompressor(decompressor);
    return ok;
}

bool CopyPlain(QFile &in, const QString &destPath)
{
    QFile out(destPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray buffer(CopyChunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            return false;
    }
    out.close();
    return out.error() == QFileDevice::NoError;
}

} // namespace

quint16 FileAttributes(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return FileAttrInvalid;
    quint16 attributes = 0;
    if (!(info.permissions() & QFileDevice::WriteOwner))
        attributes |= FileAttrReadOnly;
    if (info.fileName().startsWith(u'.'))
        attributes |= FileAttrHidden;
    if (info.isDir())
        attributes |= FileAttrDirectory;
    else if (info.isFile())
        attributes |= FileAttrArchive;
    return attributes;
}

bool SetFileAttributes(const QString &fileName, quint16 attributes)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return false;
    QFileDevice::Permissions permissions = info.permissions();
    if (attributes & FileAttrReadOnly)
        permissions &= ~QFileDevice::Permissions(QFileDevice::WriteOwner | QFileDevice::WriteUser);
    else
        permissions |= QFileDevice::WriteOwner;
    return QFile::setPermissions(fileName, permissions);
}

bool ForceDeleteFile(const QString &fileName)
{
    const QString name = ExpandPath(fileName);
    const QString path = FsPath(name);

    int error = 0;
    if (DeleteIfWritable(path, error))
        return true;

    const quint16 attributes = FileAttributes(path);
    Notify({TNoticeKind::Note,
            name + QStringLiteral("<BR>konnte nicht gelöscht werden:(V1)<BR>Attributs: ") + WordToBitString(attributes)});
    // One note is enough where the further means cannot help.
    if (RefusedByTheSystem(error))
        return false;
    const quint16 cleared = attributes & ~(FileAttrReadOnly | FileAttrHidden | FileAttrSystem);
    SetFileAttributes(path, cleared); // a failure shows in the next attempt

    if (DeleteIfWritable(path, error))
        return true;

    Notify({TNoticeKind::Note,
            name + QStringLiteral("<BR>konnte nicht gelöscht werden(V2):<BR>Attributs: ") + WordToBitString(cleared)});
    // A shell delete would end in the same unlink as the attempts above, so
    // there is no further means on this platform.
    Notify({TNoticeKind::Note, name + QStringLiteral("<BR>konnte nicht gelöscht werden(V3)")});
    return false;
}

bool CopyFileLZ(const QString &source, const QString &dest)
{
    const QString sourcePath = FsPath(ExpandPath(source));
    const QString destPath = FsPath(ExpandPath(dest));

    QFile in(sourcePath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // A read-only destination cannot be created anew, also not by root.
    if (IsReadOnlyFile(destPath))
        return false;
    if (IsSzddFile(in)) {
        in.close();
        return ExpandSzdd(sourcePath, destPath);
    }
    return CopyPlain(in, destPath);
}
