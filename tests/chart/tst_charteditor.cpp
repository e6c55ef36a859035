// The chart editor on a real chart: series title, colour and visibility, an
// axis range (also typed, with a decimal point), the title and the legend,
// each taking effect at once; its own texts in the language chosen, from the
// language file where the chart editor has texts in that language.

#include "charteditor.h"
#include "chartlayer.h"
#include "chartseries.h"
#include "testsupport.h"

#include "qvpolyglotun.h"
#include "znlib_translator.h"
#include "znlib_vars.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A click on the box itself: a check box in a form is wider than its box and text.
void ClickBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace

class TestChartEditor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void seriesTitleAndColour();
    void axisTitleAndLegend();
    void textsFollowTheLanguage_data();
    void textsFollowTheLanguage();
};

void TestChartEditor::initTestCase()
{
    // The number formats the program's start-up forces: the locale's group
    // separator is the point.
    QLocale german(QLocale::German, QLocale::Germany);
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(german);
}

void TestChartEditor::seriesTitleAndColour()
{
    TChart chart;
    new TChartSeries(&chart, TChartSeriesKind::HorizLine, QStringLiteral("Kennwerte"));
    auto *trace = new TChartSeries(&chart, TChartSeriesKind::FastLine, QStringLiteral("trace01"));
    TChartEditor editor(&chart);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor, SafetyNetMs));

    // The second series' entry, picked in the tree.
    QTreeWidgetItem *entry = editor.tree->topLevelItem(0)->child(1);
    QCOMPARE(entry->text(0), QStringLiteral("trace01"));
    editor.tree->setCurrentItem(entry);
    QCOMPARE(editor.seriesTitle->text(), QStringLiteral("trace01"));

    editor.seriesTitle->selectAll();
    QTest::keyClicks(editor.seriesTitle, QStringLiteral("Ugate = 15 V"));
    QCOMPARE(trace->Title(), QStringLiteral("Ugate = 15 V"));
    QCOMPARE(entry->text(0), QStringLiteral("Ugate = 15 V"));

    // The colour button opens the colour dialog; its choice colours the series.
    bool answered = false;
    QTimer::singleShot(0, this, [&answered] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->setCurrentColor(QColor(0, 128, 255));
        dialog->accept();
        answered = true;
    });
    QTest::mouseClick(editor.seriesColor, Qt::LeftButton);
    QVERIFY(answered);
    QCOMPARE(trace->SeriesColor(), QColor(0, 128, 255));

    // Cancelling the colour dialog changes nothing.
    QTimer::singleShot(0, this, [] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            static_cast<QDialog *>(dialog)->reject();
    });
    QTest::mouseClick(editor.seriesColor, Qt::LeftButton);
    QCOMPARE(trace->SeriesColor(), QColor(0, 128, 255));

    // Visibility, from the page's check box and from the tree's.
    ClickBox(editor.seriesActive);
    QVERIFY(!trace->Active());
    QCOMPARE(entry->checkState(0), Qt::Unchecked);
    entry->setCheckState(0, Qt::Checked);
    QVERIFY(trace->Active());
    QVERIFY(editor.seriesActive->isChecked());
}

