// Setting a curve and redrawing an 800 x 600 chart, through the chart layer
// and, as anchors in the same program, through a plain QCPCurve and a plain
// QCPGraph (told that x is sorted where it is), on four kinds of data:
//   0  the default record's shot as the simulated bench synthesises it
//      (300,000 points, mostly at rest);
//   1  a noisy loop in which every point lies pixels from the one before;
//   2  a random walk of 300,000 steps of about 3 pixels;
//   3  a rising curve of 1,000,000 points with about 4 pixels of noise.
// And the layer's 800 x 600 picture of a shot. Run by hand:
// build/bench/bench_chart (no display needed); bench/ratios.sh runs it with
// the anchors interleaved and prints the ratios.

#include "chartlayer.h"
#include "chartseries.h"
#include "pulseshape.h"
#include "scoperecord.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace {

struct TShot {
    TChartValues vce;
    TChartValues ic;
};

enum TCase { DefaultShotCase, NoisyLoopCase, RandomWalkCase, RisingCase };

// The default record: 300,000 samples at 50 MHz, 10 % before the trigger, a
// pulse of 10 A for 100 us at a gate voltage of 15 V, channel 1 Vce at 20 V
// full scale, channel 2 the current monitor of the 100 A range at 8 V.
TShot DefaultShot(std::uint64_t seed)
{
    vksim::RecordSpec spec;
    spec.length = 300000;
    spec.preTrigger = 25000;
    spec.seed = seed;
    const vksim::PulseWaveform pulse{vksim::PulseSettings{}};
    std::vector<std::uint16_t> ch1(spec.length), ch2(spec.length), ch3(spec.length);
    vksim::SynthesiseRecord(spec, &pulse, 0, {ch1.data(), ch2.data(), ch3.data()});
    TShot shot;
    shot.vce.resize(spec.length);
    shot.ic.resize(spec.length);
    for (std::uint32_t i = 0; i < spec.length; ++i) {
        shot.vce[i] = (ch1[i] - 32768.0) / 32767.5 * spec.sensitivity[0];
        shot.ic[i] = (ch2[i] - 32768.0) / 32767.5 * spec.sensitivity[1] / vksim::MonitorFullScale * 100.0;
    }
    return shot;
}

// No shot of the bench: a loop in which every point lies some pixels from
// the one before, so that thinning can take nothing away.
TShot NoisyLoop(std::uint64_t seed)
{
    const int n = 300000;
    TShot shot;
    shot.vce.resize(n);
    shot.ic.resize(n);
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> noise(0, 1);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        shot.vce[i] = 10 + 8 * std::sin(2 * M_PI * 3 * t) + 0.2 * noise(rng);
        shot.ic[i] = 250 + 200 * std::cos(2 * M_PI * 2 * t) + 5 * noise(rng);
    }
    return shot;
}

// Pixels of the 800 x 600 chart at the main chart's default scaling, about.
constexpr double VoltsPerPixel = 24.4 / 700;
constexpr double AmperesPerPixel = 610.0 / 500;

// A walk over the plot, each step about 3 pixels long in a random direction,
// turned back at the edges of 0..20 V and 0..500 A.
TShot RandomWalk(std::uint64_t seed)
{
    const int n = 300000;
    TShot shot;
    shot.vce.resize(n);
    shot.ic.resize(n);
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> step(0, 2.4); // pixels per direction: 3 pixels a step on average
    auto reflect = [](double v, double hi) { return v < 0 ? -v : v > hi ? 2 * hi - v : v; };
    double v = 10, a = 250;
    for (int i = 0; i < n; ++i) {
        v = reflect(v + step(rng) * VoltsPerPixel, 20);
        a = reflect(a + step(rng) * AmperesPerPixel, 500);
        shot.vce[i] = v;
        shot.ic[i] = a;
    }
    return shot;
}

// A rising x over the whole bottom axis and a wavy y with noise of about 4 pixels.
TShot RisingNoisy(std::uint64_t seed)
{
    const int n = 1000000;
    TShot shot;
    shot.vce.resize(n);
    shot.ic.resize(n);
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> noise(0, 4 * AmperesPerPixel);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        shot.vce[i] = -1 + 22 * t;
        shot.ic[i] = 250 + 200 * std::sin(9 * t) + noise(rng);
    }
    return shot;
}

