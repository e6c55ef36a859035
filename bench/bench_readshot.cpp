// Reading a shot of the default record (300,000 samples a channel, 50 MHz,
// 10 % before the trigger) with a boxcar of 1 and of 10 samples, beside a
// plain pass that reads the three raw buffers and writes the four output
// arrays. What is timed is everything ReadShot does after the driver has
// copied the record into the sample buffers. The record comes from the
// simulated bench's synthesis: a pulse of 10 A for 100 us at 15 V on the
// gate. Run by hand: build/bench/bench_readshot.

#include "pulseshape.h"
#include "scoperecord.h"
#include "shotrecord.h"
#include "shotvectors.h"
#include "uhs4dll.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr std::uint32_t Length = 300000;
constexpr std::uint32_t PreTrigger = 25000;
constexpr std::uint32_t Rate = 50000000;

// The record in the binding's own sample buffers, as ADC_GetDataCh leaves it.
void FillBuffers()
{
    static bool filled = false;
    if (filled)
        return;
    vksim::RecordSpec spec;
    spec.length = Length;
    spec.preTrigger = PreTrigger;
    spec.sampleFrequency = Rate;
    spec.sensitivity = {20, 8, 8};
    spec.seed = 1;
    const vksim::PulseWaveform pulse{vksim::PulseSettings{}};
    vksim::SynthesiseRecord(spec, &pulse, 0,
                            {SampleBuffer[0].data(), SampleBuffer[1].data(), SampleBuffer[2].data()});
    filled = true;
}

TRecordInput DefaultInput(int oversampling)
{
    FillBuffers();
    TRecordInput in;
    for (int c = 0; c < 3; ++c)
        in.Raw[c] = SampleBuffer[c].data();
    in.RecordLength = Length;
    in.PreTriggerSamples = PreTrigger;
    in.Samplerate_Hz = Rate;
    in.Oversampling = oversampling;
    in.RowV = {20, 0, 4, 0, 20};
    in.RowA = {8, 0, 6, 0, 100};
    in.RowVG = {8, 0, 0, 0, 20};
    in.WindowLow = 0.09; // the last 10 us of a 100 us pulse
    in.WindowHigh = 0.1;
    return in;
}

// The shot's arrays are reused from one read to the next.
void ReadShotReused(benchmark::State &state)
{
    const TRecordInput in = DefaultInput(int(state.range(0)));
    TSchuss shot;
    EvaluateRecord(in, shot);
    for (auto _ : state) {
        benchmark::DoNotOptimize(EvaluateRecord(in, shot));
        benchmark::ClobberMemory();
    }
    state.counters["Ic"] = shot.Ic;
    state.counters["Vce"] = shot.Vce;
}

// The same without the wide vector steps, as on processors that lack them.
void ReadShotPortable(benchmark::State &state)
{
    const bool available = UseWideVectors;
    UseWideVectors = false;
    ReadShotReused(state);
    UseWideVectors = available;
}

// The chart still holds the last shot's arrays while the next one is read,
// and lets them go when it is given the new ones.
void ReadShotChartHolds(benchmark::State &state)
{
    const TRecordInput in = DefaultInput(int(state.range(0)));
    TSchuss shot;
    for (auto _ : state) {
        const TChartValues held = shot.VceValues;
        const TChartValues heldIc = shot.IcValues;
        const TChartValues heldVg = shot.VgValues;
        const TChartValues heldTime = shot.TimeValues;
        benchmark::DoNotOptimize(EvaluateRecord(in, shot));
        benchmark::ClobberMemory();
    }
}

// Reads the three raw buffers once and writes the four output arrays.
void PlainPass(benchmark::State &state)
{
    const TRecordInput in = DefaultInput(1);
    std::vector<double> v(Length), a(Length), g(Length), t(Length);
    const double k = 40.0 / 65535, delta = 1000.0 / Rate;
    for (auto _ : state) {
        for (std::uint32_t j = 0; j < Length; ++j) {
            v[j] = k * (in.Raw[0][j] - 32768);
            a[j] = k * (in.Raw[1][j] - 32768);
            g[j] = k * (in.Raw[2][j] - 32768);
            t[j] = (double(j) - PreTrigger) * delta;
        }
        benchmark::DoNotOptimize(v.data());
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(g.data());
        benchmark::DoNotOptimize(t.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(PlainPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadShotReused)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadShotPortable)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadShotChartHolds)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
