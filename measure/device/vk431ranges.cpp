/*
 * Holds the built-in range tables and acquisition defaults, copies them into the process-wide
 * tables the rest of the program reads and changes, and can put them back. Arming takes each
 * channel's sensitivity and conversion from a row of ADC_A or ADC_V. That row's Scale field then
 * picks the axis row in Scale_A or Scale_V. An index outside a table is clamped to the nearest
 * row, not rejected.
 */
#include "vk431ranges.h"

#include "vk431state.h"

#include <algorithm>

namespace {

// Indexed by the Scale field of an ADC_A row: the built-in rows 6 to 9 point at "100 A" to "800
// A".
const std::array<ScaleRow, 12> BuiltinScale_A = {{
    {QStringLiteral("1 A"), 1, 1, QStringLiteral("A"), 0.1, QStringLiteral("#0.0")},
    {QStringLiteral("2 A"), 2, 1, QStringLiteral("A"), 0.2, QStringLiteral("#0.0")},
    {QStringLiteral("5 A"), 5, 1, QStringLiteral("A"), 0.5, QStringLiteral("#0.0")},
    {QStringLiteral("10 A"), 10, 1, QStringLiteral("A"), 1, QStringLiteral("#0.0")},
    {QStringLiteral("20 A"), 20, 1, QStringLiteral("A"), 2, QStringLiteral("#0.0")},
    {QStringLiteral("50 A"), 50, 1, QStringLiteral("A"), 5, QStringLiteral("#0.0")},
    {QStringLiteral("100 A"), 100, 1, QStringLiteral("A"), 10, QStringLiteral("#0.0")},
    {QStringLiteral("200 A"), 200, 0, QStringLiteral("A"), 20, QStringLiteral("#0")},
    // These two rows are named after the ranges of the device but scale
    // to the next round axis maximum.
    {QStringLiteral("400 A"), 500, 0, QStringLiteral("A"), 50, QStringLiteral("#0")},
    {QStringLiteral("800 A"), 1000, 0, QStringLiteral("A"), 100, QStringLiteral("#0")},
    {QStringLiteral("2000 A"), 2000, 0, QStringLiteral("A"), 200, QStringLiteral("#0")},
    {QStringLiteral("5000 A"), 5000, 0, QStringLiteral("A"), 500, QStringLiteral("#0")},
}};

const std::array<ScaleRow, 5> BuiltinScale_V = {{
    {QStringLiteral("1 V"), 1, 2, QStringLiteral("V"), 0.1, QStringLiteral("#0.00")},
    {QStringLiteral("2 V"), 2, 2, QStringLiteral("V"), 0.2, QStringLiteral("#0.00")},
    {QStringLiteral("5 V"), 5, 2, QStringLiteral("V"), 0.5, QStringLiteral("#0.00")},
    {QStringLiteral("10 V"), 10, 2, QStringLiteral("V"), 1, QStringLiteral("#0.00")},
    {QStringLiteral("20 V"), 20, 2, QStringLiteral("V"), 2, QStringLiteral("#0.00")},
}};

const ScaleRow BuiltinScale_Vg = {QStringLiteral("20 V"), 20, 2, QStringLiteral("V"), 2, QStringLiteral("#0.00")};

// ADCrange, Offset_bin, Scale, Offset, Fullrange.
const std::array<AdcRange, 4> BuiltinADC_A = {{
    {8, 0, 6, 0, 100},
    {8, 0, 7, 0, 200},
    {8, 0, 8, 0, 400},
    {8, 0, 9, 0, 800},
}};

// Row 2 measures with the 8 V sensitivity over a full range of 10; the 4 V
// range shows on the "5 V" scale row.
const std::array<AdcRange, 4> BuiltinADC_V = {{
    {2, 0, 1, 0, 2},
    {4, 0, 2, 0, 4},
    {8, 0, 3, 0, 10},
    {20, 0, 4, 0, 20},
}};

const AdcRange BuiltinADC_VG = {8, 0, 0, 0, 20};

} // namespace

// These start as copies of the built-in tables, so a change to them never reaches the Builtin
// arrays that ResetMeasurementTables copies back.
std::array<ScaleRow, 12> Scale_A = BuiltinScale_A;
std::array<ScaleRow, 5> Scale_V = BuiltinScale_V;
ScaleRow Scale_Vg = BuiltinScale_Vg;
std::array<AdcRange, 4> ADC_A = BuiltinADC_A;
std::array<AdcRange, 4> ADC_V = BuiltinADC_V;
AdcRange ADC_VG = BuiltinADC_VG;
// A reference, not a copy: whatever is assigned to ADC_VG, including by the reset, is what the
// gate channel uses.
AdcRange &ActiveADC_VG = ADC_VG;

quint8 DC_V = 1, DC_A = 1, DC_VG = 1;

quint32 Samplerate_Hz = 50000000;
// With the defaults, StartAcquisition gets 20 ns per sample, so 10 ms gives 500000 samples, capped
// at 250000. The 10 % pre-trigger of 25000 makes a record of 2 × 25000 + 250000 = 300000 samples,
// within the buffers.
quint32 SampleTime_ns = 10000000;
qint32 Oversampling = 1;
qint32 TriggerOffset = 10;
quint8 TriggerMode = 0;
quint8 Triggersource = 4;
quint8 ADCResolution = 12;
qint32 Messpunkt_Offset = 10;
double SampleTimeFaktor = 1.6;

std::array<QString, 10> Fehlertexte;

// An item's index is also its ADC_V row: "10 V" is index 2, whose row measures with sensitivity 8
// over a full range of 10.
const std::array<QString, 4> MessbereichVItems = {
    QStringLiteral("2 V"), QStringLiteral("4 V"), QStringLiteral("10 V"), QStringLiteral("20 V")};

// The error texts are emptied rather than restored, since this unit has no built-in text for them.
void ResetMeasurementTables()
{
    Scale_A = BuiltinScale_A;
    Scale_V = BuiltinScale_V;
    Scale_Vg = BuiltinScale_Vg;
    ADC_A = BuiltinADC_A;
    ADC_V = BuiltinADC_V;
    ADC_VG = BuiltinADC_VG;
    DC_V = DC_A = DC_VG = 1;
    Samplerate_Hz = 50000000;
    SampleTime_ns = 10000000;
    Oversampling = 1;
    TriggerOffset = 10;
    TriggerMode = 0;
    Triggersource = 4;
    ADCResolution = 12;
    Messpunkt_Offset = 10;
    SampleTimeFaktor = 1.6;
    for (QString &text : Fehlertexte)
        text.clear();
}

const AdcRange &AdcRowA(int currentRange)
{
    // Example: a current range of 5 is clamped to row 3, whose Scale 9 is the "800 A" axis row
    // that scales to 1000.
    return ADC_A[std::clamp(currentRange, 0, int(ADC_A.size()) - 1)];
}

const AdcRange &AdcRowV(int voltageRange)
{
    return ADC_V[std::clamp(voltageRange, 0, int(ADC_V.size()) - 1)];
}

void SelectActiveRows(TVK431State &s)
{
    s.ARow = AdcRowA(s.CurrentRange).Scale;
    s.ActiveADC_A = AdcRowA(s.CurrentRange);
    s.VRow = AdcRowV(s.VoltageRange).Scale;
    s.ActiveADC_V = AdcRowV(s.VoltageRange);
}