void TestChartEditor::axisTitleAndLegend()
{
    TChart chart;
    chart.LeftAxis()->SetMinMax(-55, 555);
    chart.LeftAxis()->SetIncrement(50);
    TChartEditor editor(&chart);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor, SafetyNetMs));

    editor.SelectAxis(chart.LeftAxis());
    QCOMPARE(editor.axisMinimum->value(), -55.0);
    QCOMPARE(editor.axisIncrement->value(), 50.0);
    editor.axisMinimum->setValue(-100);
    editor.axisMaximum->setValue(1000);
    editor.axisIncrement->setValue(100);
    QCOMPARE(chart.LeftAxis()->Minimum(), -100.0);
    QCOMPARE(chart.LeftAxis()->Maximum(), 1000.0);
    QCOMPARE(chart.LeftAxis()->Increment(), 100.0);
    // Typed, a point is the decimal mark as in every number field, not a
    // thousands separator of the program's German formats.
    editor.axisIncrement->selectAll();
    QTest::keyClicks(editor.axisIncrement, QStringLiteral("12.5"));
    QTest::keyClick(editor.axisIncrement, Qt::Key_Enter);
    QCOMPARE(chart.LeftAxis()->Increment(), 12.5);
    QCOMPARE(editor.axisIncrement->text(), QStringLiteral("12,500000"));
    editor.axisTitle->selectAll();
    QTest::keyClicks(editor.axisTitle, QStringLiteral("A"));
    QCOMPARE(chart.LeftAxis()->Title(), QStringLiteral("A"));

    editor.tree->setCurrentItem(editor.tree->topLevelItem(2));
    QTest::keyClicks(editor.titleText, QStringLiteral("Durchlasskennlinie"));
    ClickBox(editor.titleVisible);
    QCOMPARE(chart.TitleText(), QStringLiteral("Durchlasskennlinie"));
    QVERIFY(chart.TitleVisible());

    editor.tree->setCurrentItem(editor.tree->topLevelItem(3));
    ClickBox(editor.legendVisible);
    QVERIFY(chart.LegendVisible());
}

void TestChartEditor::textsFollowTheLanguage_data()
{
    QTest::addColumn<int>("lcid");
    QTest::addColumn<QByteArray>("file"); // the language file; empty for the shipped one
    QTest::addColumn<QStringList>("texts"); // caption, tree headings, first axis, check box
    // A file of its own: the editor's caption and one heading translated, the
    // other texts missing.
    const QByteArray own = "[Global]\r\nDIAGRAMMBEARBEITEN='Gr\xe1" "fico'\r\nSERIEN='Series'\r\n";
    QTest::newRow("English, the shipped file")
        << 1033 << QByteArray() << QStringList{"Edit chart", "Series", "Axes", "Title", "Legend", "Bottom", "Visible"};
    QTest::newRow("German, the shipped file")
        << 1031 << QByteArray()
        << QStringList{"Diagramm bearbeiten", "Serien", "Achsen", "Titel", "Legende", "Unten", "Sichtbar"};
    QTest::newRow("Spanish, texts from the file")
        << 1034 << own << QStringList{"Gr\u00e1fico", "Series", "Achsen", "Titel", "Legende", "Unten", "Sichtbar"};
    QTest::newRow("Swedish, texts from the file")
        << 1053 << own << QStringList{"Gr\u00e1fico", "Series", "Achsen", "Titel", "Legende", "Unten", "Sichtbar"};
    // The chart editor has no French texts of its own: German, whatever the file says.
    QTest::newRow("French, German texts")
        << 1036 << own << QStringList{"Diagramm bearbeiten", "Serien", "Achsen", "Titel", "Legende", "Unten", "Sichtbar"};
}

void TestChartEditor::textsFollowTheLanguage()
{
    QFETCH(int, lcid);
    QFETCH(QByteArray, file);
    TestAppFolder app;
    Resourcepath = app.path() + QStringLiteral("/Resource");
    const QString name = QString::number(lcid);
    app.writeFile(QStringLiteral("Resource/") + name + QStringLiteral(".lng"),
                  file.isEmpty() ? ReadBytes(QStringLiteral(VK_SOURCE_DIR "/resources/") + name + QStringLiteral(".lng"))
                                 : file);
    InitializePolyglotUnit();
    ZnTranslator = new TZnTranslator;
    const auto end = qScopeGuard([] {
        delete ZnTranslator.data();
        FinalizePolyglotUnit();
    });
    ZnTranslator->SetLanguage(lcid);

    TChart chart;
    new TChartSeries(&chart, TChartSeriesKind::FastLine, QStringLiteral("trace01"));
    TChartEditor editor(&chart);
    QStringList shown{editor.windowTitle()};
    for (int i = 0; i < editor.tree->topLevelItemCount(); ++i)
        shown << editor.tree->topLevelItem(i)->text(0);
    shown << editor.tree->topLevelItem(1)->child(0)->text(0) << editor.seriesActive->text();
    QTEST(shown, "texts");
}

QTEST_MAIN(TestChartEditor)
#include "tst_charteditor.moc"
