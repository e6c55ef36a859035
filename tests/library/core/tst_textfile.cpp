// Windows-1252 text files: the byte mapping, line splitting and the atomic write.

#include "lockedfolder.h"
#include "testsupport.h"

#include "znlib_initext.h"
#include "znlib_textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Returns each byte value from 0 to 255 once, in ascending order.
QByteArray AllBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

// Hidden entries are listed too, so a leftover temporary file whose name starts with a dot would
// still make the comparisons fail.
QStringList FolderEntries(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Limits the size of files that this process writes, so that a write fails
// halfway as on a full disk.
class FileSizeLimit {
public:
    // Saves the old limit and ignores SIGXFSZ, so that going past the limit makes the write fail
    // instead of ending the process; only the soft limit is lowered.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts back the saved limit and signal handler, so the limit lasts only for the scope of the
    // object.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Gives 0 when the file cannot be stat'ed; an unchanged number shows that the file was written in
// place rather than replaced by a new one.
ino_t Inode(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

class TestTextFile : public QObject {
    Q_OBJECT

private slots:
    void byteRoundTrip();
    void decodeHighRow_data();
    void decodeHighRow();
    void encodeWithoutCode_data();
    void encodeWithoutCode();
    void splitLines_data();
    void splitLines();
    void fileRoundTrip();
    void readMissingFile();
    void writeReplacesAndKeepsPermissions();
    void writeRefusesReadOnlyTarget();
    void failedWriteKeepsOldFile();
    void writeIntoMissingFolder();
    void writeInALockedFolder_data();
    void writeInALockedFolder();
    void iniText_data();
    void iniText();
    void iniReferencesWrittenByHand_data();
    void iniReferencesWrittenByHand();
};

void TestTextFile::byteRoundTrip()
{
    const QByteArray bytes = AllBytes();
    const QString text = DecodeAnsi(bytes);
    // Each byte decodes to exactly one character, and encoding gives the same 256 bytes back,
    // undefined code-page bytes included.
    QCOMPARE(text.size(), 256);
    QCOMPARE(EncodeAnsi(text), bytes);
}

void TestTextFile::decodeHighRow_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("codePoint");
    QTest::newRow("euro") << 0x80 << 0x20AC;
    // Bytes the code page leaves undefined decode to the C1 control with the same number, which is
    // what lets them round-trip.
    QTest::newRow("undefined 0x81 keeps its control") << 0x81 << 0x0081;
    QTest::newRow("low double quote") << 0x84 << 0x201E;
    QTest::newRow("undefined 0x9D keeps its control") << 0x9D << 0x009D;
    QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
    QTest::newRow("no-break space") << 0xA0 << 0x00A0;
    QTest::newRow("a umlaut") << 0xE4 << 0x00E4;
    QTest::newRow("sharp s") << 0xDF << 0x00DF;
}

void TestTextFile::decodeHighRow()
{
    QFETCH(int, byte);
    QFETCH(int, codePoint);
    const QString text = DecodeAnsi(QByteArray(1, char(byte)));
    QCOMPARE(int(text.at(0).unicode()), codePoint);
}

void TestTextFile::encodeWithoutCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // U+0080 has no byte, because byte 0x80 already stands for the euro sign, so it is written as
    // '?' like any other unmapped character.
    QTest::newRow("C1 control the code page maps elsewhere") << QString(QChar(0x0080)) << QByteArray("?");
    QTest::newRow("Latin Extended-A") << QStringLiteral("A\u0101B") << QByteArray("A?B");
    QTest::newRow("CJK") << QStringLiteral("\u4E2D") << QByteArray("?");
    QTest::newRow("German text") << QStringLiteral("Größe 5 €") << QByteArray("Gr\xF6\xDF" "e 5 \x80");
}

void TestTextFile::encodeWithoutCode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(EncodeAnsi(text), bytes);
}

void TestTextFile::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("LF") << "a\nb\n" << QStringList{"a", "b"};
    QTest::newRow("CR") << "a\rb\r" << QStringList{"a", "b"};
    QTest::newRow("no final line end") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("empty lines") << "a\r\n\r\n\nb" << QStringList{"a", "", "", "b"};
    QTest::newRow("LF LF") << "a\n\nb" << QStringList{"a", "", "b"};
    // LF CR counts as two line ends with an empty line between them, unlike CR LF, which is one.
    QTest::newRow("LF CR is two line ends") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("CR CR LF") << "a\r\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("mixed") << "a\nb\r\nc\rd" << QStringList{"a", "b", "c", "d"};
    // A final line end adds no empty line, so a lone CR LF is one empty line and empty text is no
    // line at all.
    QTest::newRow("only a line end") << "\r\n" << QStringList{""};
    QTest::newRow("empty text") << "" << QStringList{};
}

void TestTextFile::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(SplitTextLines(text), lines);
}

