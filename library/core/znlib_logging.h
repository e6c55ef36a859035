#pragma once
// The daily log of what the program tells and asks the user (only with DebugModus).
// Entries are queued and written once a minute and at the end of the run, one
// Windows-1252 file per day with CR LF line ends, in CommonAppPath.

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

class TThreadedTimer;

struct TLogItem {
    QDateTime Time;   // when the entry happened, not when it is written
    QString Category; // exactly 10 characters
    QString Text;     // trimmed of blanks and control characters
};

class TZNLogFile {
public:
    // arguments as QCoreApplication::arguments() gives them: the program first,
    // then the parameters. Opens the file of today unless the program is ending.
    explicit TZNLogFile(const QStringList &arguments);
    // Writes what is still queued and the closing line.
    ~TZNLogFile();
    TZNLogFile(const TZNLogFile &) = delete;
    TZNLogFile &operator=(const TZNLogFile &) = delete;

    // Opens (and first creates) the file of the current day. False when the
    // program is ending or the file cannot be opened.
    bool Open();
    // Queues one entry; a text equal to the last queued one is dropped.
    void log(const QString &category, const QString &text, const QDateTime &time);
    // Writes the queue to the file; the flush timer calls it once a minute.
    void Flush();

    bool Opened() const { return m_opened; }
    QString Path() const { return m_path; }
    int QueueCount() const { return int(m_queue.size()); }

private:
    void CheckDayChange(const QDateTime &time);
    void FlushTimerTimer();
    void SaveSettingsCopy();
    // The log's own "LOG" line about the current file, with the current time.
    QString OwnLine(const QString &what) const;
    // False when the line could not be written completely.
    bool WriteLine(const QString &line);

    bool m_opened = false;
    QString m_path;
    QFile m_file;
    QString m_prefix;
    QString m_day;
    // All users run on the main thread; a flush that processes events may see
    // entries added from inside that processing and writes them too.
    std::deque<TLogItem> m_queue;
    // Owned here rather than by the application object, so that no tick can
    // reach a log object that is already gone.
    std::unique_ptr<TThreadedTimer> m_flushTimer;
};

// The one log object, or none. Created by the first WriteLog with DebugModus
// on, released by CloseLogFile.
extern TZNLogFile *LogFile;
// False until a log file was opened; Flush does nothing while it is false.
extern bool FlushAllowed;

// Queues one entry of the given category; nothing while DebugModus is off.
void WriteLog(const QString &category, const QString &text);
// "hh:mm:ss:zzz" of a date-time.
QString LogTimeText(const QDateTime &time);
// The unit's finalisation: writes the remaining entries and the closing line
// and releases the log object.
void CloseLogFile();

// AppName, or AppName + "_" + the first parameter trimmed when there is one.
QString LogFilePrefix(const QString &appName, const QStringList &arguments);
// "yymmdd" of a date-time.
QString LogDayText(const QDateTime &time);
QString LogFileName(const QString &prefix, const QString &day);
QString LogSettingsCopyName(const QString &prefix, const QString &day);
// An entry's line as written, without its line end: control characters and
// characters outside the kept set are blanks.
QString LogEntryLine(const TLogItem &item);
