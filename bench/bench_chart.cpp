// Setting a shot of the default record (300,000 points) and redrawing an
// 800 x 600 chart: through the chart layer and through a plain QCPCurve; the
// same for a curve that thinning cannot reduce; and the layer's 800 x 600
// picture of a shot. Run by hand: build/bench/bench_chart (no display needed).

#include "chartlayer.h"
#include "chartseries.h"
#include "pulseshape.h"
#include "scoperecord.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace {

struct TShot {
    TChartValues vce;
    TChartValues ic;
};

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

// Two of each, so that one drawing can reuse nothing of the one before.
const TShot &Shot(int kind, int which)
{
    static const TShot shots[2] = {DefaultShot(1), DefaultShot(2)};
    static const TShot loops[2] = {NoisyLoop(1), NoisyLoop(2)};
    return kind == 0 ? shots[which & 1] : loops[which & 1];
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
    auto *series = new TChartSeries(&chart, TChartSeriesKind::HorizLine, QStringLiteral("Schussbild"));
    chart.show();
    chart.replot(QCustomPlot::rpImmediateRefresh);
    int which = 0;
    for (auto _ : state) {
        const TShot &shot = Shot(int(state.range(0)), which++);
        series->SetValues(shot.vce, shot.ic);
        chart.replot(QCustomPlot::rpImmediateRefresh);
    }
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

} // namespace

// Argument 0: the default record's shot; 1: the noisy loop.
BENCHMARK(LayerSetAndRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCurveSetAndRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LayerRenderImage)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Shot(0, 0);
    Shot(1, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
