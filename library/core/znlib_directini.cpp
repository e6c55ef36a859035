/*
 * Reads and edits an ini file line by line through ReadIniLines and WriteIniLinesAtomic, keeping
 * nothing between calls. Each read loads the whole file anew, finds the section and then the key
 * by scanning the lines, and matches both names without regard to case. Each write loads the
 * lines, changes, adds or removes only the lines concerned, and stores all of them back. A write
 * throws EIniWriteError when the file cannot be loaded or stored.
 */
#include "znlib_directini.h"

#include "znlib_initext.h"
#include "znlib_str.h"

#include <QFileInfo>

EIniWriteError::EIniWriteError(const QString &fileName)
    : std::runtime_error(QStringLiteral("%1 cannot be written").arg(fileName).toStdString())
    , m_fileName(fileName)
{
}

namespace {

bool IsSectionLine(const QString &line)
{
    const QString t = TrimControl(line);
    return t.startsWith(u'[') && t.endsWith(u']');
}

QString SectionName(const QString &line)
{
    const QString t = TrimControl(line);
    // "[Main]" trimmed gives t.mid(1, 4) = "Main"; the inner name is trimmed again, so "[ Main ]"
    // names the same section.
    return TrimControl(t.mid(1, t.size() - 2));
}

// The key of an entry line, or a null string for a comment or a line without "=".
QString EntryKey(const QString &line)
{
    const QString t = TrimControl(line);
    // A line starting with ";" is a comment even when it holds "=", so "; a=b" yields no key.
    const qsizetype eq = t.indexOf(u'=');
    if (t.startsWith(u';') || eq < 0)
        return QString();
    return TrimControl(t.left(eq));
}

// First and one-past-last line of the section's entries; first is -1 when the section is missing.
std::pair<qsizetype, qsizetype> FindSection(const QStringList &lines, const QString &section)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!IsSectionLine(lines[i]) || SectionName(lines[i]).compare(section, Qt::CaseInsensitive) != 0)
            continue;
        // The section's entries run up to the next section header or the end of the file, blank
        // lines and comments included.
        qsizetype end = i + 1;
        while (end < lines.size() && !IsSectionLine(lines[end]))
            ++end;
        // first points past the header, so the header itself sits at first - 1, which EraseSection
        // relies on.
        return {i + 1, end};
    }
    return {-1, -1};
}

qsizetype FindKey(const QStringList &lines, std::pair<qsizetype, qsizetype> range, const QString &key)
{
    // The i >= 0 test makes a missing section (first = -1) scan nothing, so the key is reported
    // missing.
    for (qsizetype i = range.first; i >= 0 && i < range.second; ++i) {
        const QString k = EntryKey(lines[i]);
        if (!k.isNull() && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

QStringList TDirectIniFile::Load() const
{
    QStringList lines;
    // An unreadable file reads as no lines, so reads fall back to their defaults instead of
    // failing.
    if (QFileInfo::exists(m_fileName) && !ReadIniLines(m_fileName, lines))
        lines.clear();
    return lines;
}

void TDirectIniFile::Store(const QStringList &lines) const
{
    if (!WriteIniLinesAtomic(m_fileName, lines))
        throw EIniWriteError(m_fileName);
}

bool TDirectIniFile::SectionExists(const QString &section) const
{
    return FindSection(Load(), section).first >= 0;
}

bool TDirectIniFile::ValueExists(const QString &section, const QString &key) const
{
    const QStringList lines = Load();
    return FindKey(lines, FindSection(lines, section), key) >= 0;
}

QString TDirectIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const QStringList lines = Load();
    const qsizetype i = FindKey(lines, FindSection(lines, section), key);
    if (i < 0)
        return def;
    const QString t = TrimControl(lines[i]);
    // The value is everything after the first "=", so "a=b=c" reads as "b=c".
    return TrimControl(t.mid(t.indexOf(u'=') + 1));
}

QStringList TDirectIniFile::ReadSection(const QString &section) const
{
    const QStringList lines = Load();
    const auto range = FindSection(lines, section);
    QStringList keys;
    for (qsizetype i = range.first; i >= 0 && i < range.second; ++i) {
        const QString k = EntryKey(lines[i]);
        if (!k.isNull())
            keys.append(k);
    }
    return keys;
}

void TDirectIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    QStringList lines;
    // A file that is there but cannot be read must not be replaced by one entry.
    if (QFileInfo::exists(m_fileName) && !ReadIniLines(m_fileName, lines))
        throw EIniWriteError(m_fileName);
    const QString entry = key + u'=' + value;
    const auto range = FindSection(lines, section);
    if (range.first < 0) {
        // A new section is parted by one blank line from a last line that is not blank.
        if (!lines.isEmpty() && !TrimControl(lines.last()).isEmpty())
            lines.append(QString());
        lines << u'[' + section + u']' << entry;
    } else if (const qsizetype i = FindKey(lines, range, key); i >= 0) {
        // The comparison is with the line as written, so "Key = v" is rewritten as "Key=v" even
        // though it holds the same value.
        if (lines[i] == entry)
            return; // the file holds it already
        lines[i] = entry;
    } else {
        // After the section's last entry, before the blank lines that part it from the next.
        qsizetype at = range.second;
        while (at > range.first && TrimControl(lines[at - 1]).isEmpty())
            --at;
        lines.insert(at, entry);
    }
    Store(lines);
}

void TDirectIniFile::EraseSection(const QString &section)
{
    QStringList lines;
    if (QFileInfo::exists(m_fileName) && !ReadIniLines(m_fileName, lines))
        throw EIniWriteError(m_fileName);
    const auto range = FindSection(lines, section);
    if (range.first < 0)
        return;
    // Removing from first - 1 takes the header along with every line up to the next header; header
    // at 2 and range {3, 6} remove four lines from 2.
    lines.remove(range.first - 1, range.second - range.first + 1);
    Store(lines);
}
