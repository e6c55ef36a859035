/*
 * Emulates an oscilloscope driver through C-linkage functions that keep their state in one
 * process-wide Instrument. Set* calls change the live settings. ADC_Start copies them into a
 * RecordSpec and notes the arm time. ADC_Ready polls the shared pulse state for a pulse fired
 * after that time. The first ADC_GetDataCh after arming synthesises all three channels at once,
 * from the captured pulse's waveform or from no waveform. The expected order is Set*, ADC_Start,
 * ADC_Ready until it returns 1, then ADC_GetDataCh per channel; ADC_Abort or the next ADC_Start
 * discards the record.
 */
#include "hs4standin.h"

#include "pulsestate.h"
#include "scoperecord.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::uint32_t MaxSampleFrequency = 50000000;
constexpr std::uint32_t MaxRecordLength = 524288;
constexpr std::uint32_t SerialNumber = 20417;
constexpr std::uint32_t CalibrationDate = 15u | (3u << 8) | (2024u << 16);
constexpr std::array<double, 9> Sensitivities = {0.2, 0.4, 0.8, 2, 4, 8, 20, 40, 80};
constexpr std::array<double, 4> Resolutions = {8, 12, 14, 16};
constexpr double DefaultNoiseCounts = 8;

// Fields above armed are the live settings. The rest describe the current acquisition and are
// reset by ADC_Start and ADC_Abort.
struct Instrument {
    std::uint32_t sampleFrequency = MaxSampleFrequency;
    std::uint32_t recordLength = 131072;
    std::uint32_t postSamples = 0;
    std::array<double, 3> sensitivity = {8, 8, 8};
    int resolution = 12;

    bool armed = false;
    std::int64_t armTimeNs = 0;
    // Counts ADC_Start calls over the process's life; it seeds the record when no pulse was
    // captured.
    std::uint64_t arms = 0;
    vksim::RecordSpec spec; // the settings in force when armed
    bool captured = false;  // a pulse fired after arming has been recorded
    bool read = false;      // and read
    vksim::FiredPulse pulse;
    bool synthesised = false;
    std::array<std::vector<std::uint16_t>, 3> samples;
};

// A function-local static, so every exported function shares the same instrument from its first
// call on.
Instrument &Scope()
{
    static Instrument scope;
    return scope;
}

int EnvInt(const char *name, int fallback)
{
    const char *v = std::getenv(name);
    if (!v || !*v)
        return fallback;
    char *end = nullptr;
    const long n = std::strtol(v, &end, 10);
    // Any trailing character after the digits, such as "3x", gives the fallback instead of a
    // partial number.
    return *end ? fallback : int(n);
}

double EnvDouble(const char *name, double fallback)
{
    const char *v = std::getenv(name);
    if (!v || !*v)
        return fallback;
    char *end = nullptr;
    const double d = std::strtod(v, &end);
    // A negative value or trailing text falls back, so the noise level is never negative.
    return (*end || d < 0) ? fallback : d;
}

void FillDoubles(void *buffer, const double *values, size_t count)
{
    // Twenty doubles make exactly the 160 bytes the callers pass. Unused slots stay zero and
    // values past twenty are dropped.
    std::array<double, 20> block{}; // 160 bytes
    std::copy(values, values + std::min(count, block.size()), block.begin());
    std::memcpy(buffer, block.data(), sizeof block);
}

bool ValidChannel(std::uint16_t channel)
{
    return channel >= 1 && channel <= 3;
}

// The record becomes complete once the post-trigger samples after the pulse
// have been taken, as on the instrument.
void CheckForPulse(Instrument &s)
{
    vksim::FiredPulse pulse;
    // Only a pulse later than the arm time counts, so a pulse from an earlier acquisition is never
    // taken as this one's.
    if (!vksim::ReadFiredPulse(vksim::PulseStatePath(), pulse) || pulse.timeNs <= s.armTimeNs)
        return;
    // Take 131072 samples with 31072 before the trigger at 50 MHz: 100000 / 50e6 = 2 ms must pass
    // after the pulse.
    const double postSeconds = double(s.spec.length - s.spec.preTrigger) / s.spec.sampleFrequency;
    if (vksim::MonotonicNs() < pulse.timeNs + std::int64_t(postSeconds * 1e9))
        return;
    s.captured = true;
    s.pulse = pulse;
    // Clearing this discards a noise-only record read before the capture, so the next read
    // rebuilds it from the pulse.
    s.synthesised = false;
}

