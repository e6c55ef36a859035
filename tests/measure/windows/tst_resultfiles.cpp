// The result files: CSV lines and the points a series gives, folder and file
// names (also from hostile user input), the overwrite question, the
// pictures' sizes, and failed writes that must leave the old file or nothing.

#include "filesizelimit.h"
#include "measurefixture.h"
#include "measuretest.h"
#include "testsupport.h"

#include "chartlayer.h"
#include "chartseries.h"
#include "resultfiles.h"

#include "tfoeingabe.h"
#include "znlib_msg.h"
#include "znlib_progsettings.h"
#include "znlib_str.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

enum class Writer { Csv, Jpeg, Bitmap };
enum class Failure { ParentIsFile, ReadOnlyTarget, DiskFull };

// Answers the overwrite question with Yes or No and keeps its text.
void AnswerQuestion(bool yes, QString *text)
{
    WhenModal<TFoEingabe>([](TFoEingabe *) { return true; },
                          [yes, text](TFoEingabe *dialog) {
                              *text = dialog->label1->text();
                              QTest::mouseClick(yes ? dialog->okBtn : dialog->escBtn, Qt::LeftButton);
                          });
}

// Writes with any of the three writers under the name in the folder.
bool Save(Writer writer, TChart *chart, const QString &folder, const QString &name, const QStringList &lines = {})
{
    switch (writer) {
    case Writer::Csv:
        return SaveListFile(lines, folder, name);
    case Writer::Jpeg:
        return SaveJpegFile(JpegPicture(chart), folder, name);
    case Writer::Bitmap:
        return SaveBitmapFile(chart, folder, name);
    }
    return false;
}

QString Extension(Writer writer)
{
    return writer == Writer::Csv ? CsvExtension : ImageExtension(writer == Writer::Jpeg);
}

} // namespace

Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Failure)

class TstResultFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> app;
    std::unique_ptr<TChart> chart;
    QString data;

