// The settings editor's tree without its window: the node mark-ups, the
// editor class each line gets, filling and reading back (what a file looks
// like after the editor saved it), and the value catalogue in both of the
// name forms that installations hold.

#include "testsupport.h"

#include "tparamtreeview.h"
#include "znlib_directini.h"
#include "znlib_paramcatalogue.h"
#include "znlib_paramnodes.h"
#include "znlib_paramtree.h"
#include "znlib_vars.h"

#include <QDir>
#include <QtTest>
#include <memory>

namespace {

// Catalogue sections are named KAT_ plus the catalogue name, and Strings holds the display texts.
// Values holds the stored values that go with the texts by position. KAT_S.Stufe has no keys, so
// the tests treat it as absent. KAT_Farbe has no Values, and its quoted first item keeps its
// comma. Lines end in CRLF because directIniKeepsOtherLines splits the written file on "\r\n".
const QByteArray Catalogue = "; value catalogue\r\n"
                             "[KAT_S.Modus]\r\nStrings=Hand,Automatik\r\nValues=1,2\r\n\r\n"
                             "[KAT_Stufe]\r\nStrings=niedrig,hoch\r\nValues=L,H\r\n\r\n"
                             "[KAT_S.Stufe]\r\n\r\n"
                             "[KAT_Farbe]\r\nStrings=\"rot, hell\",blau\r\n\r\n"
                             "[KAT_S.Datapath]\r\nStrings=a,b\r\n\r\n"
                             "[KAT_T.Modus]\r\nStrings=Aus,Ein\r\nValues=0,1\r\n";

// Each call builds a new tree, so no state carries over between data rows. The catalogue is
// consulted with whatever defaults.ini exists at the time of the call, which catalogueRoutines
// relies on after deleting the file.
QStringList FillAndRead(const QStringList &lines)
{
    TParamTreeview tree;
    FillParamTree(&tree, lines);
    return ReadParamTree(&tree);
}

} // namespace

// Each test function gets its own temporary folder with a fresh copy of the catalogue, so the file
// edits in directIniKeepsOtherLines never reach another test.
class TestParamTree : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void nodeMarkups();
    void nodeTextRoutines_data();
    void nodeTextRoutines();
    void editorClass_data();
    void editorClass();
    void fillAndReadBack_data();
    void fillAndReadBack();
    void catalogueRoutines();
    void catalogueNameForms_data();
    void catalogueNameForms();
    void directIniKeepsOtherLines();

private:
    // Owns the temporary application folder for one test function; cleanup destroys it.
    std::unique_ptr<TestAppFolder> app;
};

// Defaultspath must point into the folder, and the file must be written, before InitParamCatalogue
// runs, so the catalogue is set up against this test's copy.
void TestParamTree::init()
{
    app = std::make_unique<TestAppFolder>();
    Defaultspath = app->path() + QStringLiteral("/Defaults");
    app->writeFile(QStringLiteral("Defaults/defaults.ini"), Catalogue);
    InitParamCatalogue();
}

// The catalogue is released before the folder holding its file is deleted.
void TestParamTree::cleanup()
{
    ReleaseParamCatalogue();
    app.reset();
}

// Every class except List uses href "edit" with an upper-case class name. List uses href and class
// "List" and carries the choices it is given. Toggle always gets the choices "Nein|Ja", whatever
// its value. The key is followed by two blanks and a colon.
void TestParamTree::nodeMarkups()
{
    QCOMPARE(SectionNodeText(QStringLiteral("PROGRAMM")),
             QStringLiteral("<p bgcolor=\"claqua\" bgcolorto=\"clblue\"><IMG src=\"idx:1\" align=\"top\">PROGRAMM</p>"));
    QCOMPARE(ValueNodeText(QStringLiteral("K"), TParamClass::Edit, QStringLiteral("v")),
             QStringLiteral("K  : <a href=\"edit\" class=\"EDIT\">v</A>"));
    QCOMPARE(ValueNodeText(QStringLiteral("K"), TParamClass::Dir, QStringLiteral("v")),
             QStringLiteral("K  : <a href=\"edit\" class=\"DIR\">v</A>"));
    QCOMPARE(ValueNodeText(QStringLiteral("K"), TParamClass::Spin, QStringLiteral("1")),
             QStringLiteral("K  : <a href=\"edit\" class=\"SPIN\">1</A>"));
    QCOMPARE(ValueNodeText(QStringLiteral("K"), TParamClass::Toggle, QStringLiteral("ja")),
             QStringLiteral("K  : <a href=\"edit\" class=\"TOGGLE\" props=\"Nein|Ja\">ja</A>"));
    QCOMPARE(ValueNodeText(QStringLiteral("K"), TParamClass::List, QStringLiteral("b"), QStringLiteral("a|b")),
             QStringLiteral("K  : <a href=\"List\" class=\"List\" props=\"a|b\">b</A>"));
}

