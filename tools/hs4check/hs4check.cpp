// Lists the oscilloscope driver functions that a driver library lacks, of
// those the measuring program looks up by name:
//
//   vk-hs4check LIBRARY
//
// LIBRARY is a path, or a bare file name as the setting [PROGRAMM]
// Handyscope_dll gives it: a file of that name in the current folder, else
// the system's library path. Status 0 when every function is there, 1 when
// some are missing, 2 when the library cannot be loaded.

#include "hs4functions.h"

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// The functions the program calls; the others it only looks up, so a library
// without them still measures.
constexpr std::array<std::string_view, 26> CalledFunctions = {
    "InitInstrument", "GetCalibrationDate", "GetSerialNumber", "SetInstrumentConfig", "SetMeasureMode",
    "GetAvailableResolutions", "GetAvailableSensitivities", "ADC_Abort", "SetTriggerSource", "SetTriggerMode",
    "SetAutoRanging", "SetCoupling", "SetSensitivity", "SetDcLevel", "GetMaxSampleFrequency",
    "SetSampleFrequency", "GetSampleFrequency", "SetPostSamples", "SetRecordLength", "GetRecordLength",
    "SetResolution", "GetResolution", "ADC_Start", "ADC_Running", "ADC_Ready", "ADC_GetDataCh",
};

bool IsCalled(std::string_view name)
{
    return std::find(CalledFunctions.begin(), CalledFunctions.end(), name) != CalledFunctions.end();
}

// dlopen searches only the system's path for a name without a slash.
std::string LibraryPath(const std::string &name)
{
    if (name.find('/') == std::string::npos && access(name.c_str(), F_OK) == 0)
        return "./" + name;
    return name;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIBRARY\n", argc > 0 ? argv[0] : "vk-hs4check");
        return 2;
    }
    const std::string name = argv[1];
    void *library = dlopen(LibraryPath(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s cannot be loaded: %s\n", name.c_str(), dlerror());
        return 2;
    }
    int missing = 0;
    int missingCalled = 0;
    for (const char *function : ScopeFunctionNames) {
        if (dlsym(library, function))
            continue;
        if (missing++ == 0)
            std::printf("%s lacks:\n", name.c_str());
        const bool called = IsCalled(function);
        missingCalled += called;
        std::printf("  %s%s\n", function, called ? " (called by the program)" : "");
    }
    const int total = int(ScopeFunctionNames.size());
    if (missing == 0)
        std::printf("%s has all %d driver functions.\n", name.c_str(), total);
    else
        std::printf("%d of the %d driver functions missing, %d of them called by the program.\n", missing, total,
                    missingCalled);
    dlclose(library);
    return missing == 0 ? 0 : 1;
}
