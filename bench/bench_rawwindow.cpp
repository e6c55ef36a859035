// The raw-value window drawing a shot of the default record (300,000 points,
// three channels): UpdateFromShot and one redraw of the window at the size
// its form gives it (1056 x 991), with the main window behind it as in the
// program. Run by hand: build/bench/bench_rawwindow (no display needed);
// the median of the repetitions is the figure to read.

#include "chartlayer.h"
#include "chartseries.h"
#include "shotrecord.h"
#include "testsupport.h"
#include "tfooriginal.h"
#include "tfovk431.h"
#include "vk431ranges.h"

#include "pulseshape.h"
#include "scoperecord.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// A record as the bench's stand-in delivers it (50 MHz, 10 % before the
// trigger, 20 V voltage range) for a pulse of the given current and length,
// turned into a shot as the acquisition does.
TSchuss RecordShot(int current10, int durationUs, std::uint64_t seed)
{
    vksim::RecordSpec spec;
    spec.length = 300000;
    spec.preTrigger = 30000;
    spec.seed = seed;
    vksim::PulseSettings settings;
    settings.current10 = current10;
    settings.durationUs = durationUs;
    const int range = vksim::CurrentRangeFor(settings.current10);
    const vksim::PulseWaveform pulse{settings};
    std::vector<std::uint16_t> ch1(spec.length), ch2(spec.length), ch3(spec.length);
    vksim::SynthesiseRecord(spec, &pulse, range, {ch1.data(), ch2.data(), ch3.data()});
    TRecordInput in;
    in.Raw[0] = ch1.data();
    in.Raw[1] = ch2.data();
    in.Raw[2] = ch3.data();
    in.RecordLength = qint32(spec.length);
    in.PreTriggerSamples = qint32(spec.preTrigger);
    in.Samplerate_Hz = quint32(spec.sampleFrequency);
    in.Oversampling = 1;
    in.RowV = ADC_V[3];
    in.RowA = ADC_A[range];
    in.RowVG = ADC_VG;
    in.WindowLow = (settings.durationUs - 10) / 1000.0;
    in.WindowHigh = settings.durationUs / 1000.0;
    TSchuss shot;
    EvaluateRecord(in, shot);
    return shot;
}

// Case 0: the default pulse, 10 A for 100 us. Case 1: 150 A for 5000 us, a
// pulse that fills the whole time axis. Two shots of each, alternated so
// that nothing drawn before is reused.
const TSchuss &Shot(int which, int iteration)
{
    static const TSchuss shots[2][2] = {{RecordShot(100, 100, 1), RecordShot(100, 100, 2)},
                                        {RecordShot(1500, 5000, 1), RecordShot(1500, 5000, 2)}};
    return shots[which][iteration & 1];
}

struct TWindows {
    TestAppFolder folder;
    std::unique_ptr<TFoVK431> main;
    std::unique_ptr<TFoOriginal> raw;
    TWindows()
    {
        main = std::make_unique<TFoVK431>();
        // No devices here: the start-up sequence would only report them missing.
        main->Startuptimer.SetEnabled(false);
        FoVk431 = main.get();
        main->show();
        main->ApplyScales();
        raw = std::make_unique<TFoOriginal>();
        FoOriginal = raw.get();
        raw->resize(1056, 991);
        raw->show();
        QApplication::processEvents();
    }
};

// Argument: the case of Shot.
void UpdateAndRedraw(benchmark::State &state)
{
    const int which = int(state.range(0));
    TWindows w;
    int iteration = 0;
    for (auto _ : state) {
        w.raw->UpdateFromShot(Shot(which, iteration++));
        // The redraw that the fill asked for, and the paint of the window.
        QApplication::processEvents();
    }
    state.counters["points"] = double(w.raw->ChannelA->Count());
    state.counters["points drawn"] = double(w.raw->ChannelA->LastDrawnPointCount()
                                            + w.raw->ChannelV->LastDrawnPointCount()
                                            + w.raw->ChannelVg->LastDrawnPointCount());
    state.counters["chart w"] = w.raw->UrwertChart->width();
    state.counters["chart h"] = w.raw->UrwertChart->height();
}

} // namespace

BENCHMARK(UpdateAndRedraw)
    ->ArgName("case")
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Shot(0, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
