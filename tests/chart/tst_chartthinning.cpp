// The chart layer's pixel thinning and point rules: the thinned curve draws
// the very pixels of the whole curve, the last shown point bounds drawing,
// and the value orders place points as the series promise.

#include "chartlayer.h"
#include "chartseries.h"
#include "chartthinning.h"
#include "testsupport.h"

#include <QtTest>
#include <cmath>
#include <random>

namespace {

enum class TShape { Monotonic, Loop, Shot, Leaving, Cloud };

// Curves of 100,000 points with noise and a 12-bit look.
void MakeCurve(TShape shape, TChartValues &x, TChartValues &y)
{
    const int n = 100000;
    x.resize(n);
    y.resize(n);
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 1);
    auto quantise = [](double v, double step) { return std::round(v / step) * step; };
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        switch (shape) {
        case TShape::Monotonic: // a rising x with a noisy, wavy y
            x[i] = -1 + 22 * t;
            y[i] = quantise(250 + 200 * std::sin(9 * t) + 3 * noise(rng), 0.5);
            break;
        case TShape::Loop: // a noisy loop that crosses itself
            x[i] = quantise(10 + 8 * std::sin(2 * M_PI * 3 * t) + 0.1 * noise(rng), 0.01);
            y[i] = quantise(250 + 200 * std::cos(2 * M_PI * 2 * t) + 2 * noise(rng), 0.05);
            break;
        case TShape::Shot: // at rest, a pulse, at rest again, with sub-pixel noise
            if (i > 10000 && i < 12000) {
                const double p = std::sin(M_PI * (i - 10000) / 2000.0);
                x[i] = quantise(0.7 * p + 0.01 * noise(rng), 0.0098);
                y[i] = quantise(300 * p + 0.05 * noise(rng), 0.049);
            } else {
                x[i] = quantise(0.01 * noise(rng), 0.0098);
                y[i] = quantise(0.05 * noise(rng), 0.049);
            }
            break;
        case TShape::Cloud: // a long flat top with noise over several pixels
            x[i] = quantise(3 + 0.05 * noise(rng), 0.0098);
            y[i] = quantise(300 + 5 * noise(rng), 0.049);
            break;
        case TShape::Leaving: // far outside the axes at times, with gaps
            x[i] = 10 + 30 * std::sin(2 * M_PI * 5 * t) + noise(rng);
            y[i] = (i % 9973 == 0) ? std::nan("") : 250 + 900 * std::cos(2 * M_PI * 7 * t) + 5 * noise(rng);
            break;
        }
    }
}

void ScaleLikeTheMainChart(TChart &chart)
{
    chart.BottomAxis()->SetMinMax(-2.2, 22.2);
    chart.BottomAxis()->SetIncrement(2);
    chart.BottomAxis()->SetValueFormat(QStringLiteral("#0.00"));
    chart.BottomAxis()->SetLabelsAngle(90);
    chart.LeftAxis()->SetMinMax(-55, 555);
    chart.LeftAxis()->SetIncrement(50);
    chart.LeftAxis()->SetValueFormat(QStringLiteral("#0"));
}

} // namespace

class TestChartThinning : public QObject {
    Q_OBJECT

private slots:
    void thinningKeepsPicture_data();
    void thinningKeepsPicture();
    void thinningKeepsPictureOnScreen();
    void lastShownIndex_data();
    void lastShownIndex();
    void lastShownPointBoundsDrawing();
    void valueOrder();
    void pointColours();
};

void TestChartThinning::thinningKeepsPicture_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("monotonic");
    QTest::addColumn<bool>("colours");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("zoomed");
    QTest::newRow("monotonic") << int(TShape::Monotonic) << true << false << QSize(800, 600) << false;
    QTest::newRow("monotonic, small, zoomed") << int(TShape::Monotonic) << true << false << QSize(333, 251) << true;
    QTest::newRow("loop") << int(TShape::Loop) << false << false << QSize(800, 600) << false;
    QTest::newRow("loop in two colours, zoomed") << int(TShape::Loop) << false << true << QSize(800, 600) << true;
    QTest::newRow("shot in two colours") << int(TShape::Shot) << false << true << QSize(800, 600) << false;
    QTest::newRow("shot, zoomed into the noise") << int(TShape::Shot) << false << false << QSize(640, 480) << true;
    QTest::newRow("leaving the axes, with gaps") << int(TShape::Leaving) << false << false << QSize(800, 600) << false;
    QTest::newRow("noisy cloud in two colours") << int(TShape::Cloud) << false << true << QSize(800, 600) << false;
    QTest::newRow("noisy cloud, large") << int(TShape::Cloud) << false << false << QSize(1600, 1200) << false;
}

