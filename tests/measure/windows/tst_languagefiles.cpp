// The shipped language files against the program as it is: every text that a
// window's translator can set and every text the program passes through
// TranslateText has its German and English entry, the German file gives the
// windows back the texts they are built with, choosing English in the
// scope set-up shows every open window in English at once, and a language
// file that cuts the lists the program indexes short loses no curve.

#include "langtexts.h"
#include "langwindows.h"
#include "measurefixture.h"
#include "measuretest.h"
#include "testsupport.h"

#include "chartlayer.h"
#include "chartseries.h"
#include "resultfiles.h"
#include "sequencer.h"
#include "tfoscopesetup.h"
#include "tfotrace.h"
#include "tfovk431.h"

#include "qvinifile.h"
#include "qvpolyglotun.h"
#include "qvstrutils.h"
#include "znlib_msg.h"
#include "znlib_progsettings.h"
#include "znlib_resstr.h"
#include "znlib_settings.h"
#include "znlib_str.h"
#include "znlib_translator.h"
#include "znlib_vars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

namespace {

const QString Resources = QStringLiteral(VK_SOURCE_DIR "/resources");

QString Shipped(const QString &language)
{
    return Resources + u'/' + language + QStringLiteral(".lng");
}

// The windows' texts, each with the text it shows now.
QList<TLangEntry> WindowTexts(const TProgramWindows &windows, QStringList *unreachable = nullptr)
{
    QList<TLangEntry> entries;
    for (QWidget *window : windows.Windows())
        entries += CollectWindowTexts(window, unreachable);
    return entries;
}

QString Describe(const TLangEntry &e)
{
    return QStringLiteral("[%1] %2").arg(e.section, e.key);
}

// The entries that the file lacks, or whose decoded value is empty.
QStringList MissingIn(const TqvINIFile &file, const QList<TLangEntry> &entries)
{
    QStringList missing;
    for (const TLangEntry &e : entries)
        if (DecodeEntry(file.ReadString(e.section, e.key, QString()), e.list).isEmpty())
            missing << Describe(e);
    return missing;
}

} // namespace

class TstLanguageFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;

    // The chooser on the application folder's Resource folder, German selected.
    void StartChooser()
    {
        Resourcepath = folder->path() + QStringLiteral("/Resource");
        InitializePolyglotUnit();
        ZnTranslator = new TZnTranslator;
        ZnTranslator->SetLanguage(1031);
    }

