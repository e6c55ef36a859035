// vk-pulsesim: the pulse test set on a pseudo-terminal. Prints the port's path
// on its first line and serves until SIGTERM, SIGINT or SIGHUP, or until the
// process that started it ends.

#include "pulsesim.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

constexpr const char *Usage =
    "usage: vk-pulsesim [--link PATH] [--verbose] [--delay MS] [--pieces N] [--mute]\n"
    "                   [--mute-after N] [--error DIGIT] [--error-after N] [--stray]\n"
    "                   [--close-after N]\n"
    "The fired pulses go to the file named by VK_SIM_STATE (see sim/README.md).\n";

} // namespace

int main(int argc, char *argv[])
{
    // Stop signals arrive as readable data, so the event loop ends cleanly.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // A bench outliving the launcher or test that started it would hold on to
    // its terminal and state file; it ends with its parent instead.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        return 0;

    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.contains(QLatin1String("--help"))) {
        std::fputs(Usage, stdout);
        return 0;
    }
    SimOptions options;
    QString error;
    if (!ParseSimOptions(args, options, error)) {
        std::fprintf(stderr, "vk-pulsesim: %s\n%s", qPrintable(error), Usage);
        return 2;
    }

    PulseSimulator sim(options);
    if (!sim.Open(error)) {
        std::fprintf(stderr, "vk-pulsesim: %s\n", qPrintable(error));
        return 1;
    }
    const int sigFd = signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
    QSocketNotifier stopNotifier(sigFd, QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [&] {
        signalfd_siginfo info;
        while (::read(sigFd, &info, sizeof info) > 0) {
        }
        app.quit();
    });
    QObject::connect(&sim, &PulseSimulator::closed, &app, &QCoreApplication::quit);

    std::printf("%s\n", qPrintable(sim.portPath()));
    std::fflush(stdout);
    const int status = app.exec();
    sim.Shutdown();
    ::close(sigFd);
    return status;
}