void TestParamTree::nodeTextRoutines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    // In the section row "neu" lands right after the opening p tag, before the image, because a
    // section line has no anchor.
    QTest::addColumn<QString>("replaced"); // value set to "neu"
    QTest::addColumn<QString>("asText");   // after SetNodeClass("Edit", "Edit")
    // In a list line the key is the text before the blanks and colon. Replacing the value changes
    // only the anchor text. Reclassing rewrites href and class, drops props and keeps the value
    // "b".
    const QString list = QStringLiteral("Modus  : <a href=\"List\" class=\"List\" props=\"a|b\">b</A>");
    QTest::newRow("list") << list << QStringLiteral("Modus")
                          << QStringLiteral("Modus  : <a href=\"List\" class=\"List\" props=\"a|b\">neu</A>")
                          << QStringLiteral("Modus  : <a href=\"Edit\" class=\"Edit\">b</A>");
    const QString section = SectionNodeText(QStringLiteral("S"));
    // A section line has an empty key, and reclassing leaves it unchanged because it has no anchor
    // to rewrite.
    QTest::newRow("section") << section << QString()
                             << QStringLiteral("<p bgcolor=\"claqua\" bgcolorto=\"clblue\">neu<IMG src=\"idx:1\" "
                                               "align=\"top\">S</p>")
                             << section;
    // Text without any tag comes back unchanged from all three routines.
    QTest::newRow("no tag") << QStringLiteral("plain") << QString() << QStringLiteral("plain")
                            << QStringLiteral("plain");
}

void TestParamTree::nodeTextRoutines()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, replaced);
    QFETCH(QString, asText);
    QCOMPARE(NodeKey(text), key);
    QCOMPARE(ReplaceNodeValue(text, QStringLiteral("neu")), replaced);
    QCOMPARE(SetNodeClassText(QStringLiteral("Edit"), QStringLiteral("Edit"), text), asText);
}

void TestParamTree::editorClass_data()
{
    // Rows show a path class winning first: a key or value naming a path, Pfad, or a value
    // Database1 gives DIR, even when the value is digits or a catalogue exists (S.Datapath). Then
    // the catalogue gives List, which shows the text for a known value and the raw value
    // otherwise. Digits with signs give SPIN, but a decimal comma gives EDIT. yes or Nein in any
    // case gives TOGGLE. An empty value shows "?". Markup is escaped. A line with no key, or with
    // no "=", yields no node.
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("node"); // empty: the line is dropped
    QTest::newRow("key with path") << "S" << "Helppath=C:\\Hilfe" << "Helppath  : <a href=\"edit\" class=\"DIR\">C:\\Hilfe</A>";
    QTest::newRow("value with path") << "S" << "Ordner=d:\\datapath" << "Ordner  : <a href=\"edit\" class=\"DIR\">d:\\datapath</A>";
    QTest::newRow("database") << "S" << "Quelle=Database1" << "Quelle  : <a href=\"edit\" class=\"DIR\">Database1</A>";
    QTest::newRow("Pfad beats spin") << "S" << "Pfad=12" << "Pfad  : <a href=\"edit\" class=\"DIR\">12</A>";
    QTest::newRow("path beats catalogue") << "S" << "Datapath=a" << "Datapath  : <a href=\"edit\" class=\"DIR\">a</A>";
    QTest::newRow("catalogue") << "S" << "Modus=2"
                               << "Modus  : <a href=\"List\" class=\"List\" props=\"Hand|Automatik\">Automatik</A>";
    QTest::newRow("not in catalogue") << "S" << "Modus=7"
                                      << "Modus  : <a href=\"List\" class=\"List\" props=\"Hand|Automatik\">7</A>";
    QTest::newRow("digits and signs") << "S" << "Offset=-12+3" << "Offset  : <a href=\"edit\" class=\"SPIN\">-12+3</A>";
    QTest::newRow("decimal comma") << "S" << "Faktor=1,5" << "Faktor  : <a href=\"edit\" class=\"EDIT\">1,5</A>";
    QTest::newRow("yes") << "S" << "A=yes" << "A  : <a href=\"edit\" class=\"TOGGLE\" props=\"Nein|Ja\">yes</A>";
    QTest::newRow("YES") << "S" << "A=YES" << "A  : <a href=\"edit\" class=\"TOGGLE\" props=\"Nein|Ja\">YES</A>";
    QTest::newRow("Nein") << "S" << "A=Nein" << "A  : <a href=\"edit\" class=\"TOGGLE\" props=\"Nein|Ja\">Nein</A>";
    QTest::newRow("empty value") << "S" << "Leer=  " << "Leer  : <a href=\"edit\" class=\"EDIT\">?</A>";
    // The key is not trimmed, so "Key " plus the two-blank separator gives three blanks before the
    // colon.
    QTest::newRow("key kept untrimmed") << "S" << "Key =x" << "Key   : <a href=\"edit\" class=\"EDIT\">x</A>";
    QTest::newRow("markup characters") << "S" << "Text=a<BR>b&c" << "Text  : <a href=\"edit\" class=\"EDIT\">a&lt;BR&gt;b&amp;c</A>";
    QTest::newRow("starts with =") << "S" << "=x" << "";
    QTest::newRow("no =") << "S" << "nur Text" << "";
}

