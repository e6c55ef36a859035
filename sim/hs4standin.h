#pragma once
// The oscilloscope driver stand-in (libhs4.so): the driver functions that the
// measuring program calls, with C linkage. The other names that the program
// looks up are exported as well, take nothing and return 0 (hs4unused.cpp).
// The program loads the library at run time and never includes this header;
// it is here for the tests and as the reference of the argument kinds.

#include <cstdint>

#define HS4_EXPORT extern "C" __attribute__((visibility("default")))

// 0 ready; the environment variable VK_HS4_INIT_STATUS gives another status.
HS4_EXPORT std::uint16_t InitInstrument(std::uint16_t address);
// Lowest byte the day, second byte the month, upper 16 bits the year.
HS4_EXPORT std::uint16_t GetCalibrationDate(std::uint32_t *date);
HS4_EXPORT std::uint16_t GetSerialNumber(std::uint32_t *serial);
HS4_EXPORT std::uint16_t SetInstrumentConfig(std::uint16_t config);
HS4_EXPORT std::uint16_t SetMeasureMode(std::uint8_t mode);
// Fill a buffer of 160 bytes: the available values as doubles, then zeros.
HS4_EXPORT std::uint16_t GetAvailableResolutions(void *buffer160);
HS4_EXPORT std::uint16_t GetAvailableSensitivities(void *buffer160);

HS4_EXPORT std::uint16_t SetTriggerSource(std::uint8_t source);
HS4_EXPORT std::uint16_t SetTriggerMode(std::uint8_t mode);
HS4_EXPORT std::uint16_t SetAutoRanging(std::uint16_t channel, std::uint8_t mode);
HS4_EXPORT std::uint16_t SetCoupling(std::uint16_t channel, std::uint8_t coupling);
// The smallest available range that holds the value is taken (0.2 V .. 80 V);
// the caller's double is left as it is.
HS4_EXPORT std::uint16_t SetSensitivity(std::uint16_t channel, double *sensitivity);
HS4_EXPORT std::uint16_t SetDcLevel(std::uint16_t channel, double level);

HS4_EXPORT std::uint32_t GetMaxSampleFrequency();
// The highest frequency 50 MHz / k that does not exceed the one asked for.
HS4_EXPORT std::uint16_t SetSampleFrequency(std::uint32_t *frequency);
HS4_EXPORT std::uint32_t GetSampleFrequency();
// At most 524288 samples per channel.
HS4_EXPORT std::uint16_t SetRecordLength(std::uint32_t length);
HS4_EXPORT std::uint32_t GetRecordLength();
// Samples after the trigger; the rest of the record lies before it.
HS4_EXPORT std::uint16_t SetPostSamples(std::uint32_t count);
// 8, 12, 14 or 16 bits; another value leaves the resolution as it was.
HS4_EXPORT std::uint16_t SetResolution(std::uint8_t bits);
HS4_EXPORT std::uint16_t GetResolution(std::uint8_t *bits);

// Arms: 0. Running stays 1 until ADC_Abort or the next ADC_Start.
HS4_EXPORT std::uint16_t ADC_Start();
HS4_EXPORT std::uint16_t ADC_Running();
HS4_EXPORT std::uint16_t ADC_Abort();
// 1 once a pulse fired after arming has been recorded, until the record is read.
HS4_EXPORT std::uint16_t ADC_Ready();
// Copies the record length's samples of channel 1..3; 0 when a pulse was recorded.
HS4_EXPORT std::uint16_t ADC_GetDataCh(std::uint16_t channel, std::uint16_t *buffer);
