#pragma once
// The binding to the oscilloscope's driver library, loaded at run time with
// its functions looked up by name: initialisation, arming before each pulse,
// the acquisition state, and reading a finished record into a shot.

#include "hs4functions.h"
#include "tschuss.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>

class TVK431State;

// Why the oscilloscope did not do its part.
enum class TScopeFault {
    None,
    NotInitialised,  // InitScope has not run
    LibraryMissing,  // the driver library cannot be loaded
    FunctionMissing, // the library lacks a function the program calls
    Refused,         // the function returned a status other than success
    RecordTooLong,   // the driver reports a record longer than the buffers
    NotReady,        // no complete record to read (not a fault of the driver)
    Raised,          // the call raised an error
};

// The outcome of a step of the binding: which driver function failed, and
// its status.
struct TScopeResult {
    TScopeFault Why = TScopeFault::None;
    ScopeFunction Function = fnInitInstrument;
    qint64 Status = 0; // what the function returned (Refused, RecordTooLong)

    bool Ok() const { return Why == TScopeFault::None; }
    explicit operator bool() const { return Ok(); }
};

// Binding state, one set for the whole run.
extern void *ScopeLibrary;    // never unloaded
extern bool ScopeInitialised; // every driver call is skipped while false
// The library's name as configured, and why it is not initialised.
extern QString ScopeLibraryName;
extern TScopeResult ScopeStartResult;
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

// Loads the configured library and initialises the instrument; Ok when it
// is ready. A library that lacks a function the program calls is not used.
// What went wrong is shown in the message window and kept in ScopeStartResult.
TScopeResult InitScope();
// Looks up every driver function by name.
void LoadScopeFunctions();
// The functions the program calls that the entry table lacks.
QList<ScopeFunction> MissingScopeFunctions();
// Stops a running acquisition.
void AbortScope();
// Programs the acquisition from the active rows and the acquisition settings
// and starts it; Ok when it started. Without the instrument, or with a record
// longer than the buffers, it starts nothing and says why.
TScopeResult StartAcquisition(const TVK431State &s);
ScopeState GetScopeState();
// Reads a finished record into the shot; Ok when it was read. A record that
// was not read leaves the shot as it was.
TScopeResult ReadShot(TSchuss &Shot, const TVK431State &s);
// What the user is told of a result that is not Ok, with the library's name.
QString ScopeFaultText(const TScopeResult &result);
