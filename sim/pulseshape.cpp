/*
 * Models the test set: it picks the current range for a set point and computes one pulse's forced
 * load current and gate voltage over time. At combines these through Operate at the set's supply
 * voltage, and ScopeInputs scales the result to the three oscilloscope input voltages.
 * PulseWaveform converts the link's integer units once in its constructor.
 */
#include "pulseshape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vksim {

int CurrentRangeFor(int current10)
{
    int range = 0;
    // current10 × 100 is the current in mA, and the right side is 80 % of full in mA. For 100 A:
    // 100000 > 80000 moves to range 1, and 100000 > 160000 fails, so the result is 1.
    while (range < 3 && current10 * 100.0 > RangeFullCurrent(range) * 10 * RangeSwitchPercent)
        ++range;
    return range;
}

double RangeFullCurrent(int range)
{
    static constexpr std::array<double, 4> full = {100, 200, 400, 800};
    // An index outside 0..3 is clamped instead of reading past the table.
    return full[size_t(std::clamp(range, 0, 3))];
}

PulseWaveform::PulseWaveform(const PulseSettings &settings, const IgbtParams &device)
    : m_device(device),
      m_current(std::max(0, settings.current10) / 10.0),
      m_duration(std::max(0, settings.durationUs) * 1e-6),
      m_gateTarget(std::max(0, settings.gateVoltage100) / 100.0)
{
    // The time the drive current needs to charge the input capacitance to the
    // set voltage; a small gate current leaves the gate rising into the pulse.
    const double ig = std::max(0, settings.gateCurrentMa) * 1e-3;
    // For the defaults: 30 nF × 15 V / 0.1 A = 4.5 µs. A target below 1 V is charged as if it were
    // 1 V.
    m_tau = ig > 0 ? device.inputCapacitance * std::max(m_gateTarget, 1.0) / ig : 0;
    m_gateOff = m_duration + CurrentRiseTime;
    if (m_tau > 0)
        m_vgAtOff = m_gateTarget * (1 - std::exp(-(m_gateOff + GateLeadTime) / m_tau));
}

double PulseWaveform::ForcedCurrent(double t) const
{
    if (t <= 0 || t >= m_duration + CurrentRiseTime)
        return 0;
    // Raised-cosine edges: the set's regulator has no corners.
    if (t < CurrentRiseTime)
        return m_current * 0.5 * (1 - std::cos(std::numbers::pi * t / CurrentRiseTime));
    if (t < m_duration)
        return m_current;
    return m_current * 0.5 * (1 + std::cos(std::numbers::pi * (t - m_duration) / CurrentRiseTime));
}

double PulseWaveform::GateVoltage(double t) const
{
    const double on = t + GateLeadTime;
    if (on <= 0 || m_tau <= 0)
        return 0;
    if (t < m_gateOff)
        return m_gateTarget * (1 - std::exp(-on / m_tau));
    return m_vgAtOff * std::exp(-(t - m_gateOff) / m_tau);
}

DeviceSample PulseWaveform::At(double t) const
{
    const double vg = GateVoltage(t);
    const OperatingPoint op = Operate(m_device, ForcedCurrent(t), vg, SupplyVoltage);
    return {op.vce, op.ic, vg};
}

std::array<double, 3> ScopeInputs(const DeviceSample &s, int range)
{
    // For 100 A on the 200 A range the monitor gives 4 V; a 15 V gate gives 6 V.
    return {s.vce, s.ic / RangeFullCurrent(range) * MonitorFullScale, s.vg * GateDivider};
}

} // namespace vksim
