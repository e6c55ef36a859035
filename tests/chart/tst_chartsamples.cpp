// Curves drawn on pixels straight from their samples: the very pixels of
// every segment of the whole curve, on the chart over many kinds of data and
// views; each segment by its rule; the reducers that printing uses keep the
// same pixels; and the curve lies within a pixel of a plain painter's line.

#include "chartlayer.h"
#include "chartraster.h"
#include "chartsamples.h"
#include "chartseries.h"
#include "chartvectors.h"

#include <QPainter>
#include <QtTest>
#include <cmath>
#include <limits>
#include <random>

namespace {

enum TShape { Shot, Cloud, Loop, Walk, Rising, RawTrace, Gaps, GapsUnordered, EqualTimes, Leaving, Steps };

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The map of the pixel tests: the main chart's default axes on 700 x 500
// pixels from (40, 50), y growing downwards.
constexpr TPixelMap PixelMap{-2.2, 700 / 24.4, 40, -55, -500 / 610.0, 550};

// Breaks, single points between breaks, infinities in the curves that have
// gaps; x not to be drawn where x is unordered anyway.
void PunchGaps(TShape shape, int n, TChartValues &x, TChartValues &y)
{
    if (shape == Gaps || shape == GapsUnordered) {
        for (int i = 50; i < n; i += 97)
            y[i] = NaN;
        for (int i = 3000; i + 2 < n; i += 5003) {
            y[i] = NaN;
            y[i + 2] = NaN;
        }
        y[n / 3] = Inf;
        y[n / 2] = -Inf;
    }
    if (shape == GapsUnordered) {
        x[2 * n / 3] = NaN;
        x[3 * n / 4] = Inf;
    }
}

// Curves in the main chart's units (V, A; for the raw trace ms and V).
void MakeCurve(TShape shape, int n, TChartValues &x, TChartValues &y)
{
    x.resize(n);
    y.resize(n);
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0, 1);
    auto quantise = [](double v, double step) { return std::round(v / step) * step; };
    double wx = 10, wy = 250;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        switch (shape) {
        case Shot: // at rest, a pulse, at rest again, with sub-pixel noise
            if (i > n / 10 && i < n / 10 + n / 50) {
                const double p = std::sin(M_PI * (i - n / 10) / (n / 50.0));
                x[i] = quantise(0.7 * p + 0.01 * noise(rng), 0.0098);
                y[i] = quantise(300 * p + 0.05 * noise(rng), 0.049);
            } else {
                x[i] = quantise(0.01 * noise(rng), 0.0098);
                y[i] = quantise(0.05 * noise(rng), 0.049);
            }
            break;
        case Cloud: // a flat top with noise over several pixels
            x[i] = quantise(3 + 0.05 * noise(rng), 0.0098);
            y[i] = quantise(300 + 5 * noise(rng), 0.049);
            break;
        case Loop: // a noisy loop that crosses itself
        case GapsUnordered:
            x[i] = 10 + 8 * std::sin(2 * M_PI * 3 * t) + 0.2 * noise(rng);
            y[i] = 250 + 200 * std::cos(2 * M_PI * 2 * t) + 5 * noise(rng);
            break;
        case Walk: // steps of about 3 pixels, turned back at the edges
            wx = std::clamp(wx + 0.085 * noise(rng), 0.0, 20.0);
            wy = std::clamp(wy + 3 * noise(rng), 0.0, 500.0);
            x[i] = wx;
            y[i] = wy;
            break;
        case Rising: // x rising over the bottom axis, y wavy with noise of a few pixels
        case Gaps:
            x[i] = -1 + 22 * t;
            y[i] = 250 + 200 * std::sin(9 * t) + 5 * noise(rng);
            break;
        case RawTrace: // a record over time, with gaps in time across both ends of the time axis
            x[i] = -0.6 + 5 * t + (t >= 0.06 ? 0.4 : 0) + (t >= 0.99 ? 0.5 : 0);
            y[i] = quantise((x[i] > 0.2 && x[i] < 0.4 ? 12 : 0.5 + 2 * x[i]) + 0.05 * noise(rng), 0.0098);
            break;
        case Leaving: // far outside the axes at times
            x[i] = 10 + 30 * std::sin(2 * M_PI * 5 * t) + noise(rng);
            y[i] = 250 + 900 * std::cos(2 * M_PI * 7 * t) + 5 * noise(rng);
            break;
        case Steps: {
            // Up a pixel column for a chunk of samples, then at rest between
            // the 2 x 2 pixels at its top: pixel positions of the map of the
            // pixel tests, turned into values.
            const int step = i / 768, at = i % 768;
            const double px = 100 + 9 * step + (at >= 256 ? (at + step) % 2 : 0);
            const double py = 400 - (at < 256 ? at / 12 : 21 + (at / 2 + step) % 2) - step;
            x[i] = PixelMap.x0 + (px - PixelMap.bx) / PixelMap.ax;
            y[i] = PixelMap.y0 + (py - PixelMap.by) / PixelMap.ay;
            break;
        }
        case EqualTimes: // rising in steps: runs of equal x
            x[i] = -1 + 22 * std::floor(t * n / 7) * 7 / n;
            y[i] = 250 + 150 * std::cos(5 * t) + 4 * noise(rng);
            break;
        }
    }
    PunchGaps(shape, n, x, y);
}