void TestTextFile::fileRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("all.txt"));
    QByteArray line = AllBytes();
    // CR and LF would split the line; byte 13 is removed first so that index 10 still points at
    // LF.
    line.remove(13, 1);
    line.remove(10, 1);
    QVERIFY(WriteAnsiLinesAtomic(path, {DecodeAnsi(line), QString(), QStringLiteral("end")}));
    // Every line ends in CR LF, the last one included, and the empty string becomes an empty line:
    // 254 bytes, CR LF, CR LF, end, CR LF.
    QCOMPARE(ReadBytes(path), line + "\r\n\r\nend\r\n");
    QStringList lines;
    QVERIFY(ReadAnsiLines(path, lines));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(EncodeAnsi(lines[0]), line);
    QCOMPARE(lines[2], QStringLiteral("end"));
}

void TestTextFile::readMissingFile()
{
    QTemporaryDir dir;
    QStringList lines{QStringLiteral("x")};
    QVERIFY(!ReadAnsiLines(dir.filePath(QStringLiteral("missing.ini")), lines));
}

void TestTextFile::writeReplacesAndKeepsPermissions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZARVENT.INI"));
    // The old content is 4000 bytes, longer than the new, so any leftover tail would show up in
    // the byte comparison.
    QVERIFY(WriteBytes(path, QByteArray(4000, 'x')));
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));
    QVERIFY(WriteAnsiLinesAtomic(path, {QStringLiteral("[A]"), QStringLiteral("B=1")}));
    QCOMPARE(ReadBytes(path), QByteArray("[A]\r\nB=1\r\n"));
    // 0x7077 keeps the owner, group and other bits of Qt's permission flags and drops the User
    // bits, which describe the calling user's access rather than the file's mode.
    QCOMPARE(QFile::permissions(path) & 0x7077, permissions);
    QCOMPARE(FolderEntries(dir), QStringList{QStringLiteral("ZARVENT.INI")});
}

void TestTextFile::writeRefusesReadOnlyTarget()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.lng"));
    QVERIFY(WriteBytes(path, "old\r\n"));
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // A read-only target is refused even though the folder is writable, and its content stays.
    QVERIFY(!WriteAnsiLinesAtomic(path, {QStringLiteral("new")}));
    QCOMPARE(ReadBytes(path), QByteArray("old\r\n"));
    QCOMPARE(FolderEntries(dir), QStringList{QStringLiteral("locked.lng")});
}

void TestTextFile::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.ini"));
    QVERIFY(WriteBytes(path, "old\r\n"));
    // A large file and one small enough to sit in a write buffer until the end.
    for (const int count : {2000, 60}) {
        // Each line is 31 characters plus CR LF, so 33 bytes: 2000 lines make 66000 bytes and 60
        // make 1980, both above the 1024-byte limit.
        const QStringList lines(count, QStringLiteral("Key=a value that fills the file"));
        bool written = true;
        {
            FileSizeLimit limit(1024);
            written = WriteAnsiLinesAtomic(path, lines);
        }
        QVERIFY(!written);
        QCOMPARE(ReadBytes(path), QByteArray("old\r\n"));
        QCOMPARE(FolderEntries(dir), QStringList{QStringLiteral("big.ini")});
    }
}

void TestTextFile::writeIntoMissingFolder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nowhere/x.ini"));
    QVERIFY(!WriteAnsiLinesAtomic(path, {QStringLiteral("a")}));
    QVERIFY(!QFile::exists(path));
}

void TestTextFile::writeInALockedFolder_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("sizeLimit"); // 0: none
    QTest::addColumn<bool>("written");
    const QByteArray longer(3000, 'x');
    // The old content is 3000 bytes and the new one 33, so writing in place has to shorten the
    // file.
    QTest::newRow("shorter content") << longer << false << 1 << 0 << true;
    QTest::newRow("longer content") << QByteArray("old\r\n") << false << 500 << 0 << true;
    QTest::newRow("read-only file") << QByteArray("old\r\n") << true << 1 << 0 << false;
    // With no file to write into and no room for a temporary one, the write has to fail.
    QTest::newRow("no file to write into") << QByteArray() << false << 1 << 0 << false;
    // The 4096-byte limit lies above the old 3000 bytes but below the 66000 new ones, so the write
    // fails partway and the old bytes must come back.
    QTest::newRow("medium full halfway") << longer << false << 2000 << 4096 << false;
}

