/*
 * Exercises the settings-file routines: typed reads that write missing or invalid values back,
 * writers that keep the file's layout, merging of Config/UPDATE.INI with numbered archive copies
 * under Config/UPDATES, and behaviour when files or folders cannot be read, written or deleted.
 * Before each test, init builds a fresh TestAppFolder and NoticeCatcher. Here cleanup does not
 * check notices, so tests compare m_catcher's texts themselves. POSIX helpers read inodes and
 * modification times and set the ext immutable flag, so that "the file was left alone" and "the
 * patch cannot be deleted" can be observed. Tests needing permissions or file-system features the
 * process lacks are skipped.
 */
#include "lockedfolder.h"
#include "testsupport.h"

#include "znlib_directini.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_str.h"
#include "znlib_vars.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// Sets or clears the immutable flag: the one way to make a file that even
// root cannot delete. False when the file system or the process refuses.
bool SetImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Only the immutable bit is changed; the other attribute flags are written back as they
        // were read.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Returns 0 when stat fails. A changed inode shows that the file was replaced rather than
// rewritten in place.
ino_t FileInode(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A modification time long past, so that any write shows without a wait.
constexpr time_t LongAgo = 1000000000;

bool SetLongAgo(const QString &path)
{
    // Sets both access and modification time to LongAgo with zero nanoseconds. ModifiedLongAgo
    // checks both fields, so any later write, which stamps the current time, shows at once.
    const timespec times[2] = {{LongAgo, 0}, {LongAgo, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

bool ModifiedLongAgo(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_mtim.tv_sec == LongAgo
        && st.st_mtim.tv_nsec == 0;
}

QString ArchiveName(int n)
{
    // The number is padded to three digits: 1 gives Update_001.INI, 42 gives Update_042.INI.
    return QStringLiteral("Config/UPDATES/Update_%1.INI").arg(n, 3, 10, QChar(u'0'));
}

} // namespace

class TstSettings : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_app = std::make_unique<TestAppFolder>();
        m_catcher = std::make_unique<NoticeCatcher>();
    }
    void cleanup()
    {
        m_catcher.reset();
        m_app.reset();
    }

    void readerWriteBack_data();
    void readerWriteBack();
    void writersKeepTheFileFormat();
    void sameValuesLeaveTheFileAlone();
    void valuesOutsideTheCodePage();
    void oddFilesKeepTheirReadableKeys_data();
    void oddFilesKeepTheirReadableKeys();
    void closedObjectRereadsTheFile();
    void unreadableSettingsFile();
    void readOnlySettingsFile();
    void patchMerge();
    void archiveNumbering_data();
    void archiveNumbering();
    void fullArchiveMergesOnce();
    void lockedConfigFolderKeepsTheSettings();
    void undeletablePatchMergedOncePerRun_data();
    void undeletablePatchMergedOncePerRun();
    void readOnlyPatchIsDeletedAfterANote();
    void noSecondMergeWhileTheNoteIsOpen();
    void unreadablePatchIsPassedOver();
    void bounds();
    void readersOnAGivenObject();
    void delays();

private:
    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<NoticeCatcher> m_catcher;
};

void TstSettings::readerWriteBack_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stored"); // null: the key is missing
    QTest::addColumn<QString>("def");
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<QString>("after");  // null: no key; the file is rewritten unless it equals stored
    const QString null;
    // A missing string is returned as the default and written back.
    QTest::newRow("string missing") << "string" << null << "abc" << QVariant("abc") << "abc";
    QTest::newRow("string empty value") << "string" << "" << "abc" << QVariant("") << "";
    // A missing key with an empty default is not written at all, so "after" stays null.
    QTest::newRow("string missing, empty default") << "string" << null << "" << QVariant("") << null;
    // A stored value that differs from the default only by case is kept, and the file is
    // untouched.
    QTest::newRow("string default but for case") << "string" << "ABC" << "abc" << QVariant("ABC") << "ABC";
    QTest::newRow("integer missing") << "integer" << null << "5" << QVariant(5) << "5";
    QTest::newRow("integer empty value") << "integer" << "" << "5" << QVariant(5) << "5";
    // An empty or non-numeric integer such as "12a" gives the default 5, which replaces the stored
    // text.
    QTest::newRow("integer 12a") << "integer" << "12a" << "5" << QVariant(5) << "5";
    QTest::newRow("integer stored") << "integer" << "-7" << "5" << QVariant(-7) << "-7";
    QTest::newRow("bool missing") << "bool" << null << "1" << QVariant(true) << "true";
    // An empty Boolean reads as false and stays empty in the file.
    QTest::newRow("bool empty value") << "bool" << "" << "1" << QVariant(false) << "";
    QTest::newRow("bool ja") << "bool" << "ja" << "0" << QVariant(true) << "ja";
    // The default float is written with a decimal comma, "2,5". A stored "1.5" is read with its
    // point and kept as it is.
    QTest::newRow("float missing") << "float" << null << "2.5" << QVariant(2.5) << "2,5";
    QTest::newRow("float empty value") << "float" << "" << "2.5" << QVariant(0.0) << "";
    QTest::newRow("float with a point") << "float" << "1.5" << "1.5" << QVariant(1.5) << "1.5";
    // A float that is no number returns the default, yet the file keeps "abc".
    QTest::newRow("float no number") << "float" << "abc" << "2.5" << QVariant(2.5) << "abc";
    // The token expands to /Meas/Data, which equals the default "/Meas/data" but for case. The
    // expanded path is returned and written back in place of the token.
    QTest::newRow("path expands to the default")
        << "expanded" << "$DATAPATH" << "/Meas/data" << QVariant("/Meas/Data") << "/Meas/Data!";
    // When the expansion names a different folder than the default, the token stays in the file.
    QTest::newRow("path expands to another")
        << "expanded" << "$DATAPATH/x" << "/Meas/y" << QVariant("/Meas/Data/x") << "$DATAPATH/x";
}

