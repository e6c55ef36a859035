// A second copy of the program's settings store, for the tests that need one
// in a process of its own.
//
//   settings_probe read FILE
//     reads FILE as the settings object again and again until its standard
//     input closes; prints "READS n" after each read and at the end
//     "DONE reads torn", torn counting reads that did not hold one version
//     whole (settingsversions.h).
//   settings_probe write FILE LIMIT COUNT
//     with the file-size limit LIMIT (bytes; ulimit -f) and the signal that a
//     write beyond it raises left as the system sets it, writes the version
//     of letter B with COUNT keys over FILE; prints "WRITTEN 1" or "WRITTEN 0".
//
// Run as root, the probe first sets aside the capabilities that pass over
// file permissions, as the test beside it does.

#include "lockedfolder.h"
#include "settingsversions.h"

#include "znlib_memini.h"

#include <QCoreApplication>
#include <cstdio>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

bool InputClosed()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0)
        return false;
    char buffer[64];
    return ::read(STDIN_FILENO, buffer, sizeof buffer) <= 0;
}

int Read(const QString &fileName)
{
    long reads = 0;
    long torn = 0;
    do {
        try {
            const TMemIniFile ini(fileName);
            if (!IsWholeVersion(ini))
                ++torn;
        } catch (...) {
            ++torn;
        }
        std::printf("READS %ld\n", ++reads);
        std::fflush(stdout);
    } while (!InputClosed());
    std::printf("DONE %ld %ld\n", reads, torn);
    return 0;
}

int Write(const QString &fileName, rlim_t limit, int count)
{
    rlimit fileSize{};
    ::getrlimit(RLIMIT_FSIZE, &fileSize);
    fileSize.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
    TMemIniFile ini(fileName);
    ini.SetStrings(VersionLines(u'B', count));
    std::printf("WRITTEN %d\n", ini.UpdateFile() ? 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const DacSetAside checks;
    if (args.size() == 3 && args[1] == u"read")
        return Read(args[2]);
    if (args.size() == 5 && args[1] == u"write")
        return Write(args[2], rlim_t(args[3].toULongLong()), args[4].toInt());
    std::fprintf(stderr, "usage: settings_probe read FILE | write FILE LIMIT COUNT\n");
    return 2;
}
