#include "znlib_logging.h"

#include "thdtimer.h"
#include "znlib_initext.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_program.h"
#include "znlib_str.h"
#include "znlib_textfile.h"
#include "znlib_vars.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

TZNLogFile *LogFile = nullptr;
bool FlushAllowed = false;

namespace {

constexpr int FlushInterval = 60000;
// The log's own category, already at the width of ten.
const QString CategoryWidthLog = QStringLiteral("LOG       ");

// The hourglass while the queue is written, restored on every way out.
class TWaitCursor {
public:
    TWaitCursor()
        : m_shown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TWaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

private:
    bool m_shown;
};

void ProcessPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace

QString LogTimeText(const QDateTime &time)
{
    const QTime t = time.time();
    return IntToStrZero(t.hour(), 2) + u':' + IntToStrZero(t.minute(), 2) + u':' + IntToStrZero(t.second(), 2)
        + u':' + IntToStrZero(t.msec(), 3);
}

QString LogFilePrefix(const QString &appName, const QStringList &arguments)
{
    if (arguments.size() < 2)
        return appName;
    return appName + u'_' + TrimControl(arguments.at(1));
}

QString LogDayText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyMMdd"));
}

QString LogFileName(const QString &prefix, const QString &day)
{
    return FsPath(CommonAppPath) + u'/' + prefix + u'_' + day + QStringLiteral(".Log");
}

QString LogSettingsCopyName(const QString &prefix, const QString &day)
{
    return FsPath(CommonAppPath) + u'/' + prefix + QStringLiteral("_Zarvent_") + day + QStringLiteral(".ini");
}

QString LogEntryLine(const TLogItem &item)
{
    return BlankControlChars(LogTimeText(item.Time) + u';' + item.Category + u';' + item.Text);
}

TZNLogFile::TZNLogFile(const QStringList &arguments)
    : m_prefix(LogFilePrefix(AppName, arguments))
    , m_day(LogDayText(QDateTime::currentDateTime()))
    , m_flushTimer(std::make_unique<TThreadedTimer>())
{
    m_flushTimer->setObjectName(QStringLiteral("FlushTimer"));
    m_flushTimer->SetInterval(FlushInterval);
    m_flushTimer->SetOnTimer([this] { FlushTimerTimer(); });
    Open();
    m_flushTimer->SetEnabled(true);
}

TZNLogFile::~TZNLogFile()
{
    m_opened = false;
    FlushAllowed = true;
    m_flushTimer->SetEnabled(false);
    try {
        Flush();
        if (m_file.isOpen()) {
            WriteLine(OwnLine(QStringLiteral("Closed Logfile ")));
            m_file.close();
        }
    } catch (...) {
        // The end of the run must not fail on its log.
    }
}

QString TZNLogFile::OwnLine(const QString &what) const
{
    return LogTimeText(QDateTime::currentDateTime()) + u';' + CategoryWidthLog + u';' + what + m_path + u';';
}

bool TZNLogFile::WriteLine(const QString &line)
{
    const QByteArray bytes = EncodeAnsi(line) + "\r\n";
    return m_file.write(bytes) == bytes.size();
}

void TZNLogFile::SaveSettingsCopy()
{
    ApplyUpdateIni();
    if (SettingsFile)
        WriteIniLinesAtomic(LogSettingsCopyName(m_prefix, m_day), SettingsFile->GetStrings());
    CloseSettingsFile();
}

bool TZNLogFile::Open()
{
    if (ProgramTerminating)
        return false;
    m_path = LogFileName(m_prefix, m_day);
    if (!QFileInfo::exists(m_path)) {
        QFile created(m_path);
        if (!created.open(QIODevice::WriteOnly))
            return false;
        created.write(EncodeAnsi(OwnLine(QStringLiteral("Create Logfile "))) + "\r\n");
    }
    if (!QFileInfo::exists(LogSettingsCopyName(m_prefix, m_day)))
        SaveSettingsCopy();
    // Unbuffered, so that a line that cannot be written fails at its own write.
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    WriteLine(OwnLine(QStringLiteral("Open Logfile ")));
    m_opened = true;
    FlushAllowed = true;
    return true;
}

void TZNLogFile::log(const QString &category, const QString &text, const QDateTime &time)
{
    if (!m_opened)
        return;
    const QString trimmed = TrimControl(text);
    if (!m_queue.empty() && m_queue.back().Text == trimmed)
        return;
    m_queue.push_back({time, PadToWidth(category, 10), trimmed});
}

void TZNLogFile::Flush()
{
    if (!FlushAllowed)
        return;
    TWaitCursor cursor;
    while (!m_queue.empty()) {
        // Taken off first, so that a flush nested in the event processing
        // below never writes the same entry twice.
        const TLogItem item = m_queue.front();
        m_queue.pop_front();
        CheckDayChange(item.Time);
        // Without an open file, or when the write fails (disk full), the
        // entry is dropped and the run goes on.
        if (m_file.isOpen())
            WriteLine(LogEntryLine(item));
        ProcessPendingEvents();
    }
}

void TZNLogFile::CheckDayChange(const QDateTime &time)
{
    const QString day = LogDayText(time);
    if (day == m_day && m_file.isOpen())
        return;
    if (m_file.isOpen()) {
        WriteLine(OwnLine(QStringLiteral("Closed Logfile ")));
        m_file.close();
    }
    // With no file open (the day's file could not be opened earlier) every
    // entry tries again, so the log resumes once the folder is writable.
    m_day = day;
    Open();
}

void TZNLogFile::FlushTimerTimer()
{
    m_flushTimer->SetEnabled(false);
    Flush();
    if (!ProgramTerminating)
        m_flushTimer->SetEnabled(true);
}

void WriteLog(const QString &category, const QString &text)
{
    if (!DebugModus)
        return;
    if (!LogFile) {
        // Making the log can show a settings error box, whose event loop may
        // bring further messages: they are dropped rather than make a second log.
        static bool creating = false;
        if (creating)
            return;
        creating = true;
        auto created = std::make_unique<TZNLogFile>(QCoreApplication::arguments());
        creating = false;
        // A folder that is missing or read-only costs this entry only; the
        // next WriteLog tries again.
        if (!created->Opened())
            return;
        LogFile = created.release();
    }
    LogFile->log(category, text, QDateTime::currentDateTime());
}

void CloseLogFile()
{
    // LogFile stays set while the object closes, so that entries arriving
    // from event processing inside its last flush are dropped, not reopened.
    delete LogFile;
    LogFile = nullptr;
}
