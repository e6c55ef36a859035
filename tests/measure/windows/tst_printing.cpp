// Printing the curves of the main chart: the title asked for first (and the
// way out of it), which series the page shows with its legend, the chart as
// the screen shows it afterwards, and a printout on a PDF file.

#include "measurefixture.h"
#include "measuretest.h"
#include "testsupport.h"

#include "chartlayer.h"
#include "chartseries.h"
#include "tfovk431.h"
#include "vk431ranges.h"

#include "tfoeingabe.h"
#include "znlib_eingabe.h"
#include "znlib_settings.h"
#include "znlib_vars.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// What the chart looked like while the preview was open.
struct TPage {
    bool opened = false;
    QString caption;
    Qt::WindowStates state;
    bool titleVisible = false;
    QString title;
    bool legendVisible = false;
    QList<bool> active; // chart series 0..17
    int plotTop = 0;
};

// Answers the title question: the text and OK, or Cancel.
void AnswerTitle(const QString &text, bool ok)
{
    WhenModal<TFoEingabe>([](TFoEingabe *dialog) { return OpenInputDialog == dialog; },
                          [text, ok](TFoEingabe *dialog) {
                              dialog->strEdit->setText(text);
                              QTest::mouseClick(ok ? dialog->okBtn : dialog->escBtn, Qt::LeftButton);
                          });
}

} // namespace

class TstPrinting : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    std::unique_ptr<TFoVK431> w;
    QByteArray firstStartSettings;
    QString prompt;

    // Notes the page while the preview is open, runs more on it, then closes it.
    void WhenPreviewShown(TPage &page, std::function<void(QPrintPreviewDialog *)> more = {})
    {
        WhenModal<QPrintPreviewDialog>([](QPrintPreviewDialog *) { return true; },
                                       [this, &page, more](QPrintPreviewDialog *preview) {
                                           TChart *chart = w->ChartView.XYChart;
                                           page.opened = true;
                                           page.caption = preview->windowTitle();
                                           page.state = preview->windowState();
                                           page.titleVisible = chart->TitleVisible();
                                           page.title = chart->TitleText();
                                           page.legendVisible = chart->LegendVisible();
                                           for (int i = 0; i < chart->SeriesCount(); ++i)
                                               page.active << chart->Series(i)->Active();
                                           chart->replot();
                                           page.plotTop = chart->PlotRect().top();
                                           if (more)
                                               more(preview);
                                           preview->reject();
                                       });
    }
    // Two stored curves (1 and 3) and the characteristic values in the lower
    // left quarter of the axes (0 .. 10 both), and a shot on the screen.
    void FillChart()
    {
        for (int n : {1, 3}) {
            TChartSeries *trace = w->ChartView.Series[n - 1];
            trace->SetValues({0, 2, 4}, {0, 0.5 * n, 1.0 * n}, 3);
            trace->SetActive(true);
            w->State.TracesWithData << n;
        }
        w->ChartView.SerieKennwerte->SetValues({1, 3}, {2, 3}, 2);
        TSchuss shot;
        shot.Count = 2;
        shot.VceValues = {0, 8};
        shot.IcValues = {0, 300};
        w->State.Schussanzeige_manuell = true;
        w->ShowShot(shot);
    }
    QList<bool> ActiveSeries() const
    {
        QList<bool> active;
        for (int i = 0; i < w->ChartView.XYChart->SeriesCount(); ++i)
            active << w->ChartView.XYChart->Series(i)->Active();
        return active;
    }
    // The page's series: no shot, the characteristic values, curves 1 and 3.
    static QList<bool> PrintedSeries()
    {
        QList<bool> active(18, false);
        active[1] = active[2] = active[4] = true;
        return active;
    }

