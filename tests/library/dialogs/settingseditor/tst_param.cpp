// The settings editor's window on real widgets: in-place editors by class,
// dependent values, the popup commands with and without a selection, the
// catalogue editor, and EditProgramSettings / EditIniFile with their ends
// (OK, cancel, keys), bounds and files that cannot be written.

#include "testsupport.h"

#include "tfoeingabe.h"
#include "tfoparams.h"
#include "tparamtreeview.h"
#include "znlib_eingabe.h"
#include "znlib_param.h"
#include "znlib_parammerge.h"
#include "znlib_paramcatalogue.h"
#include "znlib_paramnodes.h"
#include "znlib_settings.h"
#include "znlib_vars.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Catalogue file for section S: KAT_S.Modus maps the display strings Hand and Automatik to the
// values 1 and 2; KAT_S.Typ does the same for IGBT 600 and IGBT 1200 and adds lists for dependent
// keys, one entry per position, so choosing position 1 sets Spannung to 1200, Kurz to nothing as
// its list has a single entry, and Modus to 2.
const QByteArray Catalogue = "[KAT_S.Modus]\r\nStrings=Hand,Automatik\r\nValues=1,2\r\n\r\n"
                             "[KAT_S.Typ]\r\nStrings=IGBT 600,IGBT 1200\r\nValues=T6,T12\r\n"
                             "Spannung=600,1200\r\nKurz=nur\r\nModus=1,2\r\n\r\n";

// Runs action on the modal window of type T once it is open (an input
// dialog once it is fitted), other than skip.
template <class T>
void WhenModal(std::function<void(T *)> action, QPointer<QWidget> skip = nullptr)
{
    // The predicate decides which open modal window the action gets; skip lets a nested handler
    // pass over an outer editor that is still modal.
    WhenModal<T>(
        [skip](T *window) {
            if (window == skip)
                return false;
            // Any other window type matches at once, while an input dialog matches only once it is
            // the one OpenInputDialog refers to.
            return !qobject_cast<TFoEingabe *>(window) || OpenInputDialog == window;
        },
        action);
}

// Call this before the command that opens the input dialog: the dialog runs modally inside that
// command, and the handler answers it there.
void AnswerInput(const QString &text)
{
    WhenModal<TFoEingabe>([text](TFoEingabe *dialog) {
        dialog->strEdit->setText(text);
        dialog->okBtn->click();
    });
}

// OK answers yes and the Esc button no; asked, when given, receives the question shown in label1.
void AnswerQuestion(bool yes, QString *asked = nullptr)
{
    WhenModal<TFoEingabe>([yes, asked](TFoEingabe *dialog) {
        if (asked)
            *asked = dialog->label1->text();
        (yes ? dialog->okBtn : dialog->escBtn)->click();
    });
}

// Finds a node by the names the tree shows: top-level items by their section name, children by
// their key; an empty key returns the section node, and nullptr comes back when either is missing.
QTreeWidgetItem *Node(TFoParams *form, const QString &section, const QString &key = QString())
{
    QTreeWidget *tree = form->ParamTreeview1;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = tree->topLevelItem(i);
        if (SectionNodeName(top->text(0)) != section)
            continue;
        if (key.isEmpty())
            return top;
        for (int c = 0; c < top->childCount(); ++c)
            if (NodeKey(top->child(c)->text(0)) == key)
                return top->child(c);
    }
    return nullptr;
}

void Select(TFoParams *form, QTreeWidgetItem *node)
{
    // Clearing first leaves only the given node selected, or nothing when node is null; the popup
    // commands act on this selection.
    form->ParamTreeview1->clearSelection();
    if (node)
        node->setSelected(true);
}

std::unique_ptr<TFoParams> ShowForm(const QStringList &lines)
{
    auto form = std::make_unique<TFoParams>();
    // IniLines is set before show(); the tests then find the nodes built from these lines.
    form->IniLines = lines;
    form->show();
    // A window that is not exposed only warns; the test goes on and fails at its own checks.
    if (!QTest::qWaitForWindowExposed(form.get(), SafetyNetMs))
        qWarning("editor window not exposed");
    return form;
}

// Opens the node's in-place editor.
QWidget *StartEdit(TFoParams *form, QTreeWidgetItem *node)
{
    // The tree view opens its editor for the current item; OpenEditor returns that widget, or null
    // when none is open, which callers use to tell that an edit has ended.
    form->ParamTreeview1->setCurrentItem(node);
    form->ParamTreeview1->editItem(node);
    return form->ParamTreeview1->OpenEditor();
}

