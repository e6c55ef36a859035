// The chart layer on real widgets: value formats in the labels, visibility
// and legend, the mouse tools, axis clicks and the context menu, zoom, its
// steps and its undoing, pictures and printing.

#include "chartformat.h"
#include "chartlayer.h"
#include "chartseries.h"
#include "charttools.h"
#include "testsupport.h"
#include "znlib_str.h"

#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// A shown chart of 800 x 600 with the main chart's default scaling.
struct TShownChart {
    TChart chart;
    TShownChart()
    {
        chart.resize(800, 600);
        chart.BottomAxis()->SetMinMax(-2.2, 22.2);
        chart.BottomAxis()->SetIncrement(2);
        chart.BottomAxis()->SetValueFormat(QStringLiteral("#0.00"));
        chart.LeftAxis()->SetMinMax(-55, 555);
        chart.LeftAxis()->SetIncrement(50);
        chart.LeftAxis()->SetValueFormat(QStringLiteral("#0"));
        chart.show();
        if (!QTest::qWaitForWindowExposed(&chart, SafetyNetMs))
            qWarning("chart not exposed");
        chart.replot(QCustomPlot::rpImmediateRefresh);
    }
};

int CountColour(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

} // namespace

class TestChartLayer : public QObject {
    Q_OBJECT

private slots:
    void formatPicture_data();
    void formatPicture();
    void axisLabels_data();
    void axisLabels();
    void visibilityAndLegend();
    void valueOrders_data();
    void valueOrders();
    void clearSharedValues();
    void gridOverBackWall();
    void extraAxisAtItsDistance();
    void cursorFollowsMouse();
    void overlayBufferWhileInUse();
    void oneRedrawForChangesTogether();
    void nearestPoint();
    void axisClick();
    void contextMenu();
    void zoomAndUndo();
    void zoomAnimationGivesWay();
    void renderImage();
    void marksFollowValuesAndFormat();
    void drawAndPrint();
};

void TestChartLayer::formatPicture_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("#0.0") << "#0.0" << 12.34 << "12,3";
    QTest::newRow("#0.0 half rounds up") << "#0.0" << 0.25 << "0,3";
    QTest::newRow("#0.0 negative half") << "#0.0" << -0.25 << "-0,3";
    QTest::newRow("#0.00") << "#0.00" << 2.0 << "2,00";
    QTest::newRow("#0") << "#0" << 549.5 << "550";
    QTest::newRow("#0 small") << "#0" << 0.4 << "0";
    QTest::newRow("rounds to zero: no sign") << "#0.0" << -0.04 << "0,0";
    QTest::newRow("#,##0.000 without separator") << "#,##0.000" << 1234.5 << "1234,500";
    QTest::newRow("optional decimals") << "#,##0.###" << 1.5 << "1,5";
    QTest::newRow("optional decimals all gone") << "#,##0.###" << 7.0 << "7";
    QTest::newRow("# shows no lone zero") << "#.##" << 0.5 << ",5";
    QTest::newRow("unit text") << "#0.0 A" << 3.0 << "3,0 A";
    QTest::newRow("quoted text") << "\"U=\"0.0" << -1.0 << "U=-1,0";
    QTest::newRow("negative section") << "0.0 A;(0.0) A" << -2.5 << "(2,5) A";
    QTest::newRow("zero section") << "0.0;-0.0;\"null\"" << 0.01 << "null";
    QTest::newRow("empty picture") << "" << 0.1 << "0,1";
    QTest::newRow("not a number") << "#0.0" << std::nan("") << "NAN";
}

void TestChartLayer::formatPicture()
{
    QFETCH(QString, picture);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatFloatPicture(picture, value), expected);
}

void TestChartLayer::axisLabels_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("increment");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("20 V row") << -2.2 << 22.2 << 2.0 << "#0.00"
                              << QStringList{"-2,00", "0,00", "2,00", "4,00", "6,00", "8,00", "10,00",
                                             "12,00", "14,00", "16,00", "18,00", "20,00", "22,00"};
    QTest::newRow("400 A row") << -55.0 << 555.0 << 50.0 << "#0"
                               << QStringList{"-50", "0", "50", "100", "150", "200", "250", "300", "350",
                                              "400", "450", "500", "550"};
    QTest::newRow("1 A row") << -0.11 << 1.11 << 0.1 << "#0.0"
                             << QStringList{"-0,1", "0,0", "0,1", "0,2", "0,3", "0,4", "0,5", "0,6", "0,7",
                                            "0,8", "0,9", "1,0", "1,1"};
    QTest::newRow("too close: every other") << 0.0 << 10.0 << 0.01 << "#0.00" << QStringList();
}

