// Property paths of a window's section applied to real widgets: the three
// lookups, the property kinds, the alias names of the original windows,
// string lists and collection items, and keys that walk a property path
// without end.

#include "qvinifile.h"
#include "qvpropertypath.h"
#include "testsupport.h"
#include "znlib_str.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

// A plain object with one string property, Name, stored in name; the window reaches it through its
// object-typed properties, so keys such as Helper.Name change a field on it.
class THelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER name)
public:
    // The starting value; the two object-property rows of setsProperty check that it becomes
    // "neu".
    QString name = "helper";
};

// A window with one control of each kind that the language files address.
class TFoPathTest : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER count)
    Q_PROPERTY(double Ratio MEMBER ratio)
    Q_PROPERTY(Mode Kind MEMBER kind)
    Q_PROPERTY(bool Flag MEMBER flag)
    Q_PROPERTY(Options Opts READ Opts WRITE SetOpts)
    Q_PROPERTY(qint64 Big MEMBER big)
    Q_PROPERTY(QObject *Helper MEMBER helper)
    Q_PROPERTY(QObject *Nothing MEMBER nothing)
    Q_PROPERTY(THelper *Typed MEMBER typed)

public:
    // Registered with Q_ENUM so that a key can set Kind by member name: Kind=modeb gives ModeB,
    // while ModeC is no member and leaves ModeA.
    enum Mode { ModeA, ModeB };
    Q_ENUM(Mode)
    enum Option { OptX = 1, OptY = 2 };
    // A flags type; the row "set kind ignored" expects Opts=OptY to leave OptX in place.
    Q_DECLARE_FLAGS(Options, Option)
    Q_FLAG(Options)

    int count = 7;
    // Rows expect a comma decimal to parse, "2,5" giving 2.5, while "2.5" or a word leaves 0.
    double ratio = 1.0;
    Mode kind = ModeA;
    bool flag = false;
    Options opts = OptX;
    // Opts goes through a getter and setter rather than MEMBER, so the set kind is also tried
    // through a WRITE accessor.
    Options Opts() const { return opts; }
    void SetOpts(Options o) { opts = o; }
    // A 64-bit integer property; "64-bit ignored" expects Big=5 to leave it at 3.
    qint64 big = 3;
    QObject *helper = nullptr;
    // Stays null, so Nothing.Name=x must be passed over without touching Count, which the row
    // reads back as 7.
    QObject *nothing = nullptr;
    THelper *typed = nullptr;

    QPushButton *okBtn;
    QLabel *label, *decoy, *panel;
    QCheckBox *check;
    QGroupBox *group;
    QComboBox *combo;
    QListWidget *list;
    QPlainTextEdit *memo;
    QLineEdit *edit;
    QTableWidget *grid;
    QTreeWidget *tree;
    QAction *action;
    QMenu *menu;
    // Owned by the window by value; the constructor points helper and typed at these two, so both
    // live exactly as long as the form.
    THelper helperObject;
    THelper typedHelper;

    TFoPathTest()
    {
        setWindowTitle("Titel");
        helper = &helperObject;
        typed = &typedHelper;
        auto *central = new QWidget(this);
        setCentralWidget(central);
        // The button sits inside the group box, two levels below the window, so OKBtn.Caption
        // shows that a component is found at any depth and not only among direct children.
        group = named(new QGroupBox("Gruppe", central), "GroupBox1");
        auto *layout = new QVBoxLayout(group);
        okBtn = named(new QPushButton("OK", group), "OKBtn");
        layout->addWidget(okBtn);
        label = named(new QLabel("Label", central), "Label1");
        // A label whose object name is Caption: the row "property before component" expects
        // Caption= to set the window's title and leave this label's text "decoy", so a property of
        // the window wins over a child of the same name.
        decoy = named(new QLabel("decoy", central), "Caption");
        check = named(new QCheckBox("Check", central), "CheckBox1");
        combo = named(new QComboBox(central), "ComboBox1");
        combo->addItem("one", 1);
        combo->addItem("two", 2);
        combo->addItem("three", 3);
        // The second item is selected, so stringLists can check that replacing item texts keeps
        // index 1 and emits no currentIndexChanged.
        combo->setCurrentIndex(1);
        list = named(new QListWidget(central), "ListBox1");
        list->addItems({"a", "b"});
        memo = named(new QPlainTextEdit("old", central), "Memo1");
        edit = named(new QLineEdit("edit", central), "Edit1");
        // Three rows and two columns; the grid rows expect RowCount and ColumnCount keys to leave
        // both counts as they are, and gridColumns finds no column at index 2.
        grid = named(new QTableWidget(3, 2, central), "Grid1");
        tree = named(new QTreeWidget(central), "Tree1");
        tree->setHeaderLabels({"c0", "c1"});
        // The action and the menu are children of the window itself, not of the central widget,
        // and are still found by name.
        action = named(new QAction("Aktion", this), "Action1");
        menu = named(new QMenu("Datei", this), "Menu1");
        auto *bar = named(new QStatusBar(this), "StatusBar1");
        setStatusBar(bar);
        // The panel gets no object name; it is reached only by position, as item 0 of
        // StatusBar1.Panels.
        panel = new QLabel("panel 0");
        bar->addWidget(panel);
        // A dynamic property; the row "dynamic property" sets it through the lowercase key extra,
        // and other rows read it to prove it was left alone.
        setProperty("Extra", QString("dynamic"));
    }

    // Sets the object name and hands back the same pointer with its own type, so a control can be
    // created, named and stored in one expression.
    template <typename T>
    static T *named(T *object, const char *name)
    {
        object->setObjectName(name);
        return object;
    }
};

