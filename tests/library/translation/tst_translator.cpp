// Text lookup, resource strings and the language chooser on real language files.
#include "qvpolyglotun.h"
#include "testsupport.h"
#include "znlib_resstr.h"
#include "znlib_settings.h"
#include "znlib_translator.h"
#include "znlib_vars.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {

// The header and cell texts of the grid that the columns' widths cut, in the
// fonts the grid and its header use.
QStringList CutTexts(const QTableWidget *grid)
{
    // Each column's header text is measured in the header's font, with the header margin on both
    // sides, against the section width; each cell is measured in the grid's font, with the focus
    // frame margin plus one on both sides, against the column width.
    QStringList cut;
    const QHeaderView *header = grid->horizontalHeader();
    const int headerMargin = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int cellMargin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const QFontMetrics headerMetrics(header->font());
    const QFontMetrics cellMetrics(grid->font());
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QString title = grid->horizontalHeaderItem(c)->text();
        // With an advance of 80 and a margin of 4, the title needs 88 and is counted as cut if the
        // section is 85 wide.
        if (headerMetrics.horizontalAdvance(title) + 2 * headerMargin > header->sectionSize(c))
            cut << title;
        for (int row = 0; row < grid->rowCount(); ++row)
            if (const QTableWidgetItem *item = grid->item(row, c);
                item && cellMetrics.horizontalAdvance(item->text()) + 2 * cellMargin > grid->columnWidth(c))
                cut << item->text();
    }
    return cut;
}

} // namespace

// A window with a translator, as the measurement's windows carry one.
class TFoProbe : public QWidget {
    Q_OBJECT
public:
    // A widget with a translator as its child, as the windows being measured carry one; the
    // translator is deleted together with the window.
    TFoProbe()
    {
        setWindowTitle(QStringLiteral("Probe"));
        OKBtn = new QPushButton(QStringLiteral("Weiter"), this);
        OKBtn->setObjectName(QStringLiteral("OKBtn"));
        auto *translator = new TqvPolyglotTranslator(this);
        // The manager is set before Loaded, and the button already exists by then, so the button's
        // text follows the language in use when the window is built.
        translator->SetManager(ZnTranslator->LangManager);
        translator->Loaded();
    }
    QPushButton *OKBtn;
};

// Runs the action once the chooser is on the screen (it is shown modally).
void WhenChooserShown(std::function<void()> action)
{
    // The filter accepts every chooser; the action ignores the one passed and works through the
    // global ZnTranslator.
    WhenModal<TZnTranslator>([](TZnTranslator *) { return true; }, [action](TZnTranslator *) { action(); });
}

class TestTranslator : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void resourceStringsComeFromTheLanguageFile_data();
    void resourceStringsComeFromTheLanguageFile();
    void resourceStringsWithoutRedirectionOrFile();
    void translateTextRecordsMissingTexts();
    void translateTextDecodesAndSharesKeys();
    void translateTextWithoutChooser();
    void chooserRows();
    void chooserColumnsShowTheirTexts();
    void chooserCancelChangesNothing();
    void chooserWritesTheNewLanguage();
    void setLanguageRetranslatesOpenWindows();
    void setLanguageSetsCharsets();
    void chartLanguages_data();
    void chartLanguages();

private:
    QString languageFile(const QString &name) const { return Resourcepath + u'/' + name + QStringLiteral(".lng"); }
    void writeLanguage(const QString &name, const QByteArray &content)
    {
        // Language files are written to the app folder's Resource folder, the same folder that
        // init assigns to Resourcepath.
        m_app->writeFile(QStringLiteral("Resource/") + name + QStringLiteral(".lng"), content);
    }
    QByteArray readLanguage(const QString &name) const
    {
        return m_app->readFile(QStringLiteral("Resource/") + name + QStringLiteral(".lng"));
    }
    void startChooser()
    {
        // Creates the global chooser and selects German, 1031; cleanup deletes it again after
        // every test.
        ZnTranslator = new TZnTranslator;
        ZnTranslator->SetLanguage(1031);
    }

    std::unique_ptr<TestAppFolder> m_app;
};

