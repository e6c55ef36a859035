// The settings file rewritten in its place, where its folder takes no new
// file, beside other copies of the program: a reader in another process
// never meets a torn file, a write beyond the file-size limit (ulimit -f)
// leaves the old file instead of ending the program halfway, and a lock held
// elsewhere for good neither stops a read nor lets a rewrite in.

#include "lockedfolder.h"
#include "settingsversions.h"
#include "testsupport.h"

#include "znlib_initext.h"
#include "znlib_textfile.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

ino_t Inode(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QStringList FolderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

QByteArray VersionBytes(QChar letter, int count)
{
    QByteArray bytes;
    for (const QString &line : VersionLines(letter, count))
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

// Waits until the reader reports a read after the given number of reads;
// the number it reports, or the old one when the reader has ended or hangs.
long NextRead(QProcess &reader, long before)
{
    long reads = before;
    while (reads == before) {
        if (!reader.canReadLine() && !reader.waitForReadyRead(SafetyNetMs))
            break;
        while (reader.canReadLine()) {
            const QByteArray line = reader.readLine().trimmed();
            if (line.startsWith("READS "))
                reads = line.mid(6).toLong();
        }
    }
    return reads;
}

} // namespace

class TstInPlaceWrite : public QObject {
    Q_OBJECT

private slots:
    void readerBesideTheWriter();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void lockHeldElsewhere();
};

// A longer and a shorter version written in turn while another process reads
// the file as a settings object again and again: every read holds one
// version whole.
void TstInPlaceWrite::readerBesideTheWriter()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZARVENT.INI"));
    QVERIFY(WriteBytes(path, VersionBytes(u'A', 1000)));
    const ino_t inode = Inode(path);

    QProcess reader;
    reader.start(QStringLiteral(VK_SETTINGS_PROBE), {QStringLiteral("read"), path});
    QVERIFY(reader.waitForStarted(SafetyNetMs));
    auto end = qScopeGuard([&reader] {
        reader.kill();
        reader.waitForFinished(SafetyNetMs);
    });
    {
        LockedFolder lock(dir.path());
        if (!lock.locked())
            QSKIP("this process cannot be kept out of a folder");
        // After each rewrite the reader reads at least once more, so that
        // its reads run beside the rewrites whatever the machine's speed.
        long reads = NextRead(reader, 0);
        for (int writes = 0; writes < 300; ++writes) {
            QVERIFY(WriteIniLinesAtomic(path, writes % 2 ? VersionLines(u'A', 1000) : VersionLines(u'B', 750)));
            const long before = reads;
            reads = NextRead(reader, before);
            QVERIFY2(reads > before, "the reader has ended");
        }
    }
    reader.closeWriteChannel();
    QVERIFY(reader.waitForFinished(SafetyNetMs));
    QList<QByteArray> counts;
    for (const QByteArray &line : reader.readAllStandardOutput().split('\n'))
        if (line.startsWith("DONE "))
            counts = line.split(' ');
    QCOMPARE(counts.size(), 3);
    QVERIFY2(counts[2].toLong() == 0, qPrintable(QStringLiteral("%1 of %2 reads torn").arg(counts[2], counts[1])));
    QCOMPARE(Inode(path), inode);
    QCOMPARE(FolderEntries(dir.path()), QStringList{QStringLiteral("ZARVENT.INI")});
}

void TstInPlaceWrite::fileSizeLimit_data()
{
    QTest::addColumn<bool>("lockFolder");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("written");
    // The old file has 100 keys (about 7 kB), the limit is 16 kB.
    QTest::newRow("in place, beyond the limit") << true << 1000 << false;
    QTest::newRow("in place, within the limit") << true << 200 << true;
    QTest::newRow("through a new file, beyond the limit") << false << 1000 << false;
}

// The writer is a process of its own in which the file-size signal is as the
// system sets it: ending the process with it would leave the file cut.
void TstInPlaceWrite::fileSizeLimit()
{
    QFETCH(bool, lockFolder);
    QFETCH(int, count);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZARVENT.INI"));
    const QByteArray old = VersionBytes(u'A', 100);
    QVERIFY(WriteBytes(path, old));
    const ino_t inode = Inode(path);

    QProcess writer;
    {
        std::unique_ptr<LockedFolder> lock;
        if (lockFolder) {
            lock = std::make_unique<LockedFolder>(dir.path());
            if (!lock->locked())
                QSKIP("this process cannot be kept out of a folder");
        }
        writer.start(QStringLiteral(VK_SETTINGS_PROBE),
                     {QStringLiteral("write"), path, QStringLiteral("16384"), QString::number(count)});
        QVERIFY(writer.waitForFinished(SafetyNetMs));
    }
    QCOMPARE(ReadBytes(path), written ? VersionBytes(u'B', count) : old);
    QCOMPARE(FolderEntries(dir.path()), QStringList{QStringLiteral("ZARVENT.INI")});
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(writer.readAllStandardOutput().trimmed(), written ? QByteArray("WRITTEN 1") : QByteArray("WRITTEN 0"));
    if (lockFolder)
        QCOMPARE(Inode(path), inode);
}

// Anyone who may read the file can hold its lock as long as they like
// (flock -x ZARVENT.INI sleep inf): the read goes on without the lock after
// its wait, the rewrite in place is refused and the file keeps its bytes.
void TstInPlaceWrite::lockHeldElsewhere()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZARVENT.INI"));
    const QByteArray old = VersionBytes(u'A', 100);
    QVERIFY(WriteBytes(path, old));

    // One process, the lock's holder: flock runs the shell in its place,
    // and the shell becomes the sleep.
    QProcess holder;
    holder.start(QStringLiteral("flock"), {QStringLiteral("--no-fork"), QStringLiteral("--exclusive"), path,
                                           QStringLiteral("sh"), QStringLiteral("-c"),
                                           QStringLiteral("echo held; exec sleep infinity")});
    auto end = qScopeGuard([&holder] {
        holder.kill();
        holder.waitForFinished(SafetyNetMs);
    });
    QVERIFY(holder.waitForReadyRead(SafetyNetMs));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

    QStringList lines;
    QVERIFY(ReadAnsiLines(path, lines));
    QCOMPARE(lines, VersionLines(u'A', 100));
    {
        LockedFolder lock(dir.path());
        if (!lock.locked())
            QSKIP("this process cannot be kept out of a folder");
        QVERIFY(!WriteIniLinesAtomic(path, VersionLines(u'B', 50)));
    }
    QCOMPARE(ReadBytes(path), old);
    QCOMPARE(FolderEntries(dir.path()), QStringList{QStringLiteral("ZARVENT.INI")});
}

QTEST_MAIN(TstInPlaceWrite)
#include "tst_inplacewrite.moc"
