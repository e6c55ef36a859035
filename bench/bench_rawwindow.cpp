// The raw-value window drawing a shot of the default record (300,000 points,
// three channels): UpdateFromShot and one redraw of the window at the size
// its form gives it (1056 x 991), with the main window behind it as in the
// program. Run by hand: build/bench/bench_rawwindow (no display needed);
// the median of the repetitions is the figure to read.

#include "benchshot.h"
#include "chartlayer.h"
#include "chartseries.h"
#include "testsupport.h"
#include "tfooriginal.h"
#include "tfovk431.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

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
        main->SetRawWindow(raw.get());
        raw->resize(1056, 991);
        raw->show();
        QApplication::processEvents();
    }
};

// Argument: the case of BenchShot.
void UpdateAndRedraw(benchmark::State &state)
{
    const int which = int(state.range(0));
    TWindows w;
    int iteration = 0;
    for (auto _ : state) {
        w.raw->UpdateFromShot(BenchShot(which, iteration++));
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
    return RunWindowBenchmarks(argc, argv);
}
