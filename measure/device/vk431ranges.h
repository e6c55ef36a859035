#pragma once
// The range tables that map the measuring ranges to oscilloscope
// sensitivities, conversion factors and axis scales, the oscilloscope's
// acquisition settings and the device error texts: process-wide values,
// built in and then overridden from the settings file at window creation.

#include <QString>
#include <QtGlobal>
#include <array>

class TVK431State;

// One axis scale.
struct ScaleRow {
    QString Range;      // the row's name, at most 10 characters
    double SkalaMax;    // largest value of the axis
    qint32 Decimals;    // decimals of the cursor read-outs; not kept in the settings file
    QString Einheit;    // unit, at most 10 characters
    double Ticks;       // axis increment
    QString Format;     // picture of the axis values, at most 10 characters
};

// One input range of an oscilloscope channel.
struct AdcRange {
    double ADCrange;    // sensitivity passed to the driver
    qint32 Offset_bin;  // the conversion adds Offset_bin - 32768 to each raw sample
    qint32 Scale;       // display row: into Scale_A for ADC_A, into Scale_V for ADC_V
    double Offset;      // added to the converted value
    double Fullrange;   // physical value of the full raw scale; factor 2 * Fullrange / 65535
};

extern std::array<ScaleRow, 12> Scale_A; // current axis
extern std::array<ScaleRow, 5> Scale_V;  // collector-emitter voltage axis
extern ScaleRow Scale_Vg;                // gate voltage axis
extern std::array<AdcRange, 4> ADC_A;    // channel 2, by the device's current range
extern std::array<AdcRange, 4> ADC_V;    // channel 1, by the voltage range
extern AdcRange ADC_VG;                  // channel 3
// The gate channel converts with its one row as it stands.
extern AdcRange &ActiveADC_VG;

// DC level per channel, passed to the driver.
extern quint8 DC_V, DC_A, DC_VG;
// Coupling codes of the three channels: fixed, no settings.
inline constexpr quint8 Coupling_V = 1;
inline constexpr quint8 Coupling_A = 1;
inline constexpr quint8 Coupling_VG = 1;

// Acquisition settings.
extern quint32 Samplerate_Hz;     // requested sample rate; the one in force is the binding's
extern quint32 SampleTime_ns;     // recorded span
extern qint32 Oversampling;       // width of the moving average
extern qint32 TriggerOffset;      // pre-trigger share in percent
extern quint8 TriggerMode;        // driver code
extern quint8 Triggersource;      // driver code
extern quint8 ADCResolution;      // bits
extern qint32 Messpunkt_Offset;   // µs before the end of the load pulse
extern double SampleTimeFaktor;   // kept in the settings file only

// Device error texts for the digits 0 to 9 of an error reply.
extern std::array<QString, 10> Fehlertexte;

// The row names of the voltage range pick list, by VoltageRange.
extern const std::array<QString, 4> MessbereichVItems;

// Puts every table and setting of this unit back to its built-in value.
void ResetMeasurementTables();

// The conversion rows and display rows of the current and voltage ranges.
void SelectActiveRows(TVK431State &s);
// The rows of one range; an index outside the table takes the nearest row.
const AdcRange &AdcRowA(int currentRange);
const AdcRange &AdcRowV(int voltageRange);
