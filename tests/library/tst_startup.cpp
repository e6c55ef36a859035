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

// Sets up the environment of a probe: its own temporary folder (so that its
// lock file is private to the test) and no display.
void PrepareProbe(QProcess &probe, const QString &currentFolder, const QString &tempFolder, bool hold)
{
    // Starts from the whole environment of the test run, so only the three variables set below
    // differ from it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tempFolder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // With hold set, the probe keeps running after its STARTED line until its standard input is
    // closed. This lets a second copy meet a first one that is still running.
    if (hold)
        env.insert(QStringLiteral("VK_PROBE_HOLD"), QStringLiteral("1"));
    probe.setProcessEnvironment(env);
    // The working directory is the current folder, from which AppPathFor takes the application
    // folder.
    probe.setWorkingDirectory(currentFolder);
    probe.setProgram(QStringLiteral(VK_STARTUP_PROBE));
}

// Runs one probe without hold and waits for it to end; a non-empty argument list is what lets a
// copy start beside a running one.
ProbeRun RunProbe(const QString &currentFolder, const QString &tempFolder, const QStringList &arguments = {})
{
    QProcess probe;
    PrepareProbe(probe, currentFolder, tempFolder, false);
    probe.setArguments(arguments);
    probe.start();
    // Standard output is read only after the wait, so it holds everything the probe wrote before
    // it ended.
    probe.waitForFinished(60000);
    return {probe.exitCode(), QString::fromLocal8Bit(probe.readAllStandardOutput())};
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void folders_data();
    void folders();
    void firstStartFillsTheSettingsFile();
    void desktopFolderIsRefused();
    void secondCopyRefusedWithoutParameters();
    void copyAfterACrashStarts();
};

// Each row gives the current folder, the executable folder, the expected application folder and
// the expected ZNSOFT folder, which is the application folder's parent, e.g. /meas/VK gives /meas.
void TestStartup::folders_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("appPath");
    QTest::addColumn<QString>("znsoftPath");
    QTest::newRow("current folder") << "/meas/VK" << "/opt/bin" << "/meas/VK" << "/meas";
    // The root is not taken as the application folder; the executable's folder is used instead.
    QTest::newRow("root: executable folder") << "/" << "/meas/VK" << "/meas/VK" << "/meas";
    // A current folder whose name has only two characters also falls back to the executable's
    // folder.
    QTest::newRow("short name") << "/ab" << "/meas/VK" << "/meas/VK" << "/meas";
    // The parent of /VKDATA is the root, so the ZNSOFT folder stays the application folder itself.
    QTest::newRow("no parent of two characters") << "/VKDATA" << "/x" << "/VKDATA" << "/VKDATA";
    // Backslash separators are split as well; the empty executable folder is never used, because
    // the current folder is taken.
    QTest::newRow("Windows-style folder") << "C:\\Meas\\VK" << "" << "C:\\Meas\\VK" << "C:\\Meas";
}

void TestStartup::folders()
{
    QFETCH(QString, current);
    QFETCH(QString, executable);
    QFETCH(QString, appPath);
    QFETCH(QString, znsoftPath);
    QCOMPARE(AppPathFor(current, executable), appPath);
    // The ZNSOFT folder is derived from the computed application folder, not the expected one, so
    // both functions are checked in turn.
    QCOMPARE(ZNSOFTPathFor(AppPathFor(current, executable)), znsoftPath);
}

