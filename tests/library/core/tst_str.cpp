// Text routines: number texts, key makers, comma lists, truth words.
#include "testsupport.h"
#include "znlib_str.h"

#include <QtTest>

class TestStr : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function; the rows below assume the reset state, such
    // as a comma as decimal character, while later functions change DecimalChar, Localized_Boolean
    // and GermanTruthWords.
    void init() { ResetLibraryGlobals(); }

    void floatToStrDec_data();
    void floatToStrDec();
    void floatToStrSepUsesGivenSeparator();
    void floatToStrGeneral_data();
    void floatToStrGeneral();
    void strToFloatLoose_data();
    void strToFloatLoose();
    void strToFloatLooseRejects_data();
    void strToFloatLooseRejects();
    void escapeAndBlank_data();
    void escapeAndBlank();
    void makeTranslationKey_data();
    void makeTranslationKey();
    void makeIdentifier_data();
    void makeIdentifier();
    void isTrueText_data();
    void isTrueText();
    void boolToTextFollowsLocalizedFlagAndWords();
    void csvToLines_data();
    void csvToLines();
    void fields_data();
    void fields();
    void extractCSVInt();
    void padAndZero_data();
    void padAndZero();
    void replaceText_data();
    void replaceText();
    void splitAtLastBackslash();
    void smallRoutines();
};

void TestStr::floatToStrDec_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // 0.125 is exact in binary, so it is a true tie and rounds away from zero to 0,13.
    QTest::newRow("tie away from zero") << 2 << 0.125 << "0,13";
    QTest::newRow("quarter to one decimal") << 1 << 0.25 << "0,3";
    // The double nearest 2.675 lies just below it, so no tie is seen and the result is 2,67.
    QTest::newRow("stored below the tie") << 2 << 2.675 << "2,67";
    QTest::newRow("negative tie") << 0 << -1.5 << "-2";
    // -0.0004 rounds to zero at three decimals yet keeps its minus, giving -0,000.
    QTest::newRow("negative rounding to zero keeps sign") << 3 << -0.0004 << "-0,000";
    QTest::newRow("whole number padded") << 3 << 2.0 << "2,000";
    QTest::newRow("zero decimals, no point") << 0 << 2.4 << "2";
    QTest::newRow("carry into new digit") << 1 << 9.96 << "10,0";
    QTest::newRow("carry below one") << 2 << 0.999 << "1,00";
    QTest::newRow("zero") << 1 << 0.0 << "0,0";
    // The nearest double is 123456789012345683968; 18 significant digits are kept, rounded to
    // 123456789012345684, and the last three places are written as zeros.
    QTest::newRow("beyond 18 digits written as 0") << 0 << 123456789012345678901.0 << "123456789012345684000";
    QTest::newRow("small value, many decimals") << 5 << 0.000015 << "0,00002";
    // A decimals count below zero acts as zero: 7.6 gives 8 with no decimal character.
    QTest::newRow("negative decimals count as none") << -2 << 7.6 << "8";
}

void TestStr::floatToStrDec()
{
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FloatToStrDec(decimals, value), expected);
}

void TestStr::floatToStrSepUsesGivenSeparator()
{
    QCOMPARE(FloatToStrSep(3, u'.', 2.0), QStringLiteral("2.000"));
    // FloatToStrSep uses the separator it is given, while FloatToStrDec follows the global
    // DecimalChar, so setting it to a point changes FloatToStrDec's output.
    DecimalChar = u'.';
    QCOMPARE(FloatToStrDec(3, 2.0), QStringLiteral("2.000"));
    QCOMPARE(FloatToStrSep(3, u';', 1.5), QStringLiteral("1;500"));
}

void TestStr::floatToStrGeneral_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("2.5") << 2.5 << "2,5";
    QTest::newRow("integer") << 100.0 << "100";
    QTest::newRow("negative") << -0.75 << "-0,75";
    QTest::newRow("small fixed") << 0.0001 << "0,0001";
    // 0.0001 is still written in fixed form but 0.00001 switches to exponent form, written with no
    // plus sign and no leading zeros, as in 1E-5 and 1E20.
    QTest::newRow("small exponent") << 0.00001 << "1E-5";
    QTest::newRow("large exponent") << 1e20 << "1E20";
    QTest::newRow("15 digits fixed") << 123456789012345.0 << "123456789012345";
    QTest::newRow("zero") << 0.0 << "0";
    // 0.1 + 0.2 is 0.30000000000000004 as a double; kept to 15 significant digits it prints as
    // 0,3.
    QTest::newRow("binary fraction rounded at 15 digits") << 0.1 + 0.2 << "0,3";
}