// The labels stand at the multiples of the increment inside the range, in
// the value format; an increment too small for the axis is widened.
void TestChartLayer::axisLabels()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, increment);
    QFETCH(QString, format);
    QFETCH(QStringList, labels);
    TShownChart shown;
    TChartAxis *axis = shown.chart.LeftAxis();
    axis->SetMinMax(minimum, maximum);
    axis->SetIncrement(increment);
    axis->SetValueFormat(format);
    shown.chart.replot(QCustomPlot::rpImmediateRefresh);
    const QStringList drawn = axis->Axis()->tickVectorLabels().toList();
    if (!labels.isEmpty()) {
        QCOMPARE(drawn, labels);
        return;
    }
    // The labels keep their distance: no more than the axis has room for.
    const QVector<double> ticks = axis->Axis()->tickVector();
    QVERIFY(ticks.size() >= 2);
    QVERIFY(ticks.size() * QFontMetrics(axis->Axis()->tickLabelFont()).height() < shown.chart.PlotRect().height());
    QVERIFY(ticks.at(1) - ticks.at(0) > increment);
}

void TestChartLayer::visibilityAndLegend()
{
    TChart chart;
    chart.BottomAxis()->SetMinMax(0, 10);
    chart.LeftAxis()->SetMinMax(0, 10);
    chart.SetBackWallColor(Qt::black);
    auto *yellow = new TChartSeries(&chart, TChartSeriesKind::HorizLine, QStringLiteral("Kennwerte"));
    yellow->SetSeriesColor(Qt::yellow);
    auto *green = new TChartSeries(&chart, TChartSeriesKind::FastLine, QStringLiteral("trace01"));
    green->SetSeriesColor(Qt::green);
    for (int i = 0; i <= 10; ++i) {
        yellow->AddXY(i, i);
        green->AddXY(i, 10 - i);
    }
    QCOMPARE(chart.SeriesCount(), 2);
    QCOMPARE(chart.Series(1), green);

    QImage image = chart.RenderImage(QSize(400, 300));
    QVERIFY(CountColour(image, qRgb(255, 255, 0)) > 100);
    QVERIFY(CountColour(image, qRgb(0, 255, 0)) > 100);

    green->SetActive(false);
    image = chart.RenderImage(QSize(400, 300));
    QVERIFY(CountColour(image, qRgb(255, 255, 0)) > 100);
    QCOMPARE(CountColour(image, qRgb(0, 255, 0)), 0);

    // The legend lists the visible series only, each in its colour.
    chart.SetLegendVisible(true);
    chart.RenderImage(QSize(400, 300));
    QCOMPARE(chart.legend->itemCount(), 1);
    QCOMPARE(chart.legend->item(0)->property("textColor").value<QColor>(), QColor(Qt::yellow));
    green->SetActive(true);
    green->SetTitle(QStringLiteral("Kurve 1"));
    chart.RenderImage(QSize(400, 300));
    QCOMPARE(chart.legend->itemCount(), 2);
    auto *entry = qobject_cast<QCPPlottableLegendItem *>(chart.legend->item(1));
    QVERIFY(entry);
    QCOMPARE(entry->plottable()->name(), QStringLiteral("Kurve 1"));

    // The right axis shows only while a visible series uses it.
    QVERIFY(!chart.RightAxis()->Axis()->visible());
    green->SetVertAxis(chart.RightAxis());
    chart.RenderImage(QSize(400, 300));
    QVERIFY(chart.RightAxis()->Axis()->visible());
    green->SetActive(false);
    chart.RenderImage(QSize(400, 300));
    QVERIFY(!chart.RightAxis()->Axis()->visible());
}

