// The raw-value window drawing a shot of the default record (300,000 points,
// three channels): UpdateFromShot and one redraw of the window at the size
// its form gives it (1056 x 991), with the main window behind it as in the
// program; as the anchor in the same program, three plain QCPGraphs (told
// that the time is sorted) on the ranges the window's axes show, set and
// redrawn at the same size. Run by hand: build/bench/bench_rawwindow (no
// display needed); the median of the repetitions is the figure to read, and
// bench/ratios.sh prints the ratio.

#include "benchshot.h"
#include "chartaxis.h"
#include "chartlayer.h"
#include "chartseries.h"
#include "testsupport.h"
#include "tfooriginal.h"
#include "tfovk431.h"
#include "tschuss.h"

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

// The ranges that the raw-value window's time, voltage, current and gate axes show for a shot.
struct TRawRanges {
    QCPRange time, voltage, current, gate;
};

TRawRanges RawWindowRanges(int which)
{
    TWindows w;
    w.raw->UpdateFromShot(BenchShot(which, 0));
    QApplication::processEvents();
    const TChart *chart = w.raw->UrwertChart;
    return TRawRanges{chart->BottomAxis()->Axis()->range(), chart->LeftAxis()->Axis()->range(),
                      chart->RightAxis()->Axis()->range(), w.raw->GateAxis->Axis()->range()};
}

// Argument: the case of BenchShot.
void PlainGraphsSetAndRedraw(benchmark::State &state)
{
    const int which = int(state.range(0));
    const TRawRanges ranges = RawWindowRanges(which);
    QCustomPlot plot;
    plot.resize(1056, 991);
    QCPAxisRect *rect = plot.axisRect();
    QCPAxis *gateAxis = rect->addAxis(QCPAxis::atLeft);
    plot.yAxis2->setVisible(true);
    plot.xAxis->setRange(ranges.time);
    plot.yAxis->setRange(ranges.voltage);
    plot.yAxis2->setRange(ranges.current);
    gateAxis->setRange(ranges.gate);
    QCPGraph *voltage = plot.addGraph(plot.xAxis, plot.yAxis);
    QCPGraph *current = plot.addGraph(plot.xAxis, plot.yAxis2);
    QCPGraph *gate = plot.addGraph(plot.xAxis, gateAxis);
    plot.show();
    plot.replot(QCustomPlot::rpImmediateRefresh);
    int iteration = 0;
    for (auto _ : state) {
        const TSchuss &shot = BenchShot(which, iteration++);
        voltage->setData(shot.TimeValues, shot.VceValues, true);
        current->setData(shot.TimeValues, shot.IcValues, true);
        gate->setData(shot.TimeValues, shot.VgValues, true);
        plot.replot(QCustomPlot::rpImmediateRefresh);
    }
}

} // namespace

BENCHMARK(UpdateAndRedraw)
    ->ArgName("case")
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlainGraphsSetAndRedraw)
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
