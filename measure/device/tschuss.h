#pragma once
// The record of one shot as the oscilloscope saw it, and the acquisition state.

#include "chartvalues.h" // TChartValues, TColorArray: the chart takes them over without copying

#include <QtGlobal>

enum class ScopeState { Offline = 0, Online = 1, Aktiv = 2, Daten = 3 };

// One shot: filled in place by ReadShot, read by the chart, the raw-value
// window and the sequencer.
class TSchuss {
public:
    qint32 Count = 0;           // output points: RecordLength - Oversampling + 1
    bool OverflowA = false;     // a raw current sample above the overflow limit
    bool OverflowV = false;     // a raw voltage sample above the overflow limit
    qint32 MesspunktIndex = 0;  // rounded mean index of the points in the measuring window
    double Ic = 0;              // A, mean in the measuring window
    double Vce = 0;             // V
    double Vg = 0;              // V
    double LastTime = 0;        // ms, time of the last point
    TChartValues VceValues;     // V per point
    TChartValues IcValues;      // A per point
    TChartValues VgValues;      // V per point
    TChartValues TimeValues;    // ms per point, 0 at the trigger
    TColorArray PointColors;    // sized with the others, never filled
    // Vce, Ic, Vg and time arrays of an earlier read that the chart still
    // held when the next read needed new ones: a later read fills them again
    // once they are let go, instead of fresh memory.
    TChartValues SpareValues[4];
};