void TestChartLayer::valueOrders_data()
{
    QTest::addColumn<bool>("xAscending");
    QTest::addColumn<bool>("yAscending");
    QTest::addColumn<TChartValues>("x");
    QTest::addColumn<TChartValues>("y");
    // The points (3, 30), (1, 10), (2, 5), (1, 20) are added in turn.
    QTest::newRow("no order") << false << false << TChartValues{3, 1, 2, 1} << TChartValues{30, 10, 5, 20};
    QTest::newRow("y ascending alone") << false << true << TChartValues{3, 1, 2, 1} << TChartValues{30, 10, 5, 20};
    QTest::newRow("x ascending alone") << true << false << TChartValues{1, 1, 2, 3} << TChartValues{10, 20, 5, 30};
    QTest::newRow("both ascending") << true << true << TChartValues{1, 1, 2, 3} << TChartValues{10, 20, 5, 30};
}

// Points are placed by the x order only: a series whose y order alone is
// ascending (the characteristic values, the later stored curves) keeps them
// in the order of measurement, is drawn and copied whole, and takes arrays
// as they are.
void TestChartLayer::valueOrders()
{
    QFETCH(bool, xAscending);
    QFETCH(bool, yAscending);
    QFETCH(TChartValues, x);
    QFETCH(TChartValues, y);
    TChart chart;
    chart.BottomAxis()->SetMinMax(0, 10);
    chart.LeftAxis()->SetMinMax(0, 100);
    auto *series = new TChartSeries(&chart, TChartSeriesKind::FastLine);
    QCOMPARE(series->YOrder(), TValueOrder::None);
    series->SetXOrder(xAscending ? TValueOrder::Ascending : TValueOrder::None);
    series->SetYOrder(yAscending ? TValueOrder::Ascending : TValueOrder::None);
    QCOMPARE(series->YOrder(), yAscending ? TValueOrder::Ascending : TValueOrder::None);
    for (const QPointF p : {QPointF(3, 30), QPointF(1, 10), QPointF(2, 5), QPointF(1, 20)})
        series->AddXY(p.x(), p.y());
    QCOMPARE(series->XValues(), x);
    QCOMPARE(series->YValues(), y);

    // A narrower view of both axes: only the x order cuts the shown points.
    chart.BottomAxis()->SetMinMax(0, 1.5);
    chart.LeftAxis()->SetMinMax(0, 15);
    QCOMPARE(series->LastValueIndex(), xAscending ? qsizetype(2) : qsizetype(3));

    const TChartValues shotX = {4, 3, 2}, shotY = {9, 8, 7};
    series->SetValues(shotX, shotY);
    QCOMPARE(series->YValues(), xAscending ? (TChartValues{7, 8, 9}) : shotY);
}

// Clearing lets go of arrays taken over from a shot instead of copying them
// first; arrays the series filled itself keep their room.
void TestChartLayer::clearSharedValues()
{
    TChart chart;
    auto *series = new TChartSeries(&chart, TChartSeriesKind::FastLine);
    series->SetXOrder(TValueOrder::None);
    TChartValues x(100000, 1.0), y(100000, 2.0);
    series->SetValues(x, y);
    QCOMPARE(series->XValues().constData(), x.constData());
    series->Clear();
    QCOMPARE(series->Count(), qsizetype(0));
    QCOMPARE(series->XValues().capacity(), qsizetype(0));
    QCOMPARE(series->YValues().capacity(), qsizetype(0));
    QVERIFY(x.isDetached());
    QCOMPARE(x.size(), qsizetype(100000));

    for (int i = 0; i < 100; ++i)
        series->AddXY(i, i);
    series->Clear();
    QCOMPARE(series->Count(), qsizetype(0));
    QVERIFY(series->XValues().capacity() >= 100);
}

