#pragma once
// Raw records of the three oscilloscope channels as the instrument delivers
// them: unsigned 16-bit samples, 32768 at 0 V and full scale at ± the
// channel's sensitivity, clipped, rounded to the resolution's steps, with noise.

#include "pulseshape.h"

#include <array>
#include <cstdint>

namespace vksim {

struct RecordSpec {
    std::uint32_t length = 0;     // samples per channel
    std::uint32_t preTrigger = 0; // samples before the trigger, which is the start of the load current
    double sampleFrequency = 50e6; // Hz
    std::array<double, 3> sensitivity = {20, 8, 8}; // V full scale of channels 1..3
    int resolutionBits = 12;
    double noiseCounts = 8;       // standard deviation of the input noise, in 16-bit steps
    std::uint64_t seed = 1;       // the same seed gives the same noise
};

// The noise-free sample of an input voltage.
std::uint16_t RawSample(double volts, double sensitivity, int resolutionBits);

// Fills out[0..2] with spec.length samples each. Without a pulse every input
// stays at 0 V; with one, channel 2 shows the current monitor of the range.
void SynthesiseRecord(const RecordSpec &spec, const PulseWaveform *pulse, int range,
                      const std::array<std::uint16_t *, 3> &out);

} // namespace vksim
