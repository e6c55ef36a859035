// Forced deletion with its notes, the attribute word, and the copy that
// expands files of the compress tool.

#include "lockedfolder.h"
#include "testsupport.h"

#include "znlib_fil.h"
#include "znlib_vars.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The texts of the notes, in order; a notice of another kind shows as such.
QStringList NoteTexts(const NoticeCatcher &catcher)
{
    QStringList notes;
    for (const TNotice &notice : catcher.notices)
        notes << (notice.Kind == TNoticeKind::Note ? notice.Text : QStringLiteral("not a note: ") + notice.Text);
    return notes;
}

// Sets exactly these permissions, so all write and execute bits go; on a folder that also takes
// away the right to enter or change it.
void MakeReadOnly(const QString &path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

// Counts this process's open descriptors by listing /proc/self/fd, so the count works only where
// that folder exists; copyLeavesNoFileOpen compares two counts taken the same way.
int OpenFileCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

// One item of the compressed stream: a literal byte, or a reference to
// `length` bytes (3 to 18) at `position` in the 4096-byte window.
struct LzItem {
    char literal = 0;
    int position = -1;
    int length = 0;
};

// A literal carries position -1, which SzddFile reads as "literal"; a reference carries the
// literal byte 0, which it ignores.
LzItem Lit(char c) { return {c, -1, 0}; }
LzItem Ref(int position, int length) { return {0, position, length}; }

QList<LzItem> Literals(const QByteArray &text)
{
    QList<LzItem> items;
    for (char c : text)
        items << Lit(c);
    return items;
}

// A file as the compress tool writes it: header, then groups of eight items,
// each led by a control byte whose set bits mark the literals.
QByteArray SzddFile(const QList<LzItem> &items, quint32 expandedLength)
{
    // The length passed here keeps the bytes after the magic; written without it, the embedded
    // bytes would cut the array short. The next two bytes and the four-byte length complete the
    // header.
    QByteArray file("SZDD\x88\xF0\x27\x33", 8);
    file += 'A';
    file += 'I';
    // The expanded length goes low byte first: 9 gives 09 00 00 00.
    for (int i = 0; i < 4; ++i)
        file += char((expandedLength >> (8 * i)) & 0xFF);
    for (qsizetype group = 0; group < items.size(); group += 8) {
        quint8 control = 0;
        QByteArray data;
        // A group takes up to eight items, and the last group may be shorter. Bit k of the control
        // byte belongs to the k-th item, so five literals followed by one reference give the
        // control byte 0x1F.
        for (qsizetype k = 0; k < 8 && group + k < items.size(); ++k) {
            const LzItem &item = items[group + k];
            if (item.position < 0) {
                control |= quint8(1u << k);
                data += item.literal;
            } else {
                // A reference takes two bytes: the low eight bits of the position, then bits 8 to
                // 11 of the position in the high nibble with length minus 3 in the low nibble.
                // Ref(0xFF0, 4) gives F0 F1, and Ref(0, 18) gives 00 0F.
                data += char(item.position & 0xFF);
                data += char(((item.position >> 4) & 0xF0) | ((item.length - 3) & 0x0F));
            }
        }
        file += char(control);
        file += data;
    }
    return file;
}

} // namespace

class TestFil : public QObject {
    Q_OBJECT

private slots:
    void fileAttributes_data();
    void fileAttributes();
    void deleteWritableFile();
    void deleteAfterClearingAttributes_data();
    void deleteAfterClearingAttributes();
    void deleteImpossible_data();
    void deleteImpossible();
    void deleteExpandsFolderVariable();
    void deleteRefusedByTheFolder();
    void copyMissingSource();
    void copyPlain_data();
    void copyPlain();
    void copyRefusesReadOnlyDestination();
    void copyExpandsNames();
    void copySzdd_data();
    void copySzdd();
    void copyLeavesNoFileOpen();
};

void TestFil::fileAttributes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("attributes");
    // The rows differ only in what they add to the expected word: read-only adds 1 and a leading
    // dot adds 2, so a hidden read-only file expects 0x20 + 1 + 2 = 0x23.
    QTest::newRow("regular file") << "a.txt" << false << false << 0x20;
    QTest::newRow("read-only file") << "a.txt" << false << true << 0x21;
    QTest::newRow("hidden file") << ".a" << false << false << 0x22;
    QTest::newRow("hidden read-only file") << ".a" << false << true << 0x23;
    QTest::newRow("folder") << "sub" << true << false << 0x10;
    // An empty name leaves the path "missing" uncreated, and the failed read gives the sixteen-bit
    // value with every bit set.
    QTest::newRow("missing") << "" << false << false << 0xFFFF;
}