private slots:
    void initTestCase() { QuietRaiseWarnings(); }
    void init()
    {
        app = std::make_unique<TestAppFolder>();
        StartMessageWindow();
        data = app->path() + QStringLiteral("/Data");
        QVERIFY(QDir().mkpath(data));
        CsvExtension = QStringLiteral(".csv");
        chart = std::make_unique<TChart>();
        chart->resize(320, 240);
    }
    void cleanup()
    {
        chart.reset();
        delete FoMsg;
        app.reset();
    }

    void csvLine_data()
    {
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QString>("line");
        QTest::newRow("comma, semicolon") << QChar(u',') << QChar(u';') << 1.5 << 12.25 << "1,500;12,250";
        QTest::newRow("point, comma") << QChar(u'.') << QChar(u',') << 1.5 << 12.25 << "1.500,12.250";
        QTest::newRow("tab, negative") << QChar(u',') << QChar(u'\t') << -0.25 << -3.0 << "-0,250\t-3,000";
        QTest::newRow("blank, rounding up") << QChar(u',') << QChar(u' ') << 9.9996 << 2.0004 << "10,000 2,000";
        QTest::newRow("no thousands") << QChar(u'.') << QChar(u';') << 1234.5 << -1e6 << "1234.500;-1000000.000";
    }
    void csvLine()
    {
        QFETCH(QChar, decimal);
        QFETCH(QChar, separator);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QString, line);
        QCOMPARE(CsvLine(x, y, decimal, separator), line);
    }

    // Points in x order come out rising, others in the order measured; a
    // narrower or zoomed axis leaves every point in the file.
    void seriesLines()
    {
        // The chart owns its series.
        TChartSeries &sorted = *new TChartSeries(chart.get(), TChartSeriesKind::FastLine);
        TChartSeries &measured = *new TChartSeries(chart.get(), TChartSeriesKind::FastLine);
        measured.SetXOrder(TValueOrder::None);
        TChartSeries &empty = *new TChartSeries(chart.get(), TChartSeriesKind::FastLine);
        chart->BottomAxis()->SetMinMax(0, 10);
        for (const double x : {3.0, 2.0, 1.0}) {
            sorted.AddXY(x, 10 * x);
            measured.AddXY(x, 10 * x);
        }
        QCOMPARE(SeriesCsvLines(sorted), QStringList({"1,000;10,000", "2,000;20,000", "3,000;30,000"}));
        QCOMPARE(SeriesCsvLines(measured), QStringList({"3,000;30,000", "2,000;20,000", "1,000;10,000"}));
        QCOMPARE(SeriesCsvLines(empty), QStringList());

        chart->BottomAxis()->SetMinMax(0, 1.5);
        QCOMPARE(SeriesCsvLines(sorted).size(), 3);
        chart->BottomAxis()->SetZoomRange(1.5, 2.5);
        QCOMPARE(SeriesCsvLines(sorted).size(), 3);
        chart->BottomAxis()->SetMinMax(5, 10);
        QCOMPARE(SeriesCsvLines(sorted).size(), 3);
        QCOMPARE(SeriesCsvLines(measured).size(), 3);
    }

    // The screen's axes are read as the user sees them, zoom included; a
    // picture is drawn on axes of its own, and the chart's axes, zoom
    // included, come back afterwards.
    void pictureAxes()
    {
        TChartAxis *bottom = chart->BottomAxis();
        bottom->SetMinMax(0, 10);
        bottom->SetIncrement(1);
        bottom->SetTitle(QStringLiteral("A"));
        bottom->SetValueFormat(QStringLiteral("#0.0"));
        bottom->SetZoomRange(2, 4);
        const TPictureAxes seen = ScreenAxes(chart.get());
        QVERIFY(seen.Valid);
        QCOMPARE(seen.Bottom.Minimum, 2.0);
        QCOMPARE(seen.Bottom.Maximum, 4.0);
        QCOMPARE(seen.Bottom.Increment, 1.0);
        QCOMPARE(seen.BottomTitle, QStringLiteral("A"));
        QCOMPARE(seen.BottomFormat, QStringLiteral("#0.0"));

        TPictureAxes other = seen;
        other.Bottom = {-2.2, 22.2, 2};
        other.BottomTitle = QStringLiteral("V");
        {
            const TPictureAxesScope scope(chart.get(), other);
            QVERIFY(!bottom->Zoomed());
            QCOMPARE(bottom->Minimum(), -2.2);
            QCOMPARE(bottom->Maximum(), 22.2);
            QCOMPARE(bottom->Increment(), 2.0);
            QCOMPARE(bottom->Title(), QStringLiteral("V"));
        }
        QVERIFY(bottom->Zoomed());
        QCOMPARE(bottom->Minimum(), 2.0);
        QCOMPARE(bottom->Maximum(), 4.0);
        QCOMPARE(bottom->Title(), QStringLiteral("A"));
        QCOMPARE(bottom->Increment(), 1.0);
        bottom->UndoZoom();
        QCOMPARE(bottom->Minimum(), 0.0);
        QCOMPARE(bottom->Maximum(), 10.0);

        // The zoomed view drawn again from what was read: the same picture.
        bottom->SetZoomRange(2, 4);
        const QImage zoomed = JpegPicture(chart.get());
        bottom->UndoZoom();
        {
            const TPictureAxesScope scope(chart.get(), seen);
            QCOMPARE(JpegPicture(chart.get()), zoomed);
        }
    }

    void names()
    {
        QCOMPARE(CurveBaseName(1, QStringLiteral("Ugate = 10 V")), QStringLiteral("K01 (UGATE10V)"));
        QCOMPARE(CurveBaseName(16, QStringLiteral("trace16")), QStringLiteral("K16 (TRACE16)"));
        QCOMPARE(CurveBaseName(9, QStringLiteral(" .-")), QStringLiteral("K09 ()"));
        QCOMPARE(CurveBaseName(12, QStringLiteral("Größe_ü")), QStringLiteral("K12 (GROESSE_UE)"));
        QCOMPARE(ValuesBaseName(QStringLiteral("Kennwerte 1")), QStringLiteral("KENNWERTE1"));
        QCOMPARE(ResultFolder(QStringLiteral("/d/Data"), QStringLiteral("Serie 7")), QStringLiteral("/d/Data/SERIE7"));
        QCOMPARE(ResultFolder(QStringLiteral("/d/Data/"), QStringLiteral("x")), QStringLiteral("/d/Data/X"));
        QCOMPARE(ResultFolder(QStringLiteral("/"), QStringLiteral("x")), QStringLiteral("/X"));
        QCOMPARE(ResultFolder(QStringLiteral("/d/Data"), QString()), QStringLiteral("/d/Data/"));
        // An empty title outside family mode leaves a name of the extension alone.
        QCOMPARE(ResultFilePath(QStringLiteral("/d/Data/"), ValuesBaseName(QString()), QStringLiteral(".csv")),
                 QStringLiteral("/d/Data/.csv"));
        QCOMPARE(ImageExtension(true), QStringLiteral(".jpg"));
        QCOMPARE(ImageExtension(false), QStringLiteral(".bmp"));
    }

    // Whatever the user types as test name and curve title, the file lands
    // in one folder directly below the data folder, or in the data folder.
    void hostileNames_data()
    {
        QTest::addColumn<QString>("testName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("written"); // relative to the data folder
        QTest::newRow("parent folders") << "../../outside" << "../../../x" << "OUTSIDE/K03 (X).csv";
        QTest::newRow("absolute") << "/etc" << "/etc/passwd" << "ETC/K03 (ETCPASSWD).csv";
        QTest::newRow("backslashes, drive") << "..\\..\\win" << "C:\\Windows" << "WIN/K03 (CWINDOWS).csv";
        QTest::newRow("home, variables") << "~root" << "$HOME" << "ROOT/K03 (HOME).csv";
        QTest::newRow("dots only") << ".." << "." << "K03 ().csv";
        QTest::newRow("tags") << "<../..>ok" << "a<b/../../>b" << "OK/K03 (AB).csv";
        QTest::newRow("control characters") << QString("\n..\t/\r") + QChar(0) << QString(QChar(0)) + "/.."
                                            << "K03 ().csv";
        QTest::newRow("no code page") << "Ω/../€" << "→/.." << "K03 ().csv";
    }
    void hostileNames()
    {
        QFETCH(QString, testName);
        QFETCH(QString, title);
        QFETCH(QString, written);
        // The application folder lies one level below a temporary folder of its own.
        const QString top = QFileInfo(app->path()).path();
        const QStringList before = FilesBelow(top);
        const QString folder = ResultFolder(data, testName);
        QVERIFY(CreateResultFolder(folder));
        QVERIFY(SaveListFile({QStringLiteral("1,000;2,000")}, folder, CurveBaseName(3, title)));
        QCOMPARE(FilesBelow(data), QStringList({written}));
        QStringList after = FilesBelow(top);
        after.removeOne(QStringLiteral("VK/Data/") + written);
        QCOMPARE(after, before);
    }

    // Windows-1252 text with CR LF after every line; an empty list gives an empty file.
    void csvFile()
    {
        ModalCatcher catcher;
        CsvSeparator = QChar(0xA7); // "§", one byte in the code page
        const QStringList lines = {CsvLine(1.5, 12.25, DecimalChar, CsvSeparator),
                                   CsvLine(-2, 0, DecimalChar, CsvSeparator)};
        QVERIFY(SaveListFile(lines, data, QStringLiteral("K01 (A)")));
        QCOMPARE(ReadBytes(data + QStringLiteral("/K01 (A).csv")), QByteArray("1,500\xA7" "12,250\r\n-2,000\xA7" "0,000\r\n"));
        QVERIFY(SaveListFile({}, data, QStringLiteral("EMPTY")));
        QCOMPARE(ReadBytes(data + QStringLiteral("/EMPTY.csv")), QByteArray());
        QCOMPARE(catcher.texts, QStringList()); // no question for new files
    }

    // An existing file is replaced only after Yes; No leaves it and asks
    // for another name.
    void overwrite_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<bool>("yes");
        for (const bool yes : {true, false}) {
            const char *answer = yes ? "Yes" : "No";
            QTest::addRow("csv, %s", answer) << Writer::Csv << yes;
            QTest::addRow("jpeg, %s", answer) << Writer::Jpeg << yes;
            QTest::addRow("bitmap, %s", answer) << Writer::Bitmap << yes;
        }
    }
    void overwrite()
    {
        QFETCH(Writer, writer);
        QFETCH(bool, yes);
        const QString name = QStringLiteral("K02 (UGATE10V)");
        const QString path = data + u'/' + name + Extension(writer);
        QVERIFY(WriteBytes(path, "old"));
        QString question;
        AnswerQuestion(yes, &question);
        QCOMPARE(Save(writer, chart.get(), data, name, {QStringLiteral("1,000;1,000")}), yes);

        QCOMPARE(question, QStringLiteral("Datei ") + path + QStringLiteral("<BR>existiert bereits, überschreiben ?"));
        QCOMPARE(ReadBytes(path) == "old", !yes);
        QCOMPARE(MessageShown(), yes ? QString() : name + QStringLiteral(" bitte umbenennen!"));
        QCOMPARE(FilesBelow(data), QStringList({name + Extension(writer)}));
    }

    // A write that fails raises the file error and leaves the old file as it
    // was, or no file, and never a temporary one.
    void failedWrite_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<Failure>("failure");
        const std::pair<Writer, const char *> writers[] = {
            {Writer::Csv, "csv"}, {Writer::Jpeg, "jpeg"}, {Writer::Bitmap, "bitmap"}};
        for (const auto &[writer, label] : writers) {
            QTest::addRow("%s, folder is a file", label) << writer << Failure::ParentIsFile;
            QTest::addRow("%s, read-only file", label) << writer << Failure::ReadOnlyTarget;
            QTest::addRow("%s, disk full", label) << writer << Failure::DiskFull;
        }
    }
    void failedWrite()
    {
        QFETCH(Writer, writer);
        QFETCH(Failure, failure);
        chart->resize(800, 600);
        QString folder = data + QStringLiteral("/SERIE");
        QVERIFY(QDir().mkpath(folder));
        const QString name = QStringLiteral("K01 (X)");
        QString path = folder + u'/' + name + Extension(writer);
        const QByteArray old = "old content";
        QString question;
        if (failure == Failure::ParentIsFile) {
            QVERIFY(WriteBytes(data + QStringLiteral("/PLAIN"), old));
            folder = data + QStringLiteral("/PLAIN");
            path = folder + u'/' + name + Extension(writer);
        } else {
            QVERIFY(WriteBytes(path, old));
            AnswerQuestion(true, &question);
        }
        if (failure == Failure::ReadOnlyTarget)
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        // A curve's file is short, well below any write buffer.
        const QStringList lines(100, QStringLiteral("123,456;789,012"));
        const QStringList before = FilesBelow(data);

        QString raised;
        try {
            std::unique_ptr<TFileSizeLimit> limit;
            if (failure == Failure::DiskFull)
                limit = std::make_unique<TFileSizeLimit>(256);
            Save(writer, chart.get(), folder, name, lines);
        } catch (const EResultFileError &e) {
            raised = e.FileName();
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("Datei \"") + path +
                                                           QStringLiteral("\" kann nicht erstellt werden."));
        }
        QCOMPARE(raised, path);
        QCOMPARE(FilesBelow(data), before);
        if (failure != Failure::ParentIsFile)
            QCOMPARE(ReadBytes(path), old);
    }

    // The JPEG picture is 800 x 600 whatever the chart's size; the bitmap
    // follows the chart's size on the screen.
    void pictureSizes()
    {
        ModalCatcher catcher;
        auto *curve = new TChartSeries(chart.get(), TChartSeriesKind::FastLine);
        curve->AddXY(0, 0);
        curve->AddXY(1, 1);
        for (const QSize size : {QSize(320, 240), QSize(1024, 500)}) {
            chart->resize(size);
            QCOMPARE(JpegPicture(chart.get()).size(), JpegPictureSize);
            QVERIFY(SaveJpegFile(JpegPicture(chart.get()), data, QStringLiteral("J")));
            QCOMPARE(QImage(data + QStringLiteral("/J.jpg")).size(), JpegPictureSize);
            QVERIFY(SaveBitmapFile(chart.get(), data, QStringLiteral("B")));
            QCOMPARE(ReadBytes(data + QStringLiteral("/B.bmp")).left(2), QByteArray("BM"));
            QCOMPARE(QImage(data + QStringLiteral("/B.bmp")).size(), size);
            QFile::remove(data + QStringLiteral("/J.jpg"));
            QFile::remove(data + QStringLiteral("/B.bmp"));
        }
    }
};

QTEST_MAIN(TstResultFiles)
#include "tst_resultfiles.moc"