// A folder that takes no temporary file: an existing file is written in its
// place, and a failed write leaves the old content.
void TestTextFile::writeInALockedFolder()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, readOnly);
    QFETCH(int, lineCount);
    QFETCH(int, sizeLimit);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZARVENT.INI"));
    if (!before.isNull())
        QVERIFY(WriteBytes(path, before));
    if (readOnly)
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const ino_t inode = Inode(path);
    const QStringList lines(lineCount, QStringLiteral("Key=a value that fills the file"));
    QByteArray expected;
    for (const QString &line : lines)
        expected += line.toLatin1() + "\r\n";

    // Starts as the opposite of the expected result, so a value left unchanged fails the
    // comparison.
    bool result = !written;
    {
        LockedFolder lock(dir.path());
        // When the lock cannot be taken the row is skipped, so it never passes without the folder
        // being locked.
        if (!lock.locked())
            QSKIP("this process cannot be kept out of a folder");
        if (sizeLimit > 0) {
            // The limit is lifted at the end of this block, before the folder is unlocked and the
            // file is read back.
            FileSizeLimit limit{rlim_t(sizeLimit)};
            result = WriteAnsiLinesAtomic(path, lines);
        } else {
            result = WriteAnsiLinesAtomic(path, lines);
        }
    }
    QCOMPARE(result, written);
    QCOMPARE(ReadBytes(path), written ? expected : before);
    QCOMPARE(FolderEntries(dir), before.isNull() ? QStringList() : QStringList{QStringLiteral("ZARVENT.INI")});
    if (!before.isNull())
        QCOMPARE(Inode(path), inode);
}

void TestTextFile::iniText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    // Text the code page can hold is stored as it is, ampersand included.
    QTest::newRow("Windows-1252 text stays") << QStringLiteral("Größe 5 € & mehr") << QStringLiteral("Größe 5 € & mehr");
    // Characters outside Windows-1252 become decimal references: Ł is 321 and ź is 378.
    QTest::newRow("Polish folder") << QStringLiteral("/m/Łódź2/vk") << QStringLiteral("/m/&#321;ód&#378;2/vk");
    QTest::newRow("C1 control the code page maps elsewhere") << QString(QChar(0x0080)) << QStringLiteral("&#128;");
    // A character beyond the basic plane becomes one reference of its full code point, not two of
    // its surrogates.
    QTest::newRow("beyond the basic plane") << QStringLiteral("a\U0001F600b") << QStringLiteral("a&#128512;b");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u'x' << QStringLiteral("&#55296;x");
    // Text that would read back as a reference has its ampersand stored as &#38;, so decoding
    // returns the original characters.
    QTest::newRow("text that reads as a reference") << QStringLiteral("&#321;") << QStringLiteral("&#38;#321;");
    QTest::newRow("text that reads as an ampersand") << QStringLiteral("&#38;") << QStringLiteral("&#38;#38;");
    QTest::newRow("leading zeros read as a reference") << QStringLiteral("&#0321;") << QStringLiteral("&#38;#0321;");
    // A reference to a code-page character is not decoded, so it needs no escaping.
    QTest::newRow("reference of a code page letter") << QStringLiteral("&#65;") << QStringLiteral("&#65;");
    // With eight digits the text is not read as a reference and stays as it is, whereas four
    // digits with a leading zero are read as one.
    QTest::newRow("eight digits") << QStringLiteral("&#00000321;") << QStringLiteral("&#00000321;");
    QTest::newRow("no semicolon") << QStringLiteral("&#321Ł") << QStringLiteral("&#321&#321;");
    QTest::newRow("ampersand before a letter") << QStringLiteral("&Ł;") << QStringLiteral("&&#321;;");
}

// What the settings files hold of a text, and that it reads back the same.
void TestTextFile::iniText()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QCOMPARE(EncodeIniText(text), stored);
    QCOMPARE(DecodeIniText(stored), text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZARVENT.INI"));
    QVERIFY(WriteIniLinesAtomic(path, {QStringLiteral("k=") + text}));
    // The file holds the encoded text as Windows-1252 bytes ending in CR LF, and ReadIniLines
    // decodes it back to the original.
    QCOMPARE(ReadBytes(path), "k=" + EncodeAnsi(stored) + "\r\n");
    QStringList lines;
    QVERIFY(ReadIniLines(path, lines));
    QCOMPARE(lines, QStringList{QStringLiteral("k=") + text});
}

void TestTextFile::iniReferencesWrittenByHand_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");
    QTest::newRow("capital letters") << QStringLiteral("&#321;&#260;") << QStringLiteral("ŁĄ");
    // 1114112 is one past U+10FFFF, the last Unicode code point, so the reference is kept as text.
    QTest::newRow("beyond the last code point") << QStringLiteral("&#1114112;") << QStringLiteral("&#1114112;");
    QTest::newRow("no digits") << QStringLiteral("&#;") << QStringLiteral("&#;");
    QTest::newRow("hexadecimal") << QStringLiteral("&#x141;") << QStringLiteral("&#x141;");
    // A reference cut off at the end of the text stays as it is.
    QTest::newRow("at the end") << QStringLiteral("a&#") << QStringLiteral("a&#");
}

void TestTextFile::iniReferencesWrittenByHand()
{
    QFETCH(QString, stored);
    QFETCH(QString, text);
    QCOMPARE(DecodeIniText(stored), text);
}

QTEST_MAIN(TestTextFile)
#include "tst_textfile.moc"
