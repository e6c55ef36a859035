#include "qvpolyglotun.h"

#include "qvpropertypath.h"
#include "qvstrutils.h"
#include "znlib_textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QWidget>

namespace {

TqvCorePolyglot *CorePolyglot = nullptr;

// Writes the language file back even when the program block forgot the
// shut-down call; at that point no message box can be shown any more.
struct UnitGuard {
    ~UnitGuard() { FinalizePolyglotUnit(); }
} unitGuard;

} // namespace

TqvCorePolyglot::TqvCorePolyglot()
{
    if (CorePolyglot)
        throw EqvPolyglotError("Core Multi Lang is single instance class. Please use "
                               "GetCorePolyglot class function to obtain an instance.");
    CorePolyglot = this;
    SetLangsDir(QStringLiteral("./Resource/"));
    SelectLanguage(QStringLiteral("1031"));
    m_translateResourceStrings = true;
}

TqvCorePolyglot::~TqvCorePolyglot()
{
    m_translateResourceStrings = false;
    {
        QMutexLocker lock(&m_dataLock);
        m_currentFile.reset(); // written back or reported here
    }
    if (CorePolyglot == this)
        CorePolyglot = nullptr;
}

TqvCorePolyglot *TqvCorePolyglot::GetCorePolyglot()
{
    return CorePolyglot;
}

void InitializePolyglotUnit()
{
    if (!CorePolyglot)
        new TqvCorePolyglot;
}

void FinalizePolyglotUnit()
{
    delete CorePolyglot;
    CorePolyglot = nullptr;
}

QString TqvCorePolyglot::LangsDir() const
{
    QMutexLocker lock(&m_dataLock);
    return m_langsDir;
}

void TqvCorePolyglot::SetLangsDir(const QString &folder)
{
    QString previous;
    bool changed = false;
    {
        QMutexLocker lock(&m_dataLock);
        previous = m_currentLang;
        if (folder.isEmpty()) {
            m_langsDir.clear();
            Rescan();
            changed = true;
        } else {
            QString dir = FsPath(folder);
            if (!dir.endsWith(u'/'))
                dir += u'/';
            // Exact comparison: folder names differing in case are different folders here.
            if (dir != m_langsDir) {
                m_langsDir = dir;
                Rescan();
                changed = true;
            }
        }
    }
    if (changed)
        SelectLanguage(previous);
}

void TqvCorePolyglot::Rescan()
{
    m_currentLang.clear(); // the open file stays open until a language is selected
    m_languages.clear();
    m_languageFiles.clear();
    const QDir dir(m_langsDir.isEmpty() ? QStringLiteral(".") : m_langsDir);
    // Sorted by name as the folder search of the original system returned them.
    const QFileInfoList entries = dir.entryInfoList(
        {QStringLiteral("*.lng")},
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        m_languages.append(ExtractFileBaseName(entry.fileName()));
        m_languageFiles.append(m_langsDir + entry.fileName());
    }
}

