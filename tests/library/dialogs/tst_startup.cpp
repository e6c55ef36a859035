// Start-up and shut-down of the library, in separate processes as a user starts the program.
#include "znlib_startup.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct ProbeRun {
    int exitCode = -1;
    QString output;
};

// What a login session gives a process: its temporary folder and its runtime
// folder (XDG_RUNTIME_DIR, left unset when empty).
struct Session {
    QString temp;
    QString runtime;
};

// A runtime folder as a session has one: private to its user (mode 0700).
QString RuntimeFolder(const QString &parent, const QString &name)
{
    const QString path = parent + u'/' + name;
    if (!QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qWarning("runtime folder %s not made", qPrintable(path));
    return path;
}

Session OwnSession(const QString &folder)
{
    return {folder, RuntimeFolder(folder, QStringLiteral("run"))};
}

// Sets up the environment of a probe: the session's folders and no display.
void PrepareProbe(QProcess &probe, const QString &currentFolder, const Session &session, bool hold)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), session.temp);
    if (session.runtime.isEmpty())
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    else
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), session.runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (hold)
        env.insert(QStringLiteral("VK_PROBE_HOLD"), QStringLiteral("1"));
    probe.setProcessEnvironment(env);
    probe.setWorkingDirectory(currentFolder);
    probe.setProgram(QStringLiteral(VK_STARTUP_PROBE));
}

ProbeRun Finish(QProcess &probe)
{
    probe.start();
    probe.waitForFinished(60000);
    return {probe.exitCode(), QString::fromLocal8Bit(probe.readAllStandardOutput())};
}

ProbeRun RunProbe(const QString &currentFolder, const Session &session, const QStringList &arguments = {})
{
    QProcess probe;
    PrepareProbe(probe, currentFolder, session, false);
    probe.setArguments(arguments);
    return Finish(probe);
}

// A probe that keeps running (and holds its lock) until its input closes;
// ended by the QProcess when a test fails before that.
bool StartHolding(QProcess &probe, const QString &currentFolder, const Session &session)
{
    PrepareProbe(probe, currentFolder, session, true);
    probe.start();
    return probe.waitForReadyRead(60000) && probe.readAllStandardOutput().startsWith("STARTED");
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void folders_data();
    void folders();
    void firstStartFillsTheSettingsFile();
    void desktopFolderIsRefused();
    void singleCopy_data();
    void singleCopy();
    void copyAfterACrashStarts();
    void applicationFolder_data();
    void applicationFolder();
};

void TestStartup::folders_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("appPath");
    QTest::addColumn<QString>("znsoftPath");
    QTest::newRow("current folder") << "/meas/VK" << "/opt/bin" << "/meas/VK" << "/meas";
    QTest::newRow("root: executable folder") << "/" << "/meas/VK" << "/meas/VK" << "/meas";
    QTest::newRow("root with a slash too many") << "/" << "/meas/VK/" << "/meas/VK" << "/meas";
    QTest::newRow("short folder at the root is kept") << "/vk" << "/meas/VK" << "/vk" << "/vk";
    QTest::newRow("two characters") << "/ab" << "/meas/VK" << "/ab" << "/ab";
    QTest::newRow("no parent of two characters") << "/VKDATA" << "/x" << "/VKDATA" << "/VKDATA";
    QTest::newRow("Windows-style folder") << "C:\\Meas\\VK" << "" << "C:\\Meas\\VK" << "C:\\Meas";
}

void TestStartup::folders()
{
    QFETCH(QString, current);
    QFETCH(QString, executable);
    QFETCH(QString, appPath);
    QFETCH(QString, znsoftPath);
    QCOMPARE(AppPathFor(current, executable), appPath);
    QCOMPARE(ZNSOFTPathFor(AppPathFor(current, executable)), znsoftPath);
}

void TestStartup::firstStartFillsTheSettingsFile()
{
    QTemporaryDir dir;
    const QString app = dir.path() + QStringLiteral("/Meas/VK");
    QVERIFY(QDir().mkpath(app));
    const ProbeRun run = RunProbe(app, OwnSession(dir.path()));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.contains(QStringLiteral("STARTED ") + app + u'|' + dir.path() + QStringLiteral("/Meas|") + app
                                 + QStringLiteral("/Config/ZARVENT.INI")),
             qPrintable(run.output));
    QFile settings(app + QStringLiteral("/Config/ZARVENT.INI"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray content = settings.readAll();
    QVERIFY(content.contains("[PROGRAMM]\r\n"));
    QVERIFY(content.contains("\r\nLanguage=1031\r\n"));
    QVERIFY(content.contains("\r\nDebugModus=false\r\n"));
    QVERIFY(QFileInfo(app + QStringLiteral("/Data")).isDir());
    QVERIFY(QFileInfo(dir.path() + QStringLiteral("/Meas/Gemeinsame Dateien/STARTUP_PROBE")).isDir());
}

void TestStartup::desktopFolderIsRefused()
{
    QTemporaryDir dir;
    const QString refused = dir.path() + QStringLiteral("/Desktop/VK");
    const QString allowed = dir.path() + QStringLiteral("/desktop/VK");
    QVERIFY(QDir().mkpath(refused));
    QVERIFY(QDir().mkpath(allowed));

    const Session session = OwnSession(dir.path());
    ProbeRun run = RunProbe(refused, session);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.contains(QStringLiteral("BOX Bestätigung|Startpfad (Desktop) nicht erlaubt")),
             qPrintable(run.output));
    QVERIFY(!run.output.contains(QStringLiteral("STARTED")));
    QVERIFY(!QFileInfo::exists(refused + QStringLiteral("/Config")));

    run = RunProbe(allowed, session);
    QVERIFY2(run.output.contains(QStringLiteral("STARTED")), qPrintable(run.output));
}

