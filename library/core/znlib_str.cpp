/*
 * Text helpers for the library: ASCII-only case folding and trimming, number formatting and loose
 * parsing with the program's own decimal character, CSV field splitting, key and identifier
 * makers, and case-insensitive replacement. The formatters and parsers read the globals that
 * ResetStringSettings fills with start values, above all DecimalChar and Localized_Boolean, so
 * changing those changes every later conversion. Characters are judged by their code from
 * AnsiCode, not by Unicode categories. Only a to z are upper-cased, and a position found in an
 * upper-cased copy is the same position in the original because AsciiUpper never changes a length.
 */
#include "znlib_str.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// IsTrueText compares trimmed, ASCII-upper-cased text with these words, so " ok ", "Ja" and "-1"
// read true, and any text not listed here reads false.
const QStringList TrueWords = {
    QStringLiteral("yes"), QStringLiteral("true"), QStringLiteral("ja"), QStringLiteral("on"),
    QStringLiteral("pass"), QStringLiteral("1"), QStringLiteral("-1"), QStringLiteral("ein"),
    QStringLiteral("wahr"), QStringLiteral("active"), QStringLiteral("aktiv"), QStringLiteral("IO"),
    QStringLiteral("I.O."), QStringLiteral("OK")};

const QStringList FalseWords = {
    QStringLiteral("no"), QStringLiteral("false"), QStringLiteral("nein"), QStringLiteral("off"),
    QStringLiteral("fail"), QStringLiteral("0"), QStringLiteral("aus"), QStringLiteral("falsch"),
    QStringLiteral("inactive"), QStringLiteral("inaktiv"), QStringLiteral("NIO"),
    QStringLiteral("N.I.O."), QStringLiteral("NOK")};

// Word pairs for two-state values; ResetStringSettings gives each its two words, the negative one
// listed first.
TStateWords TestResultWords;
TStateWords ActivityWords;
TStateWords EnglishTruthWords;
TStateWords GermanTruthWords;
TStateWords SwitchWords;

// Chooses the pair that BoolToText writes: the German words when set, the English ones otherwise.
// The settings readers store booleans in that form.
bool Localized_Boolean = false;
int Default_NKStellen = 0;
QString MyDatetimeFormat;
QString CsvExtension;
// The program's decimal character, not the system's: StrToFloatLoose accepts it, and FloatToStrDec
// and FloatToStrGeneral write it.
QChar DecimalChar;

// Puts the word pairs and format values back to their start values; a static initializer just
// below also runs it at load time.
void ResetStringSettings()
{
    TestResultWords = {QStringLiteral("fail"), QStringLiteral("pass")};
    ActivityWords = {QStringLiteral("inaktiv"), QStringLiteral("aktiv")};
    EnglishTruthWords = {QStringLiteral("false"), QStringLiteral("true")};
    GermanTruthWords = {QStringLiteral("nein"), QStringLiteral("ja")};
    SwitchWords = {QStringLiteral("aus"), QStringLiteral("ein")};
    Localized_Boolean = false;
    Default_NKStellen = 4;
    MyDatetimeFormat = QStringLiteral("DD.MM.YYYY hh:mm:ss");
    CsvExtension.clear();
    DecimalChar = u',';
}

namespace {
// A program that never runs the library's start-up (a tool, a fuzzer) finds
// the start values too.
[[maybe_unused]] const bool StringSettingsAtStart = (ResetStringSettings(), true);
} // namespace