// The back wall lies under the grid, the grid under the curves.
void TestChartLayer::gridOverBackWall()
{
    TChart chart;
    chart.BottomAxis()->SetMinMax(0, 10);
    chart.BottomAxis()->SetIncrement(1);
    chart.LeftAxis()->SetMinMax(0, 10);
    chart.LeftAxis()->SetIncrement(1);
    chart.SetBackWallColor(Qt::black);
    for (TChartAxis *axis : {chart.BottomAxis(), chart.LeftAxis()})
        axis->SetGridPen(QPen(QColor(0, 128, 0), 0, Qt::DotLine));
    auto *series = new TChartSeries(&chart, TChartSeriesKind::FastLine);
    series->SetSeriesColor(Qt::red);
    series->AddXY(0, 5);
    series->AddXY(10, 5);
    chart.setViewport(QRect(0, 0, 400, 300)); // positions below refer to the picture's layout
    const QImage image = chart.RenderImage(QSize(400, 300));
    QVERIFY(CountColour(image, qRgb(0, 128, 0)) > 1000); // eleven dotted lines each way
    QCOMPARE(image.pixel(chart.BottomAxis()->CalcPosValue(5), chart.LeftAxis()->CalcPosValue(5)), qRgb(255, 0, 0));
}

// An extra axis stands its distance left of the plotting area, beyond the
// left axis' labels, and the margin is what holds it.
void TestChartLayer::extraAxisAtItsDistance()
{
    TShownChart shown;
    TChart &chart = shown.chart;
    TChartAxis *gate = chart.AddCustomAxis();
    gate->SetMinMax(-2.2, 22.2);
    gate->SetIncrement(2);
    gate->SetPosition(-60);
    chart.SetMargins(QMargins(65, 10, 10, 10));
    auto *series = new TChartSeries(&chart, TChartSeriesKind::FastLine);
    series->SetVertAxis(gate);
    series->AddXY(0, 0);
    chart.replot(QCustomPlot::rpImmediateRefresh);
    QCOMPARE(gate->Axis()->offset(), 60);
    QCOMPARE(chart.LeftAxis()->Axis()->offset(), 0);
    const int room = chart.PlotRect().left() - 65;
    QVERIFY(room > 10); // the left axis' labels take room, the extra axis none
    QVERIFY(gate->Axis()->visible());
}

void TestChartLayer::cursorFollowsMouse()
{
    TShownChart shown;
    TChart &chart = shown.chart;
    auto *cursor = new TChartCursorTool(&chart);
    cursor->SetPen(QPen(Qt::magenta, 0));
    QSignalSpy changes(cursor, &TChartCursorTool::Change);

    const QPoint at(chart.BottomAxis()->CalcPosValue(10), chart.LeftAxis()->CalcPosValue(200));
    QTest::mouseMove(&chart, at);
    QCOMPARE(changes.size(), 1);
    const double pixelX = 24.4 / chart.PlotRect().width();
    const double pixelY = 610.0 / chart.PlotRect().height();
    QVERIFY(qAbs(changes.at(0).at(0).toDouble() - 10) <= pixelX);
    QVERIFY(qAbs(changes.at(0).at(1).toDouble() - 200) <= pixelY);
    QCOMPARE(cursor->Position(), at);
    // Both lines show on the screen.
    const QImage screen = chart.grab().toImage();
    QCOMPARE(screen.pixel(at.x(), chart.PlotRect().top() + 5), qRgb(255, 0, 255));
    QCOMPARE(screen.pixel(chart.PlotRect().left() + 5, at.y()), qRgb(255, 0, 255));

    // Outside the plotting area the cursor stays where it was.
    QTest::mouseMove(&chart, QPoint(2, 2));
    QCOMPARE(changes.size(), 1);
    // An inactive cursor reports nothing.
    cursor->SetActive(false);
    QTest::mouseMove(&chart, at + QPoint(5, 5));
    QCOMPARE(changes.size(), 1);
}

// The overlay has a buffer of its own, to be redrawn alone as the mouse
// moves, only while something shows on it: an active tool or a zoom frame.
void TestChartLayer::overlayBufferWhileInUse()
{
    TShownChart shown;
    TChart &chart = shown.chart;
    QCPLayer *overlay = chart.layer(QStringLiteral("overlay"));
    QCOMPARE(overlay->mode(), QCPLayer::lmLogical);
    auto *cursor = new TChartCursorTool(&chart);
    chart.replot(QCustomPlot::rpImmediateRefresh);
    QCOMPARE(overlay->mode(), QCPLayer::lmBuffered);
    cursor->SetActive(false);
    chart.replot(QCustomPlot::rpImmediateRefresh);
    QCOMPARE(overlay->mode(), QCPLayer::lmLogical);

    const QRect plot = chart.PlotRect();
    const QPoint from = plot.center(), to = plot.center() + QPoint(40, 30);
    QTest::mousePress(&chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(&chart, to);
    chart.replot(QCustomPlot::rpImmediateRefresh);
    QCOMPARE(overlay->mode(), QCPLayer::lmBuffered);
    // The frame shows on the screen.
    QCOMPARE(chart.grab().toImage().pixel(from.x(), from.y() + 10), qRgb(0, 0, 0));
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, to);
    chart.replot(QCustomPlot::rpImmediateRefresh);
    QCOMPARE(overlay->mode(), QCPLayer::lmLogical);
}

