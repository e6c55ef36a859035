#pragma once
// Locale information by Windows locale id (LCID): names, currency, the ANSI
// code page and the font character set. Names come from ICU; the code page
// and character set follow the Windows conventions.

#include <QList>
#include <QString>
#include <stdexcept>

class ELocalesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TLocaleInfoType {
    LOCALE_SLANGUAGE,              // language with country, in the user's language
    LOCALE_SABBREVLANGNAME,        // three-letter abbreviation, e.g. DEU
    LOCALE_SCURRENCY,              // currency symbol
    LOCALE_IDEFAULTANSICODEPAGE    // ANSI code page as decimal text, "0" for Unicode-only locales
};

// The ids of all locales the system supports, ascending, each once.
QList<int> SupportedLocales();

QString GetLocaleInfoText(int locale, TLocaleInfoType infoType);
int LocaleAnsiCodePage(int locale);
int CodePageCharset(int codePage);
int LocaleCharset(int locale);
// The ANSI code page of this system: Windows-1252, the code page of every text file.
int SystemAnsiCodePage();