void TestStr::floatToStrGeneral()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FloatToStrGeneral(value), expected);
}

void TestStr::strToFloatLoose_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    // Empty text gives 0, whereas "abc", which is stripped to nothing, throws EConvertError in the
    // rows further down.
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("comma") << "1,5" << 1.5;
    QTest::newRow("point") << "1.5" << 1.5;
    QTest::newRow("unit and blanks removed") << " 12,25 V" << 12.25;
    QTest::newRow("negative") << "-3" << -3.0;
    QTest::newRow("leading decimal") << ",5" << 0.5;
}

void TestStr::strToFloatLoose()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(StrToFloatLoose(text), expected);
}

void TestStr::strToFloatLooseRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing left") << "abc";
    QTest::newRow("two decimal characters") << "1.2.3";
    // A minus counts only in front; after a digit the text is rejected, not read as a subtraction.
    QTest::newRow("minus after digit") << "5-3";
    QTest::newRow("lone minus") << "-";
}

void TestStr::strToFloatLooseRejects()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(EConvertError, StrToFloatLoose(text));
}

void TestStr::escapeAndBlank_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::addColumn<QString>("blanked");
    QTest::newRow("empty") << "" << "" << "";
    // Characters below 32 become their code in angle brackets when escaped and a single blank when
    // blanked, so "OK\r" gives "OK<13>" and "OK ".
    QTest::newRow("carriage return") << "OK\r" << "OK<13>" << "OK ";
    QTest::newRow("127 and euro kept") << QString(QChar(127)) + QChar(0x20AC) << QString(QChar(127)) + QChar(0x20AC)
                                       << QString(QChar(127)) + QChar(0x20AC);
    QTest::newRow("listed letters kept") << QString::fromUtf8("µÄÖÜßäöü") << QString::fromUtf8("µÄÖÜßäöü")
                                         << QString::fromUtf8("µÄÖÜßäöü");
    QTest::newRow("no-break space and e acute") << QString::fromUtf8("a\u00A0é") << "a<160><233>" << "a  ";
    // The en dash is escaped as <150>, its Windows-1252 byte, and not by its Unicode number.
    QTest::newRow("high control-row character") << QString(QChar(0x2013)) << "<150>" << " ";
}

void TestStr::escapeAndBlank()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QFETCH(QString, blanked);
    QCOMPARE(EscapeControlChars(text), escaped);
    QCOMPARE(BlankControlChars(text), blanked);
}

void TestStr::makeTranslationKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("blanks dropped") << " F e h l e r " << "FEHLER";
    QTest::newRow("umlaut and question mark") << QString::fromUtf8("Alle Daten löschen ?") << "ALLEDATENLOESCHEN_FZ_";
    // A '<' with no '>' stays as _KL_; in the next row a '>' is present, becomes _GR_, and the
    // '<x' behind it vanishes.
    QTest::newRow("less-than without greater-than") << "a<b" << "A_KL_B";
    QTest::newRow("greater-than before less-than") << "5>3<x" << "5_GR_3";
    QTest::newRow("tag removed") << "<b>Fett</b> & Co" << "FETT_UND_CO";
    // Each sign maps to its own code in order: $ to _DOL_, % to _PR_, the round brackets to _KA_
    // and _KZ_, and so on.
    QTest::newRow("signs table") << "$%()*/@[]{}" << "_DOL__PR__KA__KZ__AST__DIV__AT__AA__AZ__SA__SZ_";
    QTest::newRow("euro and micro") << QString::fromUtf8("5 € 3 µs") << "5_EUR_3_MUE_S";
    QTest::newRow("sharp s and capitals") << QString::fromUtf8("Größe ÄÖÜ") << "GROESSEAEOEUE";
    // Text made only of dropped signs yields an empty key even though the input is not empty.
    QTest::newRow("only dropped characters") << " !\"#'+-,.:;=\\^`|~" << "";
    QTest::newRow("other high characters dropped") << QString::fromUtf8("é_1") << "_1";
}

void TestStr::makeTranslationKey()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(MakeTranslationKey(text), key);
}