private slots:
    void initTestCase()
    {
        QuietRaiseWarnings();
        QVERIFY2(QFileInfo::exists(Shipped("1031")), "resources/1031.lng is missing");
        QVERIFY2(QFileInfo::exists(Shipped("1033")), "resources/1033.lng is missing");
    }
    void init()
    {
        folder = std::make_unique<TestAppFolder>();
        StartMessageWindow();
    }
    void cleanup()
    {
        delete FoMsg.data();
        delete ZnTranslator.data();
        FinalizePolyglotUnit();
        folder.reset();
    }

    // Built without a language file, the windows show their German texts:
    // each must stand in the German file as it is (so that switching back
    // restores it) and have an English entry. Texts that no property path
    // can reach cannot be translated at all.
    void everyWindowTextHasBothEntries()
    {
        StartChooser(); // no language files in the folder
        TProgramWindows windows;
        QStringList unreachable;
        const QList<TLangEntry> built = WindowTexts(windows, &unreachable);
        QVERIFY2(unreachable.isEmpty(), qPrintable("texts without a unique name: " + unreachable.join("; ")));
        QVERIFY(built.size() > 40);

        const TqvINIFile german(Shipped("1031"));
        const TqvINIFile english(Shipped("1033"));
        QStringList wrong;
        for (const TLangEntry &e : built) {
            const QString stored = DecodeEntry(german.ReadString(e.section, e.key, QString()), e.list);
            if (stored != e.text)
                wrong << QStringLiteral("%1 is '%2', the window shows '%3'").arg(Describe(e), stored, e.text);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable("1031.lng (run build/tools/vk-langgen): " + wrong.join("; ")));
        const QStringList missing = MissingIn(english, built);
        QVERIFY2(missing.isEmpty(), qPrintable("1033.lng lacks " + missing.join("; ")));
    }

    // Every text that the sources pass through TranslateText, and every
    // string-table entry, has its English entry; the German file holds the
    // texts and the wording of the search notice, which is a key, not a text.
    void everyProgramTextHasBothEntries()
    {
        const QList<TLangEntry> texts = CollectSourceTexts(QStringLiteral(VK_SOURCE_DIR));
        QVERIFY(texts.size() > 30);
        const TqvINIFile german(Shipped("1031"));
        const TqvINIFile english(Shipped("1033"));
        QStringList wrong;
        for (const TLangEntry &e : texts) {
            const QString stored = DecodeQuotedLiteral(german.ReadString(e.section, e.key, QString()));
            // The search notice's text is a key: the file holds its wording.
            const bool isKey = e.text == QLatin1String("Abbruch_Meldung1");
            if (isKey ? stored.isEmpty() || stored == e.text : stored != e.text)
                wrong << QStringLiteral("%1 is '%2'").arg(Describe(e), stored);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable("1031.lng (run build/tools/vk-langgen): " + wrong.join("; ")));
        QStringList missing;
        missing = MissingIn(english, texts + ResourceStringTexts());
        QVERIFY2(missing.isEmpty(), qPrintable("1033.lng lacks " + missing.join("; ")));
    }

    // Through the chooser as the user reaches it: English at once in every
    // open window, in the texts set in code from then on and in the string
    // table, the choice stored; German again restores every window text.
    void choosingEnglishTranslatesEveryOpenWindow()
    {
        QDir().mkpath(folder->path() + QStringLiteral("/Resource"));
        for (const char *language : {"1031", "1033"})
            QVERIFY(QFile::copy(Shipped(language), folder->path() + QStringLiteral("/Resource/") + language + ".lng"));
        StartChooser();
        TProgramWindows windows;
        FoVk431->show();
        QVERIFY(QTest::qWaitForWindowExposed(FoVk431, SafetyNetMs));
        const QList<TLangEntry> german = WindowTexts(windows);
        QCOMPARE(SearchNotice(), QStringLiteral("! Messreihe abgebrochen !<BR>Keine Gatespannung gefunden,<BR>"
                                                "bei der die Sollspannung erreicht wird"));

        WhenModal<TZnTranslator>([](TZnTranslator *) { return true; }, [](TZnTranslator *chooser) {
            for (int row = 0; row < chooser->Localesview->rowCount(); ++row)
                if (chooser->Localesview->item(row, 1) && chooser->Localesview->item(row, 1)->text() == "1033")
                    chooser->Localesview->selectRow(row);
            chooser->OKBtn->click();
        });
        FoScopeSetup->BitBtn1->click();
        QCOMPARE(CurrentLCID, 1033);
        QCOMPARE(IniReadInteger("PROGRAMM", "Language", 0, 0), 1033);

        const TqvINIFile english(Shipped("1033"));
        QStringList wrong;
        for (const TLangEntry &e : WindowTexts(windows)) {
            const QString stored = DecodeEntry(english.ReadString(e.section, e.key, QString()), e.list);
            if (stored.isEmpty())
                wrong << Describe(e) + QStringLiteral(" has no English entry");
            else if (stored != e.text)
                wrong << QStringLiteral("%1 shows '%2', not '%3'").arg(Describe(e), e.text, stored);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
        QCOMPARE(FoVk431->ExitBtn->text(), QStringLiteral("Exit"));
        QCOMPARE(SearchNotice(), QStringLiteral("! Series aborted !<BR>No gate voltage found<BR>"
                                                "that reaches the set voltage"));
        QCOMPARE(LoadResString(resCancelButton), QStringLiteral("Cancel"));
        QCOMPARE(QString::fromStdString(EResultFileError(QStringLiteral("a.csv")).what()),
                 QStringLiteral("File \"a.csv\" cannot be created."));

        ZnTranslator->SetLanguage(1031);
        const QList<TLangEntry> again = WindowTexts(windows);
        QCOMPARE(again.size(), german.size());
        for (qsizetype i = 0; i < again.size(); ++i)
            QCOMPARE(Describe(again[i]) + u' ' + again[i].text, Describe(german[i]) + u' ' + german[i].text);
        QCOMPARE(LoadResString(resCancelButton), QStringLiteral("Abbrechen"));
        QCOMPARE(QString::fromStdString(EResultFileError(QStringLiteral("a.csv")).what()),
                 QStringLiteral("Datei \"a.csv\" kann nicht erstellt werden."));
    }

    // Started in English, the chart's series and the curve list show the
    // English titles; only stored curve names (Kennliniennamenspeichern)
    // take their place.
    void seriesTitlesInEnglish_data()
    {
        QTest::addColumn<bool>("storeNames");
        QTest::addColumn<QString>("shot");
        QTest::addColumn<QString>("values");
        QTest::newRow("built-in titles") << false << "Shot curve" << "Characteristic values";
        QTest::newRow("stored names") << true << "Mein Schuss" << "Meine Werte";
    }
    void seriesTitlesInEnglish()
    {
        QFETCH(bool, storeNames);
        QDir().mkpath(folder->path() + QStringLiteral("/Resource"));
        for (const char *language : {"1031", "1033"})
            QVERIFY(QFile::copy(Shipped(language), folder->path() + QStringLiteral("/Resource/") + language + ".lng"));
        IniWriteBool(QStringLiteral("Betriebsart"), QStringLiteral("Kennliniennamenspeichern"), storeNames);
        // Names stored by an earlier run; read only when names are kept.
        IniWriteString(QStringLiteral("Charteinstellungen"), QStringLiteral("Name_00"), QStringLiteral("Mein Schuss"));
        IniWriteString(QStringLiteral("Charteinstellungen"), QStringLiteral("Name_01"), QStringLiteral("Meine Werte"));
        StartChooser();
        ZnTranslator->SetLanguage(1033);
        TProgramWindows windows;
        QTEST(FoVk431->ChartView.XYChart->Series(0)->Title(), "shot");
        QTEST(FoVk431->ChartView.XYChart->Series(1)->Title(), "values");
        QTEST(FoVk431->ChartListBox1->item(0)->text(), "values");
    }

    // A language file chosen at run time gives the curve list and the mode
    // picker fewer lines than they have rows: the rows stay, so curves 5 and
    // 16 are stored, listed and written as ever, and every mode can be picked.
    void shortListsLoseNoCurve()
    {
        folder->writeFile(QStringLiteral("Resource/1031.lng"), ReadBytes(Shipped("1031")));
        folder->writeFile(QStringLiteral("Resource/1033.lng"), "[TFoVK431]\r\nChartListBox1.Items.Strings=a,,b,\r\n"
                                                               "EditBetriebsart.Items.Strings=a\r\n");
        Datapath = folder->path() + QStringLiteral("/Data");
        CsvExtension = QStringLiteral(".csv");
        StartChooser();
        TProgramWindows windows;
        FoVk431->show();
        QVERIFY(QTest::qWaitForWindowExposed(FoVk431, SafetyNetMs));
        ZnTranslator->SetLanguage(1033);

        QListWidget *list = FoVk431->ChartListBox1;
        QCOMPARE(list->count(), 17);
        QCOMPARE(list->item(0)->text(), QStringLiteral("a"));
        QCOMPARE(list->item(2)->text(), QStringLiteral("b"));
        QCOMPARE(FoVk431->EditBetriebsart->count(), 3);
        FoVk431->EditBetriebsart->setCurrentIndex(2);
        QCOMPARE(FoVk431->GetBetriebsart(), TBetriebsart::Uebertragungskennlinie);

        FoVk431->KLSchar->setChecked(true);
        FoVk431->editTestname->setText(QStringLiteral("kurz"));
        FoVk431->State.SpeichernSofort = true;
        FoVk431->ChartView.SerieKennwerte->Clear();
        FoVk431->ChartView.SerieKennwerte->AddXY(1, 10);
        FoVk431->ChartView.SerieKennwerte->AddXY(2, 20);
        for (const int n : {5, 16}) {
            WhenModal<TFoTrace>([](TFoTrace *) { return true; }, [n](TFoTrace *dialog) {
                dialog->edittracenr->setValue(n);
                dialog->edittracename->setText(QStringLiteral("Kurve %1").arg(n));
                dialog->BitBtn1->click();
            });
            FoVk431->StoreCurve();
            QCOMPARE(list->item(n)->text(), QStringLiteral("Kurve %1").arg(n));
            QCOMPARE(FoVk431->ChartView.Series[n - 1]->Count(), 2);
            QCOMPARE(ReadBytes(Datapath + QStringLiteral("/KURZ/K%1 (KURVE%2).csv").arg(n, 2, 10, QChar(u'0')).arg(n)),
                     QByteArray("1,000;10,000\r\n2,000;20,000\r\n"));
        }
        QCOMPARE(FoVk431->State.TracesWithData, QList<int>({5, 16}));
    }
};

QTEST_MAIN(TstLanguageFiles)
#include "tst_languagefiles.moc"
