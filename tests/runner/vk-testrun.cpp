// vk-testrun: runs one test program in a world of its own and leaves nothing
// behind.
//
//   vk-testrun PROGRAM [ARGUMENTS...]
//
// The test gets a fresh folder below the caller's temporary folder, holding
// its TMPDIR, its XDG_RUNTIME_DIR (mode 0700) and a HOME with the XDG
// configuration, cache and data folders, so that two suites side by side, a
// copy of the program open in the same session, or another user's files never
// meet it, and nothing it writes lands outside that folder. The runner is the
// sub-reaper of everything the test starts: once the test has ended, every
// process it left behind (a simulator, an X server, a program) is ended too,
// first with SIGTERM, then with SIGKILL, and the folder is removed. The
// runner's status is the test's; a test ended by a signal ends the runner by
// the same signal, so CTest reports it as it would the test itself.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ftw.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

volatile sig_atomic_t pendingSignal = 0;

void OnSignal(int sig)
{
    pendingSignal = sig;
}

bool MakeFolder(const std::string &path, mode_t mode)
{
    return mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

int RemoveEntry(const char *path, const struct stat *, int, struct FTW *)
{
    // A test may leave a folder without write or search rights behind.
    chmod(path, S_IRWXU);
    remove(path);
    return 0;
}

void RemoveTree(const std::string &path)
{
    // Open up every folder first, so that the depth-first removal can enter it.
    nftw(
        path.c_str(),
        [](const char *p, const struct stat *st, int type, struct FTW *) {
            if (type == FTW_D || type == FTW_DNR)
                chmod(p, (st->st_mode & 07777) | S_IRWXU);
            return 0;
        },
        32, FTW_PHYS);
    nftw(path.c_str(), RemoveEntry, 32, FTW_DEPTH | FTW_PHYS);
}

// The processes whose parent is this runner: the test's orphans land here.
std::vector<pid_t> Children()
{
    std::vector<pid_t> result;
    const pid_t self = getpid();
    DIR *proc = opendir("/proc");
    if (!proc)
        return result;
    while (dirent *entry = readdir(proc)) {
        char *end = nullptr;
        const long pid = strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end)
            continue;
        const std::string statPath = std::string("/proc/") + entry->d_name + "/stat";
        FILE *f = fopen(statPath.c_str(), "r");
        if (!f)
            continue;
        char buffer[1024] = {};
        const size_t n = fread(buffer, 1, sizeof buffer - 1, f);
        fclose(f);
        buffer[n] = 0;
        // The name may hold blanks and brackets: the fields follow the last ")".
        const char *close = strrchr(buffer, ')');
        char state = 0;
        long ppid = 0;
        if (close && sscanf(close + 1, " %c %ld", &state, &ppid) == 2 && ppid == self)
            result.push_back(pid_t(pid));
    }
    closedir(proc);
    return result;
}

