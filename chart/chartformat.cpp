/*
 * Formats a number by a picture of up to three ";"-separated sections, for positive, negative and
 * zero values, made of '0' and '#' digit places, '.', ',' for grouping, and quoted or plain
 * literal text. FormatFloatPicture splits the picture, parses the section it needs into a
 * TPicture, and lets Digits round the magnitude half up through FixedHalfUp. It then chooses the
 * zero section or adds a minus sign, depending on the rounded digits rather than the raw value.
 */
#include "chartformat.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// Splits a picture at the ";" that stand outside quotes.
QStringList SplitSections(const QString &picture)
{
    // Quote characters stay in the sections for ParseSection to strip, and a ';' inside quotes is
    // kept, so 0;"a;b" gives the sections 0 and "a;b". A trailing ';' still yields an empty last
    // section.
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

struct TPicture {
    QString prefix;  // text before the first digit
    QString suffix;  // every other text, in order
    // For the picture 00.0#0# this gives intZeros 2, decMax 4 and decZeros 3, the position of the
    // last '0' after the point.
    int intZeros = 0;
    int decZeros = 0;
    int decMax = 0;
    bool grouping = false;
    bool hasDigits = false;
};

TPicture ParseSection(const QString &section)
{
    TPicture p;
    // Text before the first digit place or point goes to prefix, and all later text goes to
    // suffix. For "$"#,##0.00" EUR" that gives "$" and " EUR".
    bool afterPoint = false;
    bool started = false;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (started ? p.suffix : p.prefix) += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            started = true;
            p.hasDigits = true;
            if (afterPoint) {
                ++p.decMax;
                if (c == u'0')
                    p.decZeros = p.decMax;
            } else if (c == u'0') {
                ++p.intZeros;
            }
        } else if (c == u'.' && !afterPoint) {
            started = true;
            afterPoint = true;
        } else if (c == u',') {
            if (!afterPoint)
                p.grouping = true;
        } else {
            (started ? p.suffix : p.prefix) += c;
        }
    }
    return p;
}

// A non-negative value in fixed point with the given decimals, a half
// rounded up (away from zero), as the value formats have always rounded.
QString FixedHalfUp(double magnitude, int decimals)
{
    // Twenty more digits than needed decide the rounding without doubt.
    QString text = QString::number(magnitude, 'f', std::min(decimals + 20, 60));
    const qsizetype point = text.indexOf(u'.');
    const qsizetype keep = decimals > 0 ? point + 1 + decimals : point;
    // The picture is rounded on the first dropped digit. For 2.5 with 0 decimals, "2.5000..." is
    // cut to "2" and carried to "3"; for 9.996 with 2 decimals, "9.99" carries past the point to
    // "10.00".
    const bool up = point >= 0 && text.size() > point + 1 + decimals && text.at(point + 1 + decimals) >= u'5';
    text.truncate(keep);
    if (up) {
        qsizetype i = text.size() - 1;
        for (; i >= 0; --i) {
            if (text.at(i) == u'.')
                continue;
            if (text.at(i) == u'9') {
                text[i] = u'0';
            } else {
                text[i] = QChar(text.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            text.prepend(u'1');
    }
    return text;
}

// The digits of a non-negative value as the picture shows them.
QString Digits(const TPicture &p, double magnitude, QChar decimalChar, QChar thousandChar)
{
    const QString fixed = FixedHalfUp(magnitude, p.decMax);
    const qsizetype point = fixed.indexOf(u'.');
    QString intPart = point < 0 ? fixed : fixed.left(point);
    QString frac = point < 0 ? QString() : fixed.mid(point + 1);
    // Trailing zeros beyond decZeros go. With #.## a value of 0.5 rounds to "0.50", becomes "0.5",
    // and then shows as ".5" because the lone "0" is dropped.
    while (frac.size() > p.decZeros && frac.endsWith(u'0'))
        frac.chop(1);
    if (intPart == QLatin1String("0") && p.intZeros == 0)
        intPart.clear();
    if (intPart.size() < p.intZeros)
        intPart = QString(p.intZeros - intPart.size(), u'0') + intPart;
    // Separators go every three digits from the right, so 1234567 becomes 1,234,567. A null
    // thousandChar gives no grouping.
    if (p.grouping && !thousandChar.isNull()) {
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, thousandChar);
    }
    return frac.isEmpty() ? intPart : intPart + decimalChar + frac;
}

bool AllZero(const QString &digits)
{
    // Separators and the decimal character are ignored, and an empty string counts as all zero.
    for (const QChar c : digits)
        if (c.isDigit() && c != u'0')
            return false;
    return true;
}

} // namespace

QString FormatFloatPicture(const QString &picture, double value, QChar decimalChar, QChar thousandChar)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // An empty picture gives up to 15 significant digits with an upper-case exponent, such as
    // 1E+20, and no grouping.
    if (picture.isEmpty()) {
        QString text = QString::number(value, 'g', 15).toUpper();
        text.replace(u'.', decimalChar);
        return text;
    }
    const QStringList sections = SplitSections(picture);
    const TPicture positive = ParseSection(sections.at(0));
    // An own negative section must exist and be non-empty. Its text carries any sign, since its
    // digits come from the magnitude.
    const bool ownNegative = value < 0 && sections.size() > 1 && !sections.at(1).isEmpty();
    const TPicture chosen = ownNegative ? ParseSection(sections.at(1)) : positive;
    QString digits = chosen.hasDigits ? Digits(chosen, std::fabs(value), decimalChar, thousandChar) : QString();
    // The test uses the rounded digits: with 0.00;-0.00;"nil", the values 0.004 and -0.004 both
    // give nil.
    if (sections.size() > 2 && !sections.at(2).isEmpty() && AllZero(digits)) {
        const TPicture zero = ParseSection(sections.at(2));
        return zero.prefix + (zero.hasDigits ? Digits(zero, 0.0, decimalChar, thousandChar) : QString()) + zero.suffix;
    }
    // With no own negative section, a value that rounds to zero gets no sign, so -0.004 in 0.00
    // shows 0.00.
    const bool minus = value < 0 && !ownNegative && !AllZero(digits);
    return chosen.prefix + (minus ? QStringLiteral("-") : QString()) + digits + chosen.suffix;
}
