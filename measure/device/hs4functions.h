#pragma once
// The oscilloscope driver's functions, in the order the program looks them
// up, each marked when the program calls it. Plain C++, so that the driver
// check beside the program (tools/hs4check) judges a library by exactly what
// the program looks for and needs.

#include <array>
#include <cstddef>

struct TDriverFunction {
    const char *Name;
    bool Called; // the program calls it: a library without it cannot measure
};

inline constexpr std::array<TDriverFunction, 69> DriverFunctions = {{
    {"InitInstrument", true},
    {"ExitInstrument", false},
    {"GetCalibrationDate", true},
    {"GetSerialNumber", true},
    {"GetAvailableSensitivities", true},
    {"GetAvailableResolutions", true},
    {"GetNrChannels", false},
    {"GetMaxSampleFrequencyF", false},
    {"GetMaxRecordLength", false},
    {"GetDCLevelStatus", false},
    {"ADC_Start", true},
    {"ADC_Running", true},
    {"ADC_Abort", true},
    {"ADC_ForceTrig", false},
    {"ADC_Triggered", false},
    {"ADC_Ready", true},
    {"ADC_GetDataCh", true},
    {"ADC_GetDataVoltCh", false},
    {"GetDigitalInputValues", false},
    {"GetOneDigitalValue", false},
    {"SetDataReadyCallback", false},
    {"SetDataReadyEvent", false},
    {"SetTransferMode", false},
    {"GetTransferMode", false},
    {"SetResolution", true},
    {"GetResolution", true},
    {"SetInstrumentConfig", true},
    {"GetInstrumentConfig", false},
    {"GetMeasureMode", false},
    {"SetMeasureMode", true},
    {"GetRecordLength", true},
    {"SetRecordLength", true},
    {"GetPostSamples", false},
    {"SetPostSamples", true},
    {"GetSampleFrequencyF", false},
    {"SetSampleFrequencyF", false},
    {"GetExternalClock", false},
    {"SetExternalClock", false},
    {"GetSensitivity", false},
    {"SetSensitivity", true},
    {"GetAutoRanging", false},
    {"SetAutoRanging", true},
    {"GetCoupling", false},
    {"SetCoupling", true},
    {"GetDcLevel", false},
    {"SetDcLevel", true},
    {"GetTriggerSource", false},
    {"SetTriggerSource", true},
    {"GetTriggerMode", false},
    {"SetTriggerMode", true},
    {"GetTriggerModeCh", false},
    {"SetTriggerModeCh", false},
    {"GetTriggerLevel", false},
    {"SetTriggerLevel", false},
    {"GetTriggerHys", false},
    {"SetTriggerHys", false},
    {"GetMaxSampleFrequency", true},
    {"StartMeasurement", false},
    {"GetMeasurement", false},
    {"GetMeasurementRaw", false},
    {"GetOneMeasurement", false},
    {"GetOneMeasurementRaw", false},
    {"GetOneMeasurementRawCh", false},
    {"ADC_GetData", false},
    {"ADC_GetDataVolt", false},
    {"GetSampleFrequency", true},
    {"SetSampleFrequency", true},
    {"GetTriggerTimeOut", false},
    {"SetTriggerTimeOut", false},
}};

// How many of them the program calls.
constexpr std::size_t CalledDriverFunctionCount()
{
    std::size_t n = 0;
    for (const TDriverFunction &f : DriverFunctions)
        n += f.Called;
    return n;
}
static_assert(CalledDriverFunctionCount() == 26);
