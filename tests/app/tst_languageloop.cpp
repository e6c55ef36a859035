// The real program started on the simulated bench with two language files
// that switch each other's language from the curve-title dialog's section:
// it comes up, serves its device link, and ends the orderly way on SIGTERM.

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray GermanFile = "[TFoTrace]\r\nqvPolyglotTranslator.Manager.CurrentLang=1033\r\n"
                              "LabelNr.Caption='Nr.'\r\n";
const QByteArray EnglishFile = "[TFoTrace]\r\nqvPolyglotTranslator.Manager.CurrentLang=1031\r\n"
                               "LabelNr.Caption='No.'\r\n";

// Ends the launcher (and through it the program and the simulator) however
// the test ends: SIGTERM first, which the launcher passes on, then a kill.
struct TEndProcess {
    QProcess &process;
    ~TEndProcess()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(SafetyNetMs)) {
            process.kill();
            process.waitForFinished(SafetyNetMs);
        }
    }
};

} // namespace

class TstLanguageLoop : public QObject {
    Q_OBJECT

private slots:
    void programStartsAndEnds()
    {
#if !defined(VK_PROGRAM) || !defined(VK_BENCH)
        QSKIP("the program is not built in this build");
#else
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString resources = dir.filePath(QStringLiteral("resources"));
        const QString runDir = dir.filePath(QStringLiteral("run"));
        const QString temp = dir.filePath(QStringLiteral("tmp"));
        const QString runtime = dir.filePath(QStringLiteral("xdg"));
        QVERIFY(QDir().mkpath(resources));
        QVERIFY(QDir().mkpath(temp));
        QVERIFY(QDir().mkdir(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(WriteBytes(resources + QStringLiteral("/1031.lng"), GermanFile));
        QVERIFY(WriteBytes(resources + QStringLiteral("/1033.lng"), EnglishFile));

        QProcess bench;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VK_RUN_DIR"), runDir);
        env.insert(QStringLiteral("VK_RESOURCES"), resources);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), temp);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        bench.setProcessEnvironment(env);
        bench.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const TEndProcess end{bench};
        bench.start(QStringLiteral(VK_BENCH), {QStringLiteral(VK_PROGRAM)});
        QVERIFY(bench.waitForStarted(SafetyNetMs));

        // The main window's start-up step talks to the device a second after
        // the window stands: its first command in the simulator's log shows
        // that every window has been created and the program is alive.
        const QString log = runDir + QStringLiteral("/vk-pulsesim.log");
        QTRY_VERIFY_WITH_TIMEOUT(ReadBytes(log).contains("<- ") || bench.state() == QProcess::NotRunning,
                                 SafetyNetMs);
        QVERIFY2(bench.state() == QProcess::Running,
                 qPrintable(QStringLiteral("the program ended at start-up, status %1").arg(bench.exitCode())));

        bench.terminate();
        QVERIFY(bench.waitForFinished(SafetyNetMs));
        QCOMPARE(bench.exitStatus(), QProcess::NormalExit);
        QCOMPARE(bench.exitCode(), 0);
        // The orderly end wrote the settings.
        QVERIFY(ReadBytes(runDir + QStringLiteral("/Config/ZARVENT.INI")).contains("[PROGRAMM]"));
#endif
    }
};

QTEST_MAIN(TstLanguageLoop)
#include "tst_languageloop.moc"