namespace {

bool IsAsciiAlnumOrUnderscore(int code)
{
    // Takes the ANSI code, so a non-ASCII letter never passes even where Unicode counts it as a
    // letter.
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')
        || code == '_';
}

QChar AsciiUpperChar(QChar c)
{
    const char16_t u = c.unicode();
    // Only a to z move by 32 to A to Z; umlauts and every other code unit come back unchanged,
    // which keeps the length of the text.
    return (u >= 'a' && u <= 'z') ? QChar(char16_t(u - 32)) : c;
}

// The umlauts and sharp s that both key makers spell out.
const char *UmlautSpelling(int code)
{
    // These are the Latin-1 codes of Ä/ä, Ö/ö, Ü/ü and ß. Upper and lower case are spelled alike,
    // so a key does not depend on letter case.
    switch (code) {
    case 0xC4: case 0xE4: return "AE";
    case 0xD6: case 0xF6: return "OE";
    case 0xDC: case 0xFC: return "UE";
    case 0xDF: return "SS";
    default: return nullptr;
    }
}

bool PassesControlTest(QChar c)
{
    const int code = AnsiCode(c);
    // The printable range 32 to 128 passes, plus the micro sign and the German letters below;
    // tabs, line breaks and other codes fail.
    if (code >= 32 && code <= 128)
        return true;
    switch (code) {
    case 0xB5: case 0xC4: case 0xD6: case 0xDC: case 0xDF: case 0xE4: case 0xF6: case 0xFC:
        return true;
    default:
        return false;
    }
}

// Position of the first occurrence of needle in hay at or after from, ignoring ASCII case.
qsizetype IndexOfAscii(const QString &hay, const QString &needle, qsizetype from = 0)
{
    // The search ignores case only for ASCII; because AsciiUpper keeps the length, the index found
    // is also the index in hay.
    return AsciiUpper(hay).indexOf(AsciiUpper(needle), from, Qt::CaseSensitive);
}

// Adds one to the decimal number held in digits; the carry may add a leading digit.
void IncrementDigits(QString &digits)
{
    // Ripples the carry from the last digit: "199" becomes "200", and "999" runs off the front and
    // becomes "1000".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(char16_t(digits[i].unicode() + 1));
            return;
        }
    }
    digits.prepend(u'1');
}

// Writes fixed-point text with the given separator and no digit grouping; negative decimals count
// as 0.
QString FormatFixed(int decimals, QChar separator, double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (decimals < 0)
        decimals = 0;
    const bool negative = value < 0;
    const double a = std::fabs(value);

    // The decimal expansion the rounding is judged on: 18 significant digits,
    // or 17 decimal places below 1.
    QString intPart;
    QString fracPart;
    char buf[64];
    if (a < 1.0) {
        std::snprintf(buf, sizeof buf, "%.17f", a);
        const QString s = QString::fromLatin1(buf);
        const qsizetype dot = s.indexOf(u'.');
        intPart = s.left(dot);
        fracPart = s.mid(dot + 1);
    } else {
        std::snprintf(buf, sizeof buf, "%.17e", a);
        const QString s = QString::fromLatin1(buf);
        const qsizetype e = s.indexOf(u'e');
        const int exponent = s.mid(e + 1).toInt();
        const QString digits = s.left(e).remove(u'.'); // 18 digits
        const int intDigits = exponent + 1;
        // A number with more than 18 integer digits, such as 1e20 with 21, gets its missing
        // integer digits as zeros and no fraction.
        if (intDigits >= digits.size()) {
            intPart = digits + QString(intDigits - digits.size(), u'0');
        } else {
            intPart = digits.left(intDigits);
            fracPart = digits.mid(intDigits);
        }
    }
    // Makes sure fracPart[decimals], the first dropped digit, exists even when the expansion has
    // too few fraction digits.
    if (fracPart.size() < decimals + 1)
        fracPart += QString(decimals + 1 - fracPart.size(), u'0');

    QString kept = intPart + fracPart.left(decimals);
    // Rounds half up on the printed binary value: 2.345 prints as 2.34500000000000020, the dropped
    // digit is 5, so "234" becomes "235" and the result is 2,35. 9.995 prints as
    // 9.99499999999999922 and stays 9,99.
    if (fracPart[decimals].unicode() >= '5')
        IncrementDigits(kept);
    // Counted from the end because a carry may have added a digit: 9.996 with 2 decimals gives
    // kept "999", then "1000", so intLen is 2 and the result is 10,00.
    const qsizetype intLen = kept.size() - decimals;
    QString result = negative ? QStringLiteral("-") : QString();
    result += kept.left(intLen);
    if (decimals > 0) {
        result += separator;
        result += kept.mid(intLen);
    }
    return result;
}

} // namespace

QString AsciiUpper(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        c = AsciiUpperChar(c);
    return result;
}