void TypeInto(QLineEdit *edit, const QString &text)
{
    // Selecting all first makes the typed text replace the field instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QString CatalogueFileText(const TestAppFolder &app)
{
    return QString::fromLatin1(app.readFile(QStringLiteral("Defaults/defaults.ini")));
}

} // namespace

class TestParam : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void inPlaceEditors_data();
    void inPlaceEditors();
    void toggleAndToolbar();
    void dependentValues();
    void popupWithoutSelection();
    void popupCommands();
    void catalogueEditor();
    void editProgramSettings_data();
    void editProgramSettings();
    void spinBeyondItsLimitClosedByOk_data();
    void spinBeyondItsLimitClosedByOk();
    void editIniFileAndOpenButton();
    void nestedEditorKeepsEdits_data();
    void nestedEditorKeepsEdits();
    void mergeEdit_data();
    void mergeEdit();
    void unwritableFiles_data();
    void unwritableFiles();

private:
    // Made fresh in init and dropped in cleanup for each test function.
    std::unique_ptr<TestAppFolder> app;
};

void TestParam::init()
{
    app = std::make_unique<TestAppFolder>();
    // Defaultspath must point into the new folder before InitParamCatalogue, which loads the
    // catalogue file written there.
    Defaultspath = app->path() + QStringLiteral("/Defaults");
    app->writeFile(QStringLiteral("Defaults/defaults.ini"), Catalogue);
    InitParamCatalogue();
}

void TestParam::cleanup()
{
    // The catalogue is released before the folder holding its file goes.
    ReleaseParamCatalogue();
    app.reset();
}

void TestParam::inPlaceEditors_data()
{
    // line is the single key under [S], editor the object name of the in-place editor its value
    // gets, input what is typed and written the line read back after OK.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("written");
    QTest::newRow("text") << "Name=alt" << "TextEditor" << "neu" << "Name=neu";
    // The text editor turns &quot; into a quote but leaves markup such as <BR> as typed.
    QTest::newRow("text, quote entity") << "Name=alt" << "TextEditor" << "a&quot;b" << "Name=a\"b";
    QTest::newRow("text, markup kept") << "Name=alt" << "TextEditor" << "x<BR>y" << "Name=x<BR>y";
    QTest::newRow("spin") << "Zahl=5" << "SpinEditor" << "-42" << "Zahl=-42";
    // An empty input leaves the number as written, leading zeros included, and typing 5 over +5
    // keeps +5 because the value did not change.
    QTest::newRow("spin, left as it was") << "Zahl=007" << "SpinEditor" << "" << "Zahl=007";
    QTest::newRow("spin, the same number typed") << "Zahl=+5" << "SpinEditor" << "5" << "Zahl=+5";
    // A comma is the decimal sign, so 12,5 ends as the whole number 12, while 1.000 reads as 1.
    QTest::newRow("spin, decimal comma rounds") << "Zahl=5" << "SpinEditor" << "12,5" << "Zahl=12";
    QTest::newRow("spin, point is no thousands separator") << "Zahl=5" << "SpinEditor" << "1.000" << "Zahl=1";
    // -12+3 is no number, so the key gets the text editor.
    QTest::newRow("spin class, no number") << "Zahl=-12+3" << "TextEditor" << "7" << "Zahl=7";
    QTest::newRow("folder") << "Helppath=/alt" << "DirEditor" << "/neu" << "Helppath=/neu";
    // Modus has a catalogue in [KAT_S.Modus], so it gets a list; one step down picks Automatik,
    // written as its value 2.
    QTest::newRow("list") << "Modus=1" << "ListEditor" << "down" << "Modus=2";
}

