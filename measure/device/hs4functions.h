#pragma once
// The names of the oscilloscope driver's functions, in the order the program
// looks them up. Plain C++, so that the driver check beside the program
// (tools/hs4check) lists exactly what the program looks for.

#include <array>

inline constexpr std::array<const char *, 69> ScopeFunctionNames = {
    "InitInstrument", "ExitInstrument", "GetCalibrationDate", "GetSerialNumber", "GetAvailableSensitivities",
    "GetAvailableResolutions", "GetNrChannels", "GetMaxSampleFrequencyF", "GetMaxRecordLength",
    "GetDCLevelStatus", "ADC_Start", "ADC_Running", "ADC_Abort", "ADC_ForceTrig", "ADC_Triggered",
    "ADC_Ready", "ADC_GetDataCh", "ADC_GetDataVoltCh", "GetDigitalInputValues", "GetOneDigitalValue",
    "SetDataReadyCallback", "SetDataReadyEvent", "SetTransferMode", "GetTransferMode", "SetResolution",
    "GetResolution", "SetInstrumentConfig", "GetInstrumentConfig", "GetMeasureMode", "SetMeasureMode",
    "GetRecordLength", "SetRecordLength", "GetPostSamples", "SetPostSamples", "GetSampleFrequencyF",
    "SetSampleFrequencyF", "GetExternalClock", "SetExternalClock", "GetSensitivity", "SetSensitivity",
    "GetAutoRanging", "SetAutoRanging", "GetCoupling", "SetCoupling", "GetDcLevel", "SetDcLevel",
    "GetTriggerSource", "SetTriggerSource", "GetTriggerMode", "SetTriggerMode", "GetTriggerModeCh",
    "SetTriggerModeCh", "GetTriggerLevel", "SetTriggerLevel", "GetTriggerHys", "SetTriggerHys",
    "GetMaxSampleFrequency", "StartMeasurement", "GetMeasurement", "GetMeasurementRaw", "GetOneMeasurement",
    "GetOneMeasurementRaw", "GetOneMeasurementRawCh", "ADC_GetData", "ADC_GetDataVolt", "GetSampleFrequency",
    "SetSampleFrequency", "GetTriggerTimeOut", "SetTriggerTimeOut",
};