void Synthesise(Instrument &s)
{
    vksim::RecordSpec spec = s.spec;
    // Seeding from the pulse's sequence makes repeated reads of one pulse identical; without a
    // pulse, each arm gets its own seed.
    spec.seed = s.captured ? s.pulse.sequence : s.arms;
    std::array<std::uint16_t *, 3> out{};
    for (size_t c = 0; c < 3; ++c) {
        s.samples[c].resize(spec.length);
        out[c] = s.samples[c].data();
    }
    if (s.captured) {
        const vksim::PulseWaveform wave(s.pulse.settings);
        vksim::SynthesiseRecord(spec, &wave, s.pulse.range, out);
    } else {
        vksim::SynthesiseRecord(spec, nullptr, 0, out);
    }
    s.synthesised = true;
}

} // namespace

HS4_EXPORT std::uint16_t InitInstrument(std::uint16_t)
{
    // The address is ignored. An unset or non-numeric variable gives status 0.
    return std::uint16_t(EnvInt("VK_HS4_INIT_STATUS", 0));
}

HS4_EXPORT std::uint16_t GetCalibrationDate(std::uint32_t *date)
{
    if (date)
        *date = CalibrationDate;
    return 0;
}

// A library built to raise while it is asked for its serial number, as a
// driver that fails inside its start-up would.
#ifndef VK_HS4_SERIAL_RAISES
#define VK_HS4_SERIAL_RAISES 0
#endif

HS4_EXPORT std::uint16_t GetSerialNumber(std::uint32_t *serial)
{
    // When built with VK_HS4_SERIAL_RAISES nonzero, every call throws before the serial is
    // written.
    if constexpr (VK_HS4_SERIAL_RAISES != 0)
        throw std::runtime_error("serial number unreadable");
    if (serial)
        *serial = SerialNumber;
    return 0;
}

HS4_EXPORT std::uint16_t SetInstrumentConfig(std::uint16_t) { return 0; }
HS4_EXPORT std::uint16_t SetMeasureMode(std::uint8_t) { return 0; }
HS4_EXPORT std::uint16_t SetTriggerSource(std::uint8_t) { return 0; }
HS4_EXPORT std::uint16_t SetTriggerMode(std::uint8_t) { return 0; }
HS4_EXPORT std::uint16_t SetAutoRanging(std::uint16_t, std::uint8_t) { return 0; }
HS4_EXPORT std::uint16_t SetCoupling(std::uint16_t, std::uint8_t) { return 0; }
// The DC level's meaning is the instrument's own; it does not move the record.
HS4_EXPORT std::uint16_t SetDcLevel(std::uint16_t, double) { return 0; }

HS4_EXPORT std::uint16_t GetAvailableResolutions(void *buffer160)
{
    if (buffer160)
        FillDoubles(buffer160, Resolutions.data(), Resolutions.size());
    return 0;
}

HS4_EXPORT std::uint16_t GetAvailableSensitivities(void *buffer160)
{
    if (buffer160)
        FillDoubles(buffer160, Sensitivities.data(), Sensitivities.size());
    return 0;
}

HS4_EXPORT std::uint16_t SetSensitivity(std::uint16_t channel, double *sensitivity)
{
    if (!ValidChannel(channel) || !sensitivity || !(*sensitivity > 0))
        return 1;
    const auto it = std::find_if(Sensitivities.begin(), Sensitivities.end(),
                                 [v = *sensitivity](double s) { return s >= v * (1 - 1e-9); });
    Scope().sensitivity[channel - 1] = it == Sensitivities.end() ? Sensitivities.back() : *it;
    return 0;
}

HS4_EXPORT std::uint32_t GetMaxSampleFrequency()
{
    return MaxSampleFrequency;
}