void TestParam::inPlaceEditors()
{
    QFETCH(QString, line);
    QFETCH(QString, editor);
    QFETCH(QString, input);
    QFETCH(QString, written);
    auto form = ShowForm({"[S]", line});
    QWidget *open = StartEdit(form.get(), form->ParamTreeview1->topLevelItem(0)->child(0));
    QVERIFY(open);
    QCOMPARE(open->objectName(), editor);
    if (auto *combo = qobject_cast<QComboBox *>(open)) {
        // The list shows the display text for the stored value 1.
        QCOMPARE(combo->currentText(), QStringLiteral("Hand"));
        QTest::keyClick(combo, Qt::Key_Down); // a choice ends the edit
    } else if (auto *spin = qobject_cast<QSpinBox *>(open)) {
        // Selected so that the typed number replaces the shown one; Return then closes the editor.
        spin->selectAll();
        QTest::keyClicks(spin, input);
        QTest::keyClick(spin, Qt::Key_Return);
    } else {
        TypeInto(qobject_cast<QLineEdit *>(open), input);
        QTest::keyClick(open, Qt::Key_Return);
    }
    // Waits until the editor has closed, so its value is in the tree before OK reads the tree
    // back.
    QTRY_VERIFY_WITH_TIMEOUT(!form->ParamTreeview1->OpenEditor(), SafetyNetMs);
    form->OKBtn->click();
    // OK puts the tree back into IniLines.
    QCOMPARE(form->IniLines, QStringList({"[S]", written}));
}

void TestParam::toggleAndToolbar()
{
    auto form = ShowForm({"[S]", "A=yes"});
    QTreeWidgetItem *node = Node(form.get(), "S", "A");
    form->ParamTreeview1->expandAll();
    // ParamRect is the value's area inside the row; the tree is expanded first so that the child
    // row can be clicked.
    const QRect param = form->ParamTreeview1->ParamRect(node);
    QTest::mouseClick(form->ParamTreeview1->viewport(), Qt::LeftButton, {}, param.center());
    // yes shows as a yes/no value, and each click on it flips between Nein and Ja.
    QCOMPARE(NodeValue(node->text(0)), QStringLiteral("Nein"));
    QTest::mouseClick(form->ParamTreeview1->viewport(), Qt::LeftButton, {}, param.center());
    QCOMPARE(NodeValue(node->text(0)), QStringLiteral("Ja"));

    // Cancel and OK stay at the right end of the tool bar.
    form->resize(700, 300);
    QCOMPARE(form->OKBtn->geometry().right(), 699);
    QCOMPARE(form->ESCBtn->geometry().right() + 1, form->OKBtn->x());
    // The spacer takes what the other three widths, 31, 30 and 30, leave of 700 pixels: 609.
    QCOMPARE(form->Platzhalter->width(), 700 - 31 - 30 - 30);

    // The End key closes the window as accepted and writes the value as Ja, not the yes it started
    // with.
    QTest::keyClick(form.get(), Qt::Key_End);
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QCOMPARE(form->IniLines, QStringList({"[S]", "A=Ja"}));
}

void TestParam::dependentValues()
{
    // Typ=T6 is position 0 of KAT_S.Typ; [R] has a Spannung key too, which the choice must not
    // touch.
    auto form = ShowForm({"[S]", "Typ=T6", "Spannung=600", "Kurz=k", "Frei=frei", "Modus=1", "[R]", "Spannung=9"});
    const QString freiBefore = Node(form.get(), "S", "Frei")->text(0);
    QCOMPARE(NodeValue(Node(form.get(), "S", "Typ")->text(0)), QStringLiteral("IGBT 600"));
    auto *combo = qobject_cast<QComboBox *>(StartEdit(form.get(), Node(form.get(), "S", "Typ")));
    QVERIFY(combo);
    QTest::keyClick(combo, Qt::Key_Down); // "IGBT 1200", position 1

    // Each dependent key takes entry 1 of its list in KAT_S.Typ: Spannung 1200, Kurz nothing, as
    // its list has a single entry; Frei has no list and keeps its text.
    QCOMPARE(Node(form.get(), "S", "Spannung")->text(0), QStringLiteral("Spannung  : <a href=\"Edit\" class=\"Edit\">1200</A>"));
    QCOMPARE(Node(form.get(), "S", "Kurz")->text(0), QStringLiteral("Kurz  : <a href=\"Edit\" class=\"Edit\"></A>"));
    QCOMPARE(Node(form.get(), "S", "Frei")->text(0), freiBefore);
    // A sibling with a catalogue of its own shows the display text and keeps its list.
    QCOMPARE(Node(form.get(), "S", "Modus")->text(0),
             QStringLiteral("Modus  : <a href=\"List\" class=\"List\" props=\"Hand|Automatik\">Automatik</A>"));
    form->OKBtn->click();
    // The lines come back sorted by section and then by key, so [R] leads and Typ, now T12, comes
    // last.
    QCOMPARE(form->IniLines, QStringList({"[R]", "Spannung=9", "[S]", "Frei=frei", "Kurz=", "Modus=2",
                                          "Spannung=1200", "Typ=T12"}));
}