void TestStartup::firstStartFillsTheSettingsFile()
{
    QTemporaryDir dir;
    const QString app = dir.path() + QStringLiteral("/Meas/VK");
    QVERIFY(QDir().mkpath(app));
    // The probe runs from the new application folder with TMPDIR at the temporary root, so Meas
    // becomes the ZNSOFT folder.
    const ProbeRun run = RunProbe(app, dir.path());
    QCOMPARE(run.exitCode, 0);
    // The expected line is STARTED, then the application folder, the ZNSOFT folder and the
    // settings file joined by '|', e.g. STARTED /t/Meas/VK|/t/Meas|/t/Meas/VK/Config/ZARVENT.INI.
    QVERIFY2(run.output.contains(QStringLiteral("STARTED ") + app + u'|' + dir.path() + QStringLiteral("/Meas|") + app
                                 + QStringLiteral("/Config/ZARVENT.INI")),
             qPrintable(run.output));
    QFile settings(app + QStringLiteral("/Config/ZARVENT.INI"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray content = settings.readAll();
    // The settings file has CRLF line ends; a \r\n on both sides makes each check match a whole
    // line.
    QVERIFY(content.contains("[PROGRAMM]\r\n"));
    QVERIFY(content.contains("\r\nLanguage=1031\r\n"));
    QVERIFY(content.contains("\r\nDebugModus=false\r\n"));
    QVERIFY(QFileInfo(app + QStringLiteral("/Data")).isDir());
    // The shared folder lies under the ZNSOFT folder and is named after the probe.
    QVERIFY(QFileInfo(dir.path() + QStringLiteral("/Meas/Gemeinsame Dateien/STARTUP_PROBE")).isDir());
}

void TestStartup::desktopFolderIsRefused()
{
    QTemporaryDir dir;
    // The two folders differ only in case, and only the capitalised Desktop is refused, so the
    // check is case-sensitive.
    const QString refused = dir.path() + QStringLiteral("/Desktop/VK");
    const QString allowed = dir.path() + QStringLiteral("/desktop/VK");
    QVERIFY(QDir().mkpath(refused));
    QVERIFY(QDir().mkpath(allowed));

    ProbeRun run = RunProbe(refused, dir.path());
    // A refusal still ends with exit code 0; the BOX line carries the message box's title and text
    // joined by '|'.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.contains(QStringLiteral("BOX Bestätigung|Startpfad (Desktop) nicht erlaubt")),
             qPrintable(run.output));
    QVERIFY(!run.output.contains(QStringLiteral("STARTED")));
    // The refusal comes before the settings folder is created.
    QVERIFY(!QFileInfo::exists(refused + QStringLiteral("/Config")));

    run = RunProbe(allowed, dir.path());
    QVERIFY2(run.output.contains(QStringLiteral("STARTED")), qPrintable(run.output));
}

void TestStartup::secondCopyRefusedWithoutParameters()
{
    QTemporaryDir dir;
    QProcess first;
    PrepareProbe(first, dir.path(), dir.path(), true);
    first.start();
    // The first output of a held probe is its STARTED line; from then on it is running as the
    // first copy.
    QVERIFY(first.waitForReadyRead(60000));
    QVERIFY(first.readAllStandardOutput().startsWith("STARTED"));

    ProbeRun second = RunProbe(dir.path(), dir.path());
    QCOMPARE(second.exitCode, 0);
    QVERIFY2(second.output.contains(QStringLiteral("STARTUP_PROBE läuft bereits auf diesem Rechner")),
             qPrintable(second.output));
    QVERIFY(!second.output.contains(QStringLiteral("STARTED")));

    // Any argument lets a copy start even though another copy is running.
    const ProbeRun withParameter = RunProbe(dir.path(), dir.path(), {QStringLiteral("X")});
    QVERIFY2(withParameter.output.contains(QStringLiteral("STARTED")), qPrintable(withParameter.output));

    // Closing standard input lets the held probe end normally.
    first.closeWriteChannel();
    QVERIFY(first.waitForFinished(60000));
    QCOMPARE(first.exitCode(), 0);
    // After a normal end the next copy starts.
    QVERIFY(RunProbe(dir.path(), dir.path()).output.contains(QStringLiteral("STARTED")));
}

void TestStartup::copyAfterACrashStarts()
{
    QTemporaryDir dir;
    QProcess first;
    PrepareProbe(first, dir.path(), dir.path(), true);
    first.start();
    QVERIFY(first.waitForReadyRead(60000));
    first.kill(); // no shut-down: the lock file stays behind
    QVERIFY(first.waitForFinished(60000));
    // The lock file left by the killed probe does not stop the next copy.
    const ProbeRun next = RunProbe(dir.path(), dir.path());
    QVERIFY2(next.output.contains(QStringLiteral("STARTED")), qPrintable(next.output));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
