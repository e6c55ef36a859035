/*
 * Finds the shared pulse state file, reads the monotonic clock, and stores or loads one fired
 * pulse as a single text line. The line holds the tag, the sequence, the time in nanoseconds, the
 * four settings and the range, separated by spaces. The writer replaces the whole file through a
 * temporary file and a rename. The reader accepts only a line that has the tag and all eight
 * fields.
 */
#include "pulsestate.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace vksim {

namespace {
constexpr const char *Tag = "VKSIM-PULSE";
}

std::string PulseStatePath()
{
    // An empty VK_SIM_STATE counts as unset; with TMPDIR unset and uid 1000, for example, the path
    // is /tmp/vk-sim-1000.pulse.
    if (const char *env = std::getenv("VK_SIM_STATE"); env && *env)
        return env;
    const char *tmp = std::getenv("TMPDIR");
    std::string dir = (tmp && *tmp) ? tmp : "/tmp";
    return dir + "/vk-sim-" + std::to_string(getuid()) + ".pulse";
}

std::int64_t MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Example: 12 s and 5 ns give 12000000005.
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool WriteFiredPulse(const std::string &path, const FiredPulse &pulse)
{
    char line[256];
    const int len = std::snprintf(line, sizeof line, "%s %" PRIu64 " %" PRId64 " %d %d %d %d %d\n", Tag,
                                  pulse.sequence, pulse.timeNs, pulse.settings.current10,
                                  pulse.settings.durationUs, pulse.settings.gateCurrentMa,
                                  pulse.settings.gateVoltage100, pulse.range);
    // The process id in the temporary name keeps writers in different processes from sharing one
    // temporary file.
    const std::string tmp = path + ".tmp" + std::to_string(getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, line, size_t(len)) == len;
    // Any failure removes the temporary file, so the previous record at path stays in place.
    if (::close(fd) != 0 || !written || std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool ReadFiredPulse(const std::string &path, FiredPulse &pulse)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char line[256];
    const ssize_t n = ::read(fd, line, sizeof line - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    line[n] = 0;
    char tag[16] = {};
    FiredPulse p;
    const int fields = std::sscanf(line, "%15s %" SCNu64 " %" SCNd64 " %d %d %d %d %d", tag, &p.sequence,
                                   &p.timeNs, &p.settings.current10, &p.settings.durationUs,
                                   &p.settings.gateCurrentMa, &p.settings.gateVoltage100, &p.range);
    // pulse is changed only when all eight fields parse and the tag matches.
    if (fields != 8 || std::string(tag) != Tag)
        return false;
    pulse = p;
    return true;
}

} // namespace vksim