void TestParam::popupWithoutSelection()
{
    // Two sections with one key each, so any change would show in the lines read back at the end.
    const QStringList lines = {"[S]", "a=1", "[T]", "b=x"};
    auto form = ShowForm(lines);
    const QString catalogueBefore = CatalogueFileText(*app);
    // Catches the text of any dialog that opens; the list staying empty shows no command asked or
    // warned.
    ModalCatcher catcher;
    // With nothing selected, new key, catalogue, edit as text and delete must all do nothing.
    Select(form.get(), nullptr);
    for (QAction *command : {form->neueslabel1, form->KatalogErstellenBearbeiten1, form->BearbeitenalsText1,
                             form->Delvar})
        command->trigger();
    // A section node gives catalogue and edit as text nothing to act on either.
    Select(form.get(), Node(form.get(), "S"));
    form->KatalogErstellenBearbeiten1->trigger();
    form->BearbeitenalsText1->trigger();
    QTest::qWait(30); // a dialog would have opened inside the trigger; none comes later either
    QCOMPARE(catcher.texts, QStringList());
    QCOMPARE(CatalogueFileText(*app), catalogueBefore);
    QCOMPARE(Node(form.get(), "S")->text(0), SectionNodeText("S"));
    form->OKBtn->click();
    QCOMPARE(form->IniLines, lines);
}

void TestParam::popupCommands()
{
    auto form = ShowForm({"[S]", "a=1", "[T]", "b=x", "c=y"});
    // A new key goes beside the selected key, or under the selected section.
    Select(form.get(), Node(form.get(), "S", "a"));
    AnswerInput("Neu");
    form->neueslabel1->trigger();
    // The new key shows in the edit class with the value ? until one is set.
    QCOMPARE(Node(form.get(), "S", "Neu")->text(0), ValueNodeText("Neu", TParamClass::Edit, "?"));
    Select(form.get(), Node(form.get(), "S"));
    AnswerInput("Zwei");
    form->neueslabel1->trigger();
    AnswerInput(""); // an empty name is taken and dropped when read back
    form->neueslabel1->trigger();
    // S now holds a, Neu, Zwei and the unnamed key: four children.
    QCOMPARE(Node(form.get(), "S")->childCount(), 4);

    Select(form.get(), nullptr);
    AnswerInput("NeueSection");
    // With no selection a new section is still made, named by the answer.
    form->NeuerAbschnitt1->trigger();
    QVERIFY(Node(form.get(), "NeueSection"));

    Select(form.get(), Node(form.get(), "S", "a"));
    // Edit as text turns a into a plain edit value, whatever class it had.
    form->BearbeitenalsText1->trigger();
    QCOMPARE(Node(form.get(), "S", "a")->text(0), QStringLiteral("a  : <a href=\"Edit\" class=\"Edit\">1</A>"));

    QString asked;
    Select(form.get(), Node(form.get(), "T"));
    // Declining the question keeps section T; only yes deletes it together with its keys.
    AnswerQuestion(false, &asked);
    form->Delvar->trigger();
    QCOMPARE(asked, QStringLiteral("Eintrag wirklich löschen?"));
    QVERIFY(Node(form.get(), "T"));
    AnswerQuestion(true);
    form->Delvar->trigger();
    QVERIFY(!Node(form.get(), "T"));

    form->OKBtn->click();
    // Sections come sorted, the unnamed key is gone and the new keys are written with empty
    // values.
    QCOMPARE(form->IniLines, QStringList({"[NeueSection]", "[S]", "a=1", "Neu=", "Zwei="}));
}