// Two of each, so that one drawing can reuse nothing of the one before.
const TShot &Shot(int kind, int which)
{
    static const TShot shots[2] = {DefaultShot(1), DefaultShot(2)};
    static const TShot loops[2] = {NoisyLoop(1), NoisyLoop(2)};
    static const TShot walks[2] = {RandomWalk(1), RandomWalk(2)};
    static const TShot rising[2] = {RisingNoisy(1), RisingNoisy(2)};
    switch (kind) {
    case DefaultShotCase: return shots[which & 1];
    case NoisyLoopCase: return loops[which & 1];
    case RandomWalkCase: return walks[which & 1];
    default: return rising[which & 1];
    }
}

// The main chart's default scaling: 20 V and 500 A rows.
void Scale(QCPAxis *bottom, QCPAxis *left)
{
    bottom->setRange(-2.2, 22.2);
    left->setRange(-55, 555);
}

void LayerSetAndRedraw(benchmark::State &state)
{
    TChart chart;
    chart.resize(800, 600);
    chart.BottomAxis()->SetMinMax(-2.2, 22.2);
    chart.BottomAxis()->SetIncrement(2);
    chart.BottomAxis()->SetValueFormat(QStringLiteral("#0.00"));
    chart.BottomAxis()->SetLabelsAngle(90);
    chart.LeftAxis()->SetMinMax(-55, 555);
    chart.LeftAxis()->SetIncrement(50);
    chart.LeftAxis()->SetValueFormat(QStringLiteral("#0"));
    // As the main window's shot: points in the order measured.
    auto *series = new TChartSeries(&chart, TChartSeriesKind::HorizLine, QStringLiteral("Schussbild"));
    chart.show();
    chart.replot(QCustomPlot::rpImmediateRefresh);
    int which = 0;
    for (auto _ : state) {
        const TShot &shot = Shot(int(state.range(0)), which++);
        series->SetValues(shot.vce, shot.ic);
        chart.replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["points"] = double(series->Count());
    state.counters["points drawn"] = double(series->LastDrawnPointCount());
}

void PlainCurveSetAndRedraw(benchmark::State &state)
{
    QCustomPlot plot;
    plot.resize(800, 600);
    Scale(plot.xAxis, plot.yAxis);
    auto *curve = new QCPCurve(plot.xAxis, plot.yAxis);
    plot.show();
    plot.replot(QCustomPlot::rpImmediateRefresh);
    int which = 0;
    for (auto _ : state) {
        const TShot &shot = Shot(int(state.range(0)), which++);
        curve->setData(shot.vce, shot.ic);
        plot.replot(QCustomPlot::rpImmediateRefresh);
    }
}

void PlainGraphSetAndRedraw(benchmark::State &state)
{
    QCustomPlot plot;
    plot.resize(800, 600);
    Scale(plot.xAxis, plot.yAxis);
    QCPGraph *graph = plot.addGraph();
    plot.show();
    plot.replot(QCustomPlot::rpImmediateRefresh);
    const int kind = int(state.range(0));
    const bool sorted = std::is_sorted(Shot(kind, 0).vce.constBegin(), Shot(kind, 0).vce.constEnd());
    int which = 0;
    for (auto _ : state) {
        const TShot &shot = Shot(kind, which++);
        graph->setData(shot.vce, shot.ic, sorted);
        plot.replot(QCustomPlot::rpImmediateRefresh);
    }
}

void LayerRenderImage(benchmark::State &state)
{
    TChart chart;
    chart.resize(1200, 900);
    chart.BottomAxis()->SetMinMax(-2.2, 22.2);
    chart.LeftAxis()->SetMinMax(-55, 555);
    auto *series = new TChartSeries(&chart, TChartSeriesKind::HorizLine, QStringLiteral("Schussbild"));
    int which = 0;
    for (auto _ : state) {
        const TShot &shot = Shot(0, which++);
        series->SetValues(shot.vce, shot.ic);
        benchmark::DoNotOptimize(chart.RenderImage(QSize(800, 600)));
    }
}

void Cases(benchmark::internal::Benchmark *b)
{
    b->ArgName("case");
    for (int c : {DefaultShotCase, NoisyLoopCase, RandomWalkCase, RisingCase})
        b->Arg(c);
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(LayerSetAndRedraw)->Apply(Cases);
BENCHMARK(PlainCurveSetAndRedraw)->Apply(Cases);
BENCHMARK(PlainGraphSetAndRedraw)->Apply(Cases);
BENCHMARK(LayerRenderImage)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int kind = 0; kind < 4; ++kind)
        Shot(kind, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
