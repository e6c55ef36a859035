// The settings file's traffic in one start and exit of the program, with the
// number of times the file is written: the library's start (program
// settings, language, closing the file), the main window's reads of the
// measurement keys and its bounds, and the way out's writes, on the file a
// first start leaves. Cases: nothing changed; one key that the run changes
// (the load current's maximum); and the anchor, one durable rewrite of the
// same file alone. Run by hand: build/bench/bench_settings; "writes" is per
// run, counted from the Config folder's events (a new file renamed over the
// old one, or a rewrite in place).

#include "testsupport.h"
#include "vk431settings.h"
#include "vk431state.h"

#include "znlib_initext.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_vars.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Counts the settings file's writes in the Config folder.
class TWriteCount {
public:
    explicit TWriteCount(const QString &folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~TWriteCount() { ::close(m_fd); }
    long Take()
    {
        long writes = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if (event->len && qstrcmp(event->name, "ZARVENT.INI") == 0)
                    ++writes;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return writes;
    }

private:
    int m_fd;
};

// One start and exit; changedMaximum, when set, is what the run makes of
// the load current's maximum.
void StartAndExit(std::optional<double> changedMaximum)
{
    LoadProgramSettings();
    IniReadInteger(QStringLiteral("PROGRAMM"), QStringLiteral("Language"), 1031, 0);
    CloseSettingsFile();
    TVK431State state;
    LoadMeasurementSettings(state);
    const TBounds bounds = ReadFormBounds(QStringLiteral("FoVk431"), TBounds{100, 100, 740, 580});
    if (changedMaximum)
        state.EditMaxStrom_A.SetValue(*changedMaximum);
    SaveMeasurementSettings(state);
    WriteFormBounds(QStringLiteral("FoVk431"), bounds);
    SettingsFile.reset();
}

// Argument: 0 nothing changed, 1 one key changed by every run.
void StartAndExitRun(benchmark::State &state)
{
    const bool change = state.range(0) != 0;
    TestAppFolder folder;
    StartAndExit(std::nullopt); // the first start writes every key
    TWriteCount count(Configpath);
    long writes = 0;
    long runs = 0;
    for (auto _ : state) {
        StartAndExit(change ? std::optional<double>(runs % 2 ? 300.0 : 400.0) : std::nullopt);
        ++runs;
        state.PauseTiming();
        writes += count.Take();
        state.ResumeTiming();
    }
    state.counters["writes"] = benchmark::Counter(double(writes) / double(runs));
    state.counters["file kB"] = double(QFile(SettingsFileName).size()) / 1024.0;
}

void RewriteOnce(benchmark::State &state)
{
    TestAppFolder folder;
    StartAndExit(std::nullopt);
    const TMemIniFile ini(SettingsFileName);
    const QStringList lines = ini.GetStrings();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteIniLinesAtomic(SettingsFileName, lines));
}

} // namespace

BENCHMARK(StartAndExitRun)->ArgName("changed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RewriteOnce)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