QString TrimControl(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Anything at or below code 32 counts as blank here, so NUL, tabs, CR and LF are stripped from
    // both ends along with spaces.
    while (start < end && text[start].unicode() <= 32)
        ++start;
    while (end > start && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(start, end - start);
}

QString EscapeControlChars(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (PassesControlTest(c)) {
            result += c;
        } else {
            const int code = AnsiCode(c);
            // A failing character becomes its code in angle brackets, a tab for example "<9>"; the
            // Unicode value is written when AnsiCode returns a negative code.
            result += u'<' + QString::number(code < 0 ? int(c.unicode()) : code) + u'>';
        }
    }
    return result;
}

QString BlankControlChars(const QString &text)
{
    // Uses the same test as EscapeControlChars, but each failing character becomes one space, so
    // the length stays the same.
    QString result = text;
    for (QChar &c : result)
        if (!PassesControlTest(c))
            c = u' ';
    return result;
}

double StrToFloatLoose(const QString &text)
{
    // Empty text gives 0 rather than an error, while text that keeps no digit after cleaning
    // throws EConvertError.
    if (text.isEmpty())
        return 0.0;
    QString cleaned;
    // Both '.' and ',' are taken as the decimal character, and everything except digits and '-' is
    // dropped: "12 kg" gives 12, and "-3.5" gives -3.5 whatever DecimalChar is.
    for (const QChar c : text) {
        if (c == u'.' || c == u',' || c == DecimalChar)
            cleaned += DecimalChar;
        else if (c == u'-' || (c >= u'0' && c <= u'9'))
            cleaned += c;
    }
    // The strict conversion: an optional leading "-", digits, at most one decimal character.
    QByteArray number;
    qsizetype i = 0;
    if (i < cleaned.size() && cleaned[i] == u'-') {
        number += '-';
        ++i;
    }
    bool anyDigit = false;
    bool seenDecimal = false;
    for (; i < cleaned.size(); ++i) {
        const QChar c = cleaned[i];
        if (c >= u'0' && c <= u'9') {
            number += char(c.unicode());
            anyDigit = true;
        } else if (c == DecimalChar && !seenDecimal) {
            number += '.';
            seenDecimal = true;
        } else {
            throw EConvertError("'" + text.toStdString() + "' is not a valid floating point value");
        }
    }
    if (!anyDigit)
        throw EConvertError("'" + text.toStdString() + "' is not a valid floating point value");
    return std::strtod(number.constData(), nullptr);
}

QString DateToYYYYMMDD(const QDateTime &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QString CSVToLines(const QString &text)
{
    QString s = TrimControl(text);
    if (s.isEmpty())
        return QString();
    QString result;
    // For unquoted text, a quoted separator "," is first reduced to a plain comma, then every
    // comma becomes CRLF. A trailing comma is dropped, so a,b, gives a, CRLF, b.
    if (s[0] != u'"') {
        s = ReplaceAllText(s, QStringLiteral("\",\""), QStringLiteral(","));
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i] == u',') {
                if (i != s.size() - 1)
                    result += QStringLiteral("\r\n");
            } else {
                result += s[i];
            }
        }
        return result;
    }
    // For quoted text, each quote toggles the state and is dropped, and commas inside quotes stay:
    // "x,y",z gives x,y, then CRLF, then z.
    bool inQuotes = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            inQuotes = !inQuotes;
        } else if (c == u',' && !inQuotes) {
            if (i != s.size() - 1)
                result += QStringLiteral("\r\n");
        } else {
            result += c;
        }
    }
    return result;
}

QString ExtractField(QChar separator, int index, const QString &text)
{
    // Fields count from 1 and empty fields are kept: field 3 of "10,20,,40" is empty, as are field
    // 0 and field 5.
    if (index < 1)
        return QString();
    const QStringList fields = text.split(separator);
    return index <= fields.size() ? fields[index - 1] : QString();
}

QString ExtractCSVField(const QString &text, int index)
{
    return ExtractField(u',', index, text);
}

int ExtractCSVInt(const QString &text, int index)
{
    bool ok = false;
    const int value = ExtractCSVField(text, index).toInt(&ok, 10);
    // A missing or non-numeric field reads 0, so ReadBounds turns a damaged entry into zero
    // coordinates instead of failing.
    return ok ? value : 0;
}

QString PadToWidth(const QString &text, int width)
{
    // The width is kept within 0 to 255; longer text is cut to the width, and shorter text is
    // padded with spaces on the right.
    width = qBound(0, width, 255);
    return text.leftJustified(width, u' ', true);
}