// A repaint asked for and a change made right after it are drawn in one
// redraw, at the next turn of the event loop.
void TestChartLayer::oneRedrawForChangesTogether()
{
    TShownChart shown;
    TChart &chart = shown.chart;
    auto *shot = new TChartSeries(&chart, TChartSeriesKind::HorizLine);
    auto *points = new TChartSeries(&chart, TChartSeriesKind::HorizLine);
    QApplication::processEvents();
    QSignalSpy redraws(&chart, &QCustomPlot::afterReplot);
    shot->SetValues({1, 5, 9}, {100, 300, 200});
    chart.Repaint();
    QCOMPARE(redraws.size(), 0);
    points->AddXY(5, 300);
    QTRY_COMPARE_WITH_TIMEOUT(redraws.size(), 1, SafetyNetMs);
    QApplication::processEvents();
    QCOMPARE(redraws.size(), 1);
}

void TestChartLayer::nearestPoint()
{
    TShownChart shown;
    TChart &chart = shown.chart;
    auto *series = new TChartSeries(&chart, TChartSeriesKind::HorizLine);
    series->SetValues({2, 10, 18, 10}, {100, 300, 100, 300});
    auto *tool = new TChartNearestTool(&chart);
    tool->SetSeries(series);
    QSignalSpy changes(tool, &TChartNearestTool::Change);

    QTest::mouseMove(&chart, QPoint(series->CalcXPos(2) - 3, series->CalcYPos(2) + 2));
    QCOMPARE(tool->Point(), qsizetype(2));
    QCOMPARE(changes.size(), 1);
    // Points 1 and 3 lie on the same pixel: the first of them wins.
    QTest::mouseMove(&chart, QPoint(series->CalcXPos(1) + 1, series->CalcYPos(1)));
    QCOMPARE(tool->Point(), qsizetype(1));
    QCOMPARE(NearestPointIndex(series, QPointF(series->CalcXPos(3), series->CalcYPos(3))), qsizetype(1));
    series->Clear();
    QCOMPARE(NearestPointIndex(series, QPointF(100, 100)), qsizetype(-1));
}

void TestChartLayer::axisClick()
{
    TShownChart shown;
    TChart &chart = shown.chart;
    QSignalSpy clicks(&chart, &TChart::ClickAxis);
    const QRect plot = chart.PlotRect();

    // On the left axis' labels, with the right button.
    const QPoint onLeftLabels(plot.left() - 15, chart.LeftAxis()->CalcPosValue(250));
    QTest::mouseClick(&chart, Qt::RightButton, Qt::ShiftModifier, onLeftLabels);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.at(0).at(0).value<TChartAxis *>(), chart.LeftAxis());
    QCOMPARE(clicks.at(0).at(1).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(clicks.at(0).at(2).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    QCOMPARE(clicks.at(0).at(3).toPoint(), onLeftLabels);

    // Just below the plotting area, on the bottom axis' line.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(plot.center().x(), plot.bottom() + 2));
    QCOMPARE(clicks.size(), 2);
    QCOMPARE(clicks.at(1).at(0).value<TChartAxis *>(), chart.BottomAxis());

    // Inside the plotting area, or dragged, it is no axis click.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, plot.center());
    QTest::mousePress(&chart, Qt::LeftButton, {}, onLeftLabels);
    QTest::mouseMove(&chart, onLeftLabels + QPoint(0, 40));
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, onLeftLabels + QPoint(0, 40));
    QCOMPARE(clicks.size(), 2);
}