class TstQvPropertyPath : public QObject {
    Q_OBJECT

private:
    // One temporary folder for the whole test object; every apply call overwrites the same
    // test.lng in it.
    QTemporaryDir dir;

    // Applies the lines of a section named after the window's class, key by key.
    void apply(QObject *owner, const QByteArray &lines)
    {
        // The file starts with a section named after the owner's class and uses CRLF line ends,
        // the form of the language files.
        const QString file = dir.filePath("test.lng");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[" + QByteArray(owner->metaObject()->className()) + "]\r\n" + lines);
        f.close();
        // If the file could not be opened, QVERIFY has already recorded the failure and returned
        // from apply.
        const TqvINIFile ini(file);
        const QString section = owner->metaObject()->className();
        // Keys are applied one at a time in file order, each passed both as the key to read and as
        // the path to walk, so a later key can overwrite an earlier one.
        for (const QString &key : ini.ReadSection(section))
            ApplyPath(ini, section, key, owner, key);
    }

private slots:
    // String settings are reset once before any test runs.
    void initTestCase() { ResetStringSettings(); }

    void setsProperty_data()
    {
        QTest::addColumn<QByteArray>("line");
        // An empty name means the check reads the window's own property.
        QTest::addColumn<QString>("object");   // objectName, empty for the window
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("expected");
        QTest::newRow("window caption") << QByteArray("Caption='Hauptfenster'") << "" << QByteArray("windowTitle") << "Hauptfenster";
        QTest::newRow("property before component") << QByteArray("Caption='Fenster'") << "Caption" << QByteArray("text") << "decoy";
        QTest::newRow("button caption, nested") << QByteArray("OKBtn.Caption='&Ja'") << "OKBtn" << QByteArray("text") << "&Ja";
        QTest::newRow("names ignore case") << QByteArray("okbtn.CAPTION=Ja") << "OKBtn" << QByteArray("text") << "Ja";
        QTest::newRow("hint") << QByteArray("OKBtn.Hint='Weiter ''mit'' OK'") << "OKBtn" << QByteArray("toolTip") << "Weiter 'mit' OK";
        QTest::newRow("label caption") << QByteArray("Label1.Caption='Zeile'#13#10'zwei'") << "Label1" << QByteArray("text") << "Zeile\r\nzwei";
        QTest::newRow("check box caption") << QByteArray("CheckBox1.Caption=An") << "CheckBox1" << QByteArray("text") << "An";
        QTest::newRow("group box caption") << QByteArray("GroupBox1.Caption=Box") << "GroupBox1" << QByteArray("title") << "Box";
        QTest::newRow("action caption") << QByteArray("Action1.Caption=Tun") << "Action1" << QByteArray("text") << "Tun";
        QTest::newRow("menu caption") << QByteArray("Menu1.Caption=File") << "Menu1" << QByteArray("title") << "File";
        QTest::newRow("memo text") << QByteArray("Memo1.Text=neu") << "Memo1" << QByteArray("plainText") << "neu";
        QTest::newRow("edit text") << QByteArray("Edit1.Text='x y'") << "Edit1" << QByteArray("text") << "x y";
        // An unterminated quote decodes to an empty caption, which is still written.
        QTest::newRow("malformed string") << QByteArray("OKBtn.Caption='offen") << "OKBtn" << QByteArray("text") << "";
        QTest::newRow("scalar ignores rest") << QByteArray("OKBtn.Caption.Foo=Ja") << "OKBtn" << QByteArray("text") << "Ja";
        QTest::newRow("unknown component") << QByteArray("NoSuch.Caption=x") << "OKBtn" << QByteArray("text") << "OK";
        QTest::newRow("unknown property") << QByteArray("OKBtn.NoSuch=x") << "OKBtn" << QByteArray("text") << "OK";
        QTest::newRow("decimal integer") << QByteArray("Count=-12") << "" << QByteArray("Count") << "-12";
        QTest::newRow("dollar hex") << QByteArray("Count=$1F") << "" << QByteArray("Count") << "31";
        QTest::newRow("0x hex") << QByteArray("Count=0x10") << "" << QByteArray("Count") << "16";
        QTest::newRow("no integer") << QByteArray("Count=12a") << "" << QByteArray("Count") << "0";
        // 2147483648 is one above the largest int, so it is rejected and Count reads 0.
        QTest::newRow("integer overflow") << QByteArray("Count=2147483648") << "" << QByteArray("Count") << "0";
        QTest::newRow("float comma") << QByteArray("Ratio=2,5") << "" << QByteArray("Ratio") << "2.5";
        QTest::newRow("float point") << QByteArray("Ratio=2.5") << "" << QByteArray("Ratio") << "0";
        QTest::newRow("no float") << QByteArray("Ratio=viel") << "" << QByteArray("Ratio") << "0";
        QTest::newRow("enumeration") << QByteArray("Kind=modeb") << "" << QByteArray("Kind") << "ModeB";
        // A quoted value is taken as it stands, not decoded, and 'ModeB' with its quotes names no
        // member.
        QTest::newRow("enumeration not decoded") << QByteArray("Kind='ModeB'") << "" << QByteArray("Kind") << "ModeA";
        QTest::newRow("no such member") << QByteArray("Kind=ModeC") << "" << QByteArray("Kind") << "ModeA";
        QTest::newRow("boolean") << QByteArray("Flag=True") << "" << QByteArray("Flag") << "true";
        QTest::newRow("set kind ignored") << QByteArray("Opts=OptY") << "" << QByteArray("Opts") << "OptX";
        QTest::newRow("64-bit ignored") << QByteArray("Big=5") << "" << QByteArray("Big") << "3";
        // These two rows read Extra only to confirm it is unchanged; the real check on the
        // helper's name follows the comparison below.
        QTest::newRow("object property") << QByteArray("Helper.Name='neu'") << "" << QByteArray("Extra") << "dynamic";
        QTest::newRow("typed object property") << QByteArray("typed.name=neu") << "" << QByteArray("Extra") << "dynamic";
        QTest::newRow("nil object property") << QByteArray("Nothing.Name=x") << "" << QByteArray("Count") << "7";
        QTest::newRow("dynamic property") << QByteArray("extra='dyn'") << "" << QByteArray("Extra") << "dyn";
        QTest::newRow("window hint") << QByteArray("Hint=Tipp") << "" << QByteArray("toolTip") << "Tipp";
        // The number of rows and columns of lists and grids is the program's.
        QTest::newRow("pick list's rows kept") << QByteArray("ComboBox1.MaxCount=1") << "ComboBox1" << QByteArray("count") << "3";
        QTest::newRow("grid's rows kept") << QByteArray("Grid1.RowCount=0") << "Grid1" << QByteArray("rowCount") << "3";
        QTest::newRow("grid's columns kept") << QByteArray("Grid1.ColumnCount=1") << "Grid1" << QByteArray("columnCount") << "2";
        QTest::newRow("tree's columns kept") << QByteArray("Tree1.ColumnCount=0") << "Tree1" << QByteArray("columnCount") << "2";
    }
    // Each data row builds a new window, so no row sees another row's changes.
    void setsProperty()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, object);
        QFETCH(QByteArray, property);
        QFETCH(QString, expected);
        TFoPathTest form;
        apply(&form, line + "\r\n");
        // findChild searches recursively by object name, which reaches the nested button.
        QObject *target = object.isEmpty() ? &form : form.findChild<QObject *>(object);
        QVERIFY(target);
        QCOMPARE(target->property(property.constData()).toString(), expected);
        // The object-property rows also compare the helper fields directly, keyed on the data tag.
        if (QTest::currentDataTag() == QByteArray("object property"))
            QCOMPARE(form.helperObject.name, "neu");
        if (QTest::currentDataTag() == QByteArray("typed object property"))
            QCOMPARE(form.typedHelper.name, "neu");
    }

    void fonts()
    {
        TFoPathTest form;
        // The button's size is recorded first, so the invalid size and the Charset key can be
        // checked to leave it unchanged.
        const int buttonSize = form.okBtn->font().pointSize();
        // A size of 0 is no Qt font size: the key is skipped.
        apply(&form, "OKBtn.Font.Size=abc\r\nOKBtn.Font.Charset=0\r\n");
        QCOMPARE(form.okBtn->font().pointSize(), buttonSize);
        // Name and size are set on the window's font.
        apply(&form, "Font.Name='Courier New'\r\nFont.Size=14\r\n");
        QCOMPARE(form.font().family(), "Courier New");
        QCOMPARE(form.font().pointSize(), 14);
        QCOMPARE(form.okBtn->font().pointSize(), 14); // a control without its own font follows
    }

    void stringLists()
    {
        TFoPathTest form;
        // The spy counts index changes caused by rewriting the items.
        QSignalSpy indexSpy(form.combo, &QComboBox::currentIndexChanged);
        apply(&form,
              "ComboBox1.Items.Strings='Eins, zwei',Drei\r\n"
              "ListBox1.Items.Strings=x,y,z\r\n"
              "Memo1.Lines.Strings='Zeile 1','Zeile 2'\r\n"
              "ListBox1.Items=ignored\r\n");
        // Pick lists and list boxes keep their rows: fewer lines translate
        // the first rows, more lines than rows are left out.
        QCOMPARE(form.combo->count(), 3);
        // A quoted item keeps its comma.
        QCOMPARE(form.combo->itemText(0), "Eins, zwei");
        QCOMPARE(form.combo->itemText(1), "Drei");
        QCOMPARE(form.combo->itemText(2), "three");
        QCOMPARE(form.combo->currentIndex(), 1);
        // Only the text is replaced; the item's data of 1 stays.
        QCOMPARE(form.combo->itemData(0).toInt(), 1);
        QCOMPARE(indexSpy.count(), 0);
        // The list keeps its two rows, so z is dropped, and "ListBox1.Items=ignored" without
        // Strings changes nothing.
        QCOMPARE(form.list->count(), 2);
        QCOMPARE(form.list->item(0)->text(), "x");
        QCOMPARE(form.list->item(1)->text(), "y");
        // The memo's whole text is replaced by the lines joined with a newline; "old" is gone.
        QCOMPARE(form.memo->toPlainText(), "Zeile 1\nZeile 2");

        // "," splits into two empty items, so the first two rows become empty, the third keeps
        // "three" and the selection stays at index 1.
        apply(&form, "ComboBox1.Items.Strings=,\r\n");
        QCOMPARE(form.combo->count(), 3);
        QCOMPARE(form.combo->itemText(0), "");
        QCOMPARE(form.combo->itemText(2), "three");
        QCOMPARE(form.combo->currentIndex(), 1);
    }

    void commaText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("quoted with comma") << "'Eins, zwei',Drei" << QStringList{"Eins, zwei", "Drei"};
        // Outside quotes a blank ends an item just as a comma does, blanks around commas are
        // dropped, empty text gives no items, and a trailing comma gives an empty last item.
        QTest::newRow("blank ends an item") << "a b" << QStringList{"a", "b"};
        QTest::newRow("blanks around commas") << "  a , b" << QStringList{"a", "b"};
        QTest::newRow("two commas") << "a,,b" << QStringList{"a", "", "b"};
        QTest::newRow("trailing comma") << "a," << QStringList{"a", ""};
        QTest::newRow("doubled apostrophe") << "'It''s',x" << QStringList{"It's", "x"};
        QTest::newRow("open quote") << "'abc" << QStringList{"abc"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void commaText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(SplitCommaText(text), items);
    }

    void collections_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("panel");
        QTest::newRow("Items(0)") << QByteArray("StatusBar1.Panels.Items(0).Text=Bereit") << "Bereit";
        // The word before the parentheses is not checked: X(0) reaches the same panel as Items(0).
        QTest::newRow("any word") << QByteArray("StatusBar1.Panels.X(0).Text=Bereit") << "Bereit";
        // Only one panel exists, so index 1 is out of range and the text stays "panel 0".
        QTest::newRow("index out of range") << QByteArray("StatusBar1.Panels.Items(1).Text=x") << "panel 0";
        QTest::newRow("no index") << QByteArray("StatusBar1.Panels.Items(a).Text=x") << "panel 0";
        // An index placed straight on the property, without an element word after it, is not
        // accepted.
        QTest::newRow("element after the property only") << QByteArray("StatusBar1.Panels(0).Text=x") << "panel 0";
    }
    void collections()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, panel);
        TFoPathTest form;
        apply(&form, line + "\r\n");
        QCOMPARE(form.panel->text(), panel);
    }

    void gridColumns()
    {
        TFoPathTest form;
        // Both Caption and Title.Caption set a column's header, since a column's Title is the
        // column itself.
        apply(&form,
              "Grid1.Columns.Items(0).Caption=Sprache\r\n"
              "Grid1.Columns.Items(1).Title.Caption=LCID\r\n"
              "Grid1.Columns.Items(2).Caption=none\r\n"
              "Tree1.Columns.Items(1).Caption=Wert\r\n");
        QCOMPARE(form.grid->horizontalHeaderItem(0)->text(), "Sprache");
        QCOMPARE(form.grid->horizontalHeaderItem(1)->text(), "LCID");
        // Items(2) lies beyond the two columns: nothing is added and the count stays 2.
        QCOMPARE(form.grid->columnCount(), 2);
        QCOMPARE(form.tree->headerItem()->text(1), "Wert");
    }

    // A column's Title is the column itself, so a key may walk it without
    // end: at any depth the key ends where its elements do, and the next
    // key is applied.
    void deepPaths_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QByteArray>("end");
        QTest::addColumn<QString>("header");
        QTest::newRow("40,000 levels, then the caption") << 40000 << QByteArray(".Caption") << "Tief";
        QTest::newRow("200,000 levels, then the caption") << 200000 << QByteArray(".Caption") << "Tief";
        // With no end the key stops at the column, so it sets no text.
        QTest::newRow("200,000 levels, ending at the column") << 200000 << QByteArray() << "1";
    }
    void deepPaths()
    {
        QFETCH(int, depth);
        QFETCH(QByteArray, end);
        QFETCH(QString, header);
        TFoPathTest form;
        apply(&form, "Grid1.Columns.Items(0)" + QByteArray(".Title").repeated(depth) + end + "=Tief\r\n"
                     "Label1.Caption=Danach\r\n");
        // The grid starts without header items; "1" is used when none was ever created, which only
        // the row ending at the column expects.
        QCOMPARE(form.grid->horizontalHeaderItem(0) ? form.grid->horizontalHeaderItem(0)->text() : "1", header);
        // The line after the deep key must still be applied.
        QCOMPARE(form.label->text(), "Danach");
    }
};

// Creates the application and runs every private slot of the test class.
QTEST_MAIN(TstQvPropertyPath)
#include "tst_qvpropertypath.moc"
