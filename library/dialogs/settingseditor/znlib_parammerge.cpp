/*
 * Merges three versions of an ini text: base as the editor received it, edited as the user left
 * it, and current as the file reads now. Each version is parsed into blocks of trimmed entries,
 * and the result starts as the user's edit. Keys that only the file changed, added or removed
 * since base are then carried over; when both sides touched a key, the user's value wins. Section
 * and key names compare without case, and the first occurrence counts, as a reader finds it. The
 * output is rebuilt from the blocks, so comments, blank lines and lines without "=" are dropped.
 */
#include "znlib_parammerge.h"

#include <QSet>
#include <optional>

namespace {

struct Entry {
    QString key;
    QString value;
};

struct Block {
    bool header = false; // false only for the lines before the first section line
    QString name;
    QList<Entry> entries;
};

using Blocks = QList<Block>;

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Read as the settings file is read: trimmed lines, comments and lines
// without "=" name no key.
Blocks Parse(const QStringList &lines)
{
    // The leading headerless block holds the keys before the first section. The merge never looks
    // these up, so they come from the edited text alone.
    Blocks blocks{Block{}};
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        // A line opens a section only when it both starts with "[" and ends with "]".
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            blocks.append(Block{true, line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0)
            blocks.last().entries.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return blocks;
}

QStringList Lines(const Blocks &blocks)
{
    QStringList lines;
    for (const Block &block : blocks) {
        if (block.header)
            lines << u'[' + block.name + u']';
        for (const Entry &entry : block.entries)
            lines << entry.key + u'=' + entry.value;
    }
    return lines;
}

// The first section of that name; Blocks or const Blocks.
template <class B>
auto FindBlock(B &blocks, const QString &name) -> decltype(&blocks.first())
{
    for (auto &block : blocks)
        if (block.header && SameName(block.name, name))
            return &block;
    return nullptr;
}

// The first entry of the key in a section of that name, as a reader finds it.
template <class B>
auto FindEntry(B &blocks, const QString &section, const QString &key) -> decltype(&blocks.first().entries.first())
{
    // Blocks with the same section name are searched in order, so a key in a second [S] block is
    // found when the first block lacks it.
    for (auto &block : blocks) {
        if (!block.header || !SameName(block.name, section))
            continue;
        for (auto &entry : block.entries)
            if (SameName(entry.key, key))
                return &entry;
    }
    return nullptr;
}

std::optional<QString> Value(const Blocks &blocks, const QString &section, const QString &key)
{
    if (const Entry *entry = FindEntry(blocks, section, key))
        return entry->value;
    return std::nullopt;
}

void Set(Blocks &blocks, const QString &section, const Entry &entry)
{
    if (Entry *present = FindEntry(blocks, section, entry.key)) {
        *present = entry;
        return;
    }
    // A new key goes into the first section of that name; a section that is missing is appended at
    // the end.
    Block *block = FindBlock(blocks, section);
    if (!block) {
        blocks.append(Block{true, section, {}});
        block = &blocks.last();
    }
    block->entries.append(entry);
}

void Remove(Blocks &blocks, const QString &section, const QString &key)
{
    // Only the first matching entry is removed; a duplicate of the key stays.
    for (Block &block : blocks) {
        if (!block.header || !SameName(block.name, section))
            continue;
        for (qsizetype i = 0; i < block.entries.size(); ++i)
            if (SameName(block.entries[i].key, key)) {
                block.entries.removeAt(i);
                return;
            }
    }
}

} // namespace

QStringList MergeIniEdit(const QStringList &base, const QStringList &edited, const QStringList &current)
{
    const Blocks was = Parse(base);
    const Blocks mine = Parse(edited);
    const Blocks now = Parse(current);
    Blocks result = mine;

    // Changed or added in the file meanwhile, left alone by the user.
    QSet<QString> seen;
    for (const Block &block : now) {
        if (!block.header)
            continue;
        // A section that appeared in the file meanwhile is added even when it is empty, unless
        // base or the result already has a section of that name.
        if (!FindBlock(was, block.name) && !FindBlock(result, block.name))
            result.append(Block{true, block.name, {}});
        for (const Entry &entry : block.entries) {
            const QString id = block.name.toUpper() + u'\n' + entry.key.toUpper();
            if (seen.contains(id))
                continue; // a later duplicate, which no reader sees
            seen.insert(id);
            const std::optional<QString> before = Value(was, block.name, entry.key);
            // The entry is skipped when the file kept the base value, or when the user's value
            // differs from base (a removal included). Example: base Port=1, edit Port=1, file
            // Port=2 gives Port=2; with edit Port=3 the result keeps 3.
            if (before == entry.value || Value(mine, block.name, entry.key) != before)
                continue;
            Set(result, block.name, entry);
        }
    }

    // Removed from the file meanwhile, left alone by the user.
    seen.clear();
    for (const Block &block : was) {
        if (!block.header)
            continue;
        for (const Entry &entry : block.entries) {
            const QString id = block.name.toUpper() + u'\n' + entry.key.toUpper();
            if (seen.contains(id))
                continue;
            seen.insert(id);
            // An entry is dropped only when the file lost the key and the user kept its base
            // value.
            if (!Value(now, block.name, entry.key) && Value(mine, block.name, entry.key) == entry.value)
                Remove(result, block.name, entry.key);
        }
        // When the file lost the whole section, only the first result block of that name is
        // checked, and it is removed only if it has no entries left.
        if (FindBlock(now, block.name))
            continue;
        for (qsizetype i = 0; i < result.size(); ++i)
            if (result[i].header && SameName(result[i].name, block.name)) {
                if (result[i].entries.isEmpty())
                    result.removeAt(i);
                break;
            }
    }
    return Lines(result);
}
