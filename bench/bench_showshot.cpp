// A shot of the default record (300,000 points) drawn through the main
// window's chart: ShowShot and one redraw of an 800 x 600 chart, with the
// chart layer's thinning and, for comparison, with thinning off; and the
// cursor read-out of a mouse move over that shot.
// Run by hand: build/bench/bench_showshot (no display needed).

#include "benchshot.h"
#include "chartlayer.h"
#include "chartseries.h"
#include "testsupport.h"
#include "tfovk431.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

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
        window->State.SetBetriebsart(TBetriebsart::Manuell);
        window->ChartView.XYChart->setFixedSize(800, 600);
        window->show();
        window->ApplyScales();
        QApplication::processEvents();
    }
};

// Arguments: the case of BenchShot, thinning on (1) or off (0).
void ShowShotAndRedraw(benchmark::State &state)
{
    const int which = int(state.range(0));
    TWindow w;
    if (which == 1) {
        w.window->State.VRow = 1;
        w.window->State.ARow = 7;
        w.window->ApplyScales();
    }
    w.window->ChartView.SerieSchuss->SetThinning(state.range(1) != 0);
    int iteration = 0;
    for (auto _ : state) {
        w.window->ShowShot(BenchShot(which, iteration++));
        // The redraws that ShowShot asked for, and the paint of the widget.
        QApplication::processEvents();
    }
    state.counters["points"] = double(w.window->ChartView.SerieSchuss->Count());
    state.counters["points drawn"] = double(w.window->ChartView.SerieSchuss->LastDrawnPointCount());
    state.counters["chart w"] = w.window->ChartView.XYChart->width();
    state.counters["chart h"] = w.window->ChartView.XYChart->height();
}


// The cursor read-out of one mouse move over the drawn shot: the nearest of
// the 300,000 points and the two read-out edits.
void CursorReadout(benchmark::State &state)
{
    TWindow w;
    w.window->ShowShot(BenchShot(0, 0));
    QApplication::processEvents();
    const QRect plot = w.window->ChartView.XYChart->PlotRect();
    int step = 0;
    for (auto _ : state) {
        w.window->ChartView.xychartMouseMove(plot.left() + (step * 37) % plot.width(), plot.top() + (step * 53) % plot.height());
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
    return RunWindowBenchmarks(argc, argv);
}