// A right click asks for the context menu on its release, not on the press,
// and not after a drag; on an axis it does so only when nothing takes the
// axis' clicks.
void TestChartLayer::contextMenu()
{
    TShownChart shown;
    TChart &chart = shown.chart;
    chart.setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy menus(&chart, &QWidget::customContextMenuRequested);
    auto clicks = std::make_unique<QSignalSpy>(&chart, &TChart::ClickAxis);
    const QRect plot = chart.PlotRect();
    const QPoint onLeftLabels(plot.left() - 15, chart.LeftAxis()->CalcPosValue(250));

    // The request a window system makes at the press waits for the release;
    // the menu key's goes through.
    QTest::mousePress(&chart, Qt::RightButton, {}, plot.center());
    QContextMenuEvent atPress(QContextMenuEvent::Mouse, plot.center(), chart.mapToGlobal(plot.center()));
    QCoreApplication::sendEvent(&chart, &atPress);
    QCOMPARE(menus.size(), 0);
    QTest::mouseRelease(&chart, Qt::RightButton, {}, plot.center());
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus.at(0).at(0).toPoint(), plot.center());
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5), chart.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&chart, &menuKey);
    QCOMPARE(menus.size(), 2);
    menus.clear();
    QTest::mouseClick(&chart, Qt::RightButton, {}, QPoint(plot.center().x(), plot.top() / 2));
    QCOMPARE(menus.size(), 1);

    QTest::mousePress(&chart, Qt::RightButton, {}, plot.center());
    QTest::mouseMove(&chart, plot.center() + QPoint(30, 30));
    QTest::mouseRelease(&chart, Qt::RightButton, {}, plot.center() + QPoint(30, 30));
    QTest::mouseClick(&chart, Qt::LeftButton, {}, plot.center());
    QTest::mouseClick(&chart, Qt::RightButton, {}, onLeftLabels);
    QCOMPARE(clicks->size(), 1);
    QCOMPARE(menus.size(), 1);
    QVERIFY(!chart.IsZoomed());

    clicks.reset();
    QTest::mouseClick(&chart, Qt::RightButton, {}, onLeftLabels);
    QCOMPARE(menus.size(), 2);
}

void TestChartLayer::zoomAndUndo()
{
    TShownChart shown;
    TChart &chart = shown.chart;
    TChartAxis *bottom = chart.BottomAxis();
    TChartAxis *left = chart.LeftAxis();
    QSignalSpy zoomed(&chart, &TChart::Zoomed);
    QSignalSpy undone(&chart, &TChart::UndoneZoom);
    const QRect plot = chart.PlotRect();
    const QPoint from = plot.topLeft() + QPoint(plot.width() / 4, plot.height() / 4);
    const QPoint to = plot.topLeft() + QPoint(plot.width() / 2, plot.height() * 3 / 4);
    const double x0 = bottom->CalcPosPoint(from.x()), x1 = bottom->CalcPosPoint(to.x());
    const double y0 = left->CalcPosPoint(to.y()), y1 = left->CalcPosPoint(from.y());

    QTest::mousePress(&chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(&chart, (from + to) / 2);
    QTest::mouseMove(&chart, to);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, to);
    QCOMPARE(zoomed.size(), 1);
    QVERIFY(chart.IsZoomed());
    QVERIFY(qFuzzyCompare(bottom->Minimum(), x0) && qFuzzyCompare(bottom->Maximum(), x1));
    QVERIFY(qFuzzyCompare(left->Minimum(), y0) && qFuzzyCompare(left->Maximum(), y1));

    // Dragging towards the upper left undoes the zoom.
    QTest::mousePress(&chart, Qt::LeftButton, {}, to);
    QTest::mouseMove(&chart, from);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, from);
    QCOMPARE(undone.size(), 1);
    QVERIFY(!chart.IsZoomed());
    QCOMPARE(bottom->Minimum(), -2.2);
    QCOMPARE(bottom->Maximum(), 22.2);

    // "100 %" undoes it in code; a new fixed range ends the zoom of its axis.
    chart.ZoomRect(QRect(from, to));
    chart.UndoZoom();
    QCOMPARE(left->Minimum(), -55.0);
    QCOMPARE(left->Maximum(), 555.0);
    chart.ZoomRect(QRect(from, to));
    bottom->SetMinMax(0, 5);
    QVERIFY(!bottom->Zoomed() && left->Zoomed());
    QCOMPARE(bottom->Maximum(), 5.0);

    // An axis on 5 % to 95 % of the area keeps that share of the rectangle.
    chart.UndoZoom();
    left->SetStartEndPosition(5, 95);
    chart.replot(QCustomPlot::rpImmediateRefresh);
    const QRect area = chart.PlotRect();
    const int top = left->CalcPosValue(555), foot = left->CalcPosValue(-55);
    QVERIFY(qAbs(top - (area.bottom() - area.height() * 0.95)) <= 1);
    QVERIFY(qAbs(foot - (area.bottom() - area.height() * 0.05)) <= 1);
    // The rectangle from 555 down to -55 now fills the axis; 5 % to 95 % of it
    // is the axis' own range.
    chart.ZoomRect(QRect(QPoint(area.left(), top), QPoint(area.right(), foot)));
    const double pixel = 610.0 / (foot - top);
    QVERIFY(qAbs(left->Minimum() - (-55 + 610 * 0.05)) < 2 * pixel);
    QVERIFY(qAbs(left->Maximum() - (-55 + 610 * 0.95)) < 2 * pixel);
}

