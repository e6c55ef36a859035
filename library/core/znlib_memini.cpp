/*
 * Keeps an ini file in memory as a list of sections, each holding a name and its lines in file
 * order. SetStrings parses raw lines into that form, GetStrings renders them back, and UpdateFile
 * writes that rendering to the file atomically. Every reader and writer finds sections and keys
 * through findSection and findKey, which compare without regard to letter case. Writers set
 * m_modified only when the content really changes, and a successful UpdateFile clears it, so Flush
 * writes only pending changes. Parsing drops blank lines, ";" comments and lines before the first
 * section, so a file that is read and written back loses them.
 */
#include "znlib_memini.h"

#include "znlib_initext.h"
#include "znlib_str.h"

#include <QFileInfo>

#include <stdexcept>

namespace {

// The key of an entry line, or a null string for a line without "=".
QString LineKey(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq);
}

} // namespace

TMemIniFile::TMemIniFile(const QString &fileName)
    : m_fileName(fileName)
{
    // A missing file leaves no sections and m_modified false, so Flush writes nothing until
    // something is changed.
    if (!QFileInfo::exists(fileName))
        return;
    QStringList lines;
    // Throwing means no object is made for an unreadable file, so no later write can replace it
    // with empty content.
    if (!ReadIniLines(fileName, lines))
        throw std::runtime_error("settings file cannot be read");
    SetStrings(lines);
    // SetStrings marks the content modified, but here it matches the file just read.
    m_modified = false;
}

void TMemIniFile::SetStrings(const QStringList &lines)
{
    // Replacing the content always counts as a change, even when the lines are the same as before.
    m_modified = true;
    m_sections.clear();
    Section *current = nullptr;
    for (const QString &raw : lines) {
        const QString line = TrimControl(raw);
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        // The size check keeps a lone "[" from counting as a section. "[ Main ]" gives the section
        // "Main". A repeated header makes a second section, which findSection never reaches
        // because it returns the first match.
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
            m_sections.append(Section{TrimControl(line.mid(1, line.size() - 2)), {}});
            // current is taken again after every append, because appending may move the sections
            // in memory.
            current = &m_sections.last();
            continue;
        }
        if (!current)
            continue; // lines before the first section belong to none
        const qsizetype eq = line.indexOf(u'=');
        // A line without "=" is kept as it is. An entry has both sides trimmed, so " a = b " is
        // stored as "a=b".
        if (eq < 0)
            current->lines.append(line);
        else
            current->lines.append(TrimControl(line.left(eq)) + u'=' + TrimControl(line.mid(eq + 1)));
    }
}

QStringList TMemIniFile::GetStrings() const
{
    QStringList out;
    for (const Section &sec : m_sections) {
        // Every section is followed by an empty line. An object with no sections gives an empty
        // list.
        out.append(u'[' + sec.name + u']');
        out.append(sec.lines);
        out.append(QString());
    }
    return out;
}

const TMemIniFile::Section *TMemIniFile::findSection(const QString &section) const
{
    for (const Section &sec : m_sections)
        if (sec.name.compare(section, Qt::CaseInsensitive) == 0)
            return &sec;
    return nullptr;
}

// The non-const lookup reuses the const one. The cast is sound because *this is not const here.
TMemIniFile::Section *TMemIniFile::findSection(const QString &section)
{
    return const_cast<Section *>(std::as_const(*this).findSection(section));
}

qsizetype TMemIniFile::findKey(const Section &sec, const QString &key)
{
    for (qsizetype i = 0; i < sec.lines.size(); ++i) {
        const QString k = LineKey(sec.lines[i]);
        // Lines without "=" give a null key and are skipped. When a key appears twice, the first
        // line wins.
        if (!k.isNull() && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TMemIniFile::SectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString &section, const QString &key) const
{
    const Section *sec = findSection(section);
    return sec && findKey(*sec, key) >= 0;
}

QString TMemIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const Section *sec = findSection(section);
    if (!sec)
        return def;
    const qsizetype i = findKey(*sec, key);
    if (i < 0)
        return def;
    const QString &line = sec->lines[i];
    // The value is everything after the first "=", so "a=b=c" reads as "b=c".
    return line.mid(line.indexOf(u'=') + 1);
}

void TMemIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Section *sec = findSection(section);
    if (!sec) {
        m_sections.append(Section{section, {}});
        sec = &m_sections.last();
    }
    // Key and value are not trimmed here, unlike in SetStrings.
    const QString line = key + u'=' + value;
    const qsizetype i = findKey(*sec, key);
    // The comparison is exact. Writing "key=1" over a stored "Key=1" replaces the line with the
    // new letter case and marks the content modified.
    if (i >= 0 && sec->lines[i] == line)
        return;
    if (i >= 0)
        sec->lines[i] = line;
    else
        sec->lines.append(line);
    m_modified = true;
}

void TMemIniFile::DeleteKey(const QString &section, const QString &key)
{
    Section *sec = findSection(section);
    if (!sec)
        return;
    const qsizetype i = findKey(*sec, key);
    // Only the first line with that key is removed.
    if (i >= 0) {
        sec->lines.removeAt(i);
        m_modified = true;
    }
}

void TMemIniFile::EraseSection(const QString &section)
{
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].name.compare(section, Qt::CaseInsensitive) == 0) {
            // Only the first section with that name is removed.
            m_sections.removeAt(i);
            m_modified = true;
            return;
        }
    }
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList names;
    for (const Section &sec : m_sections)
        names.append(sec.name);
    return names;
}

QStringList TMemIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    if (const Section *sec = findSection(section)) {
        for (const QString &line : sec->lines) {
            const QString k = LineKey(line);
            if (!k.isNull())
                keys.append(k);
        }
    }
    return keys;
}

QStringList TMemIniFile::ReadSectionValues(const QString &section) const
{
    const Section *sec = findSection(section);
    // Lines without "=" are included, in stored order.
    return sec ? sec->lines : QStringList();
}

bool TMemIniFile::UpdateFile() const
{
    if (!WriteIniLinesAtomic(m_fileName, GetStrings()))
        return false;
    // m_modified is mutable so that this const method can clear it.
    m_modified = false;
    return true;
}
