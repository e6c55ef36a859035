#include "znlib_textfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>

namespace {

// Code points of the bytes 0x80 to 0x9F; the five bytes that the code page
// leaves undefined map to the C1 control of the same value, as Windows does.
constexpr std::array<char16_t, 32> HighControlRow = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

int AnsiCode(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (size_t k = 0; k < HighControlRow.size(); ++k)
        if (HighControlRow[k] == u)
            return int(0x80 + k);
    return -1;
}

QChar AnsiChar(int code)
{
    const int b = code & 0xFF;
    return (b >= 0x80 && b <= 0x9F) ? QChar(HighControlRow[size_t(b - 0x80)]) : QChar(char16_t(b));
}

QString DecodeAnsi(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = AnsiChar(static_cast<unsigned char>(bytes[i]));
    return text;
}

QByteArray EncodeAnsi(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = AnsiCode(text[i]);
        bytes[i] = static_cast<char>(code < 0 ? '?' : code);
    }
    return bytes;
}

QStringList SplitTextLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

namespace {

// How often a lock held elsewhere is asked for again while waiting.
constexpr int LockRetryMs = 20;

// An advisory lock on an open file, held until the handle closes. Where the
// file system keeps no locks the file is used without one. False when
// another holder keeps it beyond FileLockWaitMs: a lock held for good (a
// stalled copy, a user's flock) must not freeze the window.
bool LockFile(int fd, int operation)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return true;
        if (waited.elapsed() >= FileLockWaitMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(LockRetryMs));
    }
}

} // namespace

bool ReadAnsiLines(const QString &fileName, QStringList &lines)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A copy of the program that rewrites the file in its place holds the
    // lock exclusively meanwhile: the read meets the old or the new text.
    // A lock held longer than any rewrite takes is not waited for: the read
    // goes on without it.
    LockFile(file.handle(), LOCK_SH);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    lines = SplitTextLines(DecodeAnsi(bytes));
    return true;
}

namespace {

bool WriteAllAt(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool ReadAllFrom(int fd, QByteArray &bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, off_t(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, n);
    }
}

// Rewrites an existing file through its own handle, under an exclusive lock
// that readers among the program's copies wait for. The old content is kept
// in memory so that a write the medium refuses halfway can be undone.
bool WriteInPlace(const QString &fileName, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (!LockFile(fd, LOCK_EX)) {
        ::close(fd);
        return false;
    }
    QByteArray old;
    bool ok = ReadAllFrom(fd, old);
    if (ok) {
        ok = WriteAllAt(fd, bytes) && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
        if (!ok && WriteAllAt(fd, old) && ::ftruncate(fd, off_t(old.size())) == 0)
            ::fsync(fd);
    }
    ::close(fd);
    return ok;
}

} // namespace

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

bool WriteFileAtomic(const QString &fileName, const QByteArray &bytes)
{
    IgnoreFileSizeSignal();
    // A file without write permission for its owner counts as read-only, also for root.
    if (IsReadOnlyFile(fileName))
        return false;
    QSaveFile file(fileName);
    // Unbuffered: a short file would otherwise sit in the device's buffer
    // until commit, whose flush error does not stop the rename.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QFileInfo(fileName).isFile() && WriteInPlace(fileName, bytes); // the folder takes no new file
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // The commit syncs too but ignores a failure; a medium that refuses the
    // data now must not get the rename.
    if (::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return false;
    }
    if (file.commit())
        return true;
    // The data reached the medium, so only the folder refused the rename.
    return QFileInfo(fileName).isFile() && WriteInPlace(fileName, bytes);
}

bool WriteAnsiLinesAtomic(const QString &fileName, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += EncodeAnsi(line);
        bytes += "\r\n";
    }
    return WriteFileAtomic(fileName, bytes);
}

QString FsPath(const QString &path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

bool IsReadOnlyFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}
