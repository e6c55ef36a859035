/*
 * Converts settings text to and from Windows-1252 lines. EncodeIniText keeps each character that
 * AnsiCode can hold and writes any other as a decimal reference; DecodeIniText turns such
 * references back into characters. Both decide what counts as a reference through ReferenceAt, so
 * a literal "&" that would read as one is encoded as "&#38;" and decoding restores the text.
 * ReadIniLines and WriteIniLinesAtomic apply the conversion to every line around the Ansi line
 * file routines.
 */
#include "znlib_initext.h"

#include "znlib_textfile.h"

namespace {

constexpr char32_t AmpersandCode = 38;
constexpr qsizetype MaxDigits = 7; // U+10FFFF has seven

bool InCodePage(char32_t codePoint)
{
    // The range check keeps code points above U+FFFF from being cut to 16 bits; such a point never
    // counts as in the code page.
    return codePoint < 0x10000 && AnsiCode(QChar(char16_t(codePoint))) >= 0;
}

// Whether a reference that DecodeIniText turns into a character starts at i:
// "&#", one to seven digits, ";", naming a character outside the code page or
// the "&" itself. Encoding and decoding share this test, so that every text
// reads back as it was written.
bool ReferenceAt(const QString &text, qsizetype i, qsizetype &length, char32_t &codePoint)
{
    if (text[i] != u'&' || i + 1 >= text.size() || text[i + 1] != u'#')
        return false;
    qsizetype j = i + 2;
    char32_t value = 0;
    // At most seven digits are read, so "&#12345678;" stops at the eighth digit, finds no ";"
    // there and is no reference.
    while (j < text.size() && j - (i + 2) < MaxDigits && text[j] >= u'0' && text[j] <= u'9') {
        value = value * 10 + char32_t(text[j].unicode() - u'0');
        ++j;
    }
    if (j == i + 2 || j >= text.size() || text[j] != u';')
        return false;
    // A code point the code page holds, other than 38, makes no reference, so "&#65;" stays
    // literal text instead of reading as "A", and encoding leaves it as is.
    if (value > 0x10FFFF || (value != AmpersandCode && InCodePage(value)))
        return false;
    length = j + 1 - i;
    codePoint = value;
    return true;
}

void AppendReference(QString &out, char32_t codePoint)
{
    out += QStringLiteral("&#") + QString::number(codePoint) + u';';
}

} // namespace

QString EncodeIniText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        qsizetype length = 0;
        char32_t codePoint = 0;
        // Only an "&" that would decode is escaped: its "&" becomes "&#38;", which decodes back to
        // "&" with the rest left literal.
        if (c == u'&' && ReferenceAt(text, i, length, codePoint)) {
            AppendReference(out, AmpersandCode);
        } else if (AnsiCode(c) >= 0) {
            out += c;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            AppendReference(out, QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            AppendReference(out, c.unicode());
        }
    }
    return out;
}

QString DecodeIniText(const QString &text)
{
    // Text without "&#" cannot hold a reference and is returned unchanged.
    if (!text.contains(QStringLiteral("&#")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = 0;
        char32_t codePoint = 0;
        if (!ReferenceAt(text, i, length, codePoint)) {
            out += text[i];
            continue;
        }
        if (QChar::requiresSurrogates(codePoint)) {
            out += QChar(QChar::highSurrogate(codePoint));
            out += QChar(QChar::lowSurrogate(codePoint));
        } else {
            out += QChar(char16_t(codePoint));
        }
        // Moves i onto the ";", and the loop's ++i steps past the reference.
        i += length - 1;
    }
    return out;
}

bool ReadIniLines(const QString &fileName, QStringList &lines)
{
    QStringList raw;
    if (!ReadAnsiLines(fileName, raw))
        return false;
    for (QString &line : raw)
        line = DecodeIniText(line);
    // lines is assigned only on success and stays untouched when reading fails.
    lines = raw;
    return true;
}

bool WriteIniLinesAtomic(const QString &fileName, const QStringList &lines)
{
    QStringList encoded;
    encoded.reserve(lines.size());
    for (const QString &line : lines)
        encoded.append(EncodeIniText(line));
    return WriteAnsiLinesAtomic(fileName, encoded);
}