qsizetype TqvCorePolyglot::IndexOfLanguage(const QString &name) const
{
    for (qsizetype i = 0; i < m_languages.size(); ++i)
        if (m_languages[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TqvCorePolyglot::CurrentLang() const
{
    QMutexLocker lock(&m_dataLock);
    return m_currentLang;
}

void TqvCorePolyglot::SetCurrentLang(const QString &name)
{
    if (m_applyingLang) {
        // A language file's window section asks for another language while
        // one is being applied: the latest such request is taken up once the
        // pass is over, so that two files naming each other cannot recurse.
        m_pendingLang = name;
        m_langPending = true;
        return;
    }
    QStringList applied; // each language at most once per request
    QString next = name;
    for (;;) {
        bool changed = false;
        {
            QMutexLocker lock(&m_dataLock);
            if (next != m_currentLang && (next.isEmpty() || IndexOfLanguage(next) >= 0)
                && !applied.contains(next, Qt::CaseInsensitive)) {
                m_currentLang = next;
                OpenLanguageFile();
                changed = true;
            }
        }
        if (!changed)
            return;
        applied << next;
        m_applyingLang = true;
        m_langPending = false;
        {
            QMutexLocker lock(&m_managerLock);
            try {
                for (qsizetype i = 0; i < m_managers.size(); ++i)
                    m_managers[i]->TranslateAll();
            } catch (...) {
                m_applyingLang = false;
                throw;
            }
        }
        m_applyingLang = false;
        if (!m_langPending)
            return;
        next = m_pendingLang;
    }
}

void TqvCorePolyglot::OpenLanguageFile()
{
    m_currentFile.reset();
    if (m_currentLang.isEmpty())
        return;
    // The file found by the rescan: on this file system a name given in other
    // letters would name another file.
    const qsizetype i = IndexOfLanguage(m_currentLang);
    const QString path = i >= 0 ? m_languageFiles[i] : m_langsDir + m_currentLang + QStringLiteral(".lng");
    if (!QFileInfo(path).isFile())
        return;
    try {
        m_currentFile = std::make_shared<TqvINIFile>(path);
    } catch (const std::exception &) {
        // Unreadable: the language is current without a file, as if it had gone.
    }
}

void TqvCorePolyglot::SelectLanguage(const QString &name)
{
    SetCurrentLang(name);
    QString first;
    {
        QMutexLocker lock(&m_dataLock);
        if (!m_currentLang.isEmpty() || m_languages.isEmpty())
            return;
        first = m_languages.first();
    }
    SetCurrentLang(first);
}

int TqvCorePolyglot::LanguageCount() const
{
    QMutexLocker lock(&m_dataLock);
    return int(m_languages.size());
}

QString TqvCorePolyglot::LanguageName(int index) const
{
    QMutexLocker lock(&m_dataLock);
    if (index < 0 || index >= m_languages.size())
        throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
    return m_languages[index];
}

QString TqvCorePolyglot::ReadString(const QString &section, const QString &key, const QString &def) const
{
    QMutexLocker lock(&m_dataLock);
    if (!m_currentFile)
        return def;
    return DecodeQuotedLiteral(m_currentFile->ReadString(section, key, def));
}

QString TqvCorePolyglot::WriteString(const QString &section, const QString &key, const QString &value)
{
    QMutexLocker lock(&m_dataLock);
    if (m_currentFile)
        m_currentFile->WriteString(section, key, value);
    return value;
}

void TqvCorePolyglot::RegisterManager(TqvPolyglotManager *manager)
{
    QMutexLocker lock(&m_managerLock);
    if (!m_managers.contains(manager))
        m_managers.append(manager);
}

void TqvCorePolyglot::UnregisterManager(TqvPolyglotManager *manager)
{
    QMutexLocker lock(&m_managerLock);
    m_managers.removeAll(manager);
}

void TqvCorePolyglot::TranslateForm(QObject *owner)
{
    QMutexLocker lock(&m_dataLock);
    ApplySection(owner);
}

void TqvCorePolyglot::TranslateDataModule(QObject *owner)
{
    QMutexLocker lock(&m_dataLock);
    ApplySection(owner);
}

void TqvCorePolyglot::TranslateFrame(QObject *owner)
{
    QMutexLocker lock(&m_dataLock);
    ApplySection(owner);
}

void TqvCorePolyglot::ApplySection(QObject *owner)
{
    QMutexLocker lock(&m_dataLock);
    const std::shared_ptr<TqvINIFile> file = m_currentFile;
    if (!file || !owner)
        return;
    const QString section = QString::fromLatin1(owner->metaObject()->className());
    for (const QString &key : file->ReadSection(section)) {
        // A property set may have changed the language; the new file has been applied then.
        if (m_currentFile != file)
            break;
        ApplyPath(*file, section, key, owner, key);
    }
}

bool TqvCorePolyglot::TranslateResourceStrings() const
{
    return m_translateResourceStrings;
}

void TqvCorePolyglot::SetTranslateResourceStrings(bool on)
{
    m_translateResourceStrings = on;
}