// While a zoom is drawn in steps, an axis given a new fixed range keeps it
// and the others go on to their end; a picture shows the ranges in force; a
// hidden chart draws the zoom at once.
void TestChartLayer::zoomAnimationGivesWay()
{
    TShownChart shown;
    TChart &chart = shown.chart;
    chart.SetAnimatedZoom(true);
    chart.SetAnimatedZoomSteps(5);
    TChartAxis *bottom = chart.BottomAxis();
    TChartAxis *left = chart.LeftAxis();
    QSignalSpy stepsV(bottom->Axis(), qOverload<const QCPRange &>(&QCPAxis::rangeChanged));
    QSignalSpy stepsA(left->Axis(), qOverload<const QCPRange &>(&QCPAxis::rangeChanged));
    const QRect plot = chart.PlotRect();
    const QRect rect(plot.topLeft() + QPoint(plot.width() / 4, plot.height() / 4), plot.center());

    chart.ZoomRect(rect);
    QCOMPARE(stepsA.size(), 1);
    bottom->SetMinMax(0, 5);
    QTRY_COMPARE_WITH_TIMEOUT(stepsA.size(), 5, SafetyNetMs);
    QCOMPARE(bottom->Axis()->range(), QCPRange(0, 5));
    QCOMPARE(stepsV.size(), 2); // the first step and the new range
    QCOMPARE(left->Axis()->range(), QCPRange(left->Minimum(), left->Maximum()));

    stepsA.clear();
    chart.UndoZoom();
    const QImage picture = chart.RenderImage(QSize(400, 300));
    QCOMPARE(left->Axis()->range(), QCPRange(-55, 555));
    QCOMPARE(stepsA.size(), 2); // the first step and the rest at once
    QCOMPARE(picture, chart.RenderImage(QSize(400, 300)));

    chart.hide();
    stepsA.clear();
    chart.ZoomRect(rect);
    QCOMPARE(stepsA.size(), 1);
    QCOMPARE(left->Axis()->range(), QCPRange(left->Minimum(), left->Maximum()));
}

// The marks' texts follow the values, the value format and the decimal
// character at every drawing.
void TestChartLayer::marksFollowValuesAndFormat()
{
    TChart chart;
    chart.BottomAxis()->SetMinMax(0, 10);
    chart.LeftAxis()->SetMinMax(0, 10);
    auto *series = new TChartSeries(&chart, TChartSeriesKind::Point);
    TChartMarks marks;
    marks.visible = true;
    series->SetMarks(marks);
    series->SetValueFormat(QStringLiteral("#0.0"));
    series->SetValues({2, 5}, {1.25, 7});
    const QChar decimal = DecimalChar;
    const auto restore = qScopeGuard([decimal] { DecimalChar = decimal; });
    DecimalChar = u',';
    chart.RenderImage(QSize(400, 300));
    QCOMPARE(series->LastDrawnMarks(), (QStringList{"1,3", "7,0"}));
    series->SetValues({2, 5}, {1.25, 8.5});
    chart.RenderImage(QSize(400, 300));
    QCOMPARE(series->LastDrawnMarks(), (QStringList{"1,3", "8,5"}));
    series->SetValueFormat(QStringLiteral("#0.00"));
    chart.RenderImage(QSize(400, 300));
    QCOMPARE(series->LastDrawnMarks(), (QStringList{"1,25", "8,50"}));
    DecimalChar = u'.';
    chart.RenderImage(QSize(400, 300));
    QCOMPARE(series->LastDrawnMarks(), (QStringList{"1.25", "8.50"}));
}

