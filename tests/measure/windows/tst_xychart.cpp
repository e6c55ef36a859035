// The main window's XY chart: its series, drawing and clearing a shot in its
// two colours, the overflow arrows, the axis scaling from the scale rows and
// from the user's values, the track bars, the read-out cursor with the
// nearest point, and the debug memo, on the real window without a display.

#include "measurefixture.h"
#include "measuretest.h"
#include "simprocess.h"
#include "testsupport.h"

#include "chartaxis.h"
#include "chartlayer.h"
#include "chartseries.h"
#include "charttools.h"
#include "currencyedit.h"
#include "tfooriginal.h"
#include "tfovk431.h"
#include "vk431ranges.h"
#include "xychartlogic.h"
#include "xychartwidgets.h"

#include "znlib_program.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextBlock>
#include <QtTest>
#include <memory>

namespace {

// A shot of count points: Vce rises from 0 to 10 V, Ic from 0 to 400 A.
TSchuss MakeShot(int count, int messpunktIndex, bool overflowA = false, bool overflowV = false)
{
    TSchuss shot;
    shot.Count = count;
    shot.MesspunktIndex = messpunktIndex;
    shot.OverflowA = overflowA;
    shot.OverflowV = overflowV;
    for (int i = 0; i < count; ++i) {
        const double f = count > 1 ? double(i) / (count - 1) : 0;
        shot.VceValues.append(10 * f);
        shot.IcValues.append(400 * f);
    }
    return shot;
}

int CountPixels(const QImage &image, const QColor &color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == color;
    return n;
}

struct TAxisExpect {
    double min, max, inc;
};

} // namespace

Q_DECLARE_METATYPE(TAxisExpect)

class TstXYChart : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    std::unique_ptr<TFoVK431> w;
    // The settings file that a first start leaves: with every key present,
    // a window's creation reads it without writing anything back.
    QByteArray firstStartSettings;

    void SetMode(int mode)
    {
        w->EditBetriebsart->setCurrentIndex(mode);
        QCOMPARE(w->GetBetriebsart(), TBetriebsart(mode));
    }
    void ShowAllShots()
    {
        w->State.Schussanzeige_manuell = w->State.Schussanzeige_oc = w->State.Schussanzeige_tc = true;
    }
    static void CompareAxis(const TChartAxis *axis, const TAxisExpect &e)
    {
        QVERIFY2(qAbs(axis->Minimum() - e.min) < 1e-9, qPrintable(QString::number(axis->Minimum())));
        QVERIFY2(qAbs(axis->Maximum() - e.max) < 1e-9, qPrintable(QString::number(axis->Maximum())));
        QVERIFY2(qAbs(axis->Increment() - e.inc) < 1e-9, qPrintable(QString::number(axis->Increment())));
    }

