// The real program started on the simulated bench with hostile language
// files: two that switch each other's language from the curve-title dialog's
// section, a key that walks a property path hundreds of thousands of levels
// deep, at start-up and through a language switch while the windows stand,
// and lists that the program indexes cut short. Each time it comes up,
// serves its device link, and ends the orderly way on SIGTERM.

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

namespace {

const QByteArray GermanFile = "[TFoTrace]\r\nqvPolyglotTranslator.Manager.CurrentLang=1033\r\n"
                              "LabelNr.Caption='Nr.'\r\n";
const QByteArray EnglishFile = "[TFoTrace]\r\nqvPolyglotTranslator.Manager.CurrentLang=1031\r\n"
                               "LabelNr.Caption='No.'\r\n";

// The chooser's first column walked through its Title, which is the column
// itself, levels times; then a key of the same window.
QByteArray DeepKey(int levels)
{
    return "[TZnTranslator]\r\nLocalesview.Columns.Items(0)" + QByteArray(".Title").repeated(levels) +
           "=x\r\nOKBtn.Caption='OK'\r\n";
}

// A German file that switches to English once the curve-title dialog stands,
// the last window of the start-up: the English file is applied to every
// window then.
const QByteArray SwitchToEnglish = "[TFoTrace]\r\nqvPolyglotTranslator.Manager.CurrentLang=1033\r\n";

// The curve list and the mode picker, whose rows the program indexes, given
// fewer lines than they have rows.
const QByteArray ShortLists = "[TFoVK431]\r\nChartListBox1.Items.Strings=a,,b,\r\n"
                              "EditBetriebsart.Items.Strings=a\r\n";

// Far more heap than the program needs, far less than a key that costs
// memory with every level of its path would take.
constexpr rlim_t HeapLimit = rlim_t(2) << 30;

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
    void programStartsAndEnds_data()
    {
        QTest::addColumn<QByteArray>("german");
        QTest::addColumn<QByteArray>("english");
        QTest::newRow("languages switching each other") << GermanFile << EnglishFile;
        QTest::newRow("200,000 levels at start-up") << DeepKey(200000) << QByteArray();
        QTest::newRow("40,000 levels and short lists by a switch") << SwitchToEnglish << DeepKey(40000) + ShortLists;
    }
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
        QFETCH(QByteArray, german);
        QFETCH(QByteArray, english);
        QVERIFY(WriteBytes(resources + QStringLiteral("/1031.lng"), german));
        QVERIFY(WriteBytes(resources + QStringLiteral("/1033.lng"), english));

        QProcess bench;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VK_RUN_DIR"), runDir);
        env.insert(QStringLiteral("VK_RESOURCES"), resources);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), temp);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        bench.setProcessEnvironment(env);
        bench.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A program that ate memory would end here, not on the machine.
        bench.setChildProcessModifier([] {
            const rlimit heap{HeapLimit, HeapLimit};
            setrlimit(RLIMIT_DATA, &heap);
        });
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
