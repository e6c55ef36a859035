/*
 * Holds one language file as an ordered list of sections, each with its entries in file order, so
 * that writing back keeps the order in which they were read or added. Lookups go through
 * case-folded hash indexes that are built on first use and rebuilt after a removal shifts
 * positions; appends update them in place instead. Every change sets m_modified, and the
 * destructor's WriteBack decides from that flag and the file's state whether GetStrings is written
 * out through UpdateFile.
 */
#include "qvinifile.h"

#include "qvstrutils.h"
#include "znlib_notify.h"
#include "znlib_str.h"
#include "znlib_textfile.h"

#include <QFileInfo>

#include <stdexcept>

namespace {

QString Fold(const QString &name)
{
    // Case folding makes names that differ only in letter case, such as "Caption" and "CAPTION",
    // one hash key.
    return name.toCaseFolded();
}

// Keeps the first occurrence of a name, as lookups find the first.
void AddFirst(QHash<QString, qsizetype> &index, const QString &name, qsizetype i)
{
    const QString folded = Fold(name);
    if (!index.contains(folded))
        index.insert(folded, i);
}

} // namespace

TqvINIFile::TqvINIFile(const QString &fileName)
    : m_fileName(fileName)
{
    // A missing file leaves the content empty but keeps the name, so WriteBack can create the file
    // later once a section has been added.
    if (!QFileInfo::exists(fileName))
        return;
    QStringList lines;
    if (!ReadAnsiLines(fileName, lines))
        throw std::runtime_error("language file cannot be read");
    Parse(lines);
}

TqvINIFile::~TqvINIFile()
{
    try {
        // WriteBack may both notify and write, and anything either throws is swallowed here.
        WriteBack();
    } catch (...) {
        // A destructor must not throw; the content is lost as with any failed write.
    }
}

void TqvINIFile::WriteBack()
{
    const QFileInfo info(m_fileName);
    if (info.exists()) {
        if (!m_modified)
            return;
        // The read-only test comes first so that this case gets its own message rather than the
        // generic write failure.
        if (IsReadOnlyFile(m_fileName)) {
            Notify({TNoticeKind::PlainBox,
                    QStringLiteral("File \"%1\" is read-only").arg(info.absoluteFilePath())});
            return;
        }
        if (!UpdateFile())
            Notify({TNoticeKind::PlainBox,
                    QStringLiteral("File \"%1\" could not be written").arg(info.absoluteFilePath())});
        return;
    }
    // Removed while open: written again, whether changed or not, when there is
    // anything to write; a failed creation goes unreported.
    if (!m_sections.isEmpty())
        UpdateFile();
}

void TqvINIFile::Parse(const QStringList &lines)
{
    Section *current = nullptr;
    for (const QString &raw : lines) {
        const QString line = TrimControl(raw);
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        // At least two characters, so a lone "[" is not a header; "[Form1]" gives mid(1, 5) =
        // "Form1", and "[]" gives a section with an empty name.
        if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
            m_sections.append(Section{TrimControl(line.mid(1, line.size() - 2)), {}, {}, false});
            // The pointer is taken after the append because appending may move the sections
            // already in the list.
            current = &m_sections.last();
            continue;
        }
        // Lines before the first header have no section to go to and are dropped.
        if (!current)
            continue;
        // Split at the first "=", so "Hint=a=b" gives key "Hint" and value "a=b"; a line without
        // "=" is kept whole as its value with hasEquals false, written back unchanged and never
        // found by FindKey.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            current->entries.append(Entry{QString(), line, false});
        else
            current->entries.append(Entry{TrimControl(line.left(eq)), TrimControl(line.mid(eq + 1)), true});
    }
    // The section index is rebuilt on the next lookup.
    m_sectionIndexValid = false;
}

const TqvINIFile::Section *TqvINIFile::FindSection(const QString &section) const
{
    if (!m_sectionIndexValid) {
        m_sectionIndex.clear();
        for (qsizetype i = 0; i < m_sections.size(); ++i)
            AddFirst(m_sectionIndex, m_sections[i].name, i);
        m_sectionIndexValid = true;
    }
    const auto it = m_sectionIndex.constFind(Fold(section));
    // The pointer stays valid only until m_sections is next changed.
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[*it];
}

