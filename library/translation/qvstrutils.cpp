/*
 * Decodes the values that language files store and cuts small strings for the translation library.
 * DecodeQuotedLiteral makes one pass over the value with a flag that tells whether it is inside an
 * apostrophe run. CopyBefore and CopyAfter split at the first delimiter. ExtractFileBaseName cuts
 * a path down to the file's base name.
 */
#include "qvstrutils.h"

#include "znlib_textfile.h"

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString DecodeQuotedLiteral(const QString &value)
{
    const qsizetype n = value.size();
    if (n < 2)
        return QString();
    QString result;
    result.reserve(n);
    bool outside = true;
    qsizetype i = 0; // 0-based here: value[i]
    while (i < n) {
        const QChar c = value[i];
        if (c == u'\'') {
            // Only an apostrophe at position 0 opens the first run. A value that does not start
            // with one is read as if outside a run.
            if (i == 0) {
                outside = false;
                ++i;
            } else if (i + 1 < n && value[i + 1] == u'\'') {
                // A doubled apostrophe stands for one inside a run, for nothing outside.
                if (!outside)
                    result += u'\'';
                i += 2;
            } else if (i + 1 == n || outside) {
                outside = !outside;
                ++i;
            } else if (value[i + 1] == u'#') {
                outside = true;
                ++i;
            } else {
                return QString();
            }
        } else if (c == u'#' && outside) {
            ++i;
            if (i < n && IsDigit(value[i])) {
                // Reduced digit by digit, so that any number of digits is fine.
                int code = 0;
                while (i < n && IsDigit(value[i])) {
                    // "#300" gives 3, then 30, then 300 % 256 = 44. A "#" with no digit after it
                    // gives code 255.
                    code = (code * 10 + (value[i].unicode() - u'0')) % 256;
                    ++i;
                }
                result += AnsiChar(code);
            } else {
                result += AnsiChar(255);
            }
        } else {
            result += c;
            ++i;
        }
    }
    // An apostrophe run that is still open at the end makes the whole value malformed.
    if (!outside)
        return QString();
    return result;
}

QString CopyBefore(const QString &delimiter, const QString &text)
{
    const qsizetype p = text.indexOf(delimiter);
    return p < 0 ? text : text.left(p);
}

QString CopyAfter(const QString &delimiter, const QString &text)
{
    const qsizetype p = text.indexOf(delimiter);
    return p < 0 ? QString() : text.mid(p + delimiter.size());
}

QString ExtractFileBaseName(const QString &path)
{
    qsizetype start = 0;
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path[i];
        if (c == u'\\' || c == u'/' || c == u':') {
            start = i + 1;
            break;
        }
    }
    const QString name = path.mid(start);
    const qsizetype dot = name.lastIndexOf(u'.');
    // "C:\dir\lang.de.ini" gives "lang.de"; "readme" gives the empty text.
    return dot < 0 ? QString() : name.left(dot);
}