// The same chart drawn with and without thinning must give the same image.
void TestChartThinning::thinningKeepsPicture()
{
    QFETCH(int, shape);
    QFETCH(bool, monotonic);
    QFETCH(bool, colours);
    QFETCH(QSize, size);
    QFETCH(bool, zoomed);
    TChart chart;
    ScaleLikeTheMainChart(chart);
    auto *series = new TChartSeries(&chart, TChartSeriesKind::HorizLine);
    TChartValues x, y;
    MakeCurve(TShape(shape), x, y);
    series->SetValues(x, y);
    if (colours) {
        series->SetColorEachPoint(true);
        series->SetPointColors(0, 10999, Qt::blue);
        series->SetPointColors(11000, x.size() - 1, Qt::red);
    }
    if (zoomed) {
        chart.BottomAxis()->SetZoomRange(-0.05, 0.4);
        chart.LeftAxis()->SetZoomRange(-1, 120);
    }
    const QImage thinned = chart.RenderImage(size);
    const qsizetype drawn = series->LastDrawnPointCount();
    series->SetThinning(false);
    const QImage whole = chart.RenderImage(size);
    const qsizetype all = series->LastDrawnPointCount();

    QCOMPARE(thinned.size(), size);
    QVERIFY(thinned == whole);
    QVERIFY(drawn < all);
    if (monotonic) // at most first, lowest, highest and last per pixel column
        QVERIFY2(drawn <= 4 * size.width(), qPrintable(QString::number(drawn)));
}

// On the screen the chart draws through its own buffers; the picture there
// must not change either, also after the widget changes its size.
void TestChartThinning::thinningKeepsPictureOnScreen()
{
    TChart chart;
    ScaleLikeTheMainChart(chart);
    auto *series = new TChartSeries(&chart, TChartSeriesKind::FastLine);
    TChartValues x, y;
    MakeCurve(TShape::Monotonic, x, y);
    series->SetValues(x, y);
    chart.resize(700, 500);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart, SafetyNetMs));
    for (const QSize size : {QSize(700, 500), QSize(900, 420)}) {
        chart.resize(size);
        series->SetThinning(true);
        chart.replot(QCustomPlot::rpImmediateRefresh);
        const QImage thinned = chart.grab().toImage();
        const qsizetype drawn = series->LastDrawnPointCount();
        series->SetThinning(false);
        chart.replot(QCustomPlot::rpImmediateRefresh);
        QVERIFY(chart.grab().toImage() == thinned);
        QVERIFY(drawn <= 4 * size.width());
    }
}

void TestChartThinning::lastShownIndex_data()
{
    QTest::addColumn<QVector<double>>("x");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<double>("visibleMax");
    QTest::addColumn<qsizetype>("expected");
    const QVector<double> rising = {0, 1, 2, 3, 4, 5};
    QTest::newRow("empty") << QVector<double>() << true << 10.0 << qsizetype(-1);
    QTest::newRow("unordered: always the last") << QVector<double>{5, 1, 9, 3} << false << 2.0 << qsizetype(3);
    QTest::newRow("all within") << rising << true << 10.0 << qsizetype(5);
    QTest::newRow("last on the visible end") << rising << true << 5.0 << qsizetype(5);
    QTest::newRow("end inside: first point reaching it") << rising << true << 2.5 << qsizetype(3);
    QTest::newRow("end on a point") << rising << true << 2.0 << qsizetype(2);
    QTest::newRow("all before the start") << rising << true << -1.0 << qsizetype(-1);
    QTest::newRow("equal x at the end") << QVector<double>{0, 1, 3, 3, 3, 4} << true << 3.0 << qsizetype(2);
}

void TestChartThinning::lastShownIndex()
{
    QFETCH(QVector<double>, x);
    QFETCH(bool, ascending);
    QFETCH(double, visibleMax);
    QFETCH(qsizetype, expected);
    // The visible range starts at 0.5 except where all points lie before it.
    const double visibleMin = visibleMax < 0 ? 6 : 0.5;
    QCOMPARE(LastShownIndex(x.constData(), x.size(), ascending, visibleMin, std::max(visibleMax, visibleMin)),
             expected);
}

// A curve of ascending x ends its drawing at the first point that reaches the
// visible end of the bottom axis; callers copy up to the same point.
void TestChartThinning::lastShownPointBoundsDrawing()
{
    TChart chart;
    chart.BottomAxis()->SetMinMax(0, 100);
    chart.LeftAxis()->SetMinMax(0, 100);
    auto *curve = new TChartSeries(&chart, TChartSeriesKind::FastLine);
    for (int i = 0; i < 10; ++i)
        curve->AddXY(i * 10, 5 + i * 9);
    auto *measured = new TChartSeries(&chart, TChartSeriesKind::HorizLine);
    for (int i = 9; i >= 0; --i)
        measured->AddXY(i * 10, 5 + i * 9);

    chart.RenderImage(QSize(400, 300));
    QCOMPARE(curve->LastValueIndex(), qsizetype(9));
    QCOMPARE(curve->LastDrawnPointCount(), qsizetype(10));

    chart.BottomAxis()->SetZoomRange(15, 45);
    chart.RenderImage(QSize(400, 300));
    QCOMPARE(curve->LastValueIndex(), qsizetype(5)); // x = 50, the first at or beyond 45
    QCOMPARE(curve->FirstValueIndex(), qsizetype(1)); // x = 10, so the line enters the chart
    QCOMPARE(curve->LastDrawnPointCount(), qsizetype(5));
    // A series in the order of measurement is always drawn and copied whole;
    // of its segments beyond one side of the view (90..50 and 10..0) nothing
    // is drawn: the drawn curve runs from 50 to 10.
    QCOMPARE(measured->LastValueIndex(), qsizetype(9));
    QCOMPARE(measured->LastDrawnPointCount(), qsizetype(5));

    chart.BottomAxis()->SetZoomRange(95, 99);
    QCOMPARE(curve->LastValueIndex(), qsizetype(-1));
    curve->Clear();
    QCOMPARE(curve->LastValueIndex(), qsizetype(-1));
}

