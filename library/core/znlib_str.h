#pragma once
// Text routines of the library: number and date texts, comma lists, truth words,
// control-character escaping and the two key makers.
// Character codes named in comments are Windows-1252 codes; inside the program
// text is QString, and a character's Windows-1252 code is what the rules test.

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "znlib_textfile.h"

// Raised by StrToFloatLoose when the cleaned text is no number.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A false and a true text.
struct TStateWords {
    QString falseText;
    QString trueText;
};

extern const QStringList TrueWords;   // 14 fixed words, in table order
extern const QStringList FalseWords;  // 13 fixed words

extern TStateWords TestResultWords;   // fail / pass
extern TStateWords ActivityWords;     // inaktiv / aktiv
extern TStateWords EnglishTruthWords; // false / true
extern TStateWords GermanTruthWords;  // nein / ja
extern TStateWords SwitchWords;       // aus / ein

extern bool Localized_Boolean;     // BoolToText uses the German pair when set
extern int Default_NKStellen;      // 4
extern QString MyDatetimeFormat;   // "DD.MM.YYYY hh:mm:ss"
extern QString CsvExtension;       // "." + extension, empty at start
extern QChar DecimalChar;          // program-wide decimal separator

// Sets the settings above (the state words, Localized_Boolean,
// Default_NKStellen, MyDatetimeFormat, CsvExtension, DecimalChar) to their
// start values, which the program settings then change; the library's
// start-up runs it before it loads them, and the values hold from the
// program's start.
void ResetStringSettings();

QString EscapeControlChars(const QString &text);
QString BlankControlChars(const QString &text);
double StrToFloatLoose(const QString &text); // throws EConvertError
QString DateToYYYYMMDD(const QDateTime &date);
QString CSVToLines(const QString &text);
QString ExtractField(QChar separator, int index, const QString &text);
QString ExtractCSVField(const QString &text, int index);
int ExtractCSVInt(const QString &text, int index);
QString PadToWidth(const QString &text, int width);
QString FloatToStrDec(int decimals, double value);
QString FloatToStrSep(int decimals, QChar separator, double value);
// The class library's general float form: up to 15 significant digits,
// decimal character DecimalChar, exponent form for very large or small values.
QString FloatToStrGeneral(double value);
QString MakeTranslationKey(const QString &text);
QString MakeIdentifier(const QString &text);
bool IsTrueText(const QString &text);
QString ReplaceFirstText(const QString &text, const QString &oldText, const QString &newText);
QString ReplaceAllText(const QString &text, const QString &oldText, const QString &newText);
QString RemoveChar(QChar ch, const QString &text);
// Splits at the last "\" (or "/", the separator of this platform).
bool SplitAtLastBackslash(const QString &path, QString &folder, QString &name);
QString BoolToText(bool value);
QString WordToBitString(quint16 value);
QString IntToStrZero(int value, int width);
// ASCII-only upper-casing: only a to z change.
QString AsciiUpper(const QString &text);
// Trims blanks and control characters (codes up to 32) at both ends.
QString TrimControl(const QString &text);
