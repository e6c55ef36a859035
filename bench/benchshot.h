#pragma once
// Shots for the drawing benchmarks: records of the default length as the
// bench's stand-in delivers them, evaluated as the acquisition does.

#include "shotrecord.h"

#include <cstdint>

// A record of 300,000 samples at 50 MHz with 10 % before the trigger (20 V
// voltage range, the current range the pulse needs, the gate at its default)
// for a pulse of the given current (0.1 A) and length (us), turned into a shot.
TSchuss BenchRecordShot(int current10, int durationUs, std::uint64_t seed);

// Case 0: the default pulse, 10 A for 100 us on the 100 A range. Case 1: 150 A
// for 5000 us on the 200 A range, a long, noisy shot that fills the time axis;
// its flat top is a cloud of noise over several pixels that a curve crosses
// back and forth. Two shots of each, by the iteration's parity, so that
// nothing drawn before is reused. Made on the first call.
const TSchuss &BenchShot(int which, int iteration);

// The main of a benchmark that draws windows: an application on the offscreen
// platform unless another is asked for, the shots made before the clock runs,
// then the benchmarks the command line selects.
int RunWindowBenchmarks(int argc, char **argv);
