// The real program started on the simulated bench and ended the orderly way,
// as a user starts and ends it, with its Config folder watched: a start and
// exit that changes nothing leaves the settings file untouched (no write, no
// temporary file, same inode and time); a run that has one key to add
// rewrites it once.

#include "simprocess.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr time_t LongAgo = 1000000000;

struct TFileState {
    ino_t inode = 0;
    timespec modified{};
};

TFileState StateOf(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_ino, st.st_mtim};
}

// What happens in a folder while it lives: one text per event, "CREATE
// name", "MOVED_TO name" and so on; openings and reads do not count.
class TFolderWatch {
public:
    explicit TFolderWatch(const QString &folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE
                                    | IN_ATTRIB);
    }
    ~TFolderWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool valid() const { return m_fd >= 0; }

    QStringList Events()
    {
        static const QList<std::pair<uint32_t, const char *>> names = {
            {IN_CREATE, "CREATE"},     {IN_MODIFY, "MODIFY"},   {IN_CLOSE_WRITE, "CLOSE_WRITE"},
            {IN_MOVED_FROM, "MOVED_FROM"}, {IN_MOVED_TO, "MOVED_TO"}, {IN_DELETE, "DELETE"},
            {IN_ATTRIB, "ATTRIB"}};
        QStringList events;
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                const QString name = event->len ? QFile::decodeName(event->name) : QString();
                for (const auto &[mask, text] : names)
                    if (event->mask & mask)
                        events << QLatin1String(text) + u' ' + name;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return events;
    }

private:
    int m_fd;
};

} // namespace

class TstSettingsFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_run;
    std::unique_ptr<SimProcess> m_sim;

    QString SettingsPath() const { return m_run + QStringLiteral("/Config/ZARVENT.INI"); }

    // One run of the program: started in the run folder, ended with SIGTERM
    // (the orderly way out, as at a logout) once it has talked to the set.
    void RunOnce()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), m_dir.filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("xdg")));
        env.insert(QStringLiteral("VK_SIM_STATE"), m_dir.filePath(QStringLiteral("pulse")));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(m_run);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        auto end = qScopeGuard([&program] {
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished(SafetyNetMs);
            }
        });
        m_sim->process().readAllStandardError();
        program.start(QStringLiteral(VK_PROGRAM), {});
        QVERIFY(program.waitForStarted(SafetyNetMs));
        // The start-up sequence's first command to the set: every window
        // stands and the settings of the start have been read.
        QByteArray traffic;
        QTRY_VERIFY_WITH_TIMEOUT((traffic += m_sim->process().readAllStandardError()).contains("<- ")
                                     || program.state() == QProcess::NotRunning,
                                 SafetyNetMs);
        QVERIFY2(program.state() == QProcess::Running, "the program ended at its start");
        program.terminate();
        QVERIFY(program.waitForFinished(SafetyNetMs));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_run = m_dir.filePath(QStringLiteral("run"));
        for (const char *folder : {"run/Config", "run/Resource", "tmp"})
            QVERIFY(QDir().mkpath(m_dir.filePath(QLatin1String(folder))));
        QVERIFY(QDir().mkdir(m_dir.filePath(QStringLiteral("xdg")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        for (const char *language : {"1031.lng", "1033.lng"})
            QVERIFY(QFile::copy(QStringLiteral(VK_SOURCE_DIR "/resources/") + QLatin1String(language),
                                m_run + QStringLiteral("/Resource/") + QLatin1String(language)));
        const QString link = m_dir.filePath(QStringLiteral("tty"));
        m_sim = std::make_unique<SimProcess>(QStringList{QStringLiteral("--link"), link, QStringLiteral("--verbose")},
                                             m_dir.filePath(QStringLiteral("pulse")));
        QVERIFY(!m_sim->port().isEmpty());
        QVERIFY(WriteBytes(SettingsPath(), "[COMPORT]\r\nPort=" + QFile::encodeName(link) + "\r\n\r\n[PROGRAMM]\r\n"
                                               "Handyscope_dll=" VK_HS4_PATH "\r\n\r\n"));
        // The first start writes every key it reads.
        RunOnce();
    }
    void cleanupTestCase() { m_sim.reset(); }

    void startAndExit_data()
    {
        QTest::addColumn<QByteArray>("missingLine"); // taken out of the file before the run
        QTest::addColumn<int>("writes");
        QTest::newRow("nothing changed") << QByteArray() << 0;
        QTest::newRow("one key to add") << QByteArray("MaximalStrom=5000\r\n") << 1;
    }

    void startAndExit()
    {
        QFETCH(QByteArray, missingLine);
        QFETCH(int, writes);
        const QString path = SettingsPath();
        QByteArray before = ReadBytes(path);
        if (!missingLine.isEmpty()) {
            QVERIFY(before.contains("\n" + missingLine));
            before.replace("\n" + missingLine, "\n");
            QVERIFY(WriteBytes(path, before));
        }
        const timespec longAgo[2] = {{LongAgo, 0}, {LongAgo, 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), longAgo, 0) == 0);
        const TFileState state = StateOf(path);
        TFolderWatch watch(m_run + QStringLiteral("/Config"));
        QVERIFY(watch.valid());

        RunOnce();
        const QStringList events = watch.Events();
        const TFileState after = StateOf(path);
        if (writes == 0) {
            QVERIFY2(events.isEmpty(), qPrintable(events.join(u'|')));
            QCOMPARE(ReadBytes(path), before);
            QCOMPARE(after.inode, state.inode);
            QCOMPARE(after.modified.tv_sec, LongAgo);
            QCOMPARE(after.modified.tv_nsec, 0);
        } else {
            // Each rewrite is a new file renamed over the old one.
            QCOMPARE(events.filter(QStringLiteral("MOVED_TO ZARVENT.INI")).size(), writes);
            QVERIFY(ReadBytes(path).contains("\n" + missingLine));
        }
        QCOMPARE(QDir(m_run + QStringLiteral("/Config")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("ZARVENT.INI")});
    }
};

QTEST_MAIN(TstSettingsFile)
#include "tst_settingsfile.moc"