HS4_EXPORT std::uint16_t SetSampleFrequency(std::uint32_t *frequency)
{
    if (!frequency || *frequency == 0)
        return 1;
    // The divider is rounded up so the result never exceeds the request: 3 MHz gives divider 17
    // and 2941176 Hz. Anything at or above 50 MHz gives divider 1. The caller's value is not
    // written back.
    const std::uint32_t divider = (MaxSampleFrequency + *frequency - 1) / *frequency;
    Scope().sampleFrequency = MaxSampleFrequency / std::max<std::uint32_t>(divider, 1);
    return 0;
}

HS4_EXPORT std::uint32_t GetSampleFrequency()
{
    return Scope().sampleFrequency;
}

HS4_EXPORT std::uint16_t SetRecordLength(std::uint32_t length)
{
    Scope().recordLength = std::min(length, MaxRecordLength);
    return 0;
}

HS4_EXPORT std::uint32_t GetRecordLength()
{
    return Scope().recordLength;
}

HS4_EXPORT std::uint16_t SetPostSamples(std::uint32_t count)
{
    Scope().postSamples = count;
    return 0;
}

HS4_EXPORT std::uint16_t SetResolution(std::uint8_t bits)
{
    // The table holds doubles, so the bits are compared as a double; 10 bits returns 1 and keeps
    // the old resolution.
    if (std::find(Resolutions.begin(), Resolutions.end(), double(bits)) == Resolutions.end())
        return 1;
    Scope().resolution = bits;
    return 0;
}

HS4_EXPORT std::uint16_t GetResolution(std::uint8_t *bits)
{
    if (bits)
        *bits = std::uint8_t(Scope().resolution);
    return 0;
}

// A library built to refuse the start of every acquisition returns this
// status and arms nothing.
#ifndef VK_HS4_START_STATUS
#define VK_HS4_START_STATUS 0
#endif

HS4_EXPORT std::uint16_t ADC_Start()
{
    if constexpr (VK_HS4_START_STATUS != 0)
        return VK_HS4_START_STATUS;
    Instrument &s = Scope();
    // Takes a snapshot so that settings changed while armed do not alter this record.
    s.spec.length = s.recordLength;
    // Post samples beyond the record leave no pre-trigger part: length 131072 with 100000 post
    // gives 31072 before, and 200000 post gives 0.
    s.spec.preTrigger = s.recordLength - std::min(s.postSamples, s.recordLength);
    s.spec.sampleFrequency = s.sampleFrequency;
    s.spec.sensitivity = s.sensitivity;
    s.spec.resolutionBits = s.resolution;
    // The environment is read on every arm, so the noise can change between acquisitions.
    s.spec.noiseCounts = EnvDouble("VK_HS4_NOISE", DefaultNoiseCounts);
    s.armed = true;
    s.armTimeNs = vksim::MonotonicNs();
    ++s.arms;
    s.captured = s.read = s.synthesised = false;
    return 0;
}

HS4_EXPORT std::uint16_t ADC_Running()
{
    return Scope().armed ? 1 : 0;
}

HS4_EXPORT std::uint16_t ADC_Abort()
{
    Instrument &s = Scope();
    // The arms count is kept, so the next noise-only record still gets a new seed.
    s.armed = s.captured = s.read = s.synthesised = false;
    return 0;
}

HS4_EXPORT std::uint16_t ADC_Ready()
{
    Instrument &s = Scope();
    if (!s.armed)
        return 0;
    // Polling stops once a pulse is captured, so later pulses cannot replace it before it is read.
    if (!s.captured)
        CheckForPulse(s);
    return s.captured && !s.read ? 1 : 0;
}

HS4_EXPORT std::uint16_t ADC_GetDataCh(std::uint16_t channel, std::uint16_t *buffer)
{
    Instrument &s = Scope();
    if (!ValidChannel(channel) || !buffer || !s.armed)
        return 1;
    // Synthesised on the first channel read; the other two channels copy from the same record.
    if (!s.synthesised)
        Synthesise(s);
    const std::vector<std::uint16_t> &samples = s.samples[channel - 1];
    // The buffer must hold the armed record length of 16-bit samples.
    std::memcpy(buffer, samples.data(), samples.size() * sizeof(std::uint16_t));
    // Without a capture, the noise-only data is still copied, but status 1 tells the caller it
    // holds no pulse.
    if (!s.captured)
        return 1;
    // Marks the record read, so ADC_Ready returns 0 from now on.
    s.read = true;
    return 0;
}
