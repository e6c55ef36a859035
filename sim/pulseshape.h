#pragma once
// The pulse test set as the device under test sees it: its limits and current
// ranges, the shape of one load pulse with its gate drive, and the monitor
// outputs that the oscilloscope's three channels are wired to.

#include "igbtmodel.h"

#include <array>

namespace vksim {

// Parameters of one pulse in the units of the serial link.
struct PulseSettings {
    int current10 = 100;      // load current, 0.1 A
    int durationUs = 100;     // load pulse length, µs
    int gateCurrentMa = 100;  // gate drive current, mA
    int gateVoltage100 = 1500; // gate voltage, 0.01 V
};

// Limits of the set; a "P" outside them is refused.
constexpr int MaxCurrent10 = 8000;
constexpr int MinDurationUs = 100;
constexpr int MaxDurationUs = 5000;
constexpr int MaxGateVoltage100 = 2000;

constexpr double SupplyVoltage = 24.0;   // V, compliance of the load current source
constexpr double CurrentRiseTime = 3e-6; // s, also the fall time
constexpr double GateLeadTime = 10e-6;   // s, gate switched on before the load current
constexpr double MonitorFullScale = 8.0; // V at the current monitor for the range's full current
constexpr double GateDivider = 0.4;      // gate voltage probe: 20 V give 8 V

// The set takes the next range once the load current passes this share of a
// range's full current, as a real set keeps headroom for the overshoot of the
// current's edges and for noise: a round set point such as 100 A is measured
// at half scale of the 200 A range, not at the very top of the 100 A range,
// where it would read as overflow.
constexpr int RangeSwitchPercent = 80;

// Current range 0..3 for a load current: up to 80 A, 160 A, 320 A, above
// (up to the set's maximum of 800 A, the top range's full current).
int CurrentRangeFor(int current10);
// Full current of a range: 100, 200, 400, 800 A.
double RangeFullCurrent(int range);

struct DeviceSample {
    double vce = 0; // V
    double ic = 0;  // A
    double vg = 0;  // V
};

// One pulse, time t in seconds from the start of the load current (the trigger).
class PulseWaveform {
public:
    explicit PulseWaveform(const PulseSettings &settings, const IgbtParams &device = DefaultIgbt());

    DeviceSample At(double t) const;
    double ForcedCurrent(double t) const;
    double GateVoltage(double t) const;

    const IgbtParams &device() const { return m_device; }
    double current() const { return m_current; }
    double duration() const { return m_duration; }
    double gateTarget() const { return m_gateTarget; }
    double gateTimeConstant() const { return m_tau; }
    double gateOffTime() const { return m_gateOff; }
    double gateVoltageAtOff() const { return m_vgAtOff; }

private:
    IgbtParams m_device;
    double m_current = 0;   // A
    double m_duration = 0;  // s
    double m_gateTarget = 0; // V
    double m_tau = 0;        // s; 0 without gate current, when the gate never charges
    double m_gateOff = 0;    // s, when the gate drive switches off
    double m_vgAtOff = 0;    // V
};

// Voltages at the oscilloscope inputs 1 (Vce, direct), 2 (current monitor of
// the given range) and 3 (gate voltage probe).
std::array<double, 3> ScopeInputs(const DeviceSample &s, int range);

} // namespace vksim