private slots:
    void initTestCase()
    {
        QuietRaiseWarnings();
        firstStartSettings = FirstStartSettings();
        QVERIFY(!firstStartSettings.isEmpty());
    }
    void init()
    {
        folder = std::make_unique<TestAppFolder>();
        folder->writeSettings(firstStartSettings);
        ResetMeasurementTables();
        w = NewWindowWithoutDevices();
        w->resize(900, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get(), SafetyNetMs));
        FillChart();
    }
    void cleanup()
    {
        w.reset();
        folder.reset();
    }

    // With a title: the page shows it, the legend, the characteristic values
    // and the stored curves (also one hidden by hand) but no shot; afterwards
    // title and legend go, the curves stay, and the shot shows again only
    // when "Schussbild" is checked.
    void titledPrint_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("schussbild");
        QTest::newRow("title, Schussbild checked") << "Prüfling 7" << true;
        QTest::newRow("empty title, Schussbild unchecked") << "" << false;
    }
    void titledPrint()
    {
        QFETCH(QString, title);
        QFETCH(bool, schussbild);
        w->Schussbild->setChecked(schussbild);
        w->ChartView.Series[2]->SetActive(false); // curve 3 hidden in the curve list
        w->ChartView.XYChart->replot();
        const int plotTopOnScreen = w->ChartView.XYChart->PlotRect().top();

        TPage page;
        AnswerTitle(title, true);
        WhenPreviewShown(page);
        QTest::mouseClick(w->printallBtn, Qt::LeftButton);

        QVERIFY(page.opened);
        QCOMPARE(page.caption, QStringLiteral("Druckvorschau - Durchlasskennlinie"));
        QVERIFY(!(page.state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)));
        QVERIFY(page.titleVisible);
        QCOMPARE(page.title, title);
        QVERIFY(page.plotTop > plotTopOnScreen); // a title line, also an empty one
        QVERIFY(page.legendVisible);
        QCOMPARE(page.active, PrintedSeries());

        TChart *chart = w->ChartView.XYChart;
        QVERIFY(!chart->TitleVisible());
        QCOMPARE(chart->TitleText(), title);
        QVERIFY(!chart->LegendVisible());
        QList<bool> after = PrintedSeries();
        after[0] = schussbild;
        QCOMPARE(ActiveSeries(), after);
        chart->replot();
        QCOMPARE(chart->PlotRect().top(), plotTopOnScreen);
    }

    // After a print with a title, the title is gone from the chart: a
    // picture written afterwards is the one written before, pixel by pixel,
    // while a title shown on the chart would change it.
    void titleGoneFromLaterPictures()
    {
        Datapath = folder->path() + QStringLiteral("/Data");
        QVERIFY(QDir().mkpath(Datapath));
        w->KLSchar->setChecked(true);
        const auto picture = [this](const QString &testName) {
            w->editTestname->setText(testName);
            return w->SaveCurveImage(1) ? QImage(w->CurveFiles.CurrentResultFolder() + QStringLiteral("/K01 (TRACE01).jpg"))
                                        : QImage();
        };
        const QImage before = picture(QStringLiteral("vorher"));
        QVERIFY(!before.isNull());

        TPage page;
        AnswerTitle(QStringLiteral("WWWW MMMM WWWW MMMM"), true);
        WhenPreviewShown(page);
        w->PrintCurves();
        QVERIFY(page.titleVisible);
        QCOMPARE(picture(QStringLiteral("nachher")), before);

        w->ChartView.XYChart->SetTitleVisible(true);
        QVERIFY(picture(QStringLiteral("mittitel")) != before);
        w->ChartView.XYChart->SetTitleVisible(false);
        QCOMPARE(picture(QStringLiteral("ohnetitel")), before);
    }

    // Cancel in the title question: no preview, nothing on the chart changed,
    // not even the curve hidden by hand.
    void cancelledTitleChangesNothing()
    {
        w->ChartView.XYChart->SetTitleText(QStringLiteral("vorher"));
        w->ChartView.Series[2]->SetActive(false);
        const QList<bool> before = ActiveSeries();
        bool previewed = false;
        AnswerTitle(QStringLiteral("verworfen"), false);
        // A watcher that goes with this case: a preview must not open.
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&previewed] {
            if (auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget())) {
                previewed = true;
                preview->reject();
            }
        });
        watch.start(5);
        w->PrintCurves();
        QTest::qWait(30); // no preview may open meanwhile
        QVERIFY(!previewed);
        QCOMPARE(ActiveSeries(), before);
        QCOMPARE(w->ChartView.XYChart->TitleText(), QStringLiteral("vorher"));
        QVERIFY(!w->ChartView.XYChart->TitleVisible());
        QVERIFY(!w->ChartView.XYChart->LegendVisible());
    }

    // Kommentareingeben off: no question, the title stays hidden.
    void withoutTitleQuestion()
    {
        w->State.Kommentareingeben = false;
        w->ChartView.XYChart->SetTitleText(QStringLiteral("alter Titel"));
        TPage page;
        WhenPreviewShown(page);
        w->PrintCurves();
        QVERIFY(page.opened);
        QVERIFY(!page.titleVisible);
        QVERIFY(page.legendVisible);
        QCOMPARE(page.active, PrintedSeries());
        QVERIFY(!w->ChartView.XYChart->TitleVisible());
    }

    // No stored curve: the page shows the characteristic values alone.
    void noCurvesStored()
    {
        w->State.TracesWithData.clear();
        TPage page;
        AnswerTitle(QStringLiteral("leer"), true);
        WhenPreviewShown(page);
        w->PrintCurves();
        QList<bool> only(18, false);
        only[1] = true;
        QCOMPARE(page.active, only);
    }

    // Printed from the preview onto a PDF file: the page carries the title,
    // the legend with the characteristic values and both curves but no shot,
    // and the curves and values drawn in their colours.
    void printoutOnPdf()
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftotext.isEmpty() || pdftoppm.isEmpty())
            QSKIP("poppler-utils (pdftotext, pdftoppm) not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("kennlinien.pdf"));
        w->ChartView.Series[0]->SetSeriesColor(Qt::blue);
        w->ChartView.Series[2]->SetSeriesColor(Qt::magenta);

        TPage page;
        AnswerTitle(QStringLiteral("Durchlass IGBT 42"), true);
        WhenPreviewShown(page, [&pdf](QPrintPreviewDialog *preview) {
            QPrinter *printer = preview->printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            preview->findChild<QPrintPreviewWidget *>()->print();
        });
        w->PrintCurves();
        QVERIFY(page.opened);
        QVERIFY(QFileInfo(pdf).size() > 0);

        QProcess text;
        text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(SafetyNetMs));
        const QString words = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(words.contains(QStringLiteral("Durchlass IGBT 42")), qPrintable(words));
        QVERIFY2(words.contains(QStringLiteral("Kennwerte")), qPrintable(words));
        QVERIFY2(words.contains(QStringLiteral("trace01")), qPrintable(words));
        QVERIFY2(words.contains(QStringLiteral("trace03")), qPrintable(words));
        QVERIFY2(!words.contains(QStringLiteral("Schussbild")), qPrintable(words));
        QVERIFY2(!words.contains(QStringLiteral("trace02")), qPrintable(words));

        QProcess picture;
        picture.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                 QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
        QVERIFY(picture.waitForFinished(SafetyNetMs));
        const QImage image(dir.filePath(QStringLiteral("page.png")));
        QVERIFY(!image.isNull());
        // The curves lie in the lower left quarter of the page, the legend
        // (with texts in the same colours) in the upper right.
        int blue = 0, magenta = 0, yellow = 0;
        for (int y = image.height() / 2; y < image.height(); ++y)
            for (int x = 0; x < image.width() / 2; ++x) {
                const QColor c = image.pixelColor(x, y);
                const bool r = c.red() > 200, g = c.green() > 200, b = c.blue() > 200;
                const bool r0 = c.red() < 60, g0 = c.green() < 60, b0 = c.blue() < 60;
                blue += r0 && g0 && b;
                magenta += r && g0 && b;
                yellow += r && g && b0;
            }
        QVERIFY2(blue > 50, qPrintable(QString::number(blue)));
        QVERIFY2(magenta > 50, qPrintable(QString::number(magenta)));
        QVERIFY2(yellow > 5, qPrintable(QString::number(yellow)));
    }
};

QTEST_MAIN(TstPrinting)
#include "tst_printing.moc"
