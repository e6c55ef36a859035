#pragma once
// Turning the raw samples of a finished record into a shot: boxcar average,
// conversion to volts and amperes, time from the trigger, the means in the
// measuring window and the overflow flags, in one pass.

#include "tschuss.h"
#include "vk431ranges.h"

// Raw samples above this mean the input was overdriven.
inline constexpr quint16 OverflowLimit = 65504;

struct TRecordInput {
    const quint16 *Raw[3] = {}; // channels 1 (V), 2 (A), 3 (VG), RecordLength samples each
    qint32 RecordLength = 0;
    qint32 PreTriggerSamples = 0;
    quint32 Samplerate_Hz = 1;
    qint32 Oversampling = 1;    // at least 1
    AdcRange RowV{}, RowA{}, RowVG{};
    double WindowLow = 0;       // ms, exclusive
    double WindowHigh = 0;      // ms, exclusive
};

// Fills the shot in place. Without any point in the measuring window the
// means keep the first point's values and the result is false; a record
// shorter than the boxcar gives no point at all, keeps the earlier means and
// gives false.
bool EvaluateRecord(const TRecordInput &in, TSchuss &Shot);