void TestFil::fileAttributes()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(bool, readOnly);
    QFETCH(int, attributes);
    QTemporaryDir dir;
    // The item is created under the temporary folder and goes away with it, so no case sees an
    // item left over from another.
    const QString path = dir.filePath(name.isEmpty() ? QStringLiteral("missing") : name);
    if (folder)
        QVERIFY(QDir().mkdir(path));
    else if (!name.isEmpty())
        QVERIFY(WriteBytes(path, "x"));
    if (readOnly)
        MakeReadOnly(path);
    QCOMPARE(int(FileAttributes(path)), attributes);
}

void TestFil::deleteWritableFile()
{
    TestAppFolder app;
    const QString path = app.path() + QStringLiteral("/plain.txt");
    QVERIFY(WriteBytes(path, "data"));
    NoticeCatcher catcher;
    QVERIFY(ForceDeleteFile(path));
    QVERIFY(!QFile::exists(path));
    // A deletion that succeeds on the first try produces no note at all.
    QVERIFY(catcher.texts().isEmpty());
}

void TestFil::deleteAfterClearingAttributes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bits");
    QTest::newRow("read-only") << "locked.ini" << "1000010000000000";
    QTest::newRow("hidden read-only") << ".locked" << "1100010000000000";
}

void TestFil::deleteAfterClearingAttributes()
{
    QFETCH(QString, name);
    QFETCH(QString, bits);
    TestAppFolder app;
    const QString path = app.path() + u'/' + name;
    QVERIFY(WriteBytes(path, "data"));
    MakeReadOnly(path);
    NoticeCatcher catcher;
    QVERIFY(ForceDeleteFile(path));
    QVERIFY(!QFile::exists(path));
    // A single V1 note, carrying the bits as they were before clearing, shows that the first
    // attempt failed and the attempt after clearing succeeded. The two rows differ only in the
    // second bit, which the leading dot sets.
    QCOMPARE(NoteTexts(catcher),
             QStringList{path + QStringLiteral("<BR>konnte nicht gelöscht werden:(V1)<BR>Attributs: ") + bits});
}

void TestFil::deleteImpossible_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("bitsBefore");
    QTest::addColumn<QString>("bitsAfter");
    // The failed attribute read gives sixteen set bits, of which the three cleared ones go.
    QTest::newRow("missing file") << false << "1111111111111111" << "0001111111111111";
    QTest::newRow("read-only folder") << true << "1000100000000000" << "0000100000000000";
}

void TestFil::deleteImpossible()
{
    QFETCH(bool, folder);
    QFETCH(QString, bitsBefore);
    QFETCH(QString, bitsAfter);
    TestAppFolder app;
    const QString path = app.path() + QStringLiteral("/target");
    if (folder) {
        QVERIFY(QDir().mkdir(path));
        MakeReadOnly(path);
    }
    NoticeCatcher catcher;
    // Each of the three attempts fails, so each leaves one note: V1 and V2 carry the attribute
    // bits before and after clearing, and V3 carries none.
    QVERIFY(!ForceDeleteFile(path));
    QCOMPARE(NoteTexts(catcher),
             (QStringList{path + QStringLiteral("<BR>konnte nicht gelöscht werden:(V1)<BR>Attributs: ") + bitsBefore,
                          path + QStringLiteral("<BR>konnte nicht gelöscht werden(V2):<BR>Attributs: ") + bitsAfter,
                          path + QStringLiteral("<BR>konnte nicht gelöscht werden(V3)")}));
    // The failed calls must leave a folder in place, and must not create anything where the path
    // was missing.
    QCOMPARE(QFileInfo(path).isDir(), folder);
}

void TestFil::deleteExpandsFolderVariable()
{
    TestAppFolder app;
    // The variable's name after "PATH." becomes the $TestDir token, which ForceDeleteFile expands.
    // The note then names the expanded path, not the token.
    SetVariable(QStringLiteral("PATH.TestDir"), app.path(), true, 0);
    // The text around the folder token keeps its case.
    const QString expanded = app.path() + QStringLiteral("/old.ini");
    QVERIFY(WriteBytes(expanded, "data"));
    MakeReadOnly(expanded);
    NoticeCatcher catcher;
    QVERIFY(ForceDeleteFile(QStringLiteral("$TestDir/old.ini")));
    QVERIFY(!QFile::exists(expanded));
    QCOMPARE(NoteTexts(catcher),
             QStringList{expanded + QStringLiteral("<BR>konnte nicht gelöscht werden:(V1)<BR>Attributs: 1000010000000000")});
}