void TestParamTree::editorClass()
{
    QFETCH(QString, section);
    QFETCH(QString, line);
    QFETCH(QString, node);
    // The line is trimmed first, so "Leer=  " arrives as "Leer=" and takes the empty-value path.
    QCOMPARE(ParamNodeForLine(section, line.trimmed()), node);
}

void TestParamTree::fillAndReadBack_data()
{
    // Sections and their keys come back sorted without regard to case, so [A] precedes [b]. Lines
    // without a key or "=", and empty lines, are dropped. "k=" keeps its empty value, and "q=?"
    // reads back as "q=" because "?" is only the display of an empty value.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("sorted, dropped, empty")
        << QStringList{"[b]", "z=1", "=x", "a=2", "nix", "", "[A]", "k=", "q=?", "Q2=3"}
        << QStringList{"[A]", "k=", "q=", "Q2=3", "[b]", "a=2", "z=1"};
    // Keys that differ only in case come back with the lower-case one first, whatever order they
    // were given in.
    QTest::newRow("case only") << QStringList{"[S]", "B=1", "a=2", "b=1"} << QStringList{"[S]", "a=2", "b=1", "B=1"};
    // List nodes show the catalogue text (Automatik, Ein) but read back the stored value. [T] uses
    // KAT_T.Modus. [U] has no catalogue of its own under any name form and keeps its value as
    // given.
    QTest::newRow("catalogue values") << QStringList{"[S]", "Modus=2", "[T]", "Modus=1", "[U]", "Modus=2"}
                                      << QStringList{"[S]", "Modus=2", "[T]", "Modus=1", "[U]", "Modus=2"};
    QTest::newRow("value in neither list") << QStringList{"[S]", "Modus=9"} << QStringList{"[S]", "Modus=9"};
    // Angle brackets, ampersands, quotes and a literal &quot; survive the escaping on fill and the
    // unescaping on read without being changed into other characters.
    QTest::newRow("markup and quotes survive")
        << QStringList{"[Sek<1>]", "t=Zeile<BR>Zeile", "u=a&b>c", "v=\"a\",\"b\"", "w=&quot;x&quot;"}
        << QStringList{"[Sek<1>]", "t=Zeile<BR>Zeile", "u=a&b>c", "v=\"a\",\"b\"", "w=&quot;x&quot;"};
    // An empty section name is kept, and "[x" without a closing bracket reads back as the section
    // "[]".
    QTest::newRow("odd section lines") << QStringList{"[]", "a=1", "[x", "b=2"} << QStringList{"[]", "a=1", "[]", "b=2"};
}

void TestParamTree::fillAndReadBack()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    QCOMPARE(FillAndRead(lines), expected);
}

// CatalogueText maps a stored value to its text, and CatalogueValue maps a text back, ignoring
// case ("hand" gives "1"). Either one returns its input unchanged when there is no match, as with
// "3" and "Halb".
void TestParamTree::catalogueRoutines()
{
    const QString modus = QStringLiteral("S.Modus");
    QVERIFY(CatalogueExists(modus));
    QCOMPARE(CatalogueChoices(modus), QStringLiteral("Hand|Automatik"));
    QCOMPARE(CatalogueText(modus, QStringLiteral("2")), QStringLiteral("Automatik"));
    QCOMPARE(CatalogueValue(modus, QStringLiteral("hand")), QStringLiteral("1"));
    QCOMPARE(CatalogueText(modus, QStringLiteral("3")), QStringLiteral("3"));
    QCOMPARE(CatalogueValue(modus, QStringLiteral("Halb")), QStringLiteral("Halb"));
    // Without Values the display texts are the values; quoted items keep their commas.
    QCOMPARE(CatalogueChoices(QStringLiteral("Farbe")), QStringLiteral("rot, hell|blau"));
    QCOMPARE(CatalogueValue(QStringLiteral("Farbe"), QStringLiteral("blau")), QStringLiteral("blau"));
    // A section without keys counts as absent; a name of blanks has no section.
    QVERIFY(!CatalogueExists(QStringLiteral("S.Stufe")));
    QVERIFY(!CatalogueExists(QStringLiteral("Fehlt")));
    // Only a name made entirely of blanks gives an empty section; any other name gets the KAT_
    // prefix without trimming, so " a " becomes "KAT_ a ".
    QCOMPARE(CatalogueSection(QStringLiteral("  ")), QString());
    QCOMPARE(CatalogueSection(QStringLiteral(" a ")), QStringLiteral("KAT_ a "));
    // A missing catalogue file gives no lists.
    QFile::remove(Defaultspath + QStringLiteral("/defaults.ini"));
    // The test expects the lookups to notice the deletion. Without the file, Modus=2 is no longer
    // a List and reads back unchanged.
    QVERIFY(!CatalogueExists(modus));
    QCOMPARE(FillAndRead({"[S]", "Modus=2"}), QStringList({"[S]", "Modus=2"}));
}

