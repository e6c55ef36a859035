// A shot of the default record (300,000 points) drawn through the main
// window's chart: ShowShot and one redraw of an 800 x 600 chart, with the
// chart layer's thinning and, for comparison, with thinning off; and the
// cursor read-out of a mouse move over that shot.
// Run by hand: build/bench/bench_showshot (no display needed).

#include "chartlayer.h"
#include "chartseries.h"
#include "shotrecord.h"
#include "testsupport.h"
#include "tfovk431.h"
#include "vk431ranges.h"

#include "pulseshape.h"
#include "scoperecord.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// A record of 300,000 samples at 50 MHz with 10 % before the trigger, as the
// bench's stand-in delivers it, turned into a shot as the acquisition does
// (20 V voltage range). Case 0 is the default pulse: 10 A for 100 us at 15 V
// on the gate, 100 A range. Case 1 is a long, noisy shot that fills the
// chart: 150 A for 5000 us, 200 A range, shown on the 2 V and 200 A rows; its
// flat top is a cloud of noise over several pixels that the curve crosses
// back and forth.
TSchuss RecordShot(int which, std::uint64_t seed)
{
    vksim::RecordSpec spec;
    spec.length = 300000;
    spec.preTrigger = 30000;
    spec.seed = seed;
    vksim::PulseSettings settings;
    if (which == 1) {
        settings.current10 = 1500;
        settings.durationUs = 5000;
    }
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

// Two shots of each case, alternated so that nothing drawn before is reused.
const TSchuss &Shot(int which, int iteration)
{
    static const TSchuss shots[2][2] = {{RecordShot(0, 1), RecordShot(0, 2)}, {RecordShot(1, 1), RecordShot(1, 2)}};
    return shots[which][iteration & 1];
}

// The main window with its chart at 800 x 600 and the shot display of the
// manual mode on.
struct TWindow {
    TestAppFolder folder;
    std::unique_ptr<TFoVK431> window;
    TWindow()
    {
        window = std::make_unique<TFoVK431>();
        // No devices here: the start-up sequence would only report them missing.
        window->Startuptimer.SetEnabled(false);
        window->State.Schussanzeige_manuell = true;
        window->State.SetBetriebsart(0);
        window->XYChart->setFixedSize(800, 600);
        window->show();
        window->ApplyScales();
        QApplication::processEvents();
    }
};

// Arguments: the case of RecordShot, thinning on (1) or off (0).
void ShowShotAndRedraw(benchmark::State &state)
{
    const int which = int(state.range(0));
    TWindow w;
    if (which == 1) {
        w.window->State.VRow = 1;
        w.window->State.ARow = 7;
        w.window->ApplyScales();
    }
    w.window->SerieSchuss->SetThinning(state.range(1) != 0);
    int iteration = 0;
    for (auto _ : state) {
        w.window->ShowShot(Shot(which, iteration++));
        // The redraws that ShowShot asked for, and the paint of the widget.
        QApplication::processEvents();
    }
    state.counters["points"] = double(w.window->SerieSchuss->Count());
    state.counters["points drawn"] = double(w.window->SerieSchuss->LastDrawnPointCount());
    state.counters["chart w"] = w.window->XYChart->width();
    state.counters["chart h"] = w.window->XYChart->height();
}


// The cursor read-out of one mouse move over the drawn shot: the nearest of
// the 300,000 points and the two read-out edits.
void CursorReadout(benchmark::State &state)
{
    TWindow w;
    w.window->ShowShot(Shot(0, 0));
    QApplication::processEvents();
    const QRect plot = w.window->XYChart->PlotRect();
    int step = 0;
    for (auto _ : state) {
        w.window->xychartMouseMove(plot.left() + (step * 37) % plot.width(), plot.top() + (step * 53) % plot.height());
        ++step;
    }
}

} // namespace

BENCHMARK(ShowShotAndRedraw)
    ->ArgNames({"case", "thinning"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CursorReadout)->Unit(benchmark::kMillisecond);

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