// The folder does not let the file go: clearing attributes cannot help, so
// the first note is the only one.
void TestFil::deleteRefusedByTheFolder()
{
    TestAppFolder app;
    const QString path = app.path() + QStringLiteral("/UPDATE.INI");
    QVERIFY(WriteBytes(path, "data"));
    NoticeCatcher catcher;
    // The lock lasts only for the inner block, so the checks after it run without it.
    bool deleted = true;
    {
        LockedFolder lock(app.path());
        // LockedFolder may fail to keep this process out; the case is skipped rather than failed,
        // since the refusal it needs cannot then happen.
        if (!lock.locked())
            QSKIP("this process cannot be kept out of a folder");
        deleted = ForceDeleteFile(path);
    }
    QVERIFY(!deleted);
    QVERIFY(QFile::exists(path));
    QCOMPARE(NoteTexts(catcher),
             QStringList{path + QStringLiteral("<BR>konnte nicht gelöscht werden:(V1)<BR>Attributs: 0000010000000000")});
}

void TestFil::copyMissingSource()
{
    QTemporaryDir dir;
    // A failed copy must not leave an empty or partial destination behind.
    QVERIFY(!CopyFileLZ(dir.filePath(QStringLiteral("missing.ini")), dir.filePath(QStringLiteral("copy.ini"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("copy.ini"))));
}

void TestFil::copyPlain_data()
{
    QTest::addColumn<QByteArray>("source");
    // QByteArray("") is empty but not null, so "empty source over a file" does write a
    // destination, while QByteArray() writes none.
    QTest::addColumn<QByteArray>("oldDest"); // null: no destination before
    QByteArray allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes += char(b);
    QByteArray large;
    for (int i = 0; i < 300000; ++i)
        large += char((i * 7 + i / 256) & 0xFF);
    QTest::newRow("empty source") << QByteArray("") << QByteArray();
    QTest::newRow("empty source over a file") << QByteArray("") << QByteArray("old content");
    QTest::newRow("all byte values") << allBytes << QByteArray();
    // Comparing the destination with the source afterwards shows the copy truncates the older,
    // longer file instead of writing over its start.
    QTest::newRow("shorter source over a longer file") << QByteArray("[A]\r\nB=1\r\n") << QByteArray(5000, 'x');
    QTest::newRow("large file") << large << QByteArray("old");
    // This header differs only in its eighth byte from the one SzddFile writes, so the source must
    // be copied byte for byte rather than expanded. The explicit length of 18 keeps the embedded
    // zero bytes.
    QTest::newRow("header not quite SZDD") << QByteArray("SZDD\x88\xF0\x27\x34" "A\0\x03\0\0\0\xFF" "abc", 18)
                                           << QByteArray();
}

void TestFil::copyPlain()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, oldDest);
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src.bin"));
    const QString dst = dir.filePath(QStringLiteral("dst.bin"));
    QVERIFY(WriteBytes(src, source));
    if (!oldDest.isNull())
        QVERIFY(WriteBytes(dst, oldDest));
    QVERIFY(CopyFileLZ(src, dst));
    QVERIFY(QFile::exists(dst));
    QCOMPARE(ReadBytes(dst), source);
    // The source is checked too: copying must leave it unchanged.
    QCOMPARE(ReadBytes(src), source);
}

void TestFil::copyRefusesReadOnlyDestination()
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src.ini"));
    const QString dst = dir.filePath(QStringLiteral("dst.ini"));
    QVERIFY(WriteBytes(src, "new"));
    QVERIFY(WriteBytes(dst, "kept"));
    MakeReadOnly(dst);
    QVERIFY(!CopyFileLZ(src, dst));
    // The copy must fail without changing the protected destination.
    QCOMPARE(ReadBytes(dst), QByteArray("kept"));
}

void TestFil::copyExpandsNames()
{
    TestAppFolder app;
    SetVariable(QStringLiteral("PATH.TestDir"), app.path(), true, 0);
    QVERIFY(QDir().mkdir(app.path() + QStringLiteral("/Updates")));
    QVERIFY(WriteBytes(app.path() + QStringLiteral("/Update.ini"), "[X]\r\n"));
    // A token in any case; a Windows-style separator in a setting reaches the file system as "/".
    QVERIFY(CopyFileLZ(QStringLiteral("$TESTDIR/Update.ini"), QStringLiteral("$testdir\\Updates\\Update_001.ini")));
    QCOMPARE(ReadBytes(app.path() + QStringLiteral("/Updates/Update_001.ini")), QByteArray("[X]\r\n"));
}