void ScaleLikeTheMainChart(TChart &chart)
{
    chart.BottomAxis()->SetMinMax(-2.2, 22.2);
    chart.BottomAxis()->SetIncrement(2);
    chart.LeftAxis()->SetMinMax(-55, 555);
    chart.LeftAxis()->SetIncrement(50);
}

// The pixels set on a raster image by a drawing function, red on black.
template <typename F>
QImage Rastered(const QSize &size, const TCellRect &area, F draw)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    TRaster raster;
    raster.bits = reinterpret_cast<quint32 *>(image.bits());
    raster.stride = image.bytesPerLine() / 4;
    raster.area = area;
    raster.pixel = qRgb(255, 0, 0);
    raster.ResetTouched();
    draw(raster);
    return image;
}

// Whether every red pixel of one image lies within one pixel of a red pixel of the other.
bool WithinOnePixel(const QImage &a, const QImage &b, QPoint *far)
{
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != qRgb(255, 0, 0))
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = b.valid(x + dx, y + dy) && b.pixel(x + dx, y + dy) == qRgb(255, 0, 0);
            if (!near) {
                *far = QPoint(x, y);
                return false;
            }
        }
    }
    return true;
}

} // namespace

class TestChartSamples : public QObject {
    Q_OBJECT

private slots:
    void samplesKeepPicture_data();
    void samplesKeepPicture();
    void segmentFollowsRule_data();
    void segmentFollowsRule();
    void reducersKeepPicture_data();
    void reducersKeepPicture();
    void closeToPlainPainter_data();
    void closeToPlainPainter();
};

