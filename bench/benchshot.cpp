/*
 * Builds evaluated shots for the window benchmarks. BenchRecordShot synthesises a three-channel
 * record for a pulse and fills a TRecordInput with the ADC rows for the pulse's current range. It
 * then runs the acquisition's EvaluateRecord on that input. BenchShot keeps four such shots in a
 * function-local static array, which is built on the first call. RunWindowBenchmarks makes that
 * first call before the benchmarks start, so building the shots is not part of any timing.
 */
#include "benchshot.h"

#include "vk431ranges.h"

#include "pulseshape.h"
#include "scoperecord.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <vector>

TSchuss BenchRecordShot(int current10, int durationUs, std::uint64_t seed)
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
    // The evaluation window is the pulse's last 10 us. For the default 100 us pulse it runs from
    // 0.09 to 0.1, the same values bench_readshot writes by hand.
    in.WindowLow = (settings.durationUs - 10) / 1000.0;
    in.WindowHigh = settings.durationUs / 1000.0;
    TSchuss shot;
    EvaluateRecord(in, shot);
    return shot;
}

const TSchuss &BenchShot(int which, int iteration)
{
    static const TSchuss shots[2][2] = {{BenchRecordShot(100, 100, 1), BenchRecordShot(100, 100, 2)},
                                        {BenchRecordShot(1500, 5000, 1), BenchRecordShot(1500, 5000, 2)}};
    // The argument which must be 0 or 1, since nothing checks it. The parity of iteration
    // alternates between the two seeds.
    return shots[which][iteration & 1];
}

int RunWindowBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // This call builds all four shots, because the whole static array is initialised at once.
    BenchShot(0, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