void TestParam::catalogueEditor()
{
    auto form = ShowForm({"[S]", "Farbe=1", "Neu=x"});
    // A key without a catalogue: it is created, edited in a further editor and written.
    QStringList shown;
    // The catalogue editor opens as a nested TFoParams on the catalogue section; its title and
    // lines are recorded before it is filled in.
    WhenModal<TFoParams>([&shown](TFoParams *nested) {
        shown = nested->IniLines;
        shown.prepend(nested->windowTitle());
        TypeInto(qobject_cast<QLineEdit *>(StartEdit(nested, Node(nested, "KAT_S.Farbe", "Strings"))), "rot,blau");
        TypeInto(qobject_cast<QLineEdit *>(StartEdit(nested, Node(nested, "KAT_S.Farbe", "Values"))), "1,2");
        nested->OKBtn->click();
    });
    Select(form.get(), Node(form.get(), "S", "Farbe"));
    form->KatalogErstellenBearbeiten1->trigger();
    // For a key without a catalogue the editor starts with an empty Strings and Values pair.
    QCOMPARE(shown, QStringList({"Katalog bearbeiten", "[KAT_S.Farbe]", "Strings=", "Values="}));
    QVERIFY(CatalogueFileText(*app).contains("[KAT_S.Farbe]\r\nStrings=rot,blau\r\nValues=1,2\r\n"));
    // The new catalogue is in use at once: the value 2 shows as blau.
    QCOMPARE(CatalogueText("S.Farbe", "2"), QStringLiteral("blau"));

    // Leaving only the section line erases the catalogue.
    WhenModal<TFoParams>([](TFoParams *nested) {
        // Both keys are deleted, each confirmed, leaving only the section line.
        for (const char *key : {"Strings", "Values"}) {
            Select(nested, Node(nested, "KAT_S.Farbe", key));
            AnswerQuestion(true);
            nested->Delvar->trigger();
        }
        nested->OKBtn->click();
    });
    form->KatalogErstellenBearbeiten1->trigger();
    QVERIFY(!CatalogueFileText(*app).contains("KAT_S.Farbe"));

    // Cancel: the catalogue made for the key stays, empty.
    WhenModal<TFoParams>([](TFoParams *nested) { nested->ESCBtn->click(); });
    Select(form.get(), Node(form.get(), "S", "Neu"));
    form->KatalogErstellenBearbeiten1->trigger();
    QVERIFY(CatalogueFileText(*app).contains("[KAT_S.Neu]\r\nStrings=\r\nValues=\r\n"));
    // The tree keeps its classes across the nested editor.
    QCOMPARE(Node(form.get(), "S", "Farbe")->text(0), ValueNodeText("Farbe", TParamClass::Spin, "1"));
}

void TestParam::editProgramSettings_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("confirmed");
    // OK is clicked with the field still open, while the keys come after Return has closed it;
    // only OK and End confirm.
    QTest::newRow("OK, editor still open") << "OKBtn" << true;
    QTest::newRow("End key") << "End" << true;
    QTest::newRow("ESCBtn") << "ESCBtn" << false;
    QTest::newRow("Esc key") << "Esc" << false;
    QTest::newRow("closed") << "close" << false;
}

void TestParam::editProgramSettings()
{
    QFETCH(QString, end);
    QFETCH(bool, confirmed);
    // Holds what writing drops: a comment, extra blank lines and a line without =; x= in [ABC] has
    // an empty value and is kept.
    const QByteArray before = "; Kommentar\r\n[PROGRAMM]\r\nZeta=1\r\nAlpha=alt\r\n\r\n\r\n[ABC]\r\nx=\r\nohne\r\n";
    app->writeSettings(before);
    QString caption;
    WhenModal<TFoParams>([&](TFoParams *form) {
        caption = form->windowTitle();
        auto *edit = qobject_cast<QLineEdit *>(StartEdit(form, Node(form, "PROGRAMM", "Alpha")));
        TypeInto(edit, "neu");
        if (end == "OKBtn")
            form->OKBtn->click();
        else if (end == "ESCBtn")
            form->ESCBtn->click();
        else if (end == "close")
            form->close();
        else {
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClick(form, end == "End" ? Qt::Key_End : Qt::Key_Escape);
        }
    });
    // EditProgramSettings runs the modal editor on the settings file and returns whether it was
    // confirmed.
    QCOMPARE(EditProgramSettings(), confirmed);
    // The title is Zarvent.ini while the file on disk is Config/ZARVENT.INI.
    QCOMPARE(caption, QStringLiteral("Zarvent.ini"));
    QVERIFY(SettingsFile);
    if (confirmed) {
        // Written back sorted by section and key with a blank line after each section, without the
        // comment, the extra blank lines and the line ohne.
        QCOMPARE(app->readFile("Config/ZARVENT.INI"),
                 QByteArray("[ABC]\r\nx=\r\n\r\n[PROGRAMM]\r\nAlpha=neu\r\nZeta=1\r\n\r\n"));
        QCOMPARE(SettingsFile->ReadString("PROGRAMM", "Alpha", ""), QStringLiteral("neu"));
    } else {
        // Not confirmed: the file is byte for byte as it was and SettingsFile still reads alt.
        QCOMPARE(app->readFile("Config/ZARVENT.INI"), before);
        QCOMPARE(SettingsFile->ReadString("PROGRAMM", "Alpha", ""), QStringLiteral("alt"));
    }
}

