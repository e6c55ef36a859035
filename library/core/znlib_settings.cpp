#include "znlib_settings.h"

#include "znlib_fil.h"
#include "znlib_initext.h"
#include "znlib_notify.h"
#include "znlib_str.h"
#include "znlib_textfile.h"
#include "znlib_vars.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

QString SettingsFileName;
std::unique_ptr<TMemIniFile> SettingsFile;

namespace {

// The stored text of a key, or the default text when the key is missing or
// no settings object could be made.
QString ReadRaw(const QString &section, const QString &key, const QString &defText)
{
    return SettingsFile ? SettingsFile->ReadString(section, key, defText) : defText;
}

// Writes and flushes; a failed flush leaves the value written in memory. A
// value that the file holds already costs no rewrite.
void WriteRaw(const QString &section, const QString &key, const QString &text)
{
    if (!SettingsFile)
        return;
    SettingsFile->WriteString(section, key, text);
    SettingsFile->Flush();
}

bool ParseInt(const QString &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok, 10);
    return ok;
}

// The string rule of the readers: the default that was found (in any letter
// case) goes back into the file.
void WriteBackIfDefault(const QString &section, const QString &key, const QString &text, const QString &def)
{
    if (!text.isEmpty() && text.compare(def, Qt::CaseInsensitive) == 0)
        WriteRaw(section, key, text);
}

} // namespace

QString IniReadString(const QString &section, const QString &key, const QString &def, quint16 tag)
{
    const QString sec = AsciiUpper(section);
    ApplyUpdateIni();
    const QString text = ReadRaw(sec, key, def);
    WriteBackIfDefault(sec, key, text, def);
    RegisterSettingVariable(sec, key, text, tag);
    return text;
}

int IniReadInteger(const QString &section, const QString &key, int def, quint16 tag)
{
    const QString sec = AsciiUpper(section);
    ApplyUpdateIni();
    const QString defText = QString::number(def);
    QString text = ReadRaw(sec, key, defText);
    int value = 0;
    if (!ParseInt(text, value)) {
        value = def;
        text = defText;
    }
    if (text == defText)
        WriteRaw(sec, key, text);
    RegisterSettingVariable(sec, key, value, tag);
    return value;
}

bool IniReadBool(const QString &section, const QString &key, bool def, quint16 tag)
{
    const QString sec = AsciiUpper(section);
    ApplyUpdateIni();
    const QString defText = BoolToText(def);
    const QString text = ReadRaw(sec, key, defText);
    const bool value = IsTrueText(text);
    if (text == defText)
        WriteRaw(sec, key, text);
    RegisterSettingVariable(sec, key, value, tag);
    return value;
}

double IniReadFloat(const QString &section, const QString &key, double def, quint16 tag)
{
    const QString sec = AsciiUpper(section);
    ApplyUpdateIni();
    const QString defText = FloatToStrGeneral(def);
    const QString text = ReadRaw(sec, key, defText);
    double value = def;
    try {
        value = StrToFloatLoose(text);
    } catch (const EConvertError &) {
        value = def;
    }
    if (text == defText)
        WriteRaw(sec, key, text);
    RegisterSettingVariable(sec, key, value, tag);
    return value;
}

QString IniReadExpanded(const QString &section, const QString &key, const QString &def, quint16 tag)
{
    const QString sec = AsciiUpper(section);
    ApplyUpdateIni();
    QString text = ReadRaw(sec, key, def);
    ExpandVariables(text);
    WriteBackIfDefault(sec, key, text, def);
    RegisterSettingVariable(sec, key, text, tag);
    return text;
}

QString IniReadPath(const QString &section, const QString &key, const QString &def, quint16 tag, bool forceDir)
{
    const QString path = IniReadExpanded(section, key, def, tag);
    // A share cannot be created from here; its name would become a local folder.
    if (forceDir && !path.isEmpty() && !IsNetworkPath(path))
        QDir().mkpath(FsPath(path));
    return path;
}