void TestChartThinning::valueOrder()
{
    TChart chart;
    auto *ascending = new TChartSeries(&chart, TChartSeriesKind::Line);
    QCOMPARE(ascending->XOrder(), TValueOrder::Ascending);
    for (const auto &p : {QPointF(3, 1), QPointF(1, 2), QPointF(3, 3), QPointF(2, 4), QPointF(1, 5)})
        ascending->AddXY(p.x(), p.y());
    // After the last point whose x is not greater: equal x keep their order.
    QCOMPARE(ascending->XValues(), (TChartValues{1, 1, 2, 3, 3}));
    QCOMPARE(ascending->YValues(), (TChartValues{2, 5, 4, 1, 3}));

    auto *unordered = new TChartSeries(&chart, TChartSeriesKind::HorizLine);
    QCOMPARE(unordered->XOrder(), TValueOrder::None);
    unordered->AddXY(3, 1);
    unordered->AddXY(1, 2);
    QCOMPARE(unordered->XValues(), (TChartValues{3, 1}));

    // Arrays handed over in one step are taken as they are without order,
    // sorted stably with it, and limited to the count.
    const TChartValues x = {5, 2, 5, 1}, y = {10, 20, 30, 40};
    unordered->SetValues(x, y);
    QCOMPARE(unordered->Count(), qsizetype(4));
    QCOMPARE(unordered->XValues().constData(), x.constData()); // shared, not copied
    ascending->SetValues(x, y, 3);
    QCOMPARE(ascending->Count(), qsizetype(3));
    QCOMPARE(ascending->XValues(), (TChartValues{2, 5, 5}));
    QCOMPARE(ascending->YValues(), (TChartValues{20, 10, 30}));
    // A count beyond the arrays is held to them.
    unordered->SetValues(x, TChartValues{1, 2}, 100);
    QCOMPARE(unordered->Count(), qsizetype(2));
    // Changing the order later leaves the points where they are.
    unordered->SetXOrder(TValueOrder::Ascending);
    QCOMPARE(unordered->XValue(0), 5.0);
    QCOMPARE(unordered->XValue(1), 2.0);
}

// Colours by ranges of points; the segment into a point takes that point's colour.
void TestChartThinning::pointColours()
{
    TChart chart;
    chart.BottomAxis()->SetMinMax(0, 10);
    chart.LeftAxis()->SetMinMax(0, 10);
    auto *shot = new TChartSeries(&chart, TChartSeriesKind::HorizLine);
    shot->SetSeriesColor(Qt::green);
    shot->SetValues({0, 5, 10}, {5, 5, 5});
    shot->SetColorEachPoint(true);
    shot->SetPointColors(0, 1, Qt::blue);
    shot->SetPointColors(2, 2, Qt::red);
    QCOMPARE(shot->PointColor(1), QColor(Qt::blue));
    QCOMPARE(shot->PointColor(2), QColor(Qt::red));
    chart.setViewport(QRect(0, 0, 400, 300)); // positions below refer to the picture's layout
    const QImage image = chart.RenderImage(QSize(400, 300));
    const int row = chart.LeftAxis()->CalcPosValue(5);
    QCOMPARE(image.pixel(chart.BottomAxis()->CalcPosValue(2.5), row), qRgb(0, 0, 255));
    QCOMPARE(image.pixel(chart.BottomAxis()->CalcPosValue(7.5), row), qRgb(255, 0, 0));

    // A range set inside another splits it; points outside every range and
    // all points while colours per point are off take the series colour.
    shot->SetPointColors(1, 1, Qt::yellow);
    QCOMPARE(shot->PointColor(0), QColor(Qt::blue));
    QCOMPARE(shot->PointColor(1), QColor(Qt::yellow));
    QCOMPARE(shot->PointColor(2), QColor(Qt::red));
    QCOMPARE(shot->PointColor(3), QColor(Qt::green));
    shot->SetColorEachPoint(false);
    QCOMPARE(shot->PointColor(0), QColor(Qt::green));
    shot->SetColorEachPoint(true);
    shot->Clear();
    QCOMPARE(shot->PointColor(0), QColor(Qt::green));
}

QTEST_MAIN(TestChartThinning)
#include "tst_chartthinning.moc"