void TestParam::spinBeyondItsLimitClosedByOk_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");
    // Typed values beyond the int range end at its limits, 2147483647 and -2147483648.
    QTest::newRow("above") << "3000000000" << QByteArray("Zahl=2147483647");
    QTest::newRow("below") << "-3000000000" << QByteArray("Zahl=-2147483648");
}

// OK takes no focus, so the open field is not left: the typed number still
// goes to the limit, as Enter or leaving the field would take it there.
void TestParam::spinBeyondItsLimitClosedByOk()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    app->writeSettings("[PROGRAMM]\r\nZahl=5\r\n");
    WhenModal<TFoParams>([&](TFoParams *form) {
        auto *spin = qobject_cast<QSpinBox *>(StartEdit(form, Node(form, "PROGRAMM", "Zahl")));
        QVERIFY(spin);
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        QTest::mouseClick(form->OKBtn, Qt::LeftButton);
    });
    QVERIFY(EditProgramSettings());
    QCOMPARE(app->readFile("Config/ZARVENT.INI"), "[PROGRAMM]\r\n" + stored + "\r\n\r\n");
}

void TestParam::editIniFileAndOpenButton()
{
    // The file does not exist yet; the editor opens empty and OK creates it.
    const QString missing = Configpath + QStringLiteral("/neu.ini");
    app->writeFile("Config/other.ini", "[X]\r\ny=1\r\n");
    QRect shownAt;
    QString nestedCaption, openedIn;
    WhenModal<TFoParams>([&](TFoParams *form) {
        shownAt = form->geometry();
        QCOMPARE(form->ParamTreeview1->topLevelItemCount(), 0);
        QCOMPARE(form->windowTitle(), QStringLiteral("neu.ini"));
        // The open button's file dialog starts in Configpath; the file chosen there opens in a
        // nested editor.
        WhenModal<QFileDialog>([&](QFileDialog *dialog) {
            openedIn = dialog->directory().absolutePath();
            // form is passed as skip: the outer editor is still modal while the nested one opens,
            // and the handler must not take it for the nested one.
            WhenModal<TFoParams>(
                [&](TFoParams *nested) {
                    nestedCaption = nested->windowTitle();
                    nested->ESCBtn->click();
                },
                form);
            dialog->selectFile(Configpath + QStringLiteral("/other.ini"));
            // accept is invoked through the meta-object, so the dialog ends as confirmed with
            // other.ini selected.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        form->openbtn->click();
        // Bounds set before OK are stored when the editor closes.
        form->setGeometry(30, 40, 500, 300);
        form->OKBtn->click();
    });
    QVERIFY(EditIniFile(missing));
    QCOMPARE(openedIn, Configpath);
    QCOMPARE(nestedCaption, QStringLiteral("other.ini"));
    QVERIFY(QFileInfo::exists(missing));
    // Cancelling the nested editor left other.ini as it was.
    QCOMPARE(app->readFile("Config/other.ini"), QByteArray("[X]\r\ny=1\r\n"));
    // Bounds are stored as left, top, left plus width, top plus height: 30,40,500,300 gives
    // 30,40,530,340.
    QCOMPARE(app->sectionLines("FOPARAMS"), QStringList({"Bounds=30,40,530,340"}));

    // The next editor opens at the stored bounds; cancel keeps the file.
    WhenModal<TFoParams>([&](TFoParams *form) {
        shownAt = form->geometry();
        form->ESCBtn->click();
    });
    // Cancel makes EditIniFile return false.
    QVERIFY(!EditIniFile(Configpath + QStringLiteral("/other.ini")));
    QCOMPARE(shownAt, QRect(30, 40, 500, 300));
    QCOMPARE(app->readFile("Config/other.ini"), QByteArray("[X]\r\ny=1\r\n"));
}

void TestParam::nestedEditorKeepsEdits_data()
{
    QTest::addColumn<QString>("nestedFile");
    QTest::addColumn<bool>("outerConfirmed");
    QTest::newRow("settings file itself, outer OK") << "ZARVENT.INI" << true;
    QTest::newRow("settings file itself, outer cancelled") << "ZARVENT.INI" << false;
    QTest::newRow("other file, outer OK") << "other.ini" << true;
    QTest::newRow("other file, outer cancelled") << "other.ini" << false;
}

// The program's settings in the editor, a key changed, then a file opened
// through the open button and a key changed there with OK: every edit
// confirmed with OK is in its file afterwards, whichever editor made it, and
// so are the nested editor's bounds.
void TestParam::nestedEditorKeepsEdits()
{
    QFETCH(QString, nestedFile);
    QFETCH(bool, outerConfirmed);
    // The ZARVENT.INI rows open the settings file itself in the nested editor while the outer
    // editor still has it open.
    const bool settingsItself = nestedFile == QLatin1String("ZARVENT.INI");
    app->writeSettings("[PROGRAMM]\r\nAlpha=alt\r\nZeta=eins\r\n");
    app->writeFile("Config/other.ini", "[X]\r\ny=alt\r\n");
    QStringList nestedShown;
    WhenModal<TFoParams>([&](TFoParams *form) {
        // Zeta is changed in the outer editor and its field closed with Return before the open
        // button is used.
        auto *zeta = qobject_cast<QLineEdit *>(StartEdit(form, Node(form, "PROGRAMM", "Zeta")));
        TypeInto(zeta, "zwei");
        QTest::keyClick(zeta, Qt::Key_Return);
        WhenModal<QFileDialog>([&](QFileDialog *dialog) {
            WhenModal<TFoParams>(
                [&](TFoParams *nested) {
                    nestedShown = nested->IniLines;
                    const QString section = settingsItself ? QStringLiteral("PROGRAMM") : QStringLiteral("X");
                    const QString key = settingsItself ? QStringLiteral("Alpha") : QStringLiteral("y");
                    TypeInto(qobject_cast<QLineEdit *>(StartEdit(nested, Node(nested, section, key))), "neu");
                    // These bounds end up in FOPARAMS of the settings file when the nested editor
                    // closes with OK.
                    nested->setGeometry(30, 40, 500, 300);
                    nested->OKBtn->click();
                },
                form);
            dialog->selectFile(Configpath + u'/' + nestedFile);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        form->openbtn->click();
        (outerConfirmed ? form->OKBtn : form->ESCBtn)->click();
    });
    QCOMPARE(EditProgramSettings(), outerConfirmed);

    // The nested editor showed the file as it was, the outer editor's
    // unconfirmed change not in it.
    QVERIFY(nestedShown.contains(settingsItself ? "Zeta=eins" : "y=alt"));
    const QMap<QString, QString> programm = Keys(*app, "PROGRAMM");
    // Alpha, changed in the nested editor on the settings file, is neu whether or not the outer
    // editor was confirmed; for other.ini it stays alt.
    QCOMPARE(programm.value("Alpha"), settingsItself ? QStringLiteral("neu") : QStringLiteral("alt"));
    // Zeta follows only how the outer editor ended.
    QCOMPARE(programm.value("Zeta"), outerConfirmed ? QStringLiteral("zwei") : QStringLiteral("eins"));
    // A single Bounds line results in every row, the one from the nested editor's OK.
    QCOMPARE(app->sectionLines("FOPARAMS"), QStringList({"Bounds=30,40,530,340"}));
    if (!settingsItself)
        QCOMPARE(app->readFile("Config/other.ini"), QByteArray("[X]\r\ny=neu\r\n\r\n"));
    // The settings object holds what the file holds, so that the next write keeps it.
    IniWriteString("B", "z", "1");
    // Writing another key rewrites the settings file; the PROGRAMM keys and the bounds must come
    // through unchanged.
    QCOMPARE(Keys(*app, "PROGRAMM"), programm);
    QCOMPARE(app->sectionLines("FOPARAMS"), QStringList({"Bounds=30,40,530,340"}));
}

void TestParam::mergeEdit_data()
{
    // base is what the editor loaded, edited what it ends with, current what the file holds on
    // closing; merged is the expected result.
    QTest::addColumn<QStringList>("base");
    QTest::addColumn<QStringList>("edited");
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<QStringList>("merged");
    const QStringList base = {"[S]", "a=1", "b=2", "[T]", "x=1"};
    const QStringList edited = {"[S]", "a=9", "b=2", "[T]", "x=1"};
    QTest::newRow("file unchanged: the editor's lines") << base << edited << base << edited;
    QTest::newRow("changed meanwhile, left by the user")
        << base << edited << QStringList{"[S]", "a=1", "b=3", "[T]", "x=1"}
        << QStringList{"[S]", "a=9", "b=3", "[T]", "x=1"};
    // A key changed both in the file and by the user takes the user's value.
    QTest::newRow("changed by both: the user's edit stands")
        << base << edited << QStringList{"[S]", "a=5", "b=2", "[T]", "x=1"} << edited;
    QTest::newRow("added meanwhile: key and section")
        << base << edited << QStringList{"[S]", "a=1", "b=2", "c=4", "[T]", "x=1", "[FOPARAMS]", "Bounds=1,2,3,4"}
        << QStringList{"[S]", "a=9", "b=2", "c=4", "[T]", "x=1", "[FOPARAMS]", "Bounds=1,2,3,4"};
    // Keys and sections gone from the file stay gone unless the user changed them: a=9 comes
    // through, b and [T] do not.
    QTest::newRow("removed meanwhile: key and section")
        << base << edited << QStringList{"[S]", "a=1"} << QStringList{"[S]", "a=9"};
    // A key the user deleted stays deleted even when the file changed it meanwhile.
    QTest::newRow("deleted by the user, changed meanwhile: stays deleted")
        << base << QStringList{"[S]", "a=1", "[T]", "x=1"} << QStringList{"[S]", "a=1", "b=3", "[T]", "x=1"}
        << QStringList{"[S]", "a=1", "[T]", "x=1"};
    // Section and key names match ignoring case; the result takes the user's spelling and keeps
    // keys only the file has.
    QTest::newRow("names ignoring case")
        << QStringList{"[S]", "Key=1"} << QStringList{"[S]", "Key=2"} << QStringList{"[s]", "KEY=1", "neu=5"}
        << QStringList{"[S]", "Key=2", "neu=5"};
}

void TestParam::mergeEdit()
{
    QFETCH(QStringList, base);
    QFETCH(QStringList, edited);
    QFETCH(QStringList, current);
    QFETCH(QStringList, merged);
    QCOMPARE(MergeIniEdit(base, edited, current), merged);
}

void TestParam::unwritableFiles_data()
{
    QTest::addColumn<bool>("programSettings");
    QTest::newRow("settings file") << true;
    QTest::newRow("other ini file") << false;
}

void TestParam::unwritableFiles()
{
    QFETCH(bool, programSettings);
    const QString relative = programSettings ? QStringLiteral("Config/ZARVENT.INI") : QStringLiteral("Config/x.ini");
    const QByteArray before = "[A]\r\nk=alt\r\n";
    app->writeFile(relative, before);
    const QString fileName = app->path() + u'/' + relative;
    // The file is made read-only for owner and group before the editor opens, so writing it on OK
    // fails.
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    QString error;
    WhenModal<TFoParams>([&error](TFoParams *form) {
        // The error box opens while OK is handled inside the editor, so its handler is set up from
        // within the editor's handler.
        WhenModal<QMessageBox>([&error](QMessageBox *box) {
            error = box->text();
            box->accept();
        });
        TypeInto(qobject_cast<QLineEdit *>(StartEdit(form, Node(form, "A", "k"))), "neu");
        form->OKBtn->click();
    });
    // A failed write makes both functions return false, as a cancel would.
    QVERIFY(!(programSettings ? EditProgramSettings() : EditIniFile(fileName)));
    // The message names the full file path and says the file was not written.
    QVERIFY2(error.contains(fileName), qPrintable(error));
    QVERIFY(error.contains(QStringLiteral("nicht geschrieben")));
    QCOMPARE(app->readFile(relative), before);
    if (programSettings) {
        // The settings object still matches its file, so no later write saves the edit.
        QCOMPARE(SettingsFile->ReadString("A", "k", ""), QStringLiteral("alt"));
        // Writable again: a later write of another key rewrites the file and must not bring back
        // k=neu.
        QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        IniWriteString("B", "z", "1");
        QVERIFY(!app->settingsLines().contains("k=neu"));
    }
}

QTEST_MAIN(TestParam)
#include "tst_param.moc"
