/*
 * Keeps the program's named variables in one registry sorted by name ignoring case, and replaces $
 * tokens in texts with the values of the variables whose names contain "PATH.". SetVariable
 * creates the registry on first use, and ReleaseVariables drops it, so the next registration
 * starts an empty one. InitPathSetting reads a folder from the PATH section, creates it when it is
 * local and ends the program on any exception. SystemPaths maps thirty Windows folder names to the
 * nearest standard locations of this platform and leaves the others empty.
 */
#include "znlib_vars.h"

#include "znlib_notify.h"
#include "znlib_settings.h"
#include "znlib_program.h"
#include "znlib_str.h"
#include "znlib_textfile.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

std::unique_ptr<TVariableList> VariableList;
TPersonal Personal;

QString AppPath, Configpath, ZNSOFTPath;
QString Datapath, Exportpath, CommonfilePath, CommonAppPath, Helppath, Reportspath,
    Scriptspath, Temppath, Defaultspath, Resourcepath, Ramdiskpath, Archivpath;

namespace {

// Sorting and lookups both use this one comparison, so a name matches whatever its case:
// "path.Data" finds "PATH.DATA".
int CompareNames(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

// A variable's value as it goes into a text.
QString ValueText(const QVariant &value)
{
    // Booleans become the state words of BoolToText and doubles become the general form with
    // DecimalChar, so a token expands the way other texts show that value; every other type takes
    // QVariant's own text.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return BoolToText(value.toBool());
    case QMetaType::Double:
        return FloatToStrGeneral(value.toDouble());
    default:
        return value.toString();
    }
}

} // namespace

size_t TVariableList::lowerBound(const QString &name) const
{
    // Binary search over the entries, correct only while they stay sorted, which Set keeps by
    // inserting at the position found here.
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), name,
                                     [](const Entry &e, const QString &n) { return CompareNames(e.name, n) < 0; });
    return size_t(it - m_entries.begin());
}

int TVariableList::IndexOf(const QString &name) const
{
    const size_t i = lowerBound(name);
    return i < m_entries.size() && CompareNames(m_entries[i].name, name) == 0 ? int(i) : -1;
}

TVarObject *TVariableList::Find(const QString &name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : m_entries[size_t(i)].object.get();
}

void TVariableList::Set(const QString &name, const QVariant &value, bool flag, quint16 tag)
{
    // A name already present keeps its first spelling and its Flag, and only Value and Tag change.
    // A new name goes in at its sorted place, so "B" added to "A", "C" lands between them.
    const size_t i = lowerBound(name);
    if (i < m_entries.size() && CompareNames(m_entries[i].name, name) == 0) {
        m_entries[i].object->Value = value;
        m_entries[i].object->Tag = tag;
        return;
    }
    auto object = std::make_unique<TVarObject>();
    object->Value = value;
    object->Flag = flag;
    object->Tag = tag;
    m_entries.insert(m_entries.begin() + std::ptrdiff_t(i), Entry{name, std::move(object)});
}

void SetVariable(const QString &name, const QVariant &value, bool flag, quint16 tag)
{
    // The registry exists only from the first registration on, and again after ReleaseVariables
    // has dropped it.
    if (!VariableList)
        VariableList = std::make_unique<TVariableList>();
    VariableList->Set(name, value, flag, tag);
}

void RegisterSettingVariable(const QString &section, const QString &key, const QVariant &value, quint16 tag)
{
    SetVariable(section + u'.' + key, value, true, tag);
}

bool ExpandVariables(QString &s)
{
    if (!s.contains(u'$'))
        return false;
    const QString original = s;
    const int count = VariableList ? VariableList->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const TVariableList::Entry &entry = VariableList->at(i);
        // Only names that contain "PATH." in any case give a token, made from the upper-cased
        // rest: "SystemPath.WindowsTemp" gives "$WINDOWSTEMP" and "PATH.Datapath" gives
        // "$DATAPATH".
        const QString name = AsciiUpper(entry.name);
        const qsizetype p = name.indexOf(QStringLiteral("PATH."));
        if (p >= 0) {
            const QString token = u'$' + name.mid(p + 5, 256);
            // The token is found ignoring case; the text around it keeps its
            // case, since on this file system the case is part of a name.
            // Termination with a value that holds its own token is ReplaceAllText's.
            s = ReplaceAllText(s, token, ValueText(entry.object->Value));
        }
        // One pass runs in sorted name order, so a value that brings in another token is expanded
        // only when that token's entry comes later. The loop stops as soon as no "$" is left.
        if (!s.contains(u'$'))
            break;
    }
    // True only when the text changed; a "$" with no known token leaves the text as it was and
    // gives false.
    return s != original;
}

QString ExpandPath(const QString &s)
{
    QString expanded = s;
    return ExpandVariables(expanded) ? expanded : s;
}

bool IsNetworkPath(const QString &path)
{
    // Either separator counts, so "\\server\share" and "//server/share" are network paths while
    // "C:\Data" is not.
    const auto isSeparator = [](QChar c) { return c == u'\\' || c == u'/'; };
    return path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
}