private slots:
    void initTestCase()
    {
        QuietRaiseWarnings();
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (!text.contains(QLatin1String("does not support propagateSizeHints")))
                previous(type, context, text);
        });
        UseOwnSimState(QStringLiteral("xychart"));
        firstStartSettings = FirstStartSettings();
        QVERIFY(!firstStartSettings.isEmpty());
    }
    void init()
    {
        folder = std::make_unique<TestAppFolder>();
        folder->writeSettings(firstStartSettings);
        ResetMeasurementTables();
        const QByteArray test = QTest::currentTestFunction();
        if (test == "shotFromTheBench" || test == "nearestPointTies")
            return;
        // No devices: the start-up sequence stays out of these tests.
        w = NewWindowWithoutDevices();
        w->resize(1400, 1100);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get(), SafetyNetMs));
    }
    void cleanup()
    {
        w.reset();
        delete FoOriginal;
        folder.reset();
    }

    // The chart as the window's creation leaves it: the eighteen series in
    // their order, the shot cleared, arrows and memo hidden.
    void madeUpAtCreation()
    {
        TChart *chart = w->ChartView.XYChart;
        QCOMPARE(chart->objectName(), QStringLiteral("XYChart"));
        QCOMPARE(chart->SeriesCount(), 18);
        QCOMPARE(chart->Series(0), w->ChartView.SerieSchuss);
        QCOMPARE(chart->Series(1), w->ChartView.SerieKennwerte);
        QCOMPARE(w->ChartView.SerieSchuss->Title(), QStringLiteral("Schussbild"));
        QCOMPARE(w->ChartView.SerieKennwerte->Title(), QStringLiteral("Kennwerte"));
        QCOMPARE(w->ChartView.SerieKennwerte->SeriesColor(), QColor(Qt::yellow));
        QVERIFY(w->ChartView.SerieKennwerte->Pointer().visible);
        QVERIFY(w->ChartView.SerieKennwerte->Marks().visible);
        for (int n = 1; n <= 16; ++n) {
            TChartSeries *trace = chart->Series(n + 1);
            QCOMPARE(trace, w->ChartView.Series[n - 1]);
            QCOMPARE(trace->Title(), QStringLiteral("trace%1").arg(n, 2, 10, QChar(u'0')));
            QCOMPARE(trace->Kind(), TChartSeriesKind::FastLine);
            QCOMPARE(trace->XOrder(), n <= 4 ? TValueOrder::Ascending : TValueOrder::None);
            QCOMPARE(trace->YOrder(), n <= 4 ? TValueOrder::None : TValueOrder::Ascending);
            QVERIFY(!trace->Active());
        }
        QCOMPARE(w->ChartView.SerieSchuss->XOrder(), TValueOrder::None);
        QCOMPARE(w->ChartView.SerieSchuss->YOrder(), TValueOrder::None);
        QCOMPARE(w->ChartView.SerieKennwerte->XOrder(), TValueOrder::None);
        QCOMPARE(w->ChartView.SerieKennwerte->YOrder(), TValueOrder::Ascending);
        QVERIFY(!w->State.ShotShown);
        QVERIFY(!w->ChartView.OverA->isVisible());
        QVERIFY(!w->ChartView.OverV->isVisible());
        QVERIFY(!w->ChartView.Debugmemo->isVisible());
        QVERIFY(!chart->LegendVisible());
        w->ChartView.Legende1Click();
        QVERIFY(chart->LegendVisible());
        w->ChartView.Legende1Click();
        QVERIFY(!chart->LegendVisible());
    }

    // The rows of the scale tables, by mode; the read-outs take the formats
    // of their rows. The bottom axis shows the gate voltage row in transfer
    // mode, the collector-emitter voltage read-out keeps the Scale_V row.
    void scalesFromRows_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("vRow");
        QTest::addColumn<int>("aRow");
        QTest::addColumn<TAxisExpect>("bottom");
        QTest::addColumn<TAxisExpect>("left");
        QTest::addColumn<QString>("bottomTitle");
        QTest::addColumn<QString>("cursorVFormat");
        QTest::addColumn<QString>("currentFormat");
        QTest::newRow("20 V, 500 A") << 0 << 4 << 8 << TAxisExpect{-2.2, 22.2, 2} << TAxisExpect{-55, 555, 50}
                                     << "V" << "#0.00 V" << "#0 A";
        QTest::newRow("1 V, 1 A, output") << 1 << 0 << 0 << TAxisExpect{-0.11, 1.11, 0.1}
                                          << TAxisExpect{-0.11, 1.11, 0.1} << "V" << "#0.00 V" << "#0.0 A";
        QTest::newRow("transfer: gate row") << 2 << 1 << 11 << TAxisExpect{-1.65, 16.65, 1.5}
                                            << TAxisExpect{-550, 5550, 500} << "Vg" << "#0.0 Vg" << "#0 A";
    }
    void scalesFromRows()
    {
        QFETCH(int, mode);
        QFETCH(int, vRow);
        QFETCH(int, aRow);
        QFETCH(TAxisExpect, bottom);
        QFETCH(TAxisExpect, left);
        QFETCH(QString, bottomTitle);
        QFETCH(QString, cursorVFormat);
        QFETCH(QString, currentFormat);
        // A gate voltage row that differs from every voltage row.
        Scale_Vg = {QStringLiteral("15 V"), 15, 1, QStringLiteral("Vg"), 1.5, QStringLiteral("#0.0")};
        SetMode(mode);
        w->State.VRow = vRow;
        w->State.ARow = aRow;
        w->ApplyScales();
        CompareAxis(w->ChartView.XYChart->BottomAxis(), bottom);
        CompareAxis(w->ChartView.XYChart->LeftAxis(), left);
        QCOMPARE(w->ChartView.XYChart->BottomAxis()->Title(), bottomTitle);
        QCOMPARE(w->ChartView.XYChart->LeftAxis()->Title(), QStringLiteral("A"));
        QCOMPARE(w->Spannungcursor->DisplayFormat(), cursorVFormat);
        QCOMPARE(w->SpannungKPunkt->DisplayFormat(), Scale_V[vRow].Format + QStringLiteral(" V"));
        QCOMPARE(w->SpannungKPunkt->Decimals(), Scale_V[vRow].Decimals);
        QCOMPARE(w->GatespannungKpunkt->DisplayFormat(), QStringLiteral("#0.0 Vg"));
        QCOMPARE(w->Stromcursor->DisplayFormat(), currentFormat);
        QCOMPARE(w->StromKPunkt->DisplayFormat(), currentFormat);
        QCOMPARE(w->StromKPunkt->Decimals(), Scale_A[aRow].Decimals);
        QCOMPARE(w->ChartView.UTracker->value(), vRow);
        QCOMPARE(w->ChartView.ITracker->value(), aRow);
    }

    // The user's scaling is read from the settings file at every scaling; a
    // track bar ends it and scales from the rows, the other row kept.
    void userScalingAndTrackBars()
    {
        w->State.VRow = 4;
        w->State.ARow = 8;
        w->ChartView.User_Umax = 99; // the file wins over the values held
        IniWriteFloat(QStringLiteral("Charteinstellungen"), QStringLiteral("User_Umin"), 2, 2);
        IniWriteFloat(QStringLiteral("Charteinstellungen"), QStringLiteral("User_Umax"), 2, 12);
        IniWriteFloat(QStringLiteral("Charteinstellungen"), QStringLiteral("User_UTicks"), 2, 1);
        IniWriteFloat(QStringLiteral("Charteinstellungen"), QStringLiteral("User_Imin"), 1, -100);
        IniWriteFloat(QStringLiteral("Charteinstellungen"), QStringLiteral("User_Imax"), 1, 300);
        IniWriteFloat(QStringLiteral("Charteinstellungen"), QStringLiteral("User_ITicks"), 1, 20);
        w->State.UserScaling = true;
        w->ApplyScales();
        CompareAxis(w->ChartView.XYChart->BottomAxis(), {2 - 0.55, 12 + 0.55, 1});
        CompareAxis(w->ChartView.XYChart->LeftAxis(), {-100 - 11, 300 + 11, 20});
        QCOMPARE(w->ChartView.User_Umax, 12.0);
        // Setting the bars to the rows in force is no move of the user's.
        QVERIFY(w->State.UserScaling);
        QCOMPARE(w->ChartView.UTracker->value(), 4);

        w->ChartView.UTracker->setValue(2); // the 5 V row
        QVERIFY(!w->State.UserScaling);
        QCOMPARE(w->State.VRow, 2);
        CompareAxis(w->ChartView.XYChart->BottomAxis(), {-0.55, 5.55, 0.5});
        CompareAxis(w->ChartView.XYChart->LeftAxis(), {-55, 555, 50});

        w->ChartView.ITracker->setValue(3); // the 10 A row
        QCOMPARE(w->State.ARow, 3);
        CompareAxis(w->ChartView.XYChart->LeftAxis(), {-1.1, 11.1, 1});
        QCOMPARE(w->Stromcursor->DisplayFormat(), QStringLiteral("#0.0 A"));
    }

    // A change of the device's current range moves the current row at the
    // next scaling, unless the user's scaling is on, and is used up either way.
    void currentRangeChange_data()
    {
        QTest::addColumn<bool>("userScaling");
        QTest::addColumn<int>("aRow");
        QTest::newRow("rows") << false << 9; // the 800 A range's row
        QTest::newRow("user scaling") << true << 5;
    }
    void currentRangeChange()
    {
        QFETCH(bool, userScaling);
        QFETCH(int, aRow);
        w->State.ARow = 5;
        w->State.UserScaling = userScaling;
        w->State.CurrentRange = 3;
        w->State.CurrentRangeChanged = true;
        // A shot the mode does not draw leaves the change pending.
        w->ShowShot(MakeShot(10, 5));
        QVERIFY(w->State.CurrentRangeChanged);
        QCOMPARE(w->State.ARow, 5);
        ShowAllShots();
        w->ShowShot(MakeShot(10, 5));
        QVERIFY(!w->State.CurrentRangeChanged);
        QCOMPARE(w->State.ARow, aRow);
        QCOMPARE(w->ChartView.ITracker->value(), aRow);
    }

    // The shot curve in its two colours, split at the measuring index.
    void shotColours_data()
    {
        QTest::addColumn<int>("messpunktIndex");
        QTest::newRow("split") << 600;
        QTest::newRow("index 0: all falling") << 0;
        QTest::newRow("index = count: all rising") << 1000;
    }
    void shotColours()
    {
        QFETCH(int, messpunktIndex);
        const QColor rising(0, 0, 255), falling(255, 0, 255);
        w->State.Farbeansteigend = VkColorValue(rising);
        w->State.Farbeabfallend = VkColorValue(falling);
        w->State.Farbescope = VkColorValue(Qt::white);
        ShowAllShots();
        w->ApplyScales();
        const TSchuss shot = MakeShot(1000, messpunktIndex);
        w->ShowShot(shot);
        QVERIFY(w->State.ShotShown);
        TChartSeries *s = w->ChartView.SerieSchuss;
        QCOMPARE(s->Count(), 1000);
        QCOMPARE(s->XValue(999), 10.0);
        QCOMPARE(s->YValue(999), 400.0);
        if (messpunktIndex > 0) {
            QCOMPARE(s->PointColor(0), rising);
            QCOMPARE(s->PointColor(messpunktIndex - 1), rising);
        }
        if (messpunktIndex < 1000) {
            QCOMPARE(s->PointColor(messpunktIndex), falling);
            QCOMPARE(s->PointColor(999), falling);
        }
        // And so it is drawn.
        const QImage image = w->ChartView.XYChart->RenderImage(QSize(800, 600));
        QCOMPARE(CountPixels(image, rising) > 20, messpunktIndex > 0);
        QCOMPARE(CountPixels(image, falling) > 20, messpunktIndex < 1000);
    }

    // Only the points up to Count are taken; a new shot replaces the old one.
    void shotCountBoundsThePoints()
    {
        ShowAllShots();
        TSchuss shot = MakeShot(500, 100);
        w->ShowShot(shot);
        shot.Count = 200;
        w->ShowShot(shot);
        QCOMPARE(w->ChartView.SerieSchuss->Count(), 200);
    }

    // Each mode draws only with its shot display flag; without it nothing
    // changes, not even the arrows.
    void shotDisplayFlags_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("manual") << 0;
        QTest::newRow("output") << 1;
        QTest::newRow("transfer") << 2;
    }
    void shotDisplayFlags()
    {
        QFETCH(int, mode);
        SetMode(mode);
        w->ShowShot(MakeShot(100, 50, true, true));
        QCOMPARE(w->ChartView.SerieSchuss->Count(), 0);
        QVERIFY(!w->State.ShotShown);
        QVERIFY(!w->ChartView.OverA->isVisible());
        QVERIFY(!w->ChartView.OverV->isVisible());
        bool *flags[] = {&w->State.Schussanzeige_manuell, &w->State.Schussanzeige_oc, &w->State.Schussanzeige_tc};
        *flags[mode] = true;
        w->ShowShot(MakeShot(100, 50, true, true));
        QCOMPARE(w->ChartView.SerieSchuss->Count(), 100);
        QVERIFY(w->State.ShotShown);
        QVERIFY(w->ChartView.OverA->isVisible());
    }

    // Each arrow shows exactly while the last drawn shot overflowed its channel.
    void overflowArrows_data()
    {
        QTest::addColumn<bool>("overA");
        QTest::addColumn<bool>("overV");
        QTest::newRow("none") << false << false;
        QTest::newRow("current") << true << false;
        QTest::newRow("voltage") << false << true;
        QTest::newRow("both") << true << true;
    }
    void overflowArrows()
    {
        QFETCH(bool, overA);
        QFETCH(bool, overV);
        ShowAllShots();
        w->ShowShot(MakeShot(10, 5, !overA, !overV));
        w->ShowShot(MakeShot(10, 5, overA, overV));
        QCOMPARE(w->ChartView.OverA->isVisible(), overA);
        QCOMPARE(w->ChartView.OverV->isVisible(), overV);
        // They stay whole on the chart, at their places when it is large enough.
        const QRect chart = w->ChartView.XYChart->rect();
        QVERIFY(chart.contains(w->ChartView.OverA->geometry()));
        QVERIFY(chart.contains(w->ChartView.OverV->geometry()));
        w->ChartView.XYChart->setFixedSize(1300, 900);
        QCOMPARE(w->ChartView.OverA->geometry(), QRect(560, 10, 41, 35));
        QCOMPARE(w->ChartView.OverV->geometry(), QRect(1150, 395, 36, 45));
        QCOMPARE(w->ChartView.UTracker->geometry().bottomRight(), QPoint(1300 - 5, 900 - 5));
        w->ChartView.XYChart->setFixedSize(700, 400);
        QVERIFY(w->ChartView.XYChart->rect().contains(w->ChartView.OverV->geometry()));
        QVERIFY(w->ChartView.XYChart->rect().contains(w->ChartView.Debugmemo->geometry()));
    }

    void clearShot()
    {
        ShowAllShots();
        w->ShowShot(MakeShot(100, 50));
        w->ChartView.SerieKennwerte->AddXY(1, 2);
        w->ClearShot();
        QCOMPARE(w->ChartView.SerieSchuss->Count(), 0);
        QCOMPARE(w->ChartView.SerieKennwerte->Count(), 0);
        QVERIFY(!w->State.ShotShown);
        // "Kennlinie löschen" of the popup menu does the same.
        w->ShowShot(MakeShot(100, 50));
        w->Kennlinie1->trigger();
        QCOMPARE(w->ChartView.SerieSchuss->Count(), 0);
    }

    // Whole-pixel distances, rounded: the first of equally near points wins,
    // nothing 10000 pixels away or farther is taken.
    void nearestPointTies_data()
    {
        QTest::addColumn<QList<int>>("xs");
        QTest::addColumn<QList<int>>("ys");
        QTest::addColumn<int>("index");
        QTest::newRow("exact tie") << QList<int>{10, 30} << QList<int>{20, 20} << 0;
        QTest::newRow("tie after rounding") << QList<int>{22, 18} << QList<int>{21, 20} << 0; // 2.24 and 2
        QTest::newRow("strictly nearer later") << QList<int>{23, 19} << QList<int>{20, 21} << 1; // 3 and 1.41
        QTest::newRow("third of three") << QList<int>{0, 40, 20} << QList<int>{0, 40, 20} << 2;
        QTest::newRow("too far: caller's index") << QList<int>{20 + 10000} << QList<int>{20} << -7;
        QTest::newRow("just near enough") << QList<int>{20 + 9999} << QList<int>{20} << 0;
        QTest::newRow("no points") << QList<int>{} << QList<int>{} << -7;
    }
    void nearestPointTies()
    {
        QFETCH(QList<int>, xs);
        QFETCH(QList<int>, ys);
        QFETCH(int, index);
        int found = -7;
        FindNearestScreenPoint(xs.constData(), ys.constData(), xs.size(), 20, 20, found);
        QCOMPARE(found, index);
    }

    // On the chart the screen positions are the axes' own, rounded.
    void nearestPointOnTheChart()
    {
        ShowAllShots();
        w->ApplyScales();
        TSchuss shot = MakeShot(5000, 10);
        for (int i = 0; i < shot.Count; ++i) {
            shot.VceValues[i] = 10 + 9 * std::sin(i * 0.0137);
            shot.IcValues[i] = 250 + 240 * std::cos(i * 0.0071);
        }
        w->ShowShot(shot);
        TChartSeries *s = w->ChartView.SerieSchuss;
        QList<int> xs, ys;
        for (int i = 0; i < shot.Count; ++i) {
            xs << s->CalcXPos(i);
            ys << s->CalcYPos(i);
        }
        const QRect plot = w->ChartView.XYChart->PlotRect();
        for (int k = 0; k < 40; ++k) {
            const QPoint mouse(plot.left() + (k * 97) % plot.width(), plot.top() + (k * 61) % plot.height());
            int expected = -1, found = -1;
            FindNearestScreenPoint(xs.constData(), ys.constData(), xs.size(), mouse.x(), mouse.y(), expected);
            w->ChartView.FindNearestPoint(s, mouse.x(), mouse.y(), found);
            QCOMPARE(found, expected);
        }
    }

    // The cursor read-out on the chart: the point nearest to the mouse, the
    // first of two equally near ones; silent without a shot, outside the
    // plotting area or with the cursor off.
    void cursorReadout()
    {
        ShowAllShots();
        w->ApplyScales();
        TSchuss shot = MakeShot(3, 1);
        shot.VceValues = {5, 5, 10};
        shot.IcValues = {100, 100, 300};
        w->ShowShot(shot);
        QApplication::processEvents();
        TChartSeries *s = w->ChartView.SerieSchuss;
        // The first two points are one: the first wins.
        const QPoint mid(s->CalcXPos(0) + 2, s->CalcYPos(0) - 1);
        int index = -1;
        w->ChartView.FindNearestPoint(s, mid.x(), mid.y(), index);
        QCOMPARE(index, 0);

        QTest::mouseMove(w->ChartView.XYChart, QPoint(s->CalcXPos(2), s->CalcYPos(2) + 3));
        QCOMPARE(w->ChartView.CursorVoltage, 10.0);
        QCOMPARE(w->ChartView.CursorCurrent, 300.0);
        QCOMPARE(w->Stromcursor->Value(), 300.0);
        QCOMPARE(w->Spannungcursor->Value(), 10.0);
        QCOMPARE(w->Stromcursor->palette().color(QPalette::Text), QColor(Qt::red));
        QCOMPARE(w->Spannungcursor->palette().color(QPalette::Text), QColor(Qt::blue));
        QTest::mouseMove(w->ChartView.XYChart, mid);
        QCOMPARE(w->ChartView.CursorVoltage, 5.0);

        // Outside the plotting area.
        const QRect plot = w->ChartView.XYChart->PlotRect();
        QTest::mouseMove(w->ChartView.XYChart, QPoint(plot.left() - 3, s->CalcYPos(2)));
        QCOMPARE(w->ChartView.CursorVoltage, 5.0);
        // Cursor off: the tools go and the read-out stays.
        w->usecursor->setChecked(false);
        QVERIFY(!w->ChartView.xyCursor->Active());
        QVERIFY(!w->ChartView.Nearestpoint->Active());
        QTest::mouseMove(w->ChartView.XYChart, QPoint(s->CalcXPos(2), s->CalcYPos(2)));
        QCOMPARE(w->ChartView.CursorVoltage, 5.0);
        w->usecursor->setChecked(true);
        QVERIFY(w->ChartView.xyCursor->Active());
        // No shot shown.
        const QPoint third(s->CalcXPos(2), s->CalcYPos(2));
        w->ClearShot();
        QTest::mouseMove(w->ChartView.XYChart, third);
        QCOMPARE(w->ChartView.CursorVoltage, 5.0);
    }

    void schussbildCheckBox()
    {
        w->Schussbild->setChecked(false);
        QVERIFY(!w->ChartView.SerieSchuss->Active());
        w->Schussbild->setChecked(true);
        QVERIFY(w->ChartView.SerieSchuss->Active());
    }

    // The raw-value window's chart follows the main chart's axes.
    void rawChartFollows()
    {
        FoOriginal = new TFoOriginal;
        w->SetRawWindow(FoOriginal);
        w->State.VRow = 3;
        w->State.ARow = 6;
        w->ApplyScales();
        const TChartAxis *left = FoOriginal->UrwertChart->LeftAxis();
        const TChartAxis *right = FoOriginal->UrwertChart->RightAxis();
        CompareAxis(left, {-1.1, 11.1, 1});
        CompareAxis(right, {-11, 111, 10});
        QCOMPARE(left->Title(), QStringLiteral("V"));
        QCOMPARE(right->ValueFormat(), QStringLiteral("#0.0"));
    }

    // The value marks, the axis labels and the read-outs write numbers with
    // the decimal character chosen in the settings.
    void decimalCharOnTheChart_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("marks");
        QTest::newRow("point") << 46 << QStringList{"12.5", "37.25"};
        QTest::newRow("comma") << 44 << QStringList{"12,5", "37,25"};
    }
    void decimalCharOnTheChart()
    {
        QFETCH(int, code);
        QFETCH(QStringList, marks);
        IniWriteInteger(QStringLiteral("PROGRAMM"), QStringLiteral("CSV_Kommazeichen_Wert"), code);
        LoadProgramSettings();
        const QChar chosen(code);
        const QChar other(code == 46 ? u',' : u'.');
        w->State.VRow = 3;
        w->State.ARow = 6;
        w->ApplyScales();
        w->ChartView.SerieKennwerte->AddXY(2, 12.5);
        w->ChartView.SerieKennwerte->AddXY(4, 37.25);
        w->ChartView.XYChart->replot(QCustomPlot::rpImmediateRefresh);
        QCOMPARE(w->ChartView.SerieKennwerte->LastDrawnMarks(), marks);

        const QVector<QString> labels = w->ChartView.XYChart->BottomAxis()->Axis()->tickVectorLabels();
        QVERIFY(!labels.isEmpty());
        for (const QString &label : labels)
            QVERIFY2(label.contains(chosen) && !label.contains(other), qPrintable(label));
        w->Stromcursor->SetValue(12.5);
        QCOMPARE(w->Stromcursor->text(), QStringLiteral("12") + chosen + QStringLiteral("5 A"));
    }

    // The memo keeps the newest 1000 lines, and takes none without
    // DebugModus or once the program is ending.
    void debugMemoBound()
    {
        DebugModus = false;
        w->DebugLog(QStringLiteral("unseen"));
        QCOMPARE(w->ChartView.Debugmemo->toPlainText(), QString());
        DebugModus = true;
        for (int i = 1; i <= 1003; ++i)
            w->DebugLog(QStringLiteral("line %1").arg(i));
        const QTextDocument *doc = w->ChartView.Debugmemo->document();
        QCOMPARE(doc->blockCount(), 1000);
        QCOMPARE(doc->firstBlock().text(), QStringLiteral("line 4"));
        QCOMPARE(doc->lastBlock().text(), QStringLiteral("line 1003"));
        // The units' lines come the same way.
        w->State.DebugLog(QStringLiteral("from the link"));
        QCOMPARE(doc->lastBlock().text(), QStringLiteral("from the link"));
        QCOMPARE(doc->firstBlock().text(), QStringLiteral("line 5"));
        ProgramTerminating = true;
        w->DebugLog(QStringLiteral("too late"));
        QCOMPARE(doc->lastBlock().text(), QStringLiteral("from the link"));
        ProgramTerminating = false;
        DebugModus = false;
    }

    // A manual shot on the simulated bench, with the manual shot display on:
    // the whole record is drawn, split in its colours at the measuring index,
    // and the device's new current range (150 A: the 200 A range) moves the
    // current axis and its track bar to that range's row.
    void shotFromTheBench()
    {
        SimProcess sim({}, SimStatePath());
        QVERIFY(!sim.port().isEmpty());
        IniWriteString(QStringLiteral("COMPort"), QStringLiteral("Port"), sim.port());
        IniWriteString(QStringLiteral("Programm"), QStringLiteral("Handyscope_dll"), QStringLiteral(VK_HS4_PATH));
        IniWriteInteger(QStringLiteral("Betriebsart"), QStringLiteral("LastStrom"), 150);
        IniWriteFloat(QStringLiteral("Betriebsart"), QStringLiteral("Gatespannung"), 2, 15);
        IniWriteBool(QStringLiteral("Charteinstellungen"), QStringLiteral("Schussanzeige_manuell"), true);
        IniWriteInteger(QStringLiteral("Charteinstellungen"), QStringLiteral("Farbeansteigend"), VkColor::Red);
        IniWriteInteger(QStringLiteral("Charteinstellungen"), QStringLiteral("Farbeabfallend"), VkColor::Green);
        w = NewWindowWithoutDevices();
        w->show();
        w->StartuptimerTimer();
        QCOMPARE(w->ChartView.ITracker->value(), 8); // the start-up's rows: 400 A range
        QTRY_COMPARE_WITH_TIMEOUT(w->State.CurrentScopeState, ScopeState::Aktiv, SafetyNetMs);
        w->StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(w->State.ShotShown, SafetyNetMs);
        const TSchuss &shot = w->State.CurrentShot;
        QVERIFY(shot.Count > 1000);
        QVERIFY(shot.MesspunktIndex > 0 && shot.MesspunktIndex < shot.Count);
        TChartSeries *s = w->ChartView.SerieSchuss;
        QCOMPARE(s->Count(), qsizetype(shot.Count));
        QCOMPARE(s->XValue(shot.Count - 1), shot.VceValues[shot.Count - 1]);
        QCOMPARE(s->PointColor(shot.MesspunktIndex - 1), QColor(Qt::red));
        QCOMPARE(s->PointColor(shot.MesspunktIndex), VkQColor(VkColor::Green));
        QCOMPARE(w->State.CurrentRange, 1);
        QCOMPARE(w->State.ARow, ADC_A[1].Scale);
        QCOMPARE(w->ChartView.ITracker->value(), ADC_A[1].Scale);
        CompareAxis(w->ChartView.XYChart->LeftAxis(), {-22, 222, 20});
        QVERIFY(!w->ChartView.OverA->isVisible());
        w.reset();
    }

    // The chart editor runs modally on the chart; what it changed reaches
    // the settings that the end of the program writes.
    void chartEditor()
    {
        w->ChartView.SerieKennwerte->SetSeriesColor(QColor(1, 2, 3));
        ModalCatcher catcher;
        w->ShowChartEditor();
        QCOMPARE(w->State.ChartSeries[1].Color, VkColorValue(QColor(1, 2, 3)));
    }
};

QTEST_MAIN(TstXYChart)
#include "tst_xychart.moc"