void TestChartLayer::renderImage()
{
    TShownChart shown;
    TChart &chart = shown.chart;
    auto *series = new TChartSeries(&chart, TChartSeriesKind::Line);
    series->AddXY(0, 0);
    series->AddXY(20, 500);
    auto *cursor = new TChartCursorTool(&chart);
    cursor->SetPen(QPen(Qt::magenta, 0));
    QTest::mouseMove(&chart, chart.PlotRect().center());

    for (const QSize size : {QSize(800, 600), QSize(123, 77)}) {
        const QImage image = chart.RenderImage(size);
        QCOMPARE(image.size(), size);
        QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
    }
    // The chart's own colour covers the white; a clear chart leaves it; the
    // mouse cursor is no part of a picture.
    chart.SetColor(QColor(128, 128, 128));
    QImage image = chart.RenderImage(QSize(800, 600));
    QCOMPARE(image.pixel(0, 0), qRgb(128, 128, 128));
    QCOMPARE(CountColour(image, qRgb(255, 0, 255)), 0);
    chart.SetColor(Qt::transparent);
    chart.SetBackWallColor(Qt::transparent);
    image = chart.RenderImage(QSize(800, 600));
    QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
    const QPoint inside = chart.PlotRect().topLeft() + QPoint(20, 20);
    QCOMPARE(image.pixel(inside), qRgb(255, 255, 255));
    // The screen is laid out as before.
    QVERIFY(CountColour(chart.grab().toImage(), qRgb(255, 0, 255)) > 100);
    QCOMPARE(chart.PlotRect(), shown.chart.PlotRect());
}

// Drawn on a device of three times the screen's resolution, the chart is the
// screen's picture scaled up: fonts keep their size relative to the chart.
void TestChartLayer::drawAndPrint()
{
    TChart chart;
    chart.BottomAxis()->SetMinMax(-2.2, 22.2);
    chart.BottomAxis()->SetIncrement(2);
    chart.LeftAxis()->SetMinMax(-55, 555);
    chart.LeftAxis()->SetIncrement(50);
    chart.SetColor(QColor(128, 128, 128));
    chart.SetBackWallColor(Qt::black);
    const QImage screen = chart.RenderImage(QSize(400, 300));
    auto firstBlack = [](const QImage &image, int row) {
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, row) == qRgb(0, 0, 0))
                return x;
        return -1;
    };

    QImage paper(1300, 1000, QImage::Format_RGB32);
    paper.setDotsPerMeterX(qRound(288 / 0.0254));
    paper.setDotsPerMeterY(qRound(288 / 0.0254));
    paper.fill(Qt::white);
    QPainter painter(&paper);
    chart.Draw(&painter, QRect(50, 40, 1200, 900));
    painter.end();
    QCOMPARE(paper.pixel(49, 500), qRgb(255, 255, 255));
    QCOMPARE(paper.pixel(51, 500), qRgb(128, 128, 128));
    QCOMPARE(paper.pixel(1248, 938), qRgb(128, 128, 128));
    QCOMPARE(paper.pixel(1251, 941), qRgb(255, 255, 255));
    const int small = firstBlack(screen, 150);
    const int large = firstBlack(paper, 40 + 450) - 50;
    QVERIFY2(qAbs(large - 3 * small) <= 4, qPrintable(QStringLiteral("%1 %2").arg(small).arg(large)));

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("chart.pdf")));
    QVERIFY(chart.Print(&printer));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("chart.pdf"))).size() > 1000);
}

QTEST_MAIN(TestChartLayer)
#include "tst_chartlayer.moc"