void TestChartSamples::samplesKeepPicture_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRectF>("zoom"); // x from left to right, y from top to bottom; none when null
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("colours");
    QTest::addColumn<bool>("ascendingOrder"); // a series that keeps x ascending, else points as measured
    const QSize main(800, 600);
    const QRectF none;
    QTest::newRow("shot") << int(Shot) << 100000 << main << none << false << false << false;
    QTest::newRow("shot in two colours, zoomed into the noise")
        << int(Shot) << 100000 << QSize(640, 480) << QRectF(-0.05, -1, 0.45, 121) << false << true << false;
    QTest::newRow("noisy cloud") << int(Cloud) << 100000 << main << none << false << false << false;
    QTest::newRow("loop") << int(Loop) << 100000 << main << none << false << false << false;
    QTest::newRow("loop, both axes reversed") << int(Loop) << 100000 << main << none << true << false << false;
    QTest::newRow("random walk") << int(Walk) << 100000 << main << none << false << false << false;
    QTest::newRow("rising") << int(Rising) << 200000 << main << none << false << false << false;
    QTest::newRow("rising in two colours, zoomed")
        << int(Rising) << 200000 << QSize(333, 251) << QRectF(3, 100, 5, 300) << false << true << false;
    QTest::newRow("rising, both axes reversed") << int(Rising) << 200000 << main << none << true << false << false;
    QTest::newRow("rising, kept in ascending order, zoomed")
        << int(Rising) << 200000 << main << QRectF(4.5, 100, 5, 400) << false << false << true;
    QTest::newRow("raw trace over both ends of the time axis")
        << int(RawTrace) << 300000 << QSize(1056, 991) << QRectF(-0.0505, -2.2, 5.0, 24.4) << false << false << false;
    QTest::newRow("raw trace, time axis reversed")
        << int(RawTrace) << 300000 << QSize(1056, 991) << QRectF(-0.0505, -2.2, 5.0, 24.4) << true << false
        << false;
    QTest::newRow("values not finite, x rising") << int(Gaps) << 200000 << main << none << false << false << false;
    QTest::newRow("values not finite, unordered")
        << int(GapsUnordered) << 100000 << main << none << false << true << false;
    QTest::newRow("equal times") << int(EqualTimes) << 200000 << main << none << false << false << false;
    // Zoomed so far into the noise that the curve's pixels lie about 1.2e9
    // pixels away, and farther: beyond 32-bit pixel numbers.
    QTest::newRow("beyond 32-bit pixels, rising")
        << int(Rising) << 200000 << main << QRectF(-2.2, 350.0001, 24.4, 0.000002) << false << false << false;
    QTest::newRow("beyond 32-bit pixels, loop")
        << int(Loop) << 100000 << main << QRectF(-2.2, 350, 24.4, 0.000001) << false << false << false;
    QTest::newRow("some 1e8 pixels away, rising")
        << int(Rising) << 200000 << main << QRectF(-2.2, 350, 24.4, 0.00001) << false << false << false;
    QTest::newRow("leaving the axes") << int(Leaving) << 100000 << main << none << false << true << false;
    QTest::newRow("up a column, then at rest") << int(Steps) << 100000 << main << none << false << false << false;
    QTest::newRow("tiny chart, loop") << int(Loop) << 100000 << QSize(90, 70) << none << false << false << false;
    QTest::newRow("tiny chart, rising") << int(Rising) << 200000 << QSize(90, 70) << none << false << true << false;
}

// The chart drawn from the samples gives the image of every segment of the
// whole curve (thinning off: each joined by its rule).
void TestChartSamples::samplesKeepPicture()
{
    QFETCH(int, shape);
    QFETCH(int, count);
    QFETCH(QSize, size);
    QFETCH(QRectF, zoom);
    QFETCH(bool, inverted);
    QFETCH(bool, colours);
    QFETCH(bool, ascendingOrder);
    TChart chart;
    ScaleLikeTheMainChart(chart);
    auto *series =
        new TChartSeries(&chart, ascendingOrder ? TChartSeriesKind::FastLine : TChartSeriesKind::HorizLine);
    TChartValues x, y;
    MakeCurve(TShape(shape), count, x, y);
    series->SetValues(x, y);
    if (colours) {
        series->SetColorEachPoint(true);
        series->SetPointColors(0, count / 2 - 1, Qt::blue);
        series->SetPointColors(count / 2, count - 1, Qt::red);
    }
    if (!zoom.isNull()) {
        chart.BottomAxis()->SetZoomRange(zoom.left(), zoom.right());
        chart.LeftAxis()->SetZoomRange(zoom.top(), zoom.bottom());
    }
    chart.BottomAxis()->SetInverted(inverted);
    chart.LeftAxis()->SetInverted(inverted);

    const QImage samples = chart.RenderImage(size);
    series->SetThinning(false);
    const QImage whole = chart.RenderImage(size);
    series->SetActive(false);
    const QImage empty = chart.RenderImage(size);

    QCOMPARE(samples.size(), size);
    QVERIFY(whole != empty); // something to compare
    if (samples != whole) {
        int differ = 0;
        for (int py = 0; py < size.height(); ++py)
            for (int px = 0; px < size.width(); ++px)
                differ += samples.pixel(px, py) != whole.pixel(px, py);
        QFAIL(qPrintable(QStringLiteral("%1 pixels differ").arg(differ)));
    }
}

