// The daily log file: queueing, its duplicate rule, file names, the day
// change, the log's own lines and what happens when the file cannot be written.
#include "testsupport.h"
#include "znlib_logging.h"
#include "znlib_progsettings.h"
#include "znlib_program.h"
#include "znlib_textfile.h"
#include "znlib_vars.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <memory>

namespace {

// Six digits, two each for year, month and day, matching the date part of the log and
// settings-copy names; computed once when the test starts.
const QString Today = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
const QString Tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyMMdd"));

// The read's success is not checked, so a missing or unreadable file shows up only as a failed
// comparison of the returned list.
QStringList FileLines(const QString &path)
{
    QStringList lines;
    ReadAnsiLines(path, lines);
    return lines;
}

// "category;text" of every entry line, without the time and the log's own lines.
QStringList Entries(const QString &path)
{
    QStringList entries;
    for (const QString &line : FileLines(path))
        if (line.section(u';', 1, 1) != QStringLiteral("LOG       "))
            entries << line.section(u';', 1);
    return entries;
}

// The kinds of the log's own lines in file order: "Create", "Open", "Closed".
QStringList OwnLines(const QString &path)
{
    QStringList kinds;
    for (const QString &line : FileLines(path))
        if (line.section(u';', 1, 1) == QStringLiteral("LOG       "))
            kinds << line.section(u';', 2).section(u' ', 0, 0);
    return kinds;
}

} // namespace

// Each test gets a fresh application folder; init and cleanup set and reset the library globals
// around it, so no log object or flag carries over from one test to the next.
class TestLogging : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> m_app;
    // The Common folder inside the test's application folder, where the daily log and the day's
    // settings copy are written.
    QString m_common;

    // With the default prefix "VK431" and today's date this is m_common + "/VK431_" + Today +
    // ".Log".
    QString logPath(const QString &prefix = QStringLiteral("VK431"), const QString &day = Today) const
    {
        return m_common + u'/' + prefix + u'_' + day + QStringLiteral(".Log");
    }
    // The day's copy of the settings file, "VK431_Zarvent_<yyMMdd>.ini", written beside the log.
    QString copyPath(const QString &day = Today) const
    {
        return m_common + QStringLiteral("/VK431_Zarvent_") + day + QStringLiteral(".ini");
    }

