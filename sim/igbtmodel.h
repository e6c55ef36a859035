#pragma once
// Static model of the device under test, an IGBT module of 400 A nominal
// current: the MOSFET channel (threshold, transconductance, square law) in
// series with the knee of the collector junction and the on-resistance.
// Plain C++: the driver stand-in links it and must not pull in Qt.

namespace vksim {

struct IgbtParams {
    double thresholdVoltage = 6.0;    // V, gate threshold
    double transconductance = 25.0;   // A/V², saturation current K·(Vg − Vth)²
    double kneeSlope = 0.04;          // V per e-fold of current (knee of the collector junction)
    double kneeCurrent = 1e-6;        // A, saturation current of that junction
    double onResistance = 0.1e-3;     // Ω, bond wires and terminals
    double outputConductance = 0.01;  // 1/V, rise of the saturation current with Vce
    double inputCapacitance = 30e-9;  // F, gate charge per volt seen by the gate drive
};

// Values of a typical 1200 V / 400 A module at 25 °C.
const IgbtParams &DefaultIgbt();

// Current at which the channel pinches off for the gate voltage; 0 below the threshold.
double SaturationCurrent(const IgbtParams &p, double gateVoltage);

// Collector-emitter voltage that the device needs to carry the current at the
// gate voltage, without any supply limit; infinite when the channel is shut.
double StaticVce(const IgbtParams &p, double current, double gateVoltage);

struct OperatingPoint {
    double vce = 0; // V
    double ic = 0;  // A
};

// The device on a current source with the given compliance voltage: the forced
// current flows while the device needs less than the supply; beyond that the
// device desaturates, Vce stands at the supply and the current is what the
// device conducts there.
OperatingPoint Operate(const IgbtParams &p, double forcedCurrent, double gateVoltage, double supplyVoltage);

} // namespace vksim