void TestChartSamples::segmentFollowsRule_data()
{
    QTest::addColumn<QPoint>("a");
    QTest::addColumn<QPoint>("b");
    // The area is x 10..73, y 5..52.
    QTest::newRow("along a row") << QPoint(12, 20) << QPoint(60, 20);
    QTest::newRow("along a column") << QPoint(30, 6) << QPoint(30, 50);
    QTest::newRow("diagonal") << QPoint(12, 6) << QPoint(50, 44);
    QTest::newRow("shallow, rising") << QPoint(11, 10) << QPoint(70, 23);
    QTest::newRow("shallow, falling") << QPoint(11, 40) << QPoint(70, 27);
    QTest::newRow("steep, rising") << QPoint(20, 6) << QPoint(33, 51);
    QTest::newRow("steep, falling") << QPoint(33, 6) << QPoint(20, 51);
    QTest::newRow("halves, rising") << QPoint(20, 20) << QPoint(24, 21);
    QTest::newRow("halves, falling") << QPoint(20, 21) << QPoint(24, 20);
    QTest::newRow("halves, steep, falling") << QPoint(21, 20) << QPoint(20, 24);
    QTest::newRow("one step across") << QPoint(40, 30) << QPoint(41, 31);
    QTest::newRow("two steps across") << QPoint(40, 30) << QPoint(42, 29);
    QTest::newRow("into the area from the left") << QPoint(-30, 0) << QPoint(40, 30);
    QTest::newRow("out of the area at the bottom") << QPoint(40, 30) << QPoint(47, 90);
    QTest::newRow("across the whole area, steep") << QPoint(0, -7) << QPoint(80, 120);
    QTest::newRow("passing a corner outside") << QPoint(0, 10) << QPoint(20, -10);
    QTest::newRow("beyond the right edge") << QPoint(80, 0) << QPoint(90, 60);
    QTest::newRow("far ends") << QPoint(-2000000000, -1999999990) << QPoint(2000000000, 2000000037);
}

// A segment sets, for each pixel step along its longer direction from the
// end with the smaller coordinate, the pixel nearest to its line, a half
// rounded up; in either direction the same pixels, only those in the area.
void TestChartSamples::segmentFollowsRule()
{
    QFETCH(QPoint, a);
    QFETCH(QPoint, b);
    const TCellRect area{10, 5, 73, 52};
    const QSize size(80, 60);
    // The rule, pixel by pixel, in exact arithmetic.
    QImage expected(size, QImage::Format_RGB32);
    expected.fill(Qt::black);
    const bool xMajor = std::abs(qint64(b.x()) - a.x()) >= std::abs(qint64(b.y()) - a.y());
    QPoint s = a, e = b;
    if ((xMajor ? e.x() : e.y()) < (xMajor ? s.x() : s.y()))
        std::swap(s, e);
    const qint64 s0 = xMajor ? s.x() : s.y(), s1 = xMajor ? s.y() : s.x();
    const qint64 d0 = (xMajor ? e.x() : e.y()) - s0, d1 = (xMajor ? e.y() : e.x()) - s1;
    bool any = false;
    const qint64 first = std::max(s0, xMajor ? area.left : area.top);
    const qint64 last = std::min(s0 + d0, xMajor ? area.right : area.bottom);
    for (qint64 m = first; m <= last; ++m) {
        const __int128 num = __int128(2) * (m - s0) * d1 + d0;
        const __int128 den = __int128(2) * (d0 > 0 ? d0 : 1);
        __int128 q = num / den;
        if (num % den != 0 && num < 0)
            --q;
        const qint64 minor = s1 + qint64(q);
        const qint64 px = xMajor ? m : minor, py = xMajor ? minor : m;
        if (px >= area.left && px <= area.right && py >= area.top && py <= area.bottom) {
            expected.setPixel(int(px), int(py), qRgb(255, 0, 0));
            any = true;
        }
    }
    for (const bool reversed : {false, true}) {
        bool set = false;
        const QImage image = Rastered(size, area, [&](TRaster &raster) {
            const TCell from{reversed ? b.x() : a.x(), reversed ? b.y() : a.y()};
            const TCell to{reversed ? a.x() : b.x(), reversed ? a.y() : b.y()};
            set = raster.Segment(from, to);
        });
        QVERIFY(image == expected);
        if (any)
            QVERIFY(set);
    }
}

void TestChartSamples::reducersKeepPicture_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("scale"); // of y
    QTest::newRow("shot") << int(Shot) << 1.0;
    QTest::newRow("noisy cloud") << int(Cloud) << 1.0;
    QTest::newRow("loop") << int(Loop) << 1.0;
    QTest::newRow("random walk") << int(Walk) << 1.0;
    QTest::newRow("values not finite") << int(GapsUnordered) << 1.0;
    QTest::newRow("equal times") << int(EqualTimes) << 1.0;
    QTest::newRow("leaving the axes") << int(Leaving) << 1.0;
    QTest::newRow("up a column, then at rest") << int(Steps) << 1.0;
    QTest::newRow("beyond 32-bit pixels") << int(Loop) << 4e8;
}