bool IniWriteString(const QString &section, const QString &key, const QString &value)
{
    const QString sec = AsciiUpper(section);
    ApplyUpdateIni();
    WriteRaw(sec, key, value);
    return true;
}

bool IniWriteInteger(const QString &section, const QString &key, int value)
{
    return IniWriteString(section, key, QString::number(value));
}

bool IniWriteBool(const QString &section, const QString &key, bool value)
{
    return IniWriteString(section, key, BoolToText(value));
}

bool IniWriteFloat(const QString &section, const QString &key, int decimals, double value)
{
    return IniWriteString(section, key, FloatToStrDec(decimals, value));
}

QString IniReadStringFrom(TMemIniFile &ini, const QString &section, const QString &key, const QString &def)
{
    const QString text = ini.ReadString(section, key, def);
    const QString trimmed = TrimControl(text);
    if (!text.isEmpty() && text.compare(def, Qt::CaseInsensitive) == 0) {
        ini.WriteString(section, key, trimmed);
        ini.Flush();
    }
    return trimmed;
}

int IniReadIntegerFrom(TMemIniFile &ini, const QString &section, const QString &key, int def)
{
    const QString defText = QString::number(def);
    QString text = ini.ReadString(section, key, defText);
    int value = 0;
    if (!ParseInt(text, value)) {
        value = def;
        text = defText;
    }
    if (text == defText) {
        ini.WriteString(section, key, text);
        ini.Flush();
    }
    return value;
}

QString BoundsToText(const TBounds &b)
{
    return QStringLiteral("%1,%2,%3,%4").arg(b.left).arg(b.top).arg(b.right).arg(b.bottom);
}

TBounds ReadBounds(const QString &section, const QString &key, const TBounds &defaultBounds)
{
    const QString text = IniReadString(section, key, BoundsToText(defaultBounds), 0);
    return {ExtractCSVInt(text, 1), ExtractCSVInt(text, 2), ExtractCSVInt(text, 3), ExtractCSVInt(text, 4)};
}

void WriteBounds(const QString &section, const QString &key, const TBounds &bounds)
{
    IniWriteString(section, key, BoundsToText(bounds));
}

TBounds ReadFormBounds(const QString &formName, const TBounds &defaultBounds)
{
    return ReadBounds(QStringLiteral("Forms"), MakeIdentifier(formName) + QStringLiteral(".bounds"), defaultBounds);
}

bool WriteFormBounds(const QString &formName, const TBounds &bounds)
{
    WriteBounds(QStringLiteral("Forms"), MakeIdentifier(formName) + QStringLiteral(".bounds"), bounds);
    return true;
}

void CloseSettingsFile()
{
    if (!SettingsFile)
        return;
    // Nothing to write, nothing to fail: a settings file that may only be
    // read (locked by an administrator) closes quietly until a change is lost.
    if (!SettingsFile->Flush()) {
        Notify({TNoticeKind::ConfirmBox, QStringLiteral("Fehler beim Schliessen von ") + SettingsFileName});
        return;
    }
    SettingsFile.reset();
}

namespace {

constexpr int MaxArchiveNumber = 999;

// Copies the patch to the lowest free archive name and deletes it. With all
// names taken the patch is deleted unarchived, so that it is merged only once.
void ArchivePatch(const QString &patchName)
{
    try {
        const QString folder = Configpath + QStringLiteral("/UPDATES");
        for (int n = 1; n <= MaxArchiveNumber; ++n) {
            const QString name = folder + QStringLiteral("/Update_") + IntToStrZero(n, 3) + QStringLiteral(".INI");
            if (!QFileInfo::exists(name)) {
                CopyFileLZ(patchName, name);
                break;
            }
        }
        ForceDeleteFile(patchName);
    } catch (...) {
        // The merge goes on without the archive copy.
    }
}

// Entries go in as the patch writes them: neither section nor key upper-cased.
void ApplyPatchLines(TMemIniFile &ini, const QStringList &lines)
{
    QString section;
    for (const QString &raw : lines) {
        const QString line = TrimControl(raw);
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            section = close < 0 ? QString() : line.mid(1, close - 1);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 1 && !section.isEmpty())
            ini.WriteString(section, line.left(eq), line.mid(eq + 1));
    }
}