void TestStr::makeIdentifier_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id");
    // Umlauts and sharp s expand as in translation keys, but signs are dropped instead of spelled
    // out, so "Größe 1/2" gives GROESSE12.
    QTest::newRow("size one half") << QString::fromUtf8("Größe 1/2") << "GROESSE12";
    // Here an unclosed '<' cuts off everything from it to the end.
    QTest::newRow("unclosed tag cuts the rest") << "Name<rest" << "NAME";
    QTest::newRow("closed tag removed") << "a<i>b</i>c" << "ABC";
    QTest::newRow("greater-than alone dropped") << "a>b" << "AB";
    QTest::newRow("program file name") << "meas tool-2" << "MEASTOOL2";
    QTest::newRow("euro and micro dropped") << QString::fromUtf8("€µx_y") << "X_Y";
    // Neither dots nor slashes survive, only the letters of the path segments.
    QTest::newRow("path characters dropped") << "../../etc/passwd" << "ETCPASSWD";
}

void TestStr::makeIdentifier()
{
    QFETCH(QString, text);
    QFETCH(QString, id);
    QCOMPARE(MakeIdentifier(text), id);
}

void TestStr::isTrueText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // Surrounding blanks and tabs are ignored before the word is compared.
    QTest::newRow("OK with blanks") << "  OK " << true;
    QTest::newRow("JA capitals") << "JA" << true;
    QTest::newRow("minus one") << "-1" << true;
    QTest::newRow("I.O. with tab") << "\tI.O." << true;
    // Only listed words count: 2 is false, and the trailing point in "ja." makes the word unknown.
    QTest::newRow("digit two") << "2" << false;
    QTest::newRow("ja with point") << "ja." << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("false word") << "nein" << false;
}

void TestStr::isTrueText()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(IsTrueText(text), expected);
}

void TestStr::boolToTextFollowsLocalizedFlagAndWords()
{
    QCOMPARE(BoolToText(true), QStringLiteral("true"));
    QCOMPARE(BoolToText(false), QStringLiteral("false"));
    Localized_Boolean = true;
    QCOMPARE(BoolToText(true), QStringLiteral("ja"));
    QCOMPARE(BoolToText(false), QStringLiteral("nein"));
    // A true word that is no true word reads back as false.
    GermanTruthWords.trueText = QStringLiteral("jawohl");
    QVERIFY(!IsTrueText(BoolToText(true)));
}

void TestStr::csvToLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lines");
    QTest::newRow("empty after trim") << " \t " << "";
    // Each field becomes one line, joined by CR LF with no line end after the last; a trailing
    // comma adds no empty line, while a leading one does.
    QTest::newRow("plain list") << "a,b,c" << "a\r\nb\r\nc";
    QTest::newRow("trailing comma removed") << "a,b," << "a\r\nb";
    QTest::newRow("leading comma gives empty first line") << ",a" << "\r\na";
    QTest::newRow("quoted list") << "\"a,b\",c" << "a,b\r\nc";
    // A quote-comma-quote sequence splits like a bare comma, while a lone quote inside a field, as
    // in the next row, stays.
    QTest::newRow("unquoted with quoted pairs") << "a\",\"b" << "a\r\nb";
    QTest::newRow("other quotes stay") << "x\"y,z" << "x\"y\r\nz";
    // Inside a quoted field a doubled quote vanishes completely, so "a""b" gives ab.
    QTest::newRow("doubled quotes vanish") << "\"a\"\"b\",c" << "ab\r\nc";
}

void TestStr::csvToLines()
{
    QFETCH(QString, text);
    QFETCH(QString, lines);
    QCOMPARE(CSVToLines(text), lines);
}

void TestStr::fields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("field");
    // Indexes count from 1; index 0, one past the last field and empty text all give "".
    QTest::newRow("first") << "a,,c" << 1 << "a";
    QTest::newRow("empty second") << "a,,c" << 2 << "";
    QTest::newRow("third") << "a,,c" << 3 << "c";
    QTest::newRow("index zero") << "a,,c" << 0 << "";
    QTest::newRow("beyond last") << "a,,c" << 4 << "";
    QTest::newRow("empty text") << "" << 1 << "";
}

void TestStr::fields()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, field);
    QCOMPARE(ExtractCSVField(text, index), field);
}

void TestStr::extractCSVInt()
{
    // A field that is not a number, or is empty, gives 0 instead of an error.
    QCOMPARE(ExtractCSVInt(QStringLiteral("10,20,abc,40"), 2), 20);
    QCOMPARE(ExtractCSVInt(QStringLiteral("10,20,abc,40"), 3), 0);
    QCOMPARE(ExtractCSVInt(QStringLiteral("10,,30"), 2), 0);
    QCOMPARE(ExtractCSVInt(QStringLiteral("-7"), 1), -7);
    QCOMPARE(ExtractField(u';', 2, QStringLiteral("1;2;3")), QStringLiteral("2"));
}