QString FloatToStrDec(int decimals, double value)
{
    return FloatToStrSep(decimals, DecimalChar, value);
}

QString FloatToStrSep(int decimals, QChar separator, double value)
{
    return FormatFixed(decimals, separator, value).trimmed();
}

QString FloatToStrGeneral(double value)
{
    // NaN and the infinities get fixed words instead of digits, the same words FormatFixed uses.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0.0)
        return QStringLiteral("0");
    char buf[64];
    // Uses 15 significant digits with trailing zeros chopped: 1234.5 gives digits "12345" and
    // exponent 3, so four integer digits and "1234,5".
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    const QString s = QString::fromLatin1(buf);
    const qsizetype e = s.indexOf(u'e');
    const int sciExponent = s.mid(e + 1).toInt();
    QString digits = s.left(e).remove(u'.');
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    const int intDigits = sciExponent + 1;
    QString result = value < 0 ? QStringLiteral("-") : QString();
    // Scientific form applies when there would be more than 15 integer digits or more than three
    // zeros after the separator: 1e15 gives "1E15", 0.00012 gives "0,00012", and 0.000012 gives
    // "1,2E-5".
    if (intDigits > 15 || intDigits < -3) {
        result += digits[0];
        if (digits.size() > 1)
            result += DecimalChar + digits.mid(1);
        result += u'E' + QString::number(sciExponent);
    } else if (intDigits <= 0) {
        result += u'0' + QString(DecimalChar) + QString(-intDigits, u'0') + digits;
    } else if (intDigits >= digits.size()) {
        result += digits + QString(intDigits - digits.size(), u'0');
    } else {
        result += digits.left(intDigits) + DecimalChar + digits.mid(intDigits);
    }
    return result;
}

QString MakeTranslationKey(const QString &text)
{
    // A '<' opens a tag only when the text has a '>' somewhere; without one it is kept as _KL_,
    // and a '>' outside a tag becomes _GR_.
    const bool hasGreater = text.contains(u'>');
    bool outsideTag = true;
    QString key;
    for (const QChar c : text) {
        if (c == u'<') {
            if (hasGreater)
                outsideTag = false;
            else
                key += QStringLiteral("_KL_");
            continue;
        }
        if (c == u'>') {
            if (outsideTag)
                key += QStringLiteral("_GR_");
            else
                outsideTag = true;
            continue;
        }
        if (!outsideTag)
            continue;
        // Letters, digits and underscore are upper-cased, umlauts are spelled out, the listed
        // symbols become tokens, and everything else is dropped: "Wert (mm) & Zeit?" gives
        // WERT_KA_MM_KZ__UND_ZEIT_FZ_.
        const int code = AnsiCode(c);
        if (IsAsciiAlnumOrUnderscore(code)) {
            key += AsciiUpperChar(c);
            continue;
        }
        if (const char *spelled = UmlautSpelling(code)) {
            key += QLatin1String(spelled);
            continue;
        }
        switch (code) {
        case '$': key += QStringLiteral("_DOL_"); break;
        case '%': key += QStringLiteral("_PR_"); break;
        case '&': key += QStringLiteral("_UND_"); break;
        case '(': key += QStringLiteral("_KA_"); break;
        case ')': key += QStringLiteral("_KZ_"); break;
        case '*': key += QStringLiteral("_AST_"); break;
        case '/': key += QStringLiteral("_DIV_"); break;
        case '?': key += QStringLiteral("_FZ_"); break;
        case '@': key += QStringLiteral("_AT_"); break;
        case '[': key += QStringLiteral("_AA_"); break;
        case ']': key += QStringLiteral("_AZ_"); break;
        case '{': key += QStringLiteral("_SA_"); break;
        case '}': key += QStringLiteral("_SZ_"); break;
        case 0x80: key += QStringLiteral("_EUR_"); break;
        case 0xB5: key += QStringLiteral("_MUE_"); break;
        default: break; // every other character is dropped
        }
    }
    return key;
}