void TestTranslator::init()
{
    // Each test gets a fresh application folder with its own language files and settings.
    m_app = std::make_unique<TestAppFolder>();
    Resourcepath = m_app->path() + QStringLiteral("/Resource");
    // The resource ids cover the rules under test: a suffix after an underscore, blanks around the
    // id, a leading zero, one id given twice, and an unterminated quote; the Global entry LEER is
    // unterminated as well.
    writeLanguage(QStringLiteral("1031"),
                  "[Global]\r\nVORHANDEN='Schon da'\r\nLEER='offen\r\n\r\n"
                  "[ResourceStrings]\r\n65012_SOKButton='Gut'\r\n 65013 = 'Lass'\r\n065014='Nie'\r\n"
                  "65015='Erster'\r\n65015_x='Zweiter'\r\n65016='kaputt\r\n\r\n"
                  "[TFoProbe]\r\nOKBtn.Caption='Weiter'\r\n\r\n");
    writeLanguage(QStringLiteral("1033"), "[TFoProbe]\r\nOKBtn.Caption='Next'\r\nCaption='Probe EN'\r\n\r\n"
                                          "[Global]\r\nVORHANDEN='Present'\r\n\r\n");
    // Two files with an empty Global section: native, which has no numeric id, and 99999, an id
    // with no locale.
    writeLanguage(QStringLiteral("native"), "[Global]\r\n\r\n");
    writeLanguage(QStringLiteral("99999"), "[Global]\r\n\r\n");
    // The current language is cleared before the unit starts, so each test begins without one.
    CurrentLCID = 0;
    InitializePolyglotUnit();
}

void TestTranslator::cleanup()
{
    // ZnTranslator.data() is null in tests that never start the chooser, and deleting null does
    // nothing; the chooser goes before the unit is finalized, and the folder is removed last.
    delete ZnTranslator.data();
    FinalizePolyglotUnit();
    m_app.reset();
}

void TestTranslator::resourceStringsComeFromTheLanguageFile_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("id with suffix") << int(resOKButton) << "Gut";
    QTest::newRow("blanks around the id") << int(resCancelButton) << "Lass";
    // 065014 does not match 65014, so the built-in German text is returned.
    QTest::newRow("leading zero does not match") << int(resAbortButton) << "&Abbrechen";
    // The two entries for 65015 are read in file order, and the first one is used.
    QTest::newRow("first in file order") << int(resRetryButton) << "Erster";
    QTest::newRow("malformed value is empty") << int(resIgnoreButton) << "";
    QTest::newRow("no entry: built-in text") << int(resMsgDlgConfirm) << "Bestätigung";
    // An id with no entry and no built-in text gives an empty string.
    QTest::newRow("unknown id") << 64946 << "";
}

void TestTranslator::resourceStringsComeFromTheLanguageFile()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    startChooser();
    QCOMPARE(LoadResString(id), text);
}

void TestTranslator::resourceStringsWithoutRedirectionOrFile()
{
    startChooser();
    // With resource translation off, the built-in "OK" is returned instead of the file's "Gut".
    ZnTranslator->LangManager->SetTranslateResourceStrings(false);
    QCOMPARE(LoadResString(resOKButton), QStringLiteral("OK"));
    ZnTranslator->LangManager->SetTranslateResourceStrings(true);
    ZnTranslator->LangManager->SetCurrentLang(QString()); // no language file
    QCOMPARE(LoadResString(resOKButton), QStringLiteral("OK"));
}

void TestTranslator::translateTextRecordsMissingTexts()
{
    startChooser();
    // Empty text gives empty text; a missing text is returned unchanged and recorded.
    QCOMPARE(TranslateText(QString()), QString());
    QCOMPARE(TranslateText(QStringLiteral("Neuer Text ?")), QStringLiteral("Neuer Text ?"));
    // With false as the second argument, a missing text gives an empty result and is not recorded,
    // as the check on OHNEEINTRAG below shows.
    QCOMPARE(TranslateText(QStringLiteral("Ohne Eintrag"), false), QString());
    // An entry that decodes to nothing counts as missing and is replaced.
    QCOMPARE(TranslateText(QStringLiteral("Leer")), QStringLiteral("Leer"));
    // A text of signs only has no key and is returned as it stands.
    QCOMPARE(TranslateText(QStringLiteral("...")), QStringLiteral("..."));

    ZnTranslator->SetLanguage(1033); // the German file is written back
    const QByteArray german = readLanguage(QStringLiteral("1031"));
    // The recorded text is stored under the key derived from it, NEUERTEXT_FZ_, with the value
    // unquoted.
    QVERIFY(german.contains("NEUERTEXT_FZ_=Neuer Text ?\r\n"));
    QVERIFY(german.contains("LEER=Leer\r\n"));
    QVERIFY(!german.contains("OHNEEINTRAG"));
    // No entry is written for a text of signs only, and no entry with an empty key.
    QVERIFY(!german.contains("=...\r\n"));
    QVERIFY(!german.contains("\r\n=\r\n"));
}

void TestTranslator::translateTextDecodesAndSharesKeys()
{
    startChooser();
    QCOMPARE(TranslateText(QStringLiteral("Vorhanden")), QStringLiteral("Schon da"));
    // Blanks and case do not affect the key, so " vor handen " shares VORHANDEN.
    QCOMPARE(TranslateText(QStringLiteral(" vor handen ")), QStringLiteral("Schon da"));
    ZnTranslator->SetLanguage(1033);
    QCOMPARE(TranslateText(QStringLiteral("Vorhanden")), QStringLiteral("Present"));
}

