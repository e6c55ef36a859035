// The result files of the main window: saving a series with its CSV files
// and pictures, file names from numbers and titles, the questions before
// existing data are overwritten, the last shown point bounding a curve, the
// immediate save after a store, pictures that show the axes the screen
// showed when their curve was stored (series of both kinds on the bench, a
// zoom, save-all), a full disk and a data folder removed while saving, and
// the data-path button.

#include "familytest.h"
#include "filesizelimit.h"
#include "measuretest.h"

#include "chartaxis.h"
#include "chartlayer.h"
#include "jpegwriter.h"
#include "resultfiles.h"

#include "znlib_pfaddlg.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QImageReader>
#include <QToolButton>

namespace {

// Answers the question dialogs that open one after the other, in order;
// their texts go to *texts.
void AnswerQuestions(QList<bool> answers, std::shared_ptr<QStringList> texts)
{
    if (answers.isEmpty())
        return;
    const bool yes = answers.takeFirst();
    WhenModal<TFoEingabe>([](TFoEingabe *) { return true; },
                          [yes, answers, texts](TFoEingabe *dialog) {
                              *texts << dialog->label1->text();
                              AnswerQuestions(answers, texts);
                              (yes ? dialog->okBtn : dialog->escBtn)->click();
                          });
}

QString Csv(const QString &path)
{
    return QString::fromLatin1(ReadBytes(path));
}

} // namespace

class TstSaveResults : public QObject {
    Q_OBJECT

    std::unique_ptr<TFamilyFixture> f;
    TFoVK431 *w = nullptr;

    QString Folder() const { return w->CurveFiles.CurrentResultFolder(); }

    // Curve 1 measured with falling x (kept rising) and curve 7 in measured
    // order, both titled alike.
    void StoreTwoCurves()
    {
        f->Measure({{4, 40}, {3, 30}, {2, 20}, {1, 10}});
        f->Store(true, 1, QStringLiteral("Ugate = 10 V"));
        f->Store(true, 7, QStringLiteral("Ugate = 10 V"));
    }

    // Zooms the chart as a drag of the mouse does, from the left end of the
    // bottom axis to x = right, over the whole height.
    void ZoomIn(double right)
    {
        TChart *chart = w->ChartView.XYChart;
        chart->replot();
        const QRect plot = chart->PlotRect();
        chart->ZoomRect(QRect(QPoint(plot.left(), plot.top()),
                              QPoint(chart->BottomAxis()->CalcPosValue(right), plot.bottom())));
        QVERIFY(chart->IsZoomed());
        QVERIFY(chart->BottomAxis()->Maximum() < right + 0.5);
    }