std::string ProcessName(pid_t pid)
{
    FILE *f = fopen(("/proc/" + std::to_string(pid) + "/comm").c_str(), "r");
    char name[64] = {};
    if (f) {
        if (!fgets(name, sizeof name, f))
            name[0] = 0;
        fclose(f);
    }
    std::string s(name);
    if (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

void ReapAll()
{
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// Ends everything that is still a child of the runner: SIGTERM, up to five
// seconds to go, then SIGKILL.
void EndStrays()
{
    std::vector<pid_t> strays = Children();
    if (strays.empty())
        return;
    for (pid_t pid : strays) {
        fprintf(stderr, "vk-testrun: ending %s (%d), left running by the test\n", ProcessName(pid).c_str(), int(pid));
        kill(pid, SIGTERM);
    }
    for (int i = 0; i < 500; ++i) {
        ReapAll();
        if (Children().empty())
            return;
        const timespec tick{0, 10 * 1000 * 1000};
        nanosleep(&tick, nullptr);
    }
    // Kill until none is left: a process may start another while it goes.
    for (int round = 0; round < 100; ++round) {
        strays = Children();
        if (strays.empty())
            return;
        for (pid_t pid : strays)
            kill(pid, SIGKILL);
        const timespec tick{0, 10 * 1000 * 1000};
        nanosleep(&tick, nullptr);
        ReapAll();
    }
}

// A fresh folder below the caller's temporary folder; empty when none can be made.
std::string MakeTestRoot()
{
    const char *outerTmp = getenv("TMPDIR");
    std::string pattern = std::string(outerTmp && *outerTmp ? outerTmp : "/tmp") + "/vk-test.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (!mkdtemp(buffer.data())) {
        fprintf(stderr, "vk-testrun: cannot create a folder from %s: %s\n", pattern.c_str(), strerror(errno));
        return std::string();
    }
    return buffer.data();
}

// The test's TMPDIR, runtime folder and HOME with its XDG folders, made below
// the root and set in the environment that the test inherits.
bool MakeTestFolders(const std::string &root)
{
    const std::string home = root + "/home";
    const struct {
        const char *name;
        std::string path;
        mode_t mode;
    } folders[] = {
        {"TMPDIR", root + "/tmp", 0700},
        {"XDG_RUNTIME_DIR", root + "/runtime", 0700},
        {"HOME", home, 0700},
        {"XDG_CONFIG_HOME", home + "/.config", 0700},
        {"XDG_CACHE_HOME", home + "/.cache", 0700},
        {nullptr, home + "/.local", 0700},
        {"XDG_DATA_HOME", home + "/.local/share", 0700},
        {"XDG_STATE_HOME", home + "/.local/state", 0700},
    };
    for (const auto &folder : folders) {
        if (!MakeFolder(folder.path, folder.mode)) {
            fprintf(stderr, "vk-testrun: cannot create %s: %s\n", folder.path.c_str(), strerror(errno));
            return false;
        }
        if (folder.name)
            setenv(folder.name, folder.path.c_str(), 1);
    }
    setenv("VK_TEST_ROOT", root.c_str(), 1);
    return true;
}

// Orphans of the test become children of the runner, so none escapes; the
// signals that end a run are kept to be passed on to the test.
void BecomeReaper()
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &action, nullptr);
}

// Starts the test program with its arguments; its pid, or -1.
pid_t StartTest(char **argv)
{
    const pid_t parent = getpid();
    const pid_t test = fork();
    if (test < 0) {
        perror("vk-testrun: fork");
        return -1;
    }
    if (test == 0) {
        // The test goes with the runner, however the runner ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        execvp(argv[0], argv);
        fprintf(stderr, "vk-testrun: cannot start %s: %s\n", argv[0], strerror(errno));
        _exit(127);
    }
    return test;
}

// Waits for the test to end, reaping its orphans meanwhile and passing the
// first signal the runner gets on to it; the test's wait status.
int WaitForTest(pid_t test)
{
    int status = 0;
    bool forwarded = false;
    for (;;) {
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid == test)
            return status;
        if (pid < 0 && errno == EINTR) {
            if (pendingSignal && !forwarded) {
                kill(test, pendingSignal);
                forwarded = true;
            }
            continue;
        }
        if (pid < 0)
            return 2 << 8;
    }
}

// Ends the runner as the test ended: with its status, or by its signal.
int EndAsTheTest(int status)
{
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        signal(sig, SIG_DFL);
        // No core file of the runner: the test's own is the one that counts.
        prctl(PR_SET_DUMPABLE, 0);
        raise(sig);
        return 128 + sig;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: vk-testrun PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const std::string root = MakeTestRoot();
    if (root.empty())
        return 2;
    if (!MakeTestFolders(root)) {
        RemoveTree(root);
        return 2;
    }
    BecomeReaper();
    const pid_t test = StartTest(argv + 1);
    if (test < 0) {
        RemoveTree(root);
        return 2;
    }
    const int status = WaitForTest(test);
    EndStrays();
    if (!getenv("VK_KEEP_TEST_ROOT"))
        RemoveTree(root);
    else
        fprintf(stderr, "vk-testrun: kept %s\n", root.c_str());
    return EndAsTheTest(status);
}