void TestTranslator::translateTextWithoutChooser()
{
    // Without a chooser, a text is returned unchanged.
    QCOMPARE(TranslateText(QStringLiteral("Vorhanden")), QStringLiteral("Vorhanden"));
    ChooseLanguage(); // does nothing
    // No Language setting is written.
    QVERIFY(!m_app->settingsLines().join(u'\n').contains(QStringLiteral("Language")));
}

void TestTranslator::chooserRows()
{
    startChooser();
    QTableWidget *grid = ZnTranslator->Localesview;
    // The column count and the German header of column 4 are checked first.
    QCOMPARE(grid->columnCount(), 6);
    QCOMPARE(grid->horizontalHeaderItem(4)->text(), QStringLiteral("Währung"));
    // There is one row per language file, four in all.
    QCOMPARE(grid->rowCount(), 4);
    // The test does not rely on the row order; rows are found by language name.
    QHash<QString, int> rowOfName;
    for (int row = 0; row < grid->rowCount(); ++row)
        rowOfName.insert(ZnTranslator->LangManager->LanguageName(row), row);
    const auto text = [grid](int row, int column) {
        return grid->item(row, column) ? grid->item(row, column)->text() : QString();
    };
    const int german = rowOfName.value(QStringLiteral("1031"));
    QCOMPARE(text(german, 1), QStringLiteral("1031"));
    QVERIFY(!text(german, 0).isEmpty());
    QCOMPARE(text(german, 2), QStringLiteral("DEU"));
    QCOMPARE(text(german, 3), QStringLiteral("0"));
    QCOMPARE(text(german, 4), QString(QChar(0x20AC)));
    QCOMPARE(text(german, 5), QStringLiteral("1252"));
    const int native = rowOfName.value(QStringLiteral("native"));
    // The native file's row is named Native and shows an id of 0.
    QCOMPARE(text(native, 0), QStringLiteral("Native"));
    QCOMPARE(text(native, 1), QStringLiteral("0"));
    QCOMPARE(text(native, 2), QString());
    const int none = rowOfName.value(QStringLiteral("99999"));
    // An id that has no locale leaves all six cells empty.
    for (int column = 0; column < 6; ++column)
        QCOMPARE(text(none, column), QString());
    // Russian, 1049, maps to charset 204; an unknown id maps to 0.
    QCOMPARE(ZnTranslator->CharsetOfLCID(1049), 204); // Russian: Cyrillic set
    QCOMPARE(ZnTranslator->CharsetOfLCID(99999), 0);
}

void TestTranslator::chooserCancelChangesNothing()
{
    startChooser();
    const QStringList before = m_app->settingsLines();
    WhenChooserShown([] {
        ZnTranslator->Localesview->selectRow(0);
        // Selecting a row and then pressing Escape must leave the language and the settings file
        // unchanged.
        QTest::keyClick(ZnTranslator, Qt::Key_Escape);
    });
    ChooseLanguage();
    QCOMPARE(CurrentLCID, 1031);
    QCOMPARE(m_app->settingsLines(), before);
}

void TestTranslator::chooserWritesTheNewLanguage()
{
    startChooser();
    WhenChooserShown([] {
        QTableWidget *grid = ZnTranslator->Localesview;
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 1) && grid->item(row, 1)->text() == QStringLiteral("1033")) {
                const QRect cell = grid->visualRect(grid->model()->index(row, 0));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            }
        QTest::mouseClick(ZnTranslator->OKBtn, Qt::LeftButton);
    });
    ChooseLanguage();
    QCOMPARE(CurrentLCID, 1033);
    QCOMPARE(ZnTranslator->LangManager->CurrentLang(), QStringLiteral("1033"));
    // The choice is stored as Language in the PROGRAMM section.
    QCOMPARE(IniReadInteger(QStringLiteral("PROGRAMM"), QStringLiteral("Language"), 0), 1033);
}

void TestTranslator::setLanguageRetranslatesOpenWindows()
{
    startChooser();
    TFoProbe probe;
    QCOMPARE(probe.OKBtn->text(), QStringLiteral("Weiter"));
    ZnTranslator->SetLanguage(1033);
    QCOMPARE(probe.OKBtn->text(), QStringLiteral("Next"));
    QCOMPARE(probe.windowTitle(), QStringLiteral("Probe EN"));
    // A language whose file is missing keeps the file in use but sets the id.
    ZnTranslator->SetLanguage(1036);
    QCOMPARE(CurrentLCID, 1036);
    QCOMPARE(probe.OKBtn->text(), QStringLiteral("Next"));
    TFoProbe later; // a window created after the change is translated when built
    QCOMPARE(later.OKBtn->text(), QStringLiteral("Next"));
}