QString MakeIdentifier(const QString &text)
{
    // Unlike MakeTranslationKey, every '<' opens a tag, so with no '>' after it the rest of the
    // text is skipped. Symbols are dropped, not spelled, so "Main Form" and "<b>Main</b> Form"
    // both give MAINFORM; the settings code builds its Forms keys with this.
    bool outsideTag = true;
    QString id;
    for (const QChar c : text) {
        if (c == u'<') {
            outsideTag = false;
            continue;
        }
        if (c == u'>') {
            outsideTag = true;
            continue;
        }
        if (!outsideTag)
            continue;
        const int code = AnsiCode(c);
        if (IsAsciiAlnumOrUnderscore(code))
            id += AsciiUpperChar(c);
        else if (const char *spelled = UmlautSpelling(code))
            id += QLatin1String(spelled);
    }
    return id;
}

bool IsTrueText(const QString &text)
{
    // Empty or blank text is false, and the whole trimmed text must equal one word, so "yes
    // please" is false.
    const QString t = AsciiUpper(TrimControl(text));
    if (t.isEmpty())
        return false;
    for (const QString &word : TrueWords)
        if (AsciiUpper(word) == t)
            return true;
    return false;
}

QString ReplaceFirstText(const QString &text, const QString &oldText, const QString &newText)
{
    if (oldText.isEmpty())
        return text;
    const qsizetype pos = IndexOfAscii(text, oldText);
    if (pos < 0)
        return text;
    QString result = text;
    result.replace(pos, oldText.size(), newText);
    return result;
}

QString ReplaceAllText(const QString &text, const QString &oldText, const QString &newText)
{
    if (oldText.isEmpty())
        return text;
    QString result = text;
    // The check ignores case, as the matching does: replacing "a" with "aa" in "abA" gives
    // "aabaa", each original occurrence replaced once.
    if (IndexOfAscii(newText, oldText) >= 0) {
        // Searching from the start again would find Old inside every New for
        // ever: replace each occurrence of the text as given once, left to right.
        qsizetype pos = IndexOfAscii(result, oldText);
        while (pos >= 0) {
            result.replace(pos, oldText.size(), newText);
            pos = IndexOfAscii(result, oldText, pos + newText.size());
        }
        return result;
    }
    // Every pass searches from the start, so occurrences that a replacement
    // forms with its surroundings are replaced as well. The bound only stops a
    // pathological input; ordinary texts end long before it.
    constexpr int MaxPasses = 1000000;
    // Example of the repeated search: replacing "ab" with "a" turns "aabb" into "aab" and then
    // into "aa".
    for (int pass = 0; pass < MaxPasses; ++pass) {
        const qsizetype pos = IndexOfAscii(result, oldText);
        if (pos < 0)
            break;
        result.replace(pos, oldText.size(), newText);
    }
    return result;
}

QString RemoveChar(QChar ch, const QString &text)
{
    QString result = text;
    // Removal is case-sensitive, so only ch itself goes, not its other case.
    result.remove(ch, Qt::CaseSensitive);
    return result;
}

bool SplitAtLastBackslash(const QString &path, QString &folder, QString &name)
{
    // Either separator counts, whichever comes last: C:\data/log.txt gives folder C:\data and name
    // log.txt. Without a separator, both outputs stay untouched and false is returned.
    const qsizetype pos = qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    if (pos < 0)
        return false;
    folder = path.left(pos);
    // The name keeps at most its first 30 characters.
    name = path.mid(pos + 1).left(30);
    return true;
}

QString BoolToText(bool value)
{
    // With the start values this writes "true"/"false", or "ja"/"nein" when Localized_Boolean is
    // set; IsTrueText reads both true words back as true.
    const TStateWords &pair = Localized_Boolean ? GermanTruthWords : EnglishTruthWords;
    return value ? pair.trueText : pair.falseText;
}

QString WordToBitString(quint16 value)
{
    // Bit 0 goes first: 5 gives "1010000000000000", the reverse of the usual binary notation.
    QString bits(16, u'0');
    for (int i = 0; i < 16; ++i)
        if (value & (1u << i))
            bits[i] = u'1';
    return bits;
}

QString IntToStrZero(int value, int width)
{
    if (width <= 0)
        return QString();
    QString s = QString::number(value);
    // Pads with leading zeros and then cuts to the width: 7 with width 3 gives "007", while 1234
    // keeps its leading digits and gives "123".
    if (s.size() < width)
        s.prepend(QString(width - s.size(), u'0'));
    return s.left(width);
}