// The reducers that thin a curve for printers keep the pixels of the whole
// curve, as the walk over the samples does.
void TestChartSamples::reducersKeepPicture()
{
    QFETCH(int, shape);
    QFETCH(double, scale);
    TChartValues x, y;
    MakeCurve(TShape(shape), 50000, x, y);
    TPixelMap map = PixelMap;
    map.ay *= scale;
    const TCellRect area{40, 50, 739, 549};
    const QSize size(780, 600);
    const TPixelCurve whole = BuildPixelCurve(x.constData(), y.constData(), 0, x.size(), map, false);
    const TPixelCurve thin = BuildPixelCurve(x.constData(), y.constData(), 0, x.size(), map, true, area);
    QVERIFY(thin.cells.size() < whole.cells.size());
    auto joined = [](const TPixelCurve &curve) {
        return [&curve](TRaster &raster) {
            qsizetype start = 0;
            for (const qsizetype end : curve.pieceEnds) {
                for (qsizetype i = start + 1; i < end; ++i)
                    raster.Segment(curve.cells.at(i - 1), curve.cells.at(i));
                start = end;
            }
        };
    };
    const QImage expected = Rastered(size, area, joined(whole));
    QVERIFY(Rastered(size, area, joined(thin)) == expected);
    const bool ascending = IsAscending(x.constData(), x.size());
    QVERIFY(Rastered(size, area, [&](TRaster &raster) {
                DrawSamples(raster, x.constData(), y.constData(), 0, x.size(), map, ascending);
            }) == expected);
}

void TestChartSamples::closeToPlainPainter_data()
{
    QTest::addColumn<int>("shape");
    QTest::newRow("shot") << int(Shot);
    QTest::newRow("noisy cloud") << int(Cloud);
    QTest::newRow("loop") << int(Loop);
    QTest::newRow("random walk") << int(Walk);
    QTest::newRow("rising") << int(Rising);
    QTest::newRow("values not finite") << int(Gaps);
    QTest::newRow("equal times") << int(EqualTimes);
    QTest::newRow("up a column, then at rest") << int(Steps);
}

// No pixel of the curve lies more than one pixel from a plain painter's
// polyline through the same points, and none of the polyline's from the curve.
void TestChartSamples::closeToPlainPainter()
{
    QFETCH(int, shape);
    TChartValues x, y;
    MakeCurve(TShape(shape), 50000, x, y);
    const TPixelMap &map = PixelMap;
    const TCellRect area{0, 0, 779, 599};
    const QSize size(780, 600);
    const QImage samples = Rastered(size, area, [&](TRaster &raster) {
        DrawSamples(raster, x.constData(), y.constData(), 0, x.size(), map, IsAscending(x.constData(), x.size()));
    });
    QImage plain(size, QImage::Format_RGB32);
    plain.fill(Qt::black);
    {
        QPainter painter(&plain);
        painter.setPen(QPen(QColor(255, 0, 0), 0));
        QPolygonF piece;
        auto draw = [&] {
            if (piece.size() > 1)
                painter.drawPolyline(piece);
            piece.clear();
        };
        for (qsizetype i = 0; i < x.size(); ++i) {
            const QPointF p(map.ax * (x[i] - map.x0) + map.bx, map.ay * (y[i] - map.y0) + map.by);
            if (std::isfinite(p.x()) && std::isfinite(p.y()))
                piece << p;
            else
                draw();
        }
        draw();
    }
    QPoint far;
    QVERIFY2(WithinOnePixel(samples, plain, &far), qPrintable(QStringLiteral("curve pixel %1, %2 alone")
                                                                    .arg(far.x())
                                                                    .arg(far.y())));
    QVERIFY2(WithinOnePixel(plain, samples, &far), qPrintable(QStringLiteral("painter pixel %1, %2 alone")
                                                                  .arg(far.x())
                                                                  .arg(far.y())));
}

QTEST_MAIN(TestChartSamples)
#include "tst_chartsamples.moc"