void CreateFolderIfLocal(const QString &path)
{
    if (IsNetworkPath(path) || (!path.contains(u'\\') && !path.contains(u'/')))
        return;
    // The backslashes of a Windows-style setting become "/" before mkpath, and a relative path is
    // created below the current folder.
    QDir().mkpath(FsPath(path));
}

void InitPathSetting(QString &target, const QString &key, const QString &def)
{
    // Any exception while reading the setting or creating the folder shows a confirmation box and
    // then calls EndProgram.
    try {
        target = IniReadPath(QStringLiteral("PATH"), key, def, 0, false);
        CreateFolderIfLocal(target);
    } catch (...) {
        Notify({TNoticeKind::ConfirmBox, QStringLiteral("Fehler Verzeichnis kann nicht erstellt werden")});
        EndProgram();
    }
}

void InitVariables()
{
    // Resets the user to empty with the profile "STANDARD" and registers the three USER variables;
    // on a second call Set only overwrites their values.
    Personal.Name.clear();
    Personal.Fullname.clear();
    Personal.Profil = QStringLiteral("STANDARD");
    Personal.Extras.clear();
    SetVariable(QStringLiteral("USER.Name"), Personal.Name, true, 0);
    SetVariable(QStringLiteral("USER.Fullname"), Personal.Fullname, true, 0);
    SetVariable(QStringLiteral("USER.Profil"), Personal.Profil, true, 0);
}

void ReleaseVariables()
{
    Personal.Extras.clear();
    VariableList.reset();
}

namespace {

QString Writable(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

// The system-wide folder of a location: the last of its search list.
QString Common(QStandardPaths::StandardLocation location)
{
    // With a single entry the list holds only the user's own folder, so no system-wide folder is
    // given and the result is empty.
    const QStringList all = QStandardPaths::standardLocations(location);
    return all.size() > 1 ? all.last() : QString();
}

} // namespace

// Each name contains "Path.", so once these folders are registered as variables they expand as $
// tokens, such as $FONTSFOLDER.
std::vector<TSystemPath> SystemPaths()
{
    using SP = QStandardPaths;
    // Folders of Windows without a counterpart here stay empty.
    return {
        {QStringLiteral("SystemPath.CommonFiles"), QString()},
        {QStringLiteral("SystemPath.Current"), QDir::currentPath()},
        {QStringLiteral("SystemPath.ProgramFiles"), QString()},
        {QStringLiteral("SystemPath.Windows"), QString()},
        {QStringLiteral("SystemPath.WindowsSystem"), QString()},
        {QStringLiteral("SystemPath.WindowsTemp"), Writable(SP::TempLocation)},
        {QStringLiteral("SystemPath.DesktopFolder"), Writable(SP::DesktopLocation)},
        {QStringLiteral("SystemPath.ProgramsFolder"), Writable(SP::ApplicationsLocation)},
        {QStringLiteral("SystemPath.PersonalFolder"), Writable(SP::DocumentsLocation)},
        {QStringLiteral("SystemPath.FavoritesFolder"), QString()},
        {QStringLiteral("SystemPath.StartupFolder"), QString()},
        {QStringLiteral("SystemPath.RecentFolder"), QString()},
        {QStringLiteral("SystemPath.SendToFolder"), QString()},
        {QStringLiteral("SystemPath.StartmenuFolder"), QString()},
        {QStringLiteral("SystemPath.DesktopDirectoryFolder"), Writable(SP::DesktopLocation)},
        {QStringLiteral("SystemPath.NethoodFolder"), QString()},
        {QStringLiteral("SystemPath.FontsFolder"), Writable(SP::FontsLocation)},
        {QStringLiteral("SystemPath.CommonStartmenuFolder"), QString()},
        {QStringLiteral("SystemPath.CommonProgramsFolder"), Common(SP::ApplicationsLocation)},
        {QStringLiteral("SystemPath.CommonStartupFolder"), QString()},
        {QStringLiteral("SystemPath.CommonDesktopdirectoryFolder"), QString()},
        {QStringLiteral("SystemPath.CommonAppdataFolder"), Common(SP::GenericDataLocation)},
        {QStringLiteral("SystemPath.AppdataFolder"), Writable(SP::GenericDataLocation)},
        {QStringLiteral("SystemPath.PrinthoodFolder"), QString()},
        {QStringLiteral("SystemPath.CommonFavoritesFolder"), QString()},
        {QStringLiteral("SystemPath.TemplatesFolder"), QString()},
        {QStringLiteral("SystemPath.InternetCacheFolder"), Writable(SP::GenericCacheLocation)},
        {QStringLiteral("SystemPath.CookiesFolder"), QString()},
        {QStringLiteral("SystemPath.HistoryFolder"), QString()},
        {QStringLiteral("SystemPath.ProfileFolder"), Writable(SP::HomeLocation)},
    };
}