TqvINIFile::Section *TqvINIFile::FindSection(const QString &section)
{
    // The const_cast is sound because this overload is only reached through a non-const object.
    return const_cast<Section *>(std::as_const(*this).FindSection(section));
}

qsizetype TqvINIFile::FindKey(const Section &sec, const QString &key)
{
    // Only entries with "=" are indexed, so a missing key gives -1 through value's default.
    if (!sec.indexValid) {
        sec.keyIndex.clear();
        for (qsizetype i = 0; i < sec.entries.size(); ++i)
            if (sec.entries[i].hasEquals)
                AddFirst(sec.keyIndex, sec.entries[i].key, i);
        sec.indexValid = true;
    }
    return sec.keyIndex.value(Fold(key), -1);
}

bool TqvINIFile::SectionExists(const QString &section) const
{
    return FindSection(section) != nullptr;
}

bool TqvINIFile::ValueExists(const QString &section, const QString &key) const
{
    const Section *sec = FindSection(section);
    return sec && FindKey(*sec, key) >= 0;
}

QString TqvINIFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const Section *sec = FindSection(section);
    if (!sec)
        return def;
    const qsizetype i = FindKey(*sec, key);
    return i < 0 ? def : sec->entries[i].value;
}

QStringList TqvINIFile::ReadSection(const QString &section) const
{
    QStringList keys;
    if (const Section *sec = FindSection(section)) {
        keys.reserve(sec->entries.size());
        for (const Entry &e : sec->entries)
            keys.append(e.key);
    }
    return keys;
}

QStringList TqvINIFile::ReadSections() const
{
    QStringList names;
    for (const Section &sec : m_sections)
        names.append(sec.name);
    return names;
}

void TqvINIFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Section *sec = FindSection(section);
    if (!sec) {
        // Invalidated so that the next lookup indexes the new section as well.
        m_sections.append(Section{section, {}, {}, false});
        m_sectionIndexValid = false;
        sec = &m_sections.last();
    }
    const qsizetype i = FindKey(*sec, key);
    if (i >= 0) {
        // The key takes the spelling of the latest write; its folded index key stays the same.
        sec->entries[i].key = key;
        sec->entries[i].value = value;
    } else {
        sec->entries.append(Entry{key, value, true});
        // FindKey has just made the index valid, and an append shifts no position, so one
        // insertion keeps it current.
        AddFirst(sec->keyIndex, key, sec->entries.size() - 1);
    }
    m_modified = true;
}

void TqvINIFile::EraseSection(const QString &section)
{
    if (const Section *sec = FindSection(section)) {
        // Removal shifts every later section, so the position-based index must be rebuilt.
        m_sections.removeAt(sec - m_sections.constData());
        m_sectionIndexValid = false;
    }
    // Set even when no section was removed, so an existing file is rewritten on destruction.
    m_modified = true;
}

void TqvINIFile::DeleteKey(const QString &section, const QString &key)
{
    if (Section *sec = FindSection(section)) {
        const qsizetype i = FindKey(*sec, key);
        if (i >= 0) {
            sec->entries.removeAt(i);
            sec->indexValid = false;
        }
    }
    m_modified = true;
}

QStringList TqvINIFile::GetStrings() const
{
    QStringList lines;
    for (const Section &sec : m_sections) {
        lines.append(u'[' + sec.name + u']');
        for (const Entry &e : sec.entries)
            lines.append(e.hasEquals ? e.key + u'=' + e.value : e.value);
        lines.append(QString());
    }
    return lines;
}

bool TqvINIFile::UpdateFile()
{
    if (!WriteAnsiLinesAtomic(m_fileName, GetStrings()))
        return false;
    // Cleared only after a successful write, so a failed save is attempted again and reported in
    // WriteBack.
    m_modified = false;
    return true;
}
