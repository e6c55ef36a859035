#pragma once
// The fired pulse, shared between the pulse test set simulator (writer) and
// the oscilloscope driver stand-in (reader) through one small text file, as
// the real bench shares the device under test. Both take the file's path from
// the environment variable VK_SIM_STATE.

#include "pulseshape.h"

#include <cstdint>
#include <string>

namespace vksim {

struct FiredPulse {
    std::uint64_t sequence = 0; // pulses fired by this simulator run, from 1
    std::int64_t timeNs = 0;    // CLOCK_MONOTONIC of the firing, the same clock in every process
    PulseSettings settings;
    int range = 0;              // current range the set used
};

// VK_SIM_STATE, or "vk-sim-<uid>.pulse" in TMPDIR (else /tmp).
std::string PulseStatePath();

std::int64_t MonotonicNs();

// Replaces the file as a whole (temporary file and rename), so a reader sees
// either the old or the new pulse.
bool WriteFiredPulse(const std::string &path, const FiredPulse &pulse);
// False when the file is missing or not a pulse record.
bool ReadFiredPulse(const std::string &path, FiredPulse &pulse);

} // namespace vksim
