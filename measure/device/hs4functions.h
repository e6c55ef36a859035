#pragma once
// The oscilloscope driver's functions, in the order the program looks them
// up, each marked when the program calls it. Plain C++, so that the driver
// check beside the program (tools/hs4check) judges a library by exactly what
// the program looks for and needs.

#include <array>
#include <cstddef>

// The one list: each function's name and whether the program calls it (a
// library without a called function cannot measure). The enum and the names
// table below are made from it, so their order cannot part.
#define VK_HS4_DRIVER_FUNCTIONS(X)     \
    X(InitInstrument, true)            \
    X(ExitInstrument, false)           \
    X(GetCalibrationDate, true)        \
    X(GetSerialNumber, true)           \
    X(GetAvailableSensitivities, true) \
    X(GetAvailableResolutions, true)   \
    X(GetNrChannels, false)            \
    X(GetMaxSampleFrequencyF, false)   \
    X(GetMaxRecordLength, false)       \
    X(GetDCLevelStatus, false)         \
    X(ADC_Start, true)                 \
    X(ADC_Running, true)               \
    X(ADC_Abort, true)                 \
    X(ADC_ForceTrig, false)            \
    X(ADC_Triggered, false)            \
    X(ADC_Ready, true)                 \
    X(ADC_GetDataCh, true)             \
    X(ADC_GetDataVoltCh, false)        \
    X(GetDigitalInputValues, false)    \
    X(GetOneDigitalValue, false)       \
    X(SetDataReadyCallback, false)     \
    X(SetDataReadyEvent, false)        \
    X(SetTransferMode, false)          \
    X(GetTransferMode, false)          \
    X(SetResolution, true)             \
    X(GetResolution, true)             \
    X(SetInstrumentConfig, true)       \
    X(GetInstrumentConfig, false)      \
    X(GetMeasureMode, false)           \
    X(SetMeasureMode, true)            \
    X(GetRecordLength, true)           \
    X(SetRecordLength, true)           \
    X(GetPostSamples, false)           \
    X(SetPostSamples, true)            \
    X(GetSampleFrequencyF, false)      \
    X(SetSampleFrequencyF, false)      \
    X(GetExternalClock, false)         \
    X(SetExternalClock, false)         \
    X(GetSensitivity, false)           \
    X(SetSensitivity, true)            \
    X(GetAutoRanging, false)           \
    X(SetAutoRanging, true)            \
    X(GetCoupling, false)              \
    X(SetCoupling, true)               \
    X(GetDcLevel, false)               \
    X(SetDcLevel, true)                \
    X(GetTriggerSource, false)         \
    X(SetTriggerSource, true)          \
    X(GetTriggerMode, false)           \
    X(SetTriggerMode, true)            \
    X(GetTriggerModeCh, false)         \
    X(SetTriggerModeCh, false)         \
    X(GetTriggerLevel, false)          \
    X(SetTriggerLevel, false)          \
    X(GetTriggerHys, false)            \
    X(SetTriggerHys, false)            \
    X(GetMaxSampleFrequency, true)     \
    X(StartMeasurement, false)         \
    X(GetMeasurement, false)           \
    X(GetMeasurementRaw, false)        \
    X(GetOneMeasurement, false)        \
    X(GetOneMeasurementRaw, false)     \
    X(GetOneMeasurementRawCh, false)   \
    X(ADC_GetData, false)              \
    X(ADC_GetDataVolt, false)          \
    X(GetSampleFrequency, true)        \
    X(SetSampleFrequency, true)        \
    X(GetTriggerTimeOut, false)        \
    X(SetTriggerTimeOut, false)

// The driver functions, in the order they are looked up (the formatter would
// take the count for a continuation of the list's expansion).
// clang-format off
enum ScopeFunction : int {
#define VK_HS4_ENUM_ENTRY(name, called) fn##name,
    VK_HS4_DRIVER_FUNCTIONS(VK_HS4_ENUM_ENTRY)
#undef VK_HS4_ENUM_ENTRY
    ScopeFunctionCount
};
// clang-format on

struct TDriverFunction {
    const char *Name;
    bool Called; // the program calls it: a library without it cannot measure
};

inline constexpr std::array<TDriverFunction, ScopeFunctionCount> DriverFunctions = {{
#define VK_HS4_TABLE_ROW(name, called) {#name, called},
    VK_HS4_DRIVER_FUNCTIONS(VK_HS4_TABLE_ROW)
#undef VK_HS4_TABLE_ROW
}};

// How many of them the program calls.
constexpr std::size_t CalledDriverFunctionCount()
{
    std::size_t n = 0;
    for (const TDriverFunction &f : DriverFunctions)
        n += f.Called;
    return n;
}
static_assert(ScopeFunctionCount == 69 && CalledDriverFunctionCount() == 26);
