// Writing one 800 x 600 JPEG result picture: compressing a drawn chart in
// memory, writing it as a file (temporary file renamed over the target), and
// the whole way from the chart through drawing to the file.
// Run by hand: build/bench/bench_jpeg (no display needed).

#include "chartlayer.h"
#include "chartseries.h"
#include "jpegwriter.h"
#include "resultfiles.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

// The main chart's default scaling with one output characteristic of 40
// points, as a stored curve is drawn for its picture.
std::unique_ptr<TChart> CurveChart()
{
    auto chart = std::make_unique<TChart>();
    chart->resize(1024, 700);
    chart->BottomAxis()->SetMinMax(-2.2, 22.2);
    chart->BottomAxis()->SetIncrement(2);
    chart->BottomAxis()->SetValueFormat(QStringLiteral("#0.00"));
    chart->LeftAxis()->SetMinMax(-55, 555);
    chart->LeftAxis()->SetIncrement(50);
    chart->LeftAxis()->SetValueFormat(QStringLiteral("#0"));
    auto *curve = new TChartSeries(chart.get(), TChartSeriesKind::FastLine, QStringLiteral("Ugate = 15 V"));
    for (int i = 0; i < 40; ++i) {
        const double vce = 0.5 * i;
        curve->AddXY(vce, 480.0 * (1.0 - std::exp(-vce / 1.5)));
    }
    return chart;
}

const QImage &Picture()
{
    static const QImage picture = JpegPicture(CurveChart().get());
    return picture;
}

void EncodeInMemory(benchmark::State &state)
{
    const QImage &picture = Picture();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray jpeg = EncodeJpeg(picture);
        bytes = jpeg.size();
        benchmark::DoNotOptimize(jpeg.constData());
    }
    state.counters["file bytes"] = double(bytes);
}

void WriteFile(benchmark::State &state)
{
    const QImage &picture = Picture();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("K01 (UGATE15V).jpg"));
    for (auto _ : state)
        if (!WriteJpegFileAtomic(path, picture))
            state.SkipWithError("write failed");
}

void DrawAndWriteFile(benchmark::State &state)
{
    const std::unique_ptr<TChart> chart = CurveChart();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("K01 (UGATE15V).jpg"));
    for (auto _ : state)
        if (!WriteJpegFileAtomic(path, JpegPicture(chart.get())))
            state.SkipWithError("write failed");
}

} // namespace

BENCHMARK(EncodeInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteFile)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawAndWriteFile)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Picture();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