    // What the screen's chart shows of curve n alone, drawn at the size
    // given; a JPEG picture's goes through the encoder as a file's does, so
    // that the two compare pixel for pixel.
    QImage ScreenPicture(int n, const QSize &size, bool jpeg) const
    {
        TChart *chart = w->ChartView.XYChart;
        QList<bool> active;
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            active << chart->Series(i)->Active();
            chart->Series(i)->SetActive(chart->Series(i) == w->ChartView.Series[n - 1]);
        }
        const QImage image = chart->RenderImage(size);
        for (int i = 0; i < chart->SeriesCount(); ++i)
            chart->Series(i)->SetActive(active[i]);
        return jpeg ? QImage::fromData(EncodeJpeg(image)) : image.convertToFormat(QImage::Format_RGB32);
    }
    QImage Picture(const QString &name) const
    {
        return QImage(Folder() + u'/' + name).convertToFormat(QImage::Format_RGB32);
    }

    // Runs a series on the bench to its end: output characteristics from 300
    // to 400 A in steps of 50 A, or transfer characteristics at 100 A.
    void RunSeries(int mode)
    {
        TVK431State &s = w->State;
        f->bench->SetMode(mode);
        QCOMPARE(w->GetBetriebsart(), TBetriebsart(mode));
        if (mode == 1) {
            s.EditStartwert_A.SetValue(300);
            s.EditIncwert_A.SetValue(50);
            s.EditMaxStrom_A.SetValue(400);
            w->Autoinc_A->setChecked(true);
        } else {
            s.EditStartwert_T.SetValue(100);
            s.EditIncwert_T.SetValue(5);
            s.EditMaxStrom_T.SetValue(100);
            s.EditSpannung_T.SetValue(1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!s.ParamTimer.Enabled(), SafetyNetMs);
        w->StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(!s.SeriesRunning, 2 * SafetyNetMs);
        QVERIFY(w->ChartView.SerieKennwerte->Count() > 0);
        // Without shot display the screen keeps the axes it had while the
        // series arms the set's current range: the two differ here.
        QVERIFY(RowAxisSpan(CurrentAxisRow(s.ARow)).Maximum != w->ChartView.XYChart->LeftAxis()->Maximum());
    }

    // The visibility every writer leaves: curves as they hold data, the
    // characteristic values, the shot as its box says; the normal cursor.
    void VerifyRestored()
    {
        for (int n = 1; n <= 16; ++n)
            QCOMPARE(w->ChartView.Series[n - 1]->Active(), w->State.TracesWithData.contains(n));
        QVERIFY(w->ChartView.SerieKennwerte->Active());
        QCOMPARE(w->ChartView.SerieSchuss->Active(), w->Schussbild->isChecked());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

private slots:
    void initTestCase() { QuietRaiseWarnings(); }
    void init()
    {
        f = std::make_unique<TFamilyFixture>();
        QVERIFY(f->started);
        w = f->window();
        w->State.DataSaved = false;
    }
    void cleanup()
    {
        w = nullptr;
        f.reset();
    }

    // The save button writes a CSV file and a JPEG picture per stored curve
    // into the series folder, named by number and title; zoomed in, both
    // curves are still written whole, curve 1 rising, curve 7 in measured order.
    void saveFamily()
    {
        w->editTestname->setText(QStringLiteral("../Serie 1"));
        StoreTwoCurves();
        ZoomIn(2.5);
        w->Schussbild->setChecked(false);
        w->CurveFiles.SaveallBtnClick();

        const QString folder = Datapath + QStringLiteral("/SERIE1");
        QCOMPARE(Folder(), folder);
        QCOMPARE(FilesBelow(Datapath), QStringList({"SERIE1/K01 (UGATE10V).csv", "SERIE1/K01 (UGATE10V).jpg",
                                                   "SERIE1/K07 (UGATE10V).csv", "SERIE1/K07 (UGATE10V).jpg"}));
        QCOMPARE(Csv(folder + "/K01 (UGATE10V).csv"),
                 QStringLiteral("1,000;10,000\r\n2,000;20,000\r\n3,000;30,000\r\n4,000;40,000\r\n"));
        QCOMPARE(Csv(folder + "/K07 (UGATE10V).csv"),
                 QStringLiteral("4,000;40,000\r\n3,000;30,000\r\n2,000;20,000\r\n1,000;10,000\r\n"));
        for (const char *picture : {"/K01 (UGATE10V).jpg", "/K07 (UGATE10V).jpg"}) {
            QImageReader reader(folder + picture);
            QCOMPARE(reader.format(), QByteArray("jpeg"));
            QCOMPARE(reader.size(), QSize(800, 600));
        }
        QVERIFY(w->State.DataSaved);
        QCOMPARE(Keys(*f->folder, "PROGRAMM").value("LetzterVersuchsPfad"), folder);
        QCOMPARE(Keys(*f->folder, "PROGRAMM").value("LetzteVersuchsNr"), QStringLiteral("7"));
        VerifyRestored();
    }

    // The F3 way: both all-curve writers, no question about the folder.
    void allWritersWithoutFolderQuestion()
    {
        StoreTwoCurves();
        QVERIFY(QDir().mkpath(Folder()));
        QVERIFY(!OpensModal([this] { QVERIFY(w->SaveAllCurvesCsv() && w->SaveAllCurveImages()); }));
        QCOMPARE(FilesBelow(Folder()).size(), 4);
        VerifyRestored();
    }

    // Outside family mode the characteristic values are written under the
    // title field's text, as JPEG or as a bitmap of the chart's size.
    void saveCharacteristicValues_data()
    {
        QTest::addColumn<bool>("jpeg");
        QTest::newRow("jpeg") << true;
        QTest::newRow("bitmap") << false;
    }
    void saveCharacteristicValues()
    {
        QFETCH(bool, jpeg);
        StoreTwoCurves();
        w->KLSchar->setChecked(false);
        w->State.SpeichernalsJPG = jpeg;
        f->Measure({{3, 1.25}, {1.5, 12.25}});
        w->EditKennlinientitle->setText(QStringLiteral("Kennwerte 1"));
        QVERIFY(QDir().mkpath(Folder())); // no question outside family mode
        QVERIFY(!OpensModal([this] { w->CurveFiles.SaveallBtnClick(); }));
        const QString image = jpeg ? QStringLiteral("KENNWERTE1.jpg") : QStringLiteral("KENNWERTE1.bmp");
        QStringList expected{"KENNWERTE1.csv", image};
        expected.sort();
        QCOMPARE(FilesBelow(Folder()), expected);
        QCOMPARE(Csv(Folder() + "/KENNWERTE1.csv"), QStringLiteral("3,000;1,250\r\n1,500;12,250\r\n"));
        QImageReader reader(Folder() + u'/' + image);
        QCOMPARE(reader.size(), jpeg ? QSize(800, 600) : w->ChartView.XYChart->size());
        QVERIFY(w->State.DataSaved);
        VerifyRestored();
    }

    // Family mode without a stored curve: the folder, no file, saved.
    void saveEmptyFamily()
    {
        w->editTestname->clear();
        w->CurveFiles.SaveallBtnClick();
        QCOMPARE(w->editTestname->text(), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        QVERIFY(QFileInfo(Folder()).isDir());
        QCOMPARE(FilesBelow(Datapath), QStringList());
        QVERIFY(w->State.DataSaved);
    }

    // An existing series folder is asked about as a whole, then each file;
    // a declined file is skipped with a notice and everything else written.
    void overwriteQuestions()
    {
        StoreTwoCurves();
        w->CurveFiles.SaveallBtnClick();
        const QString k01 = Folder() + "/K01 (UGATE10V).csv";
        const QString k07 = Folder() + "/K07 (UGATE10V).csv";
        f->Measure({{9, 9}});
        f->Store(true, 1, QStringLiteral("Ugate = 10 V"));
        f->Store(true, 7, QStringLiteral("Ugate = 10 V"));
        w->State.DataSaved = false;

        auto texts = std::make_shared<QStringList>();
        AnswerQuestions({false}, texts);
        w->CurveFiles.SaveallBtnClick();
        QCOMPARE(*texts, QStringList{"Messreihe existiert bereits,<BR>Vorhandene Daten überschreiben ?"});
        QVERIFY(!w->State.DataSaved);
        QCOMPARE(Csv(k07).count(u'\n'), 4);

        texts->clear();
        AnswerQuestions({true, false, true, true, true}, texts);
        w->CurveFiles.SaveallBtnClick();
        QCOMPARE(texts->size(), 5);
        QCOMPARE(texts->at(1), QStringLiteral("Datei ") + k01 + QStringLiteral("<BR>existiert bereits, überschreiben ?"));
        QCOMPARE(MessageShown(), QStringLiteral("K01 (UGATE10V) bitte umbenennen!"));
        QCOMPARE(Csv(k01).count(u'\n'), 4); // declined: the old file
        QCOMPARE(Csv(k07), QStringLiteral("9,000;9,000\r\n"));
        QVERIFY(w->State.DataSaved); // also when single files were declined
    }

    // A full disk ends the save at the first file that does not fit: the
    // files before stay, no partial file is left, the error is shown, the
    // data count as unsaved and the settings keep the last series.
    void diskFull()
    {
        StoreTwoCurves();
        auto error = std::make_shared<QString>();
        AnswerErrorBox(error);
        {
            const TFileSizeLimit limit(4096); // the CSV files fit, the pictures do not
            w->CurveFiles.SaveallBtnClick();
        }
        QVERIFY(error->contains(Folder() + "/K01 (UGATE10V).jpg"));
        QCOMPARE(FilesBelow(Folder()), QStringList({"K01 (UGATE10V).csv", "K07 (UGATE10V).csv"}));
        QVERIFY(!w->State.DataSaved);
        QVERIFY(!Keys(*f->folder, "PROGRAMM").contains("LetzteVersuchsNr"));
        QCOMPARE(w->State.TracesWithData, QList<int>({1, 7}));
        QCOMPARE(w->ChartView.Series[0]->Count(), 4);
        VerifyRestored();
        QVERIFY(w->isVisible());

        // The same save goes through once there is room again.
        AnswerQuestions({true, true, true}, std::make_shared<QStringList>());
        w->CurveFiles.SaveallBtnClick();
        QCOMPARE(FilesBelow(Folder()).size(), 4);
        QVERIFY(w->State.DataSaved);
    }

    // The folder removed while the save waits at a question: the error is
    // shown and nothing counts as saved.
    void folderRemovedWhileSaving()
    {
        StoreTwoCurves();
        w->CurveFiles.SaveallBtnClick();
        w->State.DataSaved = false;
        const QString folder = Folder();
        auto error = std::make_shared<QString>();
        AnswerErrorBox(error);
        WhenModal<TFoEingabe>([](TFoEingabe *) { return true; },
                              [folder](TFoEingabe *dialog) {
                                  // Yes to the series question; at the first file's
                                  // question the folder goes, then yes.
                                  WhenModal<TFoEingabe>(
                                      [](TFoEingabe *d) { return d->label1->text().contains(QStringLiteral("K01")); },
                                      [folder](TFoEingabe *d) {
                                          QDir(folder).removeRecursively();
                                          d->okBtn->click();
                                      });
                                  dialog->okBtn->click();
                              });
        w->CurveFiles.SaveallBtnClick();
        QVERIFY(error->contains(QStringLiteral("K01 (UGATE10V).csv")));
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(!w->State.DataSaved);
        QCOMPARE(w->State.TracesWithData, QList<int>({1, 7}));
        VerifyRestored();
    }

    // The immediate save after a store writes the picture, then the CSV
    // file; a failed picture keeps the CSV file back and the curve stored.
    void immediateSave()
    {
        w->State.SpeichernSofort = true;
        f->Measure({{2, 20}, {1, 10}});
        f->Store(true, 2, QStringLiteral("a/b"));
        QCOMPARE(FilesBelow(Folder()), QStringList({"K02 (AB).csv", "K02 (AB).jpg"}));
        QCOMPARE(Csv(Folder() + "/K02 (AB).csv"), QStringLiteral("1,000;10,000\r\n2,000;20,000\r\n"));
        QVERIFY(!w->State.DataSaved); // the store does not count as saving

        auto error = std::make_shared<QString>();
        AnswerErrorBox(error);
        {
            const TFileSizeLimit limit(4096);
            f->Store(true, 3, QStringLiteral("c"));
        }
        QVERIFY(error->contains(QStringLiteral("K03 (C).jpg")));
        QCOMPARE(FilesBelow(Folder()), QStringList({"K02 (AB).csv", "K02 (AB).jpg"}));
        QCOMPARE(w->State.TracesWithData, QList<int>({2, 3}));
        QVERIFY(w->ChartView.Series[2]->Active());
        QVERIFY(!w->State.UpdatingControls);
        VerifyRestored();
    }

    // Zoomed in, a stored curve keeps every measured point and its CSV file
    // holds them all; its picture shows what the screen showed at the store,
    // zoom included, also when F3 writes it again after the zoom is undone.
    void zoomedStore()
    {
        w->State.SpeichernSofort = true;
        f->Measure({{5, 50}, {4, 40}, {3, 30}, {2, 20}, {1, 10}});
        f->Store(true, 1, QStringLiteral("z"));
        const QString csv = Folder() + "/K01 (Z).csv";
        const QByteArray whole = "1,000;10,000\r\n2,000;20,000\r\n3,000;30,000\r\n4,000;40,000\r\n5,000;50,000\r\n";
        QCOMPARE(ReadBytes(csv), whole);
        const QImage unzoomed = Picture("K01 (Z).jpg");
        QCOMPARE(unzoomed, ScreenPicture(1, JpegPictureSize, true));

        ZoomIn(2.5);
        auto texts = std::make_shared<QStringList>();
        AnswerQuestions({true, true}, texts);
        f->Store(true, 1, QStringLiteral("z"));
        QCOMPARE(texts->size(), 2);
        QCOMPARE(w->ChartView.Series[0]->Count(), 5);
        QCOMPARE(ReadBytes(csv), whole);
        const QImage zoomed = Picture("K01 (Z).jpg");
        QCOMPARE(zoomed, ScreenPicture(1, JpegPictureSize, true));
        QVERIFY(zoomed != unzoomed);

        w->ChartView.XYChart->UndoZoom();
        texts->clear();
        AnswerQuestions({true, true}, texts);
        QVERIFY(w->SaveAllCurvesCsv() && w->SaveAllCurveImages());
        QCOMPARE(texts->size(), 2);
        QCOMPARE(ReadBytes(csv), whole);
        QCOMPARE(Picture("K01 (Z).jpg"), zoomed);
        QVERIFY(!w->ChartView.XYChart->IsZoomed()); // the screen as the user left it
        VerifyRestored();
    }

    // On the bench, with the built-in settings' shot display off: after an
    // output series the JPEG picture of the immediate saving, after a
    // transfer series its bitmap, each show the axes the screen showed; F3
    // in the other mode, zoomed, draws each curve on the axes kept with it.
    void picturesShowTheScreensAxes()
    {
        f.reset();
        f = std::make_unique<TFamilyFixture>(true);
        QVERIFY(f->started);
        w = f->window();
        w->State.SpeichernSofort = true;
        w->State.EditGateSpannung.SetValue(15);

        RunSeries(1);
        if (QTest::currentTestFailed())
            return;
        f->Store(true, 1, QStringLiteral("oc"));
        const QImage output = ScreenPicture(1, JpegPictureSize, true);
        QCOMPARE(Picture("K01 (OC).jpg"), output);
        QCOMPARE(Csv(Folder() + "/K01 (OC).csv").count(u'\n'), 3);

        RunSeries(2);
        if (QTest::currentTestFailed())
            return;
        w->State.SpeichernalsJPG = false;
        f->Store(true, 2, QStringLiteral("tc"));
        QCOMPARE(Picture("K02 (TC).bmp"), ScreenPicture(2, w->ChartView.XYChart->size(), false));
        const QImage transfer = ScreenPicture(2, JpegPictureSize, true);
        QVERIFY(transfer != output);

        f->bench->SetMode(1);
        ZoomIn(5);
        w->State.SpeichernalsJPG = true;
        auto texts = std::make_shared<QStringList>();
        AnswerQuestions({true, true, true}, texts); // both CSV files and curve 1's picture
        QVERIFY(w->SaveAllCurvesCsv() && w->SaveAllCurveImages());
        QCOMPARE(texts->size(), 3);
        QCOMPARE(Picture("K01 (OC).jpg"), output);
        QCOMPARE(Picture("K02 (TC).jpg"), transfer);
        QVERIFY(w->ChartView.XYChart->IsZoomed());
        VerifyRestored();
    }

    // A curve without points (its first shot overflowed) writes no empty
    // CSV file: the user is told instead, at the store and on F3.
    void emptyCurveWritesNoCsv()
    {
        w->State.SpeichernSofort = true;
        f->Measure({});
        f->Store(true, 1, QStringLiteral("leer"));
        const QString told = QStringLiteral("K01 (LEER) enthält keine Messwerte, keine Datei geschrieben");
        QCOMPARE(MessageShown(), told);
        QCOMPARE(FilesBelow(Folder()), QStringList({"K01 (LEER).jpg"}));

        FoMsg->hide();
        QVERIFY(w->SaveAllCurvesCsv());
        QCOMPARE(MessageShown(), told);
        QCOMPARE(FilesBelow(Folder()), QStringList({"K01 (LEER).jpg"}));
    }

    // "Speichern" in transfer mode draws a curve stored in output mode on
    // the axes the screen showed at its store: the picture is the one
    // written in output mode, with the whole curve in it, not clipped at
    // the transfer axes.
    void pictureKeepsTheAxesOfItsStore()
    {
        w->EditBetriebsart->setCurrentIndex(1);
        w->State.VRow = 4;
        w->State.ARow = 8; // up to 500 A
        w->ApplyScales();
        f->Measure({{2, 100}, {8, 300}, {16, 450}});
        f->Store(true, 1, QStringLiteral("oc"));
        w->editTestname->setText(QStringLiteral("output"));
        QVERIFY(w->SaveAllCurveImages());
        const QImage output(Folder() + "/K01 (OC).jpg");
        QVERIFY(!output.isNull());

        w->EditBetriebsart->setCurrentIndex(2);
        w->State.ARow = 5;
        w->ApplyScales();
        QVERIFY(w->ChartView.XYChart->LeftAxis()->Maximum() < 450);
        w->editTestname->setText(QStringLiteral("transfer"));
        w->CurveFiles.SaveallBtnClick();
        const QImage transfer(Folder() + "/K01 (OC).jpg");
        QCOMPARE(transfer, output);

        // The curve's lime lies in the upper half too, where 450 A is drawn
        // on the output axes.
        int limeAbove = 0;
        for (int y = 0; y < transfer.height() / 2; ++y)
            for (int x = 0; x < transfer.width(); ++x) {
                const QColor c = transfer.pixelColor(x, y);
                limeAbove += c.green() > 180 && c.red() < 100 && c.blue() < 100;
            }
        QVERIFY2(limeAbove > 20, qPrintable(QString::number(limeAbove)));
    }

    // The data-path button takes an existing folder only.
    void dataPathButton_data()
    {
        QTest::addColumn<QString>("choice"); // relative to the application folder; "-" cancels
        QTest::addColumn<bool>("taken");
        QTest::newRow("existing folder") << "Ablage" << true;
        QTest::newRow("missing folder") << "Fehlt" << false;
        QTest::newRow("cancel") << "-" << false;
    }
    void dataPathButton()
    {
        QFETCH(QString, choice);
        QFETCH(bool, taken);
        QVERIFY(QDir().mkpath(f->folder->path() + "/Ablage"));
        const QString path = choice == "-" ? QString() : f->folder->path() + u'/' + choice;
        WhenModal<TPathdialog>([](TPathdialog *) { return true; },
                               [path](TPathdialog *dialog) {
                                   if (path.isEmpty()) {
                                       dialog->BitBtn2->click();
                                   } else {
                                       dialog->EditPath->setText(path);
                                       dialog->BitBtn1->click();
                                   }
                               });
        const QString before = Datapath;
        w->EditKennlinienNr->setValue(5);
        w->testpfadButton->trigger();
        if (taken) {
            QCOMPARE(Datapath, path);
            QCOMPARE(w->testpfad->text(), path);
            QCOMPARE(w->Pfadanzeige->text(), path + QStringLiteral("/Serie 1"));
            QCOMPARE(Keys(*f->folder, "PATH").value("DataPath"), path);
            QCOMPARE(Keys(*f->folder, "PROGRAMM").value("LetzterVersuchsPfad"), path + QStringLiteral("/Serie 1"));
            QCOMPARE(Keys(*f->folder, "PROGRAMM").value("LetzteVersuchsNr"), QStringLiteral("5"));
        } else {
            QCOMPARE(Datapath, before);
            QCOMPARE(MessageShown(), QStringLiteral("Pfad ") + path + QStringLiteral(" konnte nicht erstellt werden"));
            QVERIFY(!QFileInfo::exists(f->folder->path() + "/Fehlt"));
            QVERIFY(!Keys(*f->folder, "PROGRAMM").contains("LetzteVersuchsNr"));
        }
    }
};

QTEST_MAIN(TstSaveResults)
#include "tst_saveresults.moc"