// A patch that could not be removed stays in the folder; it is merged once
// per run, not again at every access, where it would undo every later write.
struct KeptPatch {
    QString name;
    QDateTime modified;
    QStringList lines;
};
KeptPatch Kept;

// Set while a merge runs: its notes run the message loop, and a settings
// access from a timer must not merge and archive the same patch again.
bool Merging = false;

bool IsKeptPatch(const QString &patchName, const QStringList &lines)
{
    return patchName == Kept.name && lines == Kept.lines
        && QFileInfo(patchName).lastModified() == Kept.modified;
}

// A patch that cannot be read (an administrator's file that the user may not
// open) is passed over like one that cannot be removed: one note per run that
// names it, while the settings come from the settings file as before.
QString UnreadablePatchNoted;

bool ReadPatch(const QString &patchName, QStringList &lines)
{
    if (ReadIniLines(patchName, lines))
        return true;
    if (UnreadablePatchNoted != patchName) {
        UnreadablePatchNoted = patchName;
        Notify({TNoticeKind::InfoBox, QStringLiteral("Fehler beim Öffnen von ") + patchName});
    }
    return false;
}

void MergePatch(const QString &patchName)
{
    QStringList lines;
    if (!ReadPatch(patchName, lines) || IsKeptPatch(patchName, lines))
        return;
    QDir().mkpath(Configpath + QStringLiteral("/UPDATES"));
    // A settings file that cannot be read must not cost the patch: it stays
    // in place for the next access instead of being archived unmerged.
    try {
        TMemIniFile probe(SettingsFileName);
    } catch (...) {
        SettingsFile.reset();
        throw;
    }
    const QDateTime modified = QFileInfo(patchName).lastModified();
    ArchivePatch(patchName);
    if (QFileInfo::exists(patchName))
        Kept = {patchName, modified, lines};
    SettingsFile.reset();
    SettingsFile = std::make_unique<TMemIniFile>(SettingsFileName);
    ApplyPatchLines(*SettingsFile, lines);
    if (!SettingsFile->Flush())
        throw std::runtime_error("settings file cannot be written");
}

} // namespace

void ApplyUpdateIni()
{
    try {
        const QString patchName = Configpath + QStringLiteral("/UPDATE.INI");
        if (!Merging && QFileInfo::exists(patchName)) {
            Merging = true;
            const auto done = qScopeGuard([] { Merging = false; });
            MergePatch(patchName);
        }
        if (!SettingsFile)
            SettingsFile = std::make_unique<TMemIniFile>(SettingsFileName);
    } catch (...) {
        Notify({TNoticeKind::InfoBox, QStringLiteral("Fehler beim Öffnen von ") + SettingsFileName});
    }
}

double TicksPerMicrosecond = 0.0;

namespace {

qint64 CounterNow()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

} // namespace

void DelayMs(quint16 ms)
{
    if (ms == 0)
        return;
    DelayMicroseconds(ms * 1000.0);
}

void DelayMicroseconds(double us)
{
    if (TicksPerMicrosecond <= 0.0) {
        using Period = std::chrono::steady_clock::period;
        TicksPerMicrosecond = double(Period::den) / double(Period::num) / 1e6;
    }
    const qint64 start = CounterNow();
    const auto elapsedUs = [start] { return double(CounterNow() - start) / TicksPerMicrosecond; };

    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        for (double done = elapsedUs(); done <= us; done = elapsedUs())
            std::this_thread::sleep_for(std::chrono::microseconds(qint64(us - done) + 1));
        return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Wait for events up to the time left instead of spinning; the timer's
    // whole milliseconds round up, so the wait never ends early.
    for (double done = elapsedUs(); done <= us; done = elapsedUs()) {
        const double leftMs = std::min(std::ceil((us - done) / 1000.0), 3600000.0);
        QEventLoop loop;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(std::max(1, int(leftMs)));
        loop.exec();
    }
}
