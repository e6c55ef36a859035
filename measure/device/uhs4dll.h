#pragma once
// The binding to the oscilloscope's driver library, loaded at run time with
// its functions looked up by name: initialisation, arming before each pulse,
// the acquisition state, and reading a finished record into a shot.

#include "hs4functions.h"
#include "tschuss.h"

#include <QtGlobal>
#include <array>

class TVK431State;

// The driver functions, in the order they are looked up.
enum ScopeFunction : int {
    fnInitInstrument, fnExitInstrument, fnGetCalibrationDate, fnGetSerialNumber, fnGetAvailableSensitivities,
    fnGetAvailableResolutions, fnGetNrChannels, fnGetMaxSampleFrequencyF, fnGetMaxRecordLength,
    fnGetDCLevelStatus, fnADC_Start, fnADC_Running, fnADC_Abort, fnADC_ForceTrig, fnADC_Triggered,
    fnADC_Ready, fnADC_GetDataCh, fnADC_GetDataVoltCh, fnGetDigitalInputValues, fnGetOneDigitalValue,
    fnSetDataReadyCallback, fnSetDataReadyEvent, fnSetTransferMode, fnGetTransferMode, fnSetResolution,
    fnGetResolution, fnSetInstrumentConfig, fnGetInstrumentConfig, fnGetMeasureMode, fnSetMeasureMode,
    fnGetRecordLength, fnSetRecordLength, fnGetPostSamples, fnSetPostSamples, fnGetSampleFrequencyF,
    fnSetSampleFrequencyF, fnGetExternalClock, fnSetExternalClock, fnGetSensitivity, fnSetSensitivity,
    fnGetAutoRanging, fnSetAutoRanging, fnGetCoupling, fnSetCoupling, fnGetDcLevel, fnSetDcLevel,
    fnGetTriggerSource, fnSetTriggerSource, fnGetTriggerMode, fnSetTriggerMode, fnGetTriggerModeCh,
    fnSetTriggerModeCh, fnGetTriggerLevel, fnSetTriggerLevel, fnGetTriggerHys, fnSetTriggerHys,
    fnGetMaxSampleFrequency, fnStartMeasurement, fnGetMeasurement, fnGetMeasurementRaw, fnGetOneMeasurement,
    fnGetOneMeasurementRaw, fnGetOneMeasurementRawCh, fnADC_GetData, fnADC_GetDataVolt, fnGetSampleFrequency,
    fnSetSampleFrequency, fnGetTriggerTimeOut, fnSetTriggerTimeOut,
    ScopeFunctionCount
};
static_assert(DriverFunctions.size() == ScopeFunctionCount);

// Binding state, one set for the whole run.
extern void *ScopeLibrary;    // never unloaded
extern bool ScopeInitialised; // every driver call is skipped while false
// One address per driver function; empty where the library lacks the name.
extern std::array<void *, ScopeFunctionCount> ScopeEntries;
extern quint32 ScopeSerialNumber;
extern quint32 ScopeCalibrationDate; // day in the low byte, month in the second, year above
extern std::array<quint8, 160> AvailableResolutions;
extern std::array<quint8, 160> AvailableSensitivities;

// One raw buffer per channel (index 0 for channel 1), allocated once.
inline constexpr qint32 SampleBufferSize = 524288;
extern std::array<std::array<quint16, SampleBufferSize>, 3> SampleBuffer;
extern qint32 RecordLength;      // samples per channel of the armed record
extern qint32 PreTriggerSamples; // samples before the trigger
// The sample rate in force as the driver reports it after arming; it times
// the record. The rate asked for stays in the setting Samplerate_Hz.
extern quint32 SamplerateInForce_Hz;
// The measuring window in ms; the acquisition poll sets it before each read.
extern double MeasWindowLow;
extern double MeasWindowHigh;

// Loads the configured library and initialises the instrument; true when ready.
bool InitScope();
// Looks up every driver function by name.
void LoadScopeFunctions();
// Stops a running acquisition.
void AbortScope();
// Programs the acquisition from the active rows and the acquisition settings
// and starts it; true when it started. Arming that would need a function the
// library lacks, or a record longer than the buffers, starts nothing.
bool StartAcquisition(const TVK431State &s);
ScopeState GetScopeState();
// Reads a finished record into the shot; true when the measuring window held
// at least one point.
bool ReadShot(TSchuss &Shot, const TVK431State &s);
