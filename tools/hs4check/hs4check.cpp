// Lists the oscilloscope driver functions that a driver library lacks, of
// those the measuring program looks up by name, and says whether the program
// can measure with it:
//
//   vk-hs4check LIBRARY
//
// LIBRARY is a path, or a bare file name as the setting [PROGRAMM]
// Handyscope_dll gives it: a file of that name in the current folder, else
// the system's library path. Status 0 when the library is usable (it lacks
// none of the functions the program calls; those it only looks up may be
// missing), 1 when it lacks one the program calls, 2 when it cannot be loaded.

#include "hs4functions.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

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
    for (const TDriverFunction &function : DriverFunctions) {
        if (dlsym(library, function.Name))
            continue;
        if (missing++ == 0)
            std::printf("%s lacks:\n", name.c_str());
        missingCalled += function.Called;
        std::printf("  %s%s\n", function.Name, function.Called ? " (called by the program)" : "");
    }
    const int total = int(DriverFunctions.size());
    if (missing == 0)
        std::printf("%s has all %d driver functions.\n", name.c_str(), total);
    else
        std::printf("%d of the %d driver functions missing, %d of them called by the program.\n", missing, total,
                    missingCalled);
    if (missingCalled == 0)
        std::printf("Usable: the program can measure with %s.\n", name.c_str());
    else
        std::printf("Not usable: the program does not measure with %s.\n", name.c_str());
    dlclose(library);
    return missingCalled == 0 ? 0 : 1;
}