void TestStr::padAndZero_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // The routines run while the rows are built, so a throw here would fail the data function
    // rather than a single row.
    QTest::newRow("pad appends") << PadToWidth(QStringLiteral("abc"), 5) << "abc  ";
    QTest::newRow("pad cuts") << PadToWidth(QStringLiteral("abc"), 2) << "ab";
    QTest::newRow("pad zero width") << PadToWidth(QStringLiteral("abc"), 0) << "";
    QTest::newRow("zero pads") << IntToStrZero(7, 2) << "07";
    // The result has width characters: 1234 at width 3 keeps the leading 123, and -5 is padded as
    // text to 0-5.
    QTest::newRow("zero keeps leading digits") << IntToStrZero(1234, 3) << "123";
    QTest::newRow("zero width none") << IntToStrZero(5, 0) << "";
    QTest::newRow("zero negative") << IntToStrZero(-5, 3) << "0-5";
    QTest::newRow("archive number") << IntToStrZero(12, 3) << "012";
}

void TestStr::padAndZero()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestStr::replaceText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("all");
    QTest::newRow("ignoring ASCII case") << "aXbxc" << "x" << "-" << "a-bxc" << "a-b-c";
    // Occurrences formed by a replacement are replaced too: "aaaa" goes to "aaa", then "aa", then
    // "a".
    QTest::newRow("formed occurrences replaced") << "aaaa" << "aa" << "a" << "aaa" << "a";
    QTest::newRow("delete") << "a,b,c" << "," << "" << "ab,c" << "abc";
    QTest::newRow("not found") << "abc" << "z" << "y" << "abc" << "abc";
    QTest::newRow("empty old") << "abc" << "" << "y" << "abc" << "abc";
    // A new text containing the old one still ends: each original $X, the lower-case $x included,
    // is doubled once.
    QTest::newRow("new contains old ends") << "$X/$x" << "$X" << "$X$X" << "$X$X/$x" << "$X$X/$X$X";
    // Case is ignored for ASCII letters only, so "ä" does not find "Ä".
    QTest::newRow("umlaut case counts") << QString::fromUtf8("Ä") << QString::fromUtf8("ä") << "x"
                                        << QString::fromUtf8("Ä") << QString::fromUtf8("Ä");
}

void TestStr::replaceText()
{
    QFETCH(QString, text);
    QFETCH(QString, oldText);
    QFETCH(QString, newText);
    QFETCH(QString, first);
    QFETCH(QString, all);
    QCOMPARE(ReplaceFirstText(text, oldText, newText), first);
    QCOMPARE(ReplaceAllText(text, oldText, newText), all);
}

void TestStr::splitAtLastBackslash()
{
    QString folder = QStringLiteral("keep");
    QString name = QStringLiteral("keep");
    // With no separator the call returns false and leaves both outputs as they were, hence the
    // "keep" start values.
    QVERIFY(!SplitAtLastBackslash(QStringLiteral("noseparator"), folder, name));
    QCOMPARE(folder, QStringLiteral("keep"));
    QCOMPARE(name, QStringLiteral("keep"));

    QVERIFY(SplitAtLastBackslash(QStringLiteral("C:\\Meas\\"), folder, name));
    QCOMPARE(folder, QStringLiteral("C:\\Meas"));
    QCOMPARE(name, QString());

    const QString longName(40, u'n');
    // A forward slash also splits, and the name is cut to 30 characters, so 40 n come back as 30.
    QVERIFY(SplitAtLastBackslash(QStringLiteral("/data/") + longName, folder, name));
    QCOMPARE(folder, QStringLiteral("/data"));
    QCOMPARE(name, QString(30, u'n'));
}

void TestStr::smallRoutines()
{
    // Bit 0 is written first, so 1 puts a 1 at the left and 0x8001 sets both ends of the 16
    // characters.
    QCOMPARE(WordToBitString(1), QStringLiteral("1000000000000000"));
    QCOMPARE(WordToBitString(0x8001), QStringLiteral("1000000000000001"));
    QCOMPARE(RemoveChar(u'a', QStringLiteral("aAbab")), QStringLiteral("Abb"));
    // The time of day is ignored; 23:59 still gives that day's date.
    QCOMPARE(DateToYYYYMMDD(QDateTime(QDate(2026, 3, 7), QTime(23, 59))), QStringLiteral("20260307"));
}

QTEST_MAIN(TestStr)
#include "tst_str.moc"