void TestTranslator::setLanguageSetsCharsets()
{
    startChooser();
    QWidget window;
    auto *ownFont = new QLabel(QStringLiteral("direct"), &window);
    ownFont->setFont(QFont(QStringLiteral("Tahoma")));
    auto *panel = new QWidget(&window);
    auto *nestedOwn = new QLabel(QStringLiteral("nested"), panel);
    nestedOwn->setFont(QFont(QStringLiteral("Tahoma")));
    auto *nestedParentFont = new QLabel(QStringLiteral("follows"), panel);
    window.show();
    // The window is shown before the language changes to Russian, whose charset is 204.
    ZnTranslator->SetLanguage(1049);
    QCOMPARE(WidgetCharset(&window), 204);
    QCOMPARE(WidgetCharset(ownFont), 204);
    QCOMPARE(WidgetCharset(nestedParentFont), 204);
    // The window, its direct child with its own font, and the label without its own font report
    // 204, while the label one level deeper that has its own font reports 1.
    QCOMPARE(WidgetCharset(nestedOwn), 1);
}

// The chart layer's languages, and Qt's translation behind the chart's and
// the print preview's dialogs: German where Qt has none for the language.
// Every header and cell of the six columns shows in full, without a
// horizontal scroll bar, in German and after the switch to the longer
// English headers, whatever font stands in for the designed one.
void TestTranslator::chooserColumnsShowTheirTexts()
{
    // These two files replace the ones from init, so only the chooser's section exists; the German
    // header is written as a single Latin-1 byte.
    const QByteArray columns = "[TZnTranslator]\r\nLocalesview.Columns.Items(0).Title.Caption='%1'\r\n"
                               "Localesview.Columns.Items(4).Title.Caption='%2'\r\n";
    writeLanguage(QStringLiteral("1031"), QString::fromLatin1(columns).arg("Sprache(Land)", "W\u00e4hrung").toLatin1());
    writeLanguage(QStringLiteral("1033"), QString::fromLatin1(columns).arg("Language (country)", "Currency").toLatin1());
    startChooser();
    ZnTranslator->show();
    QVERIFY(QTest::qWaitForWindowExposed(ZnTranslator));
    QTableWidget *grid = ZnTranslator->Localesview;
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Sprache(Land)"));
    // QTRY_COMPARE retries until the layout has settled.
    QTRY_COMPARE(CutTexts(grid), QStringList());
    QTRY_COMPARE(grid->horizontalScrollBar()->maximum(), 0);

    ZnTranslator->SetLanguage(1033);
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Language (country)"));
    QTRY_COMPARE(CutTexts(grid), QStringList());
    QTRY_COMPARE(grid->horizontalScrollBar()->maximum(), 0);
    // After the switch, the longer English headers must still fit without any scrolling.
    QVERIFY(!grid->horizontalScrollBar()->isVisible());
}

void TestTranslator::chartLanguages_data()
{
    QTest::addColumn<int>("lcid");
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("English") << 1033 << "English" << "English" << "Cancel";
    QTest::newRow("French") << 1036 << "French" << "French" << "Annuler";
    QTest::newRow("Greek") << 1032 << "Greek" << "German" << "Abbrechen";
    QTest::newRow("German") << 1031 << "German" << "German" << "Abbrechen";
    QTest::newRow("not in the table") << 1061 << "German" << "German" << "Abbrechen";
    QTest::newRow("Swedish, no Qt translation") << 1053 << "Swedish" << "Swedish" << "Abbrechen";
    QTest::newRow("Norwegian, no Qt translation") << 1044 << "Norwegian" << "Norwegian" << "Abbrechen";
    QTest::newRow("Slovenian, no Qt translation") << 1060 << "Slovenian" << "Slovenian" << "Abbrechen";
}

void TestTranslator::chartLanguages()
{
    QFETCH(int, lcid);
    QFETCH(QString, chart);
    QFETCH(QString, editor);
    // The modulo keeps only the primary language: 1033 % 1024 is 9, 1031 gives 7 and 1061 gives
    // 37.
    QCOMPARE(ChartLanguageFor(lcid % 1024), chart);
    QCOMPARE(ChartEditorLanguageFor(lcid % 1024), editor);
    startChooser();
    ZnTranslator->SetLanguage(lcid);
    QCOMPARE(ChartLanguageId, lcid % 1024);
    QCOMPARE(ChartLanguage, editor); // the second call decides
    // QTEST compares against the row's cancel column: Qt's own Cancel text, or German Abbrechen
    // when Qt has no translation for the language.
    QTEST(QCoreApplication::translate("QPlatformTheme", "Cancel"), "cancel");
}

// Creates the application and runs each slot, with init before and cleanup after each one.
QTEST_MAIN(TestTranslator)
#include "tst_translator.moc"