void TestFil::copySzdd_data()
{
    QTest::addColumn<QByteArray>("compressed");
    QTest::addColumn<bool>("ok");
    // A null expectation means the copy must leave no destination, as in the row with a short
    // header.
    QTest::addColumn<QByteArray>("expanded"); // null: no destination after

    const QByteArray ini("[PATH]\r\nDatapath=D:\\Mess\r\n");
    QTest::newRow("literals over several control bytes") << SzddFile(Literals(ini), quint32(ini.size())) << true << ini;
    // Writing starts at window position 4080.
    QTest::newRow("back reference") << SzddFile(Literals("Key=") + QList<LzItem>{Lit(';'), Ref(0xFF0, 4)}, 9)
                                    << true << QByteArray("Key=;Key=");
    // A and B sit at 0xFF0 and 0xFF1, and the reference reads bytes as it writes them. Its seven
    // bytes continue ABABABA, giving nine bytes in all.
    QTest::newRow("reference overlapping its output") << SzddFile({Lit('A'), Lit('B'), Ref(0xFF0, 7)}, 9)
                                                      << true << QByteArray("ABABABABA");
    // Positions 0 to 3 have not been written yet, so they yield the window's initial blanks.
    QTest::newRow("window starts filled with blanks") << SzddFile({Ref(0, 4), Lit('x')}, 5)
                                                      << true << QByteArray("    x");
    // A length of 18 is the largest the four-bit field can hold (15 + 3). One 'z' plus eighteen
    // copies of it gives nineteen.
    QTest::newRow("longest reference") << SzddFile({Lit('z'), Ref(0xFF0, 18)}, 19) << true << QByteArray(19, 'z');
    // A header with length 0 and no groups must still produce an empty destination file, which the
    // non-null expectation requires.
    QTest::newRow("empty data") << SzddFile({}, 0) << true << QByteArray("");
    QTest::newRow("header cut short") << QByteArray("SZDD\x88\xF0\x27\x33" "A", 9) << false << QByteArray();
}

void TestFil::copySzdd()
{
    QFETCH(QByteArray, compressed);
    QFETCH(bool, ok);
    QFETCH(QByteArray, expanded);
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("UPDATE.IN_"));
    const QString dst = dir.filePath(QStringLiteral("UPDATE.INI"));
    QVERIFY(WriteBytes(src, compressed));
    QCOMPARE(CopyFileLZ(src, dst), ok);
    QCOMPARE(QFile::exists(dst), !expanded.isNull());
    if (!expanded.isNull())
        QCOMPARE(ReadBytes(dst), expanded);
}

void TestFil::copyLeavesNoFileOpen()
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    const QString szdd = dir.filePath(QStringLiteral("szdd"));
    const QString broken = dir.filePath(QStringLiteral("broken"));
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QVERIFY(WriteBytes(plain, "plain"));
    QVERIFY(WriteBytes(szdd, SzddFile(Literals("abc"), 3)));
    // Only the eight magic bytes, without the rest of the header, so expanding this file fails
    // after the source is opened.
    QVERIFY(WriteBytes(broken, QByteArray("SZDD\x88\xF0\x27\x33", 8)));
    QVERIFY(WriteBytes(locked, "x"));
    MakeReadOnly(locked);
    // The copies below cover each way a copy ends: plain, expanded, a broken header, a read-only
    // destination, a folder as destination and a missing source. Every one must close whatever it
    // opened.
    const int before = OpenFileCount();
    QVERIFY(CopyFileLZ(plain, dir.filePath(QStringLiteral("out1"))));
    QVERIFY(CopyFileLZ(szdd, dir.filePath(QStringLiteral("out2"))));
    QVERIFY(!CopyFileLZ(broken, dir.filePath(QStringLiteral("out3"))));
    QVERIFY(!CopyFileLZ(plain, locked));
    QVERIFY(!CopyFileLZ(plain, dir.path())); // a folder cannot be a destination
    QVERIFY(!CopyFileLZ(dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("out4"))));
    QCOMPARE(OpenFileCount(), before);
}

QTEST_MAIN(TestFil)
#include "tst_fil.moc"