// "after" ending in "!" means: the same text, but the file was rewritten.
void TstSettings::readerWriteBack()
{
    QFETCH(QString, kind);
    QFETCH(QString, stored);
    QFETCH(QString, def);
    QFETCH(QVariant, result);
    QFETCH(QString, after);
    // Registers the data folder so that $DATAPATH expands to /Meas/Data.
    SetVariable(QStringLiteral("PATH.Datapath"), QStringLiteral("/Meas/Data"), true, 0);
    // The comment line makes the byte comparison of an untouched file check that nothing was
    // dropped.
    QByteArray file = "[SEC]\r\n; note\r\n";
    if (!stored.isNull())
        file += "Key=" + stored.toLatin1() + "\r\n";
    m_app->writeSettings(file);

    QVariant got;
    // The file's section is [SEC]; reading "sec" shows that section names match regardless of
    // case.
    if (kind == u"string")
        got = IniReadString(QStringLiteral("sec"), QStringLiteral("Key"), def);
    else if (kind == u"integer")
        got = IniReadInteger(QStringLiteral("sec"), QStringLiteral("Key"), def.toInt());
    else if (kind == u"bool")
        got = IniReadBool(QStringLiteral("sec"), QStringLiteral("Key"), def == u"1");
    else if (kind == u"float")
        got = IniReadFloat(QStringLiteral("sec"), QStringLiteral("Key"), def.toDouble());
    else
        got = IniReadExpanded(QStringLiteral("sec"), QStringLiteral("Key"), def);
    QCOMPARE(got, result);
    // Every read also records its result in the variable list under SEC.Key.
    QCOMPARE(VariableList->Find(QStringLiteral("SEC.Key"))->Value, result);

    // Rewritten when marked '!' or when "after" differs from "stored". For example, "integer 12a"
    // has stored 12a and after 5, so it is rewritten. "string missing, empty default" has both
    // null, so the file bytes must be unchanged.
    const bool rewritten = after.endsWith(u'!') || after != stored;
    after.remove(u'!');
    if (!rewritten) {
        QCOMPARE(m_app->readFile(QStringLiteral("Config/ZARVENT.INI")), file);
        return;
    }
    QStringList expected;
    if (!after.isNull())
        expected << QStringLiteral("Key=") + after;
    QCOMPARE(m_app->sectionLines(QStringLiteral("SEC")), expected);
}

