/*
 * Answers Windows-style locale queries by turning a Windows locale id into an ICU locale name and
 * asking ICU, while the code page is decided here from the ICU language, script and country.
 * GetLocaleInfoText is the central query. LocaleAnsiCodePage reads its code-page text and falls
 * back to the fixed system code page. CodePageCharset maps a code page to a font character set,
 * and LocaleCharset chains the two. Unknown ids give empty text, not errors; only a failed display
 * name throws ELocalesError.
 */
#include "klocales.h"

#include <unicode/ucurr.h>
#include <unicode/uloc.h>

#include <QHash>
#include <algorithm>

namespace {

// Zero, negative or unmapped ids give an empty array, which every caller treats as an unknown
// locale.
QByteArray IcuLocaleOf(int lcid)
{
    if (lcid <= 0)
        return QByteArray();
    char buf[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    // A failure status or an empty length (ICU has no name for this id) ends in the empty result.
    const int32_t len = uloc_getLocaleForLCID(uint32_t(lcid), buf, sizeof buf, &status);
    if (U_FAILURE(status) || len <= 0)
        return QByteArray();
    return QByteArray(buf, len);
}

QString FromUChars(const UChar *text, int32_t len)
{
    // UChar and QChar are both 16-bit UTF-16 units, so the cast reinterprets the buffer and
    // QString copies len of them.
    return QString(reinterpret_cast<const QChar *>(text), len);
}

// Windows assigns the ANSI code page by language (and script, where a language has two).
int AnsiCodePageOfIcuLocale(const QByteArray &icu)
{
    char lang[ULOC_LANG_CAPACITY] = {};
    char script[ULOC_SCRIPT_CAPACITY] = {};
    char country[ULOC_COUNTRY_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLanguage(icu.constData(), lang, sizeof lang, &status);
    // An ICU call does nothing when handed a status that has already failed, so the status is
    // reset before each call; a part the name lacks leaves its buffer empty.
    status = U_ZERO_ERROR;
    uloc_getScript(icu.constData(), script, sizeof script, &status);
    status = U_ZERO_ERROR;
    uloc_getCountry(icu.constData(), country, sizeof country, &status);
    const QByteArray l(lang), s(script), c(country);

    // Chinese splits by script or region: zh_Hant or zh_TW gives 950, and zh_CN gives 936.
    if (l == "zh")
        return (s == "Hant" || c == "TW" || c == "HK" || c == "MO") ? 950 : 936;
    if (l == "sr" || l == "bs")
        return s == "Cyrl" ? 1251 : 1250;
    if (l == "az" || l == "uz")
        return s == "Cyrl" ? 1251 : 1254;
    // Built once on the first call that gets this far.
    static const QHash<QByteArray, int> byLanguage = {
        {"pl", 1250}, {"cs", 1250}, {"sk", 1250}, {"hu", 1250}, {"sl", 1250}, {"hr", 1250},
        {"ro", 1250}, {"sq", 1250},
        {"ru", 1251}, {"uk", 1251}, {"bg", 1251}, {"be", 1251}, {"mk", 1251}, {"kk", 1251},
        {"ky", 1251}, {"mn", 1251}, {"tt", 1251}, {"ba", 1251}, {"sah", 1251}, {"tg", 1251},
        {"el", 1253}, {"tr", 1254}, {"he", 1255}, {"yi", 1255},
        {"ar", 1256}, {"fa", 1256}, {"ur", 1256}, {"ps", 1256}, {"ug", 1256}, {"prs", 1256},
        {"et", 1257}, {"lv", 1257}, {"lt", 1257}, {"vi", 1258}, {"th", 874},
        {"ja", 932}, {"ko", 949},
        // Indic, Caucasian and other scripts that have no ANSI code page.
        {"hi", 0}, {"bn", 0}, {"pa", 0}, {"gu", 0}, {"or", 0}, {"ta", 0}, {"te", 0}, {"kn", 0},
        {"ml", 0}, {"as", 0}, {"mr", 0}, {"sa", 0}, {"ne", 0}, {"si", 0}, {"ka", 0}, {"hy", 0},
        {"km", 0}, {"lo", 0}, {"bo", 0}, {"am", 0}, {"dv", 0}, {"syr", 0}, {"ii", 0}, {"iu", 0},
    };
    // Any language not listed, such as de, falls back to 1252.
    return byLanguage.value(l, 1252);
}

} // namespace

QList<int> SupportedLocales()
{
    // Computed once on the first call; later calls return the same list.
    static const QList<int> locales = [] {
        QList<int> ids;
        const int32_t count = uloc_countAvailable();
        for (int32_t i = 0; i < count; ++i) {
            // ICU locales without a Windows id give 0 and are skipped.
            const int id = int(uloc_getLCID(uloc_getAvailable(i)));
            if (id > 0)
                ids.append(id);
        }
        // Sorting and then removing adjacent duplicates drops ids that several ICU names share.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return ids;
    }();
    return locales;
}

QString GetLocaleInfoText(int locale, TLocaleInfoType infoType)
{
    const QByteArray icu = IcuLocaleOf(locale);
    if (icu.isEmpty())
        return QString();
    UErrorCode status = U_ZERO_ERROR;
    switch (infoType) {
    case LOCALE_SLANGUAGE: {
        UChar name[256];
        // Names the locale in ICU's default display locale; a name longer than 256 units fails
        // with an overflow status and throws.
        const int32_t len = uloc_getDisplayName(icu.constData(), nullptr, name, 256, &status);
        if (U_FAILURE(status))
            throw ELocalesError("Can not get locale info");
        return FromUChars(name, len);
    }
    case LOCALE_SABBREVLANGNAME:
        // Empty when ICU has no three-letter code; German gives DEU.
        return QString::fromLatin1(uloc_getISO3Language(icu.constData())).toUpper();
    case LOCALE_SCURRENCY: {
        UChar code[4] = {};
        ucurr_forLocale(icu.constData(), code, 4, &status);
        // The default-fallback warning means ICU found no currency for this locale itself, so the
        // text stays empty instead of showing another currency.
        if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING)
            return QString();
        UBool isChoice = false;
        int32_t len = 0;
        status = U_ZERO_ERROR;
        // The symbol points into ICU's own data; FromUChars copies it into the result.
        const UChar *symbol = ucurr_getName(code, icu.constData(), UCURR_SYMBOL_NAME, &isChoice, &len, &status);
        return U_FAILURE(status) ? QString() : FromUChars(symbol, len);
    }
    case LOCALE_IDEFAULTANSICODEPAGE:
        return QString::number(AnsiCodePageOfIcuLocale(icu));
    }
    // Reached only for a value outside the enum.
    return QString();
}

int SystemAnsiCodePage()
{
    return 1252;
}

int LocaleAnsiCodePage(int locale)
{
    const QString text = GetLocaleInfoText(locale, LOCALE_IDEFAULTANSICODEPAGE);
    // An unknown locale gives empty text and therefore the system code page, 1252.
    if (text.isEmpty())
        return SystemAnsiCodePage();
    bool ok = false;
    const int codePage = text.toInt(&ok);
    // Text that is not a number gives 0, the same value a Unicode-only locale yields.
    return ok ? codePage : 0;
}

int CodePageCharset(int codePage)
{
    // The font character sets Windows assigns to its ANSI code pages.
    static const QHash<int, int> charsets = {
        {1252, 0}, {1250, 238}, {1251, 204}, {1253, 161}, {1254, 162}, {1255, 177},
        {1256, 178}, {1257, 186}, {1258, 163}, {874, 222}, {932, 128}, {936, 134},
        {949, 129}, {950, 136}};
    // A code page missing from the table, such as 0 for a Unicode-only locale, takes the character
    // set of the system code page: 1252 gives 0.
    if (const auto it = charsets.constFind(codePage); it != charsets.constEnd())
        return *it;
    if (const auto it = charsets.constFind(SystemAnsiCodePage()); it != charsets.constEnd())
        return *it;
    return 1;
}

int LocaleCharset(int locale)
{
    // For example, an id whose ICU language is ru gives code page 1251 and then character set 204.
    return CodePageCharset(LocaleAnsiCodePage(locale));
}
