#include "igbtmodel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vksim {

namespace {

double KneeVoltage(const IgbtParams &p, double current)
{
    return p.kneeSlope * std::log1p(current / p.kneeCurrent);
}

double Overdrive(const IgbtParams &p, double gateVoltage)
{
    return std::max(0.0, gateVoltage - p.thresholdVoltage);
}

// Drain-source voltage of the channel: the triode law below pinch-off, then the
// slow rise of the saturation current with the voltage.
double ChannelVoltage(const IgbtParams &p, double current, double overdrive)
{
    const double isat = p.transconductance * overdrive * overdrive;
    if (current <= isat) {
        const double rest = overdrive * overdrive - current / p.transconductance;
        // Written as a quotient, the difference stays exact for small currents.
        return (current / p.transconductance) / (overdrive + std::sqrt(std::max(0.0, rest)));
    }
    return overdrive + (current / isat - 1.0) / p.outputConductance;
}

} // namespace

const IgbtParams &DefaultIgbt()
{
    static const IgbtParams params;
    return params;
}

double SaturationCurrent(const IgbtParams &p, double gateVoltage)
{
    const double ov = Overdrive(p, gateVoltage);
    return p.transconductance * ov * ov;
}

double StaticVce(const IgbtParams &p, double current, double gateVoltage)
{
    if (current <= 0)
        return 0;
    const double ov = Overdrive(p, gateVoltage);
    if (ov <= 0)
        return std::numeric_limits<double>::infinity();
    return KneeVoltage(p, current) + p.onResistance * current + ChannelVoltage(p, current, ov);
}

OperatingPoint Operate(const IgbtParams &p, double forcedCurrent, double gateVoltage, double supplyVoltage)
{
    if (forcedCurrent <= 0)
        return {};
    const double vce = StaticVce(p, forcedCurrent, gateVoltage);
    if (vce < supplyVoltage)
        return {vce, forcedCurrent};
    // Desaturated: solve the active-region line for the current at Vce = supply;
    // the knee is taken at the forced current, where it hardly differs.
    const double ov = Overdrive(p, gateVoltage);
    const double isat = p.transconductance * ov * ov;
    double ic = 0;
    if (isat > 0) {
        const double headroom = supplyVoltage - KneeVoltage(p, forcedCurrent) - ov + 1.0 / p.outputConductance;
        ic = headroom / (p.onResistance + 1.0 / (p.outputConductance * isat));
    }
    return {supplyVoltage, std::clamp(ic, 0.0, forcedCurrent)};
}

} // namespace vksim