void TstSettings::writersKeepTheFileFormat()
{
    // The file holds comments, text before any section, spaces around a key and value, and a line
    // without '='.
    m_app->writeSettings("; head\r\njunk before any section\r\n[Alpha]\r\n  one = 1  \r\n; comment\r\n"
                         "noequals\r\ntwo=2\r\n\r\n[beta]\r\nx=y\r\n");
    const ino_t before = FileInode(SettingsFileName);
    // "alpha"/"ONE" finds the key "one" in [Alpha], replaces its value and takes the new spelling
    // ONE, as the expected bytes show.
    QVERIFY(IniWriteString(QStringLiteral("alpha"), QStringLiteral("ONE"), QStringLiteral("11")));
    // A new file renamed over the old one, never the old one rewritten in place.
    QVERIFY(FileInode(SettingsFileName) != before);
    // New keys go to the end of their section, and a new section is appended in upper case; a
    // blank line follows each section.
    QVERIFY(IniWriteInteger(QStringLiteral("Alpha"), QStringLiteral("three"), 3));
    QVERIFY(IniWriteBool(QStringLiteral("gamma"), QStringLiteral("b"), true));
    // Two decimals with a decimal comma: 2.5 becomes "2,50".
    QVERIFY(IniWriteFloat(QStringLiteral("gamma"), QStringLiteral("f"), 2, 2.5));
    Localized_Boolean = true;
    // "B" replaces the earlier "b" key, and with Localized_Boolean on, false is written as "nein".
    QVERIFY(IniWriteBool(QStringLiteral("gamma"), QStringLiteral("B"), false));
    // No temporary or backup file is left beside the settings file.
    QCOMPARE(QDir(Configpath).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ZARVENT.INI")});
    // Rewriting drops the comments and the text before the first section, but keeps the "noequals"
    // line.
    QCOMPARE(m_app->readFile(QStringLiteral("Config/ZARVENT.INI")),
             QByteArray("[Alpha]\r\nONE=11\r\nnoequals\r\ntwo=2\r\nthree=3\r\n\r\n"
                        "[beta]\r\nx=y\r\n\r\n"
                        "[GAMMA]\r\nB=nein\r\nf=2,50\r\n\r\n"));
    QVERIFY(m_catcher->texts().isEmpty());
}

// Reads that find their values, and writes of the values the file holds,
// leave the file as it is: the same bytes (its comment too), inode and time,
// and no other file beside it. The first change rewrites it.
void TstSettings::sameValuesLeaveTheFileAlone()
{
    const QByteArray content = "; kept\r\n[S]\r\ntext=abc\r\nn=5\r\nb=true\r\nf=2,50\r\n\r\n"
                               "[FORMS]\r\nFOVK431.bounds=1,2,3,4\r\n";
    m_app->writeSettings(content);
    // Setting the time far back makes any write show without waiting for the clock to tick.
    QVERIFY(SetLongAgo(SettingsFileName));
    const ino_t inode = FileInode(SettingsFileName);

    // The default differs from the stored value only by case, so nothing is written back.
    QCOMPARE(IniReadString(QStringLiteral("s"), QStringLiteral("text"), QStringLiteral("ABC")), QStringLiteral("abc"));
    QCOMPARE(IniReadInteger(QStringLiteral("S"), QStringLiteral("n"), 5), 5);
    QVERIFY(IniReadBool(QStringLiteral("S"), QStringLiteral("b"), true));
    QVERIFY(IniWriteString(QStringLiteral("S"), QStringLiteral("text"), QStringLiteral("abc")));
    QVERIFY(IniWriteInteger(QStringLiteral("S"), QStringLiteral("n"), 5));
    QVERIFY(IniWriteBool(QStringLiteral("S"), QStringLiteral("b"), true));
    QVERIFY(IniWriteFloat(QStringLiteral("S"), QStringLiteral("f"), 2, 2.5));
    // Form bounds live in [FORMS] under "<form>.bounds", found here despite the different case of
    // the form name.
    QCOMPARE(ReadFormBounds(QStringLiteral("FoVK431"), TBounds{9, 9, 9, 9}), (TBounds{1, 2, 3, 4}));
    QVERIFY(WriteFormBounds(QStringLiteral("FoVK431"), TBounds{1, 2, 3, 4}));
    CloseSettingsFile();
    // With nothing pending, closing drops the settings object entirely.
    QVERIFY(!SettingsFile);
    QCOMPARE(m_app->readFile(QStringLiteral("Config/ZARVENT.INI")), content);
    QCOMPARE(FileInode(SettingsFileName), inode);
    QVERIFY(ModifiedLongAgo(SettingsFileName));
    QCOMPARE(QDir(Configpath).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ZARVENT.INI")});

    QVERIFY(IniWriteInteger(QStringLiteral("S"), QStringLiteral("n"), 6));
    QCOMPARE(m_app->readFile(QStringLiteral("Config/ZARVENT.INI")),
             QByteArray("[S]\r\ntext=abc\r\nn=6\r\nb=true\r\nf=2,50\r\n\r\n[FORMS]\r\nFOVK431.bounds=1,2,3,4\r\n\r\n"));
    QVERIFY(!ModifiedLongAgo(SettingsFileName));
    QVERIFY(m_catcher->texts().isEmpty());
}

// A folder below "Łódź" written by a writer and by a reader's write-back, in
// the settings file and in the settings editor's catalogue: the file holds
// references where Windows-1252 has no letter, never "?", and the next read
// gives the same folder.
void TstSettings::valuesOutsideTheCodePage()
{
    const QString base = m_app->path();
    const QString folder = base + QStringLiteral("/Łódź2/vk/Data");
    // Letters missing from Windows-1252 are stored as numeric character references, while ó, which
    // it has, is stored as its single byte.
    const QByteArray stored = base.toLatin1() + "/&#321;\xF3" "d&#378;2/vk/Data";
    QVERIFY(IniWriteString(QStringLiteral("Programm"), QStringLiteral("LetzterVersuchsPfad"), folder + QStringLiteral("/20261217")));
    // The key is missing, so the read writes the default folder back, giving the Datapath line
    // checked below.
    QCOMPARE(IniReadPath(QStringLiteral("PATH"), QStringLiteral("Datapath"), folder, 0, false), folder);
    const QByteArray bytes = m_app->readFile(QStringLiteral("Config/ZARVENT.INI"));
    QVERIFY2(bytes.contains("\r\nLetzterVersuchsPfad=" + stored + "/20261217\r\n"), bytes.constData());
    QVERIFY2(bytes.contains("\r\nDatapath=" + stored + "\r\n"), bytes.constData());
    QVERIFY(!bytes.contains('?'));

    // After closing, the reads come from the file again, so decoding the references is tested too;
    // "PROGRAMM" also finds the section written as "Programm".
    CloseSettingsFile();
    QCOMPARE(IniReadString(QStringLiteral("PROGRAMM"), QStringLiteral("LetzterVersuchsPfad"), QString()),
             folder + QStringLiteral("/20261217"));
    QCOMPARE(IniReadPath(QStringLiteral("PATH"), QStringLiteral("Datapath"), QStringLiteral("/elsewhere"), 0, false), folder);

    // The editor's catalogue file uses the same encoding, shown by its bytes below.
    TDirectIniFile catalogue(m_app->path() + QStringLiteral("/defaults.ini"));
    catalogue.WriteString(QStringLiteral("PATH"), QStringLiteral("Datapath"), folder);
    QCOMPARE(catalogue.ReadString(QStringLiteral("PATH"), QStringLiteral("Datapath"), QString()), folder);
    QCOMPARE(m_app->readFile(QStringLiteral("defaults.ini")), "[PATH]\r\nDatapath=" + stored + "\r\n");
    QVERIFY(m_catcher->texts().isEmpty());
}

void TstSettings::oddFilesKeepTheirReadableKeys_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // A 200000-byte value, to check that line length does not cut the key or those after it.
    const QByteArray longValue(200000, 'x');
    // Each byte reads as the character with the same code, NUL included. The lines without '=' are
    // passed over.
    QTest::newRow("bytes that are no text")
        << QByteArrayLiteral("\x00\xff\x81garbage\r\n[S]\r\n\x01\x02\r\nk=v\x81\xfe\x00z\r\n") << "k"
        << QStringLiteral("v\u0081\u00fe") + QChar(0) + QStringLiteral("z");
    QTest::newRow("very long line") << "[S]\r\nlong=" + longValue + "\r\nk=v\r\n" << "long" << QString::fromLatin1(longValue);
    QTest::newRow("after a very long line") << "[S]\r\nlong=" + longValue + "\r\nk=v\r\n" << "k" << "v";
    // Keys before any section belong to none, so the lookup in [S] falls back to "d".
    QTest::newRow("no sections") << QByteArray("k=v\r\nother=1\r\n") << "k" << "d";
    QTest::newRow("only comments") << QByteArray(";k=v\r\n; [S]\r\n") << "k" << "d";
    // A lone CR and a lone LF each end a line.
    QTest::newRow("lone CR and LF") << QByteArray("[S]\rk=v\nm=w") << "m" << "w";
}

void TstSettings::oddFilesKeepTheirReadableKeys()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    m_app->writeSettings(content);
    QCOMPARE(IniReadString(QStringLiteral("S"), key, QStringLiteral("d")), expected);
    // A write rewrites the file; what was readable reads back the same.
    IniWriteString(QStringLiteral("S"), QStringLiteral("new"), QStringLiteral("1"));
    CloseSettingsFile();
    QCOMPARE(IniReadString(QStringLiteral("S"), key, QStringLiteral("d")), expected);
    QVERIFY(m_catcher->texts().isEmpty());
}

