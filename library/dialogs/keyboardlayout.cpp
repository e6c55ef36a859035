/*
 * Turns the text of a keyboard layout file into rows of key definitions, and supplies the captions
 * drawn on the keys. LoadKeyboardLayout reads the whole file as UTF-8, splits it into lines and
 * hands them to ParseKeyboardLayout. ParseKeyboardLayout checks each line in turn and throws
 * EKeyboardLayoutError at the first fault, with the file name and the one-based line number, so a
 * partial layout is never returned. Unescape and KindOfWord are its helpers for one field and for
 * the first word of a line.
 */
#include "keyboardlayout.h"

#include "znlib_textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// The QString message is stored as UTF-8 bytes in the standard exception, so that Message can turn
// what() back into the same text.
EKeyboardLayoutError::EKeyboardLayoutError(const QString &message)
    : std::runtime_error(message.toUtf8().toStdString())
{
}

QString TKeyDef::Caption(int level) const
{
    // A key that is not a char key shows its label at every level, even at a level outside the
    // range.
    if (kind != KindChar)
        return label;
    // A level outside 0 to 2 gives an empty caption instead of indexing past the end of chars.
    if (level < LevelNormal || level > LevelAltGr)
        return QString();
    // Per character: QString::toUpper would turn "ß" into "SS".
    QString caption = chars[level];
    for (QChar &c : caption)
        c = c.toUpper();
    return caption;
}

namespace {

[[noreturn]] void Fail(const QString &fileName, int lineNo, const QString &reason)
{
    // lineNo is one-based, because the callers pass n + 1 for the zero-based index n.
    throw EKeyboardLayoutError(QStringLiteral("Tastaturbelegung %1, Zeile %2: %3").arg(fileName).arg(lineNo).arg(reason));
}

// Resolves the escapes of one field; false for an unknown escape.
bool Unescape(const QString &field, QString &out)
{
    out.clear();
    // \e counts only as the whole field and leaves out empty, so that level types nothing. Inside
    // a longer field, as in a\e, it is rejected as an unknown escape.
    if (field == QLatin1String("\\e"))
        return true;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != u'\\') {
            out += field[i];
            continue;
        }
        if (++i >= field.size())
            return false;
        if (field[i] == u's')
            out += u' ';
        else if (field[i] == u'\\')
            out += u'\\';
        else
            return false;
    }
    return true;
}

bool KindOfWord(const QString &word, TKeyKind &kind)
{
    // The comparison is case-sensitive, so a line that starts with Char or SHIFT is rejected as an
    // unknown kind.
    static const struct {
        const char *word;
        TKeyKind kind;
    } kinds[] = {{"char", KindChar},   {"shift", KindShift}, {"altgr", KindAltGr},
                 {"esc", KindEsc},     {"enter", KindEnter}, {"back", KindBackspace}};
    for (const auto &k : kinds) {
        if (word == QLatin1String(k.word)) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

} // namespace

TKeyboardLayout ParseKeyboardLayout(const QStringList &lines, const QString &fileName)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    TKeyboardLayout layout;
    int keyCount = 0;
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        // Blank lines and comment lines are skipped but still counted by n, so the line numbers in
        // errors match the file.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // fields is never empty here, because the trimmed line is not empty and does not start
        // with a blank.
        const QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
        // Several row lines in a row leave empty rows; these are dropped at the end.
        if (fields[0] == QLatin1String("row")) {
            if (fields.size() != 1)
                Fail(fileName, n + 1, QStringLiteral("\"row\" steht allein"));
            layout.rows.append(QList<TKeyDef>());
            continue;
        }
        TKeyDef key;
        if (!KindOfWord(fields[0], key.kind))
            Fail(fileName, n + 1, QStringLiteral("unbekannte Tastenart \"%1\"").arg(fields[0]));
        bool ok = false;
        key.width = fields.size() > 1 ? fields[1].toDouble(&ok) : 0.0;
        if (!ok || key.width <= 0.0)
            Fail(fileName, n + 1, QStringLiteral("Breite fehlt oder ist ungültig"));
        // Only a char key may carry up to three texts; any other kind needs exactly one label. For
        // example, char 1 a A has four fields, which lies within 3 to 5.
        const qsizetype maxTexts = key.kind == KindChar ? 3 : 1;
        if (fields.size() < 3 || fields.size() > 2 + maxTexts)
            Fail(fileName, n + 1, QStringLiteral("falsche Anzahl Felder"));
        for (qsizetype i = 2; i < fields.size(); ++i) {
            QString text;
            if (!Unescape(fields[i], text))
                Fail(fileName, n + 1, QStringLiteral("ungültige Schreibweise \"%1\"").arg(fields[i]));
            // Field i goes to level i - 2, so levels left off at the end stay empty and type
            // nothing.
            if (key.kind == KindChar)
                key.chars[i - 2] = text;
            else
                key.label = text;
        }
        // Keys before any row line open an implicit first row.
        if (layout.rows.isEmpty())
            layout.rows.append(QList<TKeyDef>());
        layout.rows.last().append(key);
        ++keyCount;
    }
    // For a file without keys the error names the last line, which is 0 when there are no lines at
    // all.
    if (keyCount == 0)
        Fail(fileName, int(lines.size()), QStringLiteral("keine Tasten"));
    // A trailing "row" line would leave an empty row that takes up height.
    layout.rows.removeIf([](const QList<TKeyDef> &row) { return row.isEmpty(); });
    return layout;
}

TKeyboardLayout LoadKeyboardLayout(const QString &fileName)
{
    QFile file(fileName);
    // A directory fails the isFile check before open is tried, so a directory and a missing file
    // give the same message.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        throw EKeyboardLayoutError(QStringLiteral("Die Tastaturbelegung %1 wurde nicht gefunden").arg(fileName));
    return ParseKeyboardLayout(SplitTextLines(QString::fromUtf8(file.readAll())), fileName);
}
