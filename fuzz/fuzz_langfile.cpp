// A language file as the translation engine reads it, and the routines its
// values and keys go through: the quoted-literal decoder, the comma list to
// lines, and the two key makers.

#include "fuzzsupport.h"
#include "qvinifile.h"
#include "qvstrutils.h"
#include "znlib_str.h"
#include "znlib_textfile.h"

#include <QFile>

namespace {

bool IsKeyText(const QString &key)
{
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'))
            return false;
    }
    return true;
}

// As a language file stores a text: in apostrophes, each apostrophe doubled.
QString Quoted(const QString &text)
{
    QString doubled = text;
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

void CheckText(const QString &text)
{
    const QString decoded = DecodeQuotedLiteral(text);
    FuzzCheck(decoded.size() <= text.size(), "decoding never lengthens a text");
    FuzzCheck(DecodeQuotedLiteral(Quoted(text)) == text, "a quoted text decodes to itself");

    const QString lines = CSVToLines(text);
    FuzzCheck(lines.size() <= 2 * text.size(), "a comma list becomes at most twice as long");

    const QString key = MakeTranslationKey(text);
    FuzzCheck(IsKeyText(key), "a translation key holds only A-Z, 0-9 and _");
    FuzzCheck(MakeTranslationKey(key) == key, "a translation key is its own key");
    const QString id = MakeIdentifier(text);
    FuzzCheck(IsKeyText(id), "an identifier holds only A-Z, 0-9 and _");
    FuzzCheck(MakeIdentifier(id) == id, "an identifier is its own identifier");
}

QStringList ReadBack(const QString &fileName, const QStringList &lines)
{
    FuzzCheck(WriteAnsiLinesAtomic(fileName, lines), "a language file can be written");
    const TqvINIFile ini(fileName);
    return ini.GetStrings();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString fileName = FuzzFolder() + QStringLiteral("/1031.lng");
    const QString copyName = FuzzFolder() + QStringLiteral("/1033.lng");
    WriteBytes(fileName, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    // The routines also meet texts that no Windows-1252 file holds.
    CheckText(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));

    QStringList held;
    {
        TqvINIFile ini(fileName);
        const QStringList sections = ini.ReadSections();
        for (const QString &section : sections) {
            FuzzCheck(ini.SectionExists(section), "a listed section exists");
            for (const QString &key : ini.ReadSection(section)) {
                const QString value = ini.ReadString(section, key, QString());
                CheckText(key);
                CheckText(value);
            }
        }
        // The engine records an untranslated text under its key.
        if (!sections.isEmpty()) {
            const QString section = sections.first();
            const QString text = AnsiText(data, std::min<size_t>(size, 64));
            const QString key = MakeTranslationKey(text);
            ini.WriteString(section, key, text);
            FuzzCheck(ini.ReadString(section, key, QStringLiteral("\x01none")) == text, "a written key reads back");
            ini.DeleteKey(section, key);
            ini.WriteString(section, key, text);
            ini.EraseSection(sections.last());
        }
        held = ini.GetStrings();
    } // written back here

    // What was written back reads as it was held, once trimmed; one more round changes nothing.
    const QStringList first = ReadBack(copyName, held);
    FuzzCheck(ReadBack(copyName, first) == first, "reading is a fixed point");
    FuzzCheck(TqvINIFile(fileName).GetStrings() == first, "the written-back file reads as held");
    QFile::remove(copyName);
    return 0;
}