void TstSettings::closedObjectRereadsTheFile()
{
    // The first access creates the settings object; closing it lets the next access read the
    // edited file anew.
    QCOMPARE(IniReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("a")), QStringLiteral("a"));
    CloseSettingsFile();
    QVERIFY(!SettingsFile);
    m_app->writeSettings("[S]\r\nk=edited\r\n");
    QCOMPARE(IniReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("a")), QStringLiteral("edited"));
    QVERIFY(SettingsFile);
}

// A settings file that exists but cannot be read: defaults without write-back,
// writes that do nothing, a pending patch left in place, and a new try at every access.
void TstSettings::unreadableSettingsFile()
{
    // A folder at the settings file's name makes the file exist yet be unreadable.
    QVERIFY(QDir().mkpath(SettingsFileName)); // a folder cannot be read as a file
    m_app->writeFile(QStringLiteral("Config/UPDATE.INI"), "[S]\r\nk=patched\r\n");

    QCOMPARE(IniReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(IniReadInteger(QStringLiteral("S"), QStringLiteral("n"), 5), 5);
    // The write reports success although nothing reaches the disk.
    QVERIFY(IniWriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("w")));
    QVERIFY(!SettingsFile);
    QVERIFY(QFileInfo(SettingsFileName).isDir());
    QVERIFY(QFileInfo::exists(m_app->path() + QStringLiteral("/Config/UPDATE.INI")));
    QVERIFY(!QFileInfo::exists(m_app->path() + u'/' + ArchiveName(1)));
    // Two reads and a write give three notices, the first naming the settings file.
    QCOMPARE(m_catcher->texts().size(), 3);
    QCOMPARE(m_catcher->texts().first(), QStringLiteral("Fehler beim Öffnen von ") + SettingsFileName);

    QVERIFY(QDir(SettingsFileName).removeRecursively());
    m_app->writeSettings("[S]\r\nk=old\r\nn=7\r\n");
    // Once a real file replaces the folder, the next access merges the pending patch, so k reads
    // as patched, and archives it as 001 without a new notice.
    QCOMPARE(IniReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("patched"));
    QCOMPARE(IniReadInteger(QStringLiteral("S"), QStringLiteral("n"), 5), 7);
    QVERIFY(QFileInfo::exists(m_app->path() + u'/' + ArchiveName(1)));
    QCOMPARE(m_catcher->texts().size(), 3);
}