void TestStartup::singleCopy_data()
{
    QTest::addColumn<bool>("ownRuntimeFolders"); // false: XDG_RUNTIME_DIR unset for both
    QTest::addColumn<bool>("sameSession");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("refused");
    QTest::newRow("same session") << true << true << QStringList() << true;
    QTest::newRow("same session, with a parameter") << true << true << QStringList{"X"} << false;
    // Another user's session: the same temporary folder, its own runtime folder.
    QTest::newRow("another session") << true << false << QStringList() << false;
    QTest::newRow("no runtime folder: the user's own below the temporary folder")
        << false << true << QStringList() << true;
}

// One copy per user's session: a second start without parameters is refused
// with the program's name; another session's copy starts, and so does the
// next copy once the first has ended.
void TestStartup::singleCopy()
{
    QFETCH(bool, ownRuntimeFolders);
    QFETCH(bool, sameSession);
    QFETCH(QStringList, arguments);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const Session first{dir.path(), ownRuntimeFolders ? RuntimeFolder(dir.path(), QStringLiteral("run1")) : QString()};
    const Session second{dir.path(), sameSession ? first.runtime : RuntimeFolder(dir.path(), QStringLiteral("run2"))};
    QProcess holder;
    QVERIFY(StartHolding(holder, dir.path(), first));

    const ProbeRun run = RunProbe(dir.path(), second, arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.output.contains(QStringLiteral("STARTUP_PROBE läuft bereits auf diesem Rechner")), refused);
    QVERIFY2(run.output.contains(QStringLiteral("STARTED")) != refused, qPrintable(run.output));

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(60000));
    QCOMPARE(holder.exitCode(), 0);
    QVERIFY(RunProbe(dir.path(), second).output.contains(QStringLiteral("STARTED")));
}

// A copy that crashed leaves its lock behind; the next start takes it over.
void TestStartup::copyAfterACrashStarts()
{
    QTemporaryDir dir;
    const Session session = OwnSession(dir.path());
    QProcess first;
    QVERIFY(StartHolding(first, dir.path(), session));
    first.kill(); // SIGKILL: no shut-down
    QVERIFY(first.waitForFinished(60000));
    QVERIFY(QFileInfo::exists(session.runtime + QStringLiteral("/STARTUP_PROBE.lock")));
    const ProbeRun next = RunProbe(dir.path(), session);
    QVERIFY2(next.output.contains(QStringLiteral("STARTED")), qPrintable(next.output));
}

void TestStartup::applicationFolder_data()
{
    // The command is run by a shell with the copy's folder "bin" first in
    // PATH; %1 stands for the temporary folder.
    QTest::addColumn<QString>("current"); // "/" or below the temporary folder
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("appFolder");
    QTest::newRow("bare name through PATH, started at /") << "/" << "exec startup_probe" << "bin";
    QTest::newRow("through a link, started at /") << "/" << "exec %1/link/vkprobe" << "bin";
    QTest::newRow("folder with a short name") << "vk" << "exec startup_probe" << "vk";
}

// The application folder is the current folder, or at the root the folder
// the executable really lies in, whatever the command line said; the
// program's name and the registered executable are the real file's.
void TestStartup::applicationFolder()
{
    QFETCH(QString, current);
    QFETCH(QString, command);
    QFETCH(QString, appFolder);
    QTemporaryDir dir;
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    const QString copy = root + QStringLiteral("/bin/startup_probe");
    QVERIFY(QDir().mkpath(root + QStringLiteral("/bin")) && QDir().mkpath(root + QStringLiteral("/link"))
            && QDir().mkpath(root + QStringLiteral("/vk")));
    // A copy of its own, so that its folders are made inside the test's folder.
    QVERIFY(QFile::copy(QStringLiteral(VK_STARTUP_PROBE), copy));
    QVERIFY(QFile::link(copy, root + QStringLiteral("/link/vkprobe")));
    const bool configAtRoot = QFileInfo::exists(QStringLiteral("/Config"));

    QProcess probe;
    PrepareProbe(probe, current == QLatin1String("/") ? current : root + u'/' + current, OwnSession(root), false);
    QProcessEnvironment env = probe.processEnvironment();
    env.insert(QStringLiteral("PATH"), root + QStringLiteral("/bin:") + env.value(QStringLiteral("PATH")));
    probe.setProcessEnvironment(env);
    probe.setProgram(QStringLiteral("/bin/sh"));
    probe.setArguments({QStringLiteral("-c"), command.arg(root)});
    const ProbeRun run = Finish(probe);

    QCOMPARE(run.exitCode, 0);
    const QString app = root + u'/' + appFolder;
    QVERIFY2(run.output.contains(QStringLiteral("STARTED ") + app + u'|' + root + u'|' + app
                                 + QStringLiteral("/Config/ZARVENT.INI\n")),
             qPrintable(run.output));
    QVERIFY2(run.output.contains(QStringLiteral("APPNAME STARTUP_PROBE|") + copy + u'\n'), qPrintable(run.output));
    QVERIFY(QFileInfo(app + QStringLiteral("/Config/ZARVENT.INI")).isFile());
    QVERIFY(!run.output.contains(QStringLiteral("BOX")));
    if (!configAtRoot)
        QVERIFY(!QFileInfo::exists(QStringLiteral("/Config")));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