private slots:
    // The folder is created before CommonAppPath points at it, and DebugModus is set both in the
    // settings file and as the global, because logging only happens in debug mode (see
    // debugModusOffWritesNothing).
    void init()
    {
        m_app = std::make_unique<TestAppFolder>();
        m_common = m_app->path() + QStringLiteral("/Common");
        QDir().mkpath(m_common);
        CommonAppPath = m_common;
        m_app->writeSettings("[PROGRAMM]\r\nDebugModus=true\r\n");
        DebugModus = true;
    }

    void cleanup()
    {
        // Cleared first, so the close below is not handled as a program end.
        ProgramTerminating = false;
        // Closed while the application folder object still exists.
        CloseLogFile();
        m_app.reset();
    }

    // Entries as given; "|" stands for a flush between them.
    void duplicateRule_data()
    {
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("twice in a row") << QStringList{"Info;Tür offen", "Info;Tür offen"}
                                        << QStringList{"Info      ;Tür offen"};
        QTest::newRow("another in between")
            << QStringList{"Info;A", "ErrInfo;B", "Info;A"}
            << QStringList{"Info      ;A", "ErrInfo   ;B", "Info      ;A"};
        QTest::newRow("before and after a flush") << QStringList{"Info;A", "|", "Info;A"}
                                                  << QStringList{"Info      ;A", "Info      ;A"};
        QTest::newRow("category not compared") << QStringList{"Info;A", "ErrInfo;A"}
                                               << QStringList{"Info      ;A"};
        QTest::newRow("letter case counts") << QStringList{"Info;A", "Info;a"}
                                            << QStringList{"Info      ;A", "Info      ;a"};
        QTest::newRow("compared after trimming") << QStringList{"Info;A", "Info;  A\r\n"}
                                                 << QStringList{"Info      ;A"};
    }

    void duplicateRule()
    {
        QFETCH(QStringList, shown);
        QFETCH(QStringList, logged);
        // A "|" is never the first item in any row, so LogFile already exists from an earlier
        // WriteLog when Flush is called.
        for (const QString &entry : shown) {
            if (entry == QStringLiteral("|"))
                LogFile->Flush();
            else
                WriteLog(entry.section(u';', 0, 0), entry.section(u';', 1));
        }
        // Closing writes the queue out, so the file holds every entry before it is read.
        CloseLogFile();
        QCOMPARE(Entries(logPath()), logged);
    }

    void fileNames_data()
    {
        // The arguments follow the program path; only the first one is used, trimmed and joined
        // with "_", so " X " gives "VK431_X" and "Y" is ignored.
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("no parameter") << QStringList{} << QStringLiteral("VK431");
        QTest::newRow("first parameter trimmed") << QStringList{" X ", "Y"} << QStringLiteral("VK431_X");
    }

    void fileNames()
    {
        QFETCH(QStringList, parameters);
        QFETCH(QString, prefix);
        {
            // The list is built like a command line, with the program path first. The object lives
            // in its own scope, so it is closed before the files are checked.
            TZNLogFile log(QStringList{QStringLiteral("/opt/vk/VK431")} + parameters);
            QVERIFY(log.Opened());
            QCOMPARE(log.Path(), logPath(prefix));
        }
        QVERIFY(QFileInfo::exists(logPath(prefix)));
        QVERIFY(QFileInfo::exists(m_common + u'/' + prefix + QStringLiteral("_Zarvent_") + Today
                                  + QStringLiteral(".ini")));
        // Exactly two files are written: the log and the settings copy.
        QCOMPARE(QDir(m_common).entryList(QDir::Files).size(), 2);
    }

    void lineFormat_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("short category padded") << "DLG" << "Frage" << "09:05:03:007;DLG       ;Frage";
        QTest::newRow("long category cut") << "Kategorie-XYZ" << "T" << "09:05:03:007;Kategorie-;T";
        QTest::newRow("line breaks blanked") << "Info" << "Zeile 1\r\nZeile 2"
                                             << "09:05:03:007;Info      ;Zeile 1  Zeile 2";
        QTest::newRow("kept and blanked characters") << "Info" << "Größe 5 µs, Café ½"
                                                     << "09:05:03:007;Info      ;Größe 5 µs, Caf   ";
    }

    void lineFormat()
    {
        QFETCH(QString, category);
        QFETCH(QString, text);
        QFETCH(QString, line);
        // The explicit timestamp below gives the fixed "09:05:03:007" prefix.
        WriteLog(QStringLiteral("Info"), QStringLiteral("start")); // creates the log object
        LogFile->log(category, text, QDateTime(QDate::currentDate(), QTime(9, 5, 3, 7)));
        CloseLogFile();
        const QStringList lines = FileLines(logPath());
        // contains() is used because the file also holds the own lines and the "start" entry.
        QVERIFY2(lines.contains(line), qPrintable(lines.join(u'\n')));
    }

    void ownLinesAndSecondRun()
    {
        WriteLog(QStringLiteral("Info"), QStringLiteral("erster Lauf"));
        CloseLogFile();
        const QStringList first = FileLines(logPath());
        QCOMPARE(OwnLines(logPath()), (QStringList{"Create", "Open", "Closed"}));
        // An own line is the time, the LOG category, the kind, "Logfile ", the full log path and a
        // trailing semicolon.
        const QRegularExpression own(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d{3};LOG       ;(Create|Open|Closed) Logfile ")
                                     + QRegularExpression::escape(logPath()) + QStringLiteral(";$"));
        for (const QString &line : {first[0], first[1], first[3]})
            QVERIFY2(own.match(line).hasMatch(), qPrintable(line));
        const QByteArray copy = m_app->readFile(QStringLiteral("Common/VK431_Zarvent_") + Today + QStringLiteral(".ini"));
        QVERIFY(copy.contains("DebugModus=true\r\n"));

        // The same day again: appended, and the day's settings copy is kept.
        m_app->writeSettings("[PROGRAMM]\r\nDebugModus=true\r\nLanguage=1033\r\n");
        WriteLog(QStringLiteral("Info"), QStringLiteral("zweiter Lauf"));
        CloseLogFile();
        // The same day's file is opened again rather than created, so it gets a second Open and
        // Closed but no second Create.
        QCOMPARE(OwnLines(logPath()), (QStringList{"Create", "Open", "Closed", "Open", "Closed"}));
        QCOMPARE(Entries(logPath()), (QStringList{"Info      ;erster Lauf", "Info      ;zweiter Lauf"}));
        // The settings were changed before the second run, yet the copy still matches the first
        // run's settings.
        QCOMPARE(m_app->readFile(QStringLiteral("Common/VK431_Zarvent_") + Today + QStringLiteral(".ini")), copy);
    }

    void debugModusOffWritesNothing()
    {
        // With debug mode off, WriteLog creates no log object and no file of any kind.
        DebugModus = false;
        WriteLog(QStringLiteral("Info"), QStringLiteral("nichts"));
        QVERIFY(!LogFile);
        CloseLogFile();
        QVERIFY(QDir(m_common).entryList(QDir::Files).isEmpty());
    }

    void dayChange()
    {
        // Entries keep their own timestamps; the file chosen on flush follows each entry's day,
        // not the time of writing.
        WriteLog(QStringLiteral("Info"), QStringLiteral("heute"));
        // Queued before midnight, written after it: still the old day's file.
        LogFile->log(QStringLiteral("Info"), QStringLiteral("kurz vor Mitternacht"),
                     QDateTime(QDate::currentDate(), QTime(23, 59, 59, 900)));
        LogFile->log(QStringLiteral("Info"), QStringLiteral("neuer Tag"),
                     QDateTime(QDate::currentDate().addDays(1), QTime(0, 0, 1)));
        LogFile->Flush();
        // After the next-day entry is written, the log object points at tomorrow's file.
        QCOMPARE(LogFile->Path(), logPath(QStringLiteral("VK431"), Tomorrow));
        CloseLogFile();

        QCOMPARE(Entries(logPath()), (QStringList{"Info      ;heute", "Info      ;kurz vor Mitternacht"}));
        // Today's file is closed once at the day change, and tomorrow's file gets its own Create,
        // Open and Closed lines plus its own settings copy.
        QCOMPARE(OwnLines(logPath()), (QStringList{"Create", "Open", "Closed"}));
        QCOMPARE(Entries(logPath(QStringLiteral("VK431"), Tomorrow)), QStringList{"Info      ;neuer Tag"});
        QCOMPARE(OwnLines(logPath(QStringLiteral("VK431"), Tomorrow)), (QStringList{"Create", "Open", "Closed"}));
        QVERIFY(QFileInfo::exists(copyPath(Tomorrow)));
    }

    void normalEndWritesQueueAndClosingLine()
    {
        WriteLog(QStringLiteral("Info"), QStringLiteral("A"));
        WriteLog(QStringLiteral("DLG"), QStringLiteral("B"));
        // Even at program end, the queued entries are written before the closing line.
        ProgramTerminating = true;
        CloseLogFile();
        QCOMPARE(Entries(logPath()), (QStringList{"Info      ;A", "DLG       ;B"}));
        QCOMPARE(OwnLines(logPath()).last(), QStringLiteral("Closed"));
    }

    // At program end, an entry of a new day is dropped rather than opening the next day's file.
    void dayChangeWhileEndingDropsNewDay()
    {
        WriteLog(QStringLiteral("Info"), QStringLiteral("heute"));
        LogFile->log(QStringLiteral("Info"), QStringLiteral("morgen"),
                     QDateTime(QDate::currentDate().addDays(1), QTime(0, 0, 1)));
        ProgramTerminating = true;
        CloseLogFile();
        // The old file is closed once and gets nothing after its closing line.
        QCOMPARE(Entries(logPath()), QStringList{"Info      ;heute"});
        QCOMPARE(OwnLines(logPath()), (QStringList{"Create", "Open", "Closed"}));
        QVERIFY(!QFileInfo::exists(logPath(QStringLiteral("VK431"), Tomorrow)));
    }

    void missingFolderRetriedAtNextEntry()
    {
        // With the folder gone, the entry is lost and no log object remains; the next WriteLog
        // tries to open the log again.
        QVERIFY(QDir(m_common).removeRecursively());
        WriteLog(QStringLiteral("Info"), QStringLiteral("verloren"));
        QVERIFY(!LogFile);
        QVERIFY(QDir().mkpath(m_common));
        WriteLog(QStringLiteral("Info"), QStringLiteral("geschrieben"));
        QVERIFY(LogFile);
        CloseLogFile();
        QCOMPARE(Entries(logPath()), QStringList{"Info      ;geschrieben"});
    }

    void folderGoneAtDayChange()
    {
        // The flush writes "heute" to today's file before the folder is removed.
        WriteLog(QStringLiteral("Info"), QStringLiteral("heute"));
        LogFile->Flush();
        QVERIFY(QDir(m_common).removeRecursively());
        LogFile->log(QStringLiteral("Info"), QStringLiteral("verloren"),
                     QDateTime(QDate::currentDate().addDays(1), QTime(0, 0, 1)));
        LogFile->Flush();
        // The entry that could not be written is dropped, not kept in the queue for a retry.
        QCOMPARE(LogFile->QueueCount(), 0);
        // Writable again: the next entry opens the new day's file.
        QVERIFY(QDir().mkpath(m_common));
        LogFile->log(QStringLiteral("Info"), QStringLiteral("wieder da"),
                     QDateTime(QDate::currentDate().addDays(1), QTime(0, 0, 2)));
        CloseLogFile();
        QCOMPARE(Entries(logPath(QStringLiteral("VK431"), Tomorrow)), QStringList{"Info      ;wieder da"});
    }

    void fullDiskDropsEntries()
    {
        // /dev/full accepts opens but fails every write, as a full disk would.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full on this system");
        // Every write to the day's file fails as on a full disk.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), logPath()));
        // The warning is expected because the log's file is a sequential device, which Qt cannot
        // seek on.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot call seek on a sequential device")));
        WriteLog(QStringLiteral("Info"), QStringLiteral("A"));
        QVERIFY(LogFile);
        WriteLog(QStringLiteral("Info"), QStringLiteral("B"));
        LogFile->Flush();
        // B was dropped when its write failed. C below stays queued, so the count is 1, because
        // nothing flushes it before the check.
        QCOMPARE(LogFile->QueueCount(), 0);
        WriteLog(QStringLiteral("Info"), QStringLiteral("C"));
        QCOMPARE(LogFile->QueueCount(), 1);
        CloseLogFile();
        // CloseLogFile clears LogFile even after the failed writes.
        QVERIFY(!LogFile);
    }
};

QTEST_MAIN(TestLogging)
#include "tst_logging.moc"