void TstSettings::readOnlySettingsFile()
{
    const QByteArray content = "[S]\r\n; kept\r\nk=old\r\n";
    m_app->writeSettings(content);
    // The file becomes read-only. The scope guard gives the owner write access back when the test
    // ends, however it ends.
    QFile::setPermissions(SettingsFileName, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    auto restore = qScopeGuard([] { QFile::setPermissions(SettingsFileName, QFile::ReadOwner | QFile::WriteOwner); });

    // The write succeeds in memory: the read sees the new value while the file's bytes stay as
    // they were.
    QVERIFY(IniWriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new")));
    QCOMPARE(IniReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("new"));
    QCOMPARE(m_app->readFile(QStringLiteral("Config/ZARVENT.INI")), content);
    QVERIFY(m_catcher->texts().isEmpty());

    CloseSettingsFile();
    QVERIFY(SettingsFile); // the object keeps what could not be written
    // The failed write is reported only when the object is closed.
    QCOMPARE(m_catcher->texts(), QStringList{QStringLiteral("Fehler beim Schliessen von ") + SettingsFileName});
}

void TstSettings::patchMerge()
{
    m_app->writeSettings("[PROGRAMM]\r\nDebugModus=false\r\nOther=o\r\n");
    // In the patch, the key before any section is dropped, spaces around the header and key are
    // trimmed, "=novalue" and "noequals" are passed over, and "[Broken" is no header, so "Lost"
    // goes with it. [neu] is added as a new section.
    const QByteArray patch = "Orphan=1\r\n  [PROGRAMM]  \r\n  DebugModus=1  \r\n=novalue\r\nnoequals\r\n"
                             "[Broken\r\nLost=1\r\n[neu]\r\nk=v\r\n";
    m_app->writeFile(QStringLiteral("Config/UPDATE.INI"), patch);

    QCOMPARE(IniReadString(QStringLiteral("PROGRAMM"), QStringLiteral("DebugModus"), QString()), QStringLiteral("1"));
    QCOMPARE(m_app->settingsLines(),
             (QStringList{"[PROGRAMM]", "DebugModus=1", "Other=o", "", "[neu]", "k=v", ""}));
    QVERIFY(!QFileInfo::exists(m_app->path() + QStringLiteral("/Config/UPDATE.INI")));
    // The archive holds the patch byte for byte, not its cleaned form.
    QCOMPARE(m_app->readFile(ArchiveName(1)), patch);
    QVERIFY(m_catcher->texts().isEmpty());
}

void TstSettings::archiveNumbering_data()
{
    QTest::addColumn<QList<int>>("taken");
    QTest::addColumn<int>("next");
    // The lowest free number is used. The last row's list is filled in by the test: every number
    // except 998.
    QTest::newRow("empty archive") << QList<int>{} << 1;
    QTest::newRow("001 and 003 taken") << QList<int>{1, 3} << 2;
    QTest::newRow("001 and 002 taken") << QList<int>{1, 2} << 3;
    QTest::newRow("only 998 free") << QList<int>{} << 998;
}

void TstSettings::archiveNumbering()
{
    QFETCH(QList<int>, taken);
    QFETCH(int, next);
    // An empty list with next above 1 stands for every number from 1 to 999 except next.
    if (taken.isEmpty() && next > 1)
        for (int n = 1; n <= 999; ++n)
            if (n != next)
                taken << n;
    for (int n : taken)
        m_app->writeFile(ArchiveName(n), "old");
    m_app->writeFile(QStringLiteral("Config/UPDATE.INI"), "[S]\r\nk=v\r\n");

    QCOMPARE(IniReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("v"));
    QCOMPARE(m_app->readFile(ArchiveName(next)), QByteArray("[S]\r\nk=v\r\n"));
    // Archives that already exist are left untouched.
    for (int n : taken)
        QCOMPARE(m_app->readFile(ArchiveName(n)), QByteArray("old"));
}

void TstSettings::fullArchiveMergesOnce()
{
    // All 999 archive names are taken, so the patch cannot be archived.
    for (int n = 1; n <= 999; ++n)
        m_app->writeFile(ArchiveName(n), "old");
    m_app->writeFile(QStringLiteral("Config/UPDATE.INI"), "[S]\r\nk=v\r\n");

    QCOMPARE(IniReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("v"));
    // The patch is still merged and removed, and no archive file is added, so the count stays 999.
    QVERIFY(!QFileInfo::exists(m_app->path() + QStringLiteral("/Config/UPDATE.INI")));
    const QDir archive(m_app->path() + QStringLiteral("/Config/UPDATES"));
    QCOMPARE(archive.entryList(QDir::Files).size(), 999);
    QCOMPARE(m_app->readFile(ArchiveName(100)), QByteArray("old"));
    // The later write is not undone by a second merge.
    IniWriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("changed"));
    QCOMPARE(IniReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("changed"));
}

// The folder belongs to an administrator, the file is open to the user: the
// file is written in its place, at start-up and at every write after it.
void TstSettings::lockedConfigFolderKeepsTheSettings()
{
    m_app->writeSettings("[S]\r\nk=old\r\n");
    // When the process cannot be kept out of the Config folder, the test is skipped.
    LockedFolder lock(Configpath);
    if (!lock.locked())
        QSKIP("this process cannot be kept out of a folder");
    // The load's defaults and the later write both land in the file itself, with no new file
    // possible in the locked folder.
    LoadProgramSettings();
    CloseSettingsFile();
    QVERIFY(!SettingsFile);
    QVERIFY(IniWriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new")));
    QCOMPARE(Keys(*m_app, QStringLiteral("PROGRAMM")).value(QStringLiteral("Hintdauer")), QStringLiteral("5000"));
    QCOMPARE(m_app->sectionLines(QStringLiteral("S")), QStringList{QStringLiteral("k=new")});
    QCOMPARE(QDir(Configpath).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ZARVENT.INI")});
    QVERIFY2(m_catcher->texts().isEmpty(), qPrintable(m_catcher->texts().join(u'|')));
}

void TstSettings::undeletablePatchMergedOncePerRun_data()
{
    // When the folder is locked, no archive can be made either; an immutable patch can still be
    // copied to the archive.
    QTest::addColumn<bool>("lockFolder"); // else the patch itself is immutable
    QTest::addColumn<int>("archived");
    QTest::newRow("folder keeps its files") << true << 0;
    QTest::newRow("immutable patch") << false << 1;
}

// A patch that cannot be removed is merged once, with one note, and does not
// undo the writes after it, however many accesses a start makes.
void TstSettings::undeletablePatchMergedOncePerRun()
{
    QFETCH(bool, lockFolder);
    QFETCH(int, archived);
    m_app->writeSettings("[S]\r\nk=old\r\n");
    const QString patch = m_app->path() + QStringLiteral("/Config/UPDATE.INI");
    m_app->writeFile(QStringLiteral("Config/UPDATE.INI"), "[S]\r\nk=patched\r\n");
    std::unique_ptr<LockedFolder> lock;
    if (lockFolder) {
        lock = std::make_unique<LockedFolder>(Configpath);
        if (!lock->locked())
            QSKIP("this process cannot be kept out of a folder");
    } else if (!SetImmutable(patch, true)) {
        QSKIP("the immutable flag needs CAP_LINUX_IMMUTABLE and ext2/3/4-like file systems");
    }
    // Clearing the flag again lets the temporary folder be removed.
    auto restore = qScopeGuard([patch, lockFolder] {
        if (!lockFolder)
            SetImmutable(patch, false);
    });

    QCOMPARE(IniReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("patched"));
    QVERIFY(IniWriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("changed")));
    // Neither the load nor the read after closing merges the patch again, so k stays "changed".
    LoadProgramSettings();
    CloseSettingsFile();
    QVERIFY(!SettingsFile);
    QCOMPARE(IniReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("changed"));
    QCOMPARE(m_app->sectionLines(QStringLiteral("S")), QStringList{QStringLiteral("k=changed")});
    QVERIFY(QFileInfo::exists(patch));
    // Archive 001 exists only when archiving was possible, and 002 exists in neither case.
    for (int n = 1; n <= 2; ++n)
        QCOMPARE(QFileInfo::exists(m_app->path() + u'/' + ArchiveName(n)), n <= archived);
    QCOMPARE(m_catcher->texts().size(), 1);
    // A single notice, naming the failed delete, for the whole run.
    QVERIFY2(m_catcher->texts().first().contains(QStringLiteral("konnte nicht gelöscht werden:(V1)")),
             qPrintable(m_catcher->texts().first()));
}

// Deleting a read-only patch fails once; the file routines clear the flag and
// delete it, so it is merged and archived once.
void TstSettings::readOnlyPatchIsDeletedAfterANote()
{
    const QString patch = m_app->path() + QStringLiteral("/Config/UPDATE.INI");
    m_app->writeFile(QStringLiteral("Config/UPDATE.INI"), "[S]\r\nk=patched\r\n");
    QFile::setPermissions(patch, QFile::ReadOwner);

    QCOMPARE(IniReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("patched"));
    // The patch is gone after the first access despite its read-only mode.
    QVERIFY(!QFileInfo::exists(patch));
    IniWriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("changed"));
    QCOMPARE(IniReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("changed"));
    QVERIFY(QFileInfo::exists(m_app->path() + u'/' + ArchiveName(1)));
    QVERIFY(!QFileInfo::exists(m_app->path() + u'/' + ArchiveName(2)));
    // The one notice comes from the delete that failed before the flag was cleared.
    QCOMPARE(m_catcher->texts().size(), 1);
}

// A timer's settings access while the merge's note is open uses the settings
// as they are and leaves the merge to the one that runs.
void TstSettings::noSecondMergeWhileTheNoteIsOpen()
{
    m_catcher.reset();
    m_app->writeSettings("[S]\r\nk=old\r\n");
    const QString patch = m_app->path() + QStringLiteral("/Config/UPDATE.INI");
    m_app->writeFile(QStringLiteral("Config/UPDATE.INI"), "[S]\r\nk=patched\r\n");
    QFile::setPermissions(patch, QFile::ReadOwner);

    NoticeCatcher notes;
    bool accessed = false;
    // during runs while the merge's notice is shown. The accessed flag makes it act once, with a
    // read and a write inside the note.
    notes.during = [&] {
        if (accessed)
            return;
        accessed = true;
        NoticeCatcher inside; // takes whatever the access inside the note shows
        IniReadString(QStringLiteral("S"), QStringLiteral("k"), QString());
        IniWriteString(QStringLiteral("S"), QStringLiteral("during"), QStringLiteral("1"));
        QVERIFY2(inside.texts().isEmpty(), qPrintable(inside.texts().join(u'|')));
    };
    // The outer access does the merge; the access inside the note must not start a second one.
    QCOMPARE(IniReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("patched"));
    QVERIFY(accessed);
    QCOMPARE(notes.notices.size(), 1);
    QCOMPARE(notes.notices.first().Kind, TNoticeKind::Note);
    QVERIFY(notes.texts().first().contains(QStringLiteral("(V1)")));
    QVERIFY(!QFileInfo::exists(patch));
    QCOMPARE(m_app->readFile(ArchiveName(1)), QByteArray("[S]\r\nk=patched\r\n"));
    QVERIFY(!QFileInfo::exists(m_app->path() + u'/' + ArchiveName(2)));
    // Both the merged value and the write made during the note are in the file.
    QCOMPARE(Keys(*m_app, QStringLiteral("S")), (QMap<QString, QString>{{"k", "patched"}, {"during", "1"}}));
}

// A patch that the user may not read (an administrator's, mode 000): one
// note per run that names the patch, and the user's settings, however many
// accesses the run makes; once it can be read it is merged.
void TstSettings::unreadablePatchIsPassedOver()
{
    const QByteArray content = "[S]\r\nk=mine\r\n";
    m_app->writeSettings(content);
    const QString patch = m_app->path() + QStringLiteral("/Config/UPDATE.INI");
    m_app->writeFile(QStringLiteral("Config/UPDATE.INI"), "[S]\r\nk=patched\r\n");
    // Mode 000: nobody may read or write the patch.
    QVERIFY(QFile::setPermissions(patch, {}));
    {
        DacSetAside checks;
        // Skipped when this process can still open the file.
        if (QFile(patch).open(QIODevice::ReadOnly))
            QSKIP("this process reads files that their modes forbid");
        // The steps of a start, then the accesses of a run and its end.
        ApplyUpdateIni();
        LoadProgramSettings();
        QCOMPARE(IniReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("mine"));
        CloseSettingsFile();
        QCOMPARE(IniReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("mine"));
        QCOMPARE(IniReadInteger(QStringLiteral("PROGRAMM"), QStringLiteral("Hintdauer"), 1), 5000);
        QVERIFY(IniWriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("mine")));
        CloseSettingsFile();
    }
    // One notice for the whole run, an InfoBox naming the patch.
    QCOMPARE(m_catcher->texts(), QStringList{QStringLiteral("Fehler beim Öffnen von ") + patch});
    QCOMPARE(m_catcher->notices.first().Kind, TNoticeKind::InfoBox);
    QCOMPARE(m_app->sectionLines(QStringLiteral("S")), QStringList{QStringLiteral("k=mine")});
    QVERIFY(QFileInfo::exists(patch));
    QVERIFY(!QFileInfo::exists(m_app->path() + u'/' + ArchiveName(1)));

    // Once the patch is readable, the next access merges it and archives it as 001, with no
    // further notice.
    QVERIFY(QFile::setPermissions(patch, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(IniReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("patched"));
    QVERIFY(QFileInfo::exists(m_app->path() + u'/' + ArchiveName(1)));
    QCOMPARE(m_catcher->texts().size(), 1);
}

void TstSettings::bounds()
{
    const TBounds def{1, 2, 301, 402};
    // Missing bounds return the default and write it to [FORMS] as "FOVK431.bounds=1,2,301,402".
    QCOMPARE(ReadFormBounds(QStringLiteral("FoVK431"), def), def);
    QCOMPARE(m_app->sectionLines(QStringLiteral("FORMS")), QStringList{QStringLiteral("FOVK431.bounds=1,2,301,402")});

    IniWriteString(QStringLiteral("Forms"), QStringLiteral("FOVK431.bounds"), QStringLiteral("10,20,abc,40"));
    // A field that is no number reads as 0 while the others keep their values: "10,20,abc,40"
    // gives {10, 20, 0, 40}.
    QCOMPARE(ReadFormBounds(QStringLiteral("FoVK431"), def), (TBounds{10, 20, 0, 40}));

    QVERIFY(WriteFormBounds(QStringLiteral("FoVK431"), TBounds{-5, 6, 7, 8}));
    // WriteBounds takes any section and key; they are read back below with a different case.
    WriteBounds(QStringLiteral("FoParams"), QStringLiteral("Bounds"), TBounds{9, 10, 11, 12});
    QCOMPARE(ReadFormBounds(QStringLiteral("FoVK431"), def), (TBounds{-5, 6, 7, 8}));
    QCOMPARE(ReadBounds(QStringLiteral("FOPARAMS"), QStringLiteral("bounds"), def), (TBounds{9, 10, 11, 12}));
    QCOMPARE(m_app->sectionLines(QStringLiteral("FOPARAMS")), QStringList{QStringLiteral("Bounds=9,10,11,12")});
}

void TstSettings::readersOnAGivenObject()
{
    m_app->writeSettings("[s]\r\nn=12a\r\n");
    // The readers below work on this object instead of the program's settings object.
    TMemIniFile ini(SettingsFileName);
    ini.WriteString(QStringLiteral("s"), QStringLiteral("t"), QStringLiteral(" ABC "));
    // The stored " ABC " reads as "ABC", not the default.
    QCOMPARE(IniReadStringFrom(ini, QStringLiteral("s"), QStringLiteral("t"), QStringLiteral(" abc ")), QStringLiteral("ABC"));
    // "12a" is no number, so 5 is returned, and the write-back reaches the file as "n=5".
    QCOMPARE(IniReadIntegerFrom(ini, QStringLiteral("s"), QStringLiteral("n"), 5), 5);
    QCOMPARE(m_app->settingsLines(), (QStringList{"[s]", "n=5", "t=ABC", ""}));
    // Readers on a given object record no entry in the variable list.
    QVERIFY(!VariableList->Find(QStringLiteral("s.t")));
}

void TstSettings::delays()
{
    int delivered = 0;
    QTimer::singleShot(0, this, [&delivered] { ++delivered; });
    // A zero wait returns without processing events, so the pending zero-time timer has not run.
    DelayMs(0);
    QCOMPARE(delivered, 0);

    QElapsedTimer clock;
    clock.start();
    DelayMs(1);
    // DelayMs(1) waits more than 1000000 ns and processes events, so the timer from above runs.
    QVERIFY(clock.nsecsElapsed() > 1000000);
    QCOMPARE(delivered, 1);

    // Even a wait that is over at once processes the messages once.
    QTimer::singleShot(0, this, [&delivered] { ++delivered; });
    DelayMicroseconds(0.0);
    QCOMPARE(delivered, 2);

    // Timers of other parts run during a longer wait.
    QTimer::singleShot(5, this, [&delivered] { ++delivered; });
    // A 40 ms wait lets the 5 ms timer fire.
    DelayMs(40);
    QCOMPARE(delivered, 3);
}

QTEST_MAIN(TstSettings)
#include "tst_settings.moc"