void TestParamTree::catalogueNameForms_data()
{
    // The name is tried as section.key first, then as the key alone, then as the part after the
    // key's last dot. A form counts only if its catalogue section has keys, so the empty
    // KAT_S.Stufe falls through to "Stufe". When no form exists, the first form is returned, as
    // "S.Neu.Wert" shows.
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("section and key") << "S" << "Modus" << "S.Modus";
    QTest::newRow("older form: key alone") << "X" << "Stufe" << "Stufe";
    QTest::newRow("empty section of the first form") << "S" << "Stufe" << "Stufe";
    QTest::newRow("older form: after the last dot") << "S" << "Fenster.Farbe" << "Farbe";
    QTest::newRow("none: the first form") << "S" << "Neu.Wert" << "S.Neu.Wert";
    QTest::newRow("first form wins") << "T" << "Modus" << "T.Modus";
}

void TestParamTree::catalogueNameForms()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, name);
    QCOMPARE(KeyCatalogueName(section, key), name);
    // The part after the last dot is taken. With a trailing dot, the result is the last segment
    // with its dot kept.
    QCOMPARE(CatalogueCutName(QStringLiteral("a.b.c")), QStringLiteral("c"));
    QCOMPARE(CatalogueCutName(QStringLiteral("a.b.")), QStringLiteral("b."));
}

// WriteString into an existing section appends the new key after the existing ones, before the
// blank separator. Section and key names match without regard to case, and a matched key is
// rewritten in the case it was given ("STRINGS=gelb"). An unknown section is added at the end
// after a blank line. The comment line and the other sections stay in place.
void TestParamTree::directIniKeepsOtherLines()
{
    TDirectIniFile ini(Defaultspath + QStringLiteral("/defaults.ini"));
    ini.WriteString(QStringLiteral("KAT_Stufe"), QStringLiteral("Neu"), QStringLiteral("x,y"));
    ini.WriteString(QStringLiteral("kat_farbe"), QStringLiteral("STRINGS"), QStringLiteral("gelb"));
    ini.WriteString(QStringLiteral("KAT_Anhang"), QStringLiteral("Strings"), QStringLiteral("1"));
    ini.EraseSection(QStringLiteral("KAT_T.Modus"));
    // The file ends in CRLF, so splitting leaves an empty last element, which the expectations
    // below count.
    const QStringList lines = QString::fromLatin1(app->readFile(QStringLiteral("Defaults/defaults.ini")))
                                  .split(QStringLiteral("\r\n"));
    QCOMPARE(lines.first(), QStringLiteral("; value catalogue"));
    QCOMPARE(lines.mid(lines.indexOf("[KAT_Stufe]"), 5),
             QStringList({"[KAT_Stufe]", "Strings=niedrig,hoch", "Values=L,H", "Neu=x,y", ""}));
    QVERIFY(lines.contains("STRINGS=gelb"));
    QVERIFY(!lines.contains("[KAT_T.Modus]"));
    QCOMPARE(lines.mid(lines.size() - 4), QStringList({"", "[KAT_Anhang]", "Strings=1", ""}));
    // ReadSection matches the section name without regard to case and lists the keys in file
    // order, including the one just appended.
    QCOMPARE(ini.ReadSection(QStringLiteral("KAT_STUFE")), QStringList({"Strings", "Values", "Neu"}));

    // A file that cannot be replaced reports the write and stays as it was.
    QFile::setPermissions(ini.FileName(), QFileDevice::ReadOwner);
    const QByteArray before = app->readFile(QStringLiteral("Defaults/defaults.ini"));
    // With the file made read-only for its owner, the write must throw EIniWriteError, and the
    // bytes on disk must equal those read just before.
    QVERIFY_THROWS_EXCEPTION(EIniWriteError, ini.WriteString("KAT_Stufe", "Neu", "z"));
    QCOMPARE(app->readFile(QStringLiteral("Defaults/defaults.ini")), before);
}

QTEST_MAIN(TestParamTree)
#include "tst_paramtree.moc"
