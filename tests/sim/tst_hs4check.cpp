// The driver check beside the program: the bench's driver stand-in has every
// function the program looks up; a library that lacks only functions the
// program never calls is usable, one that lacks a function it calls is not,
// and the status tells the two apart; a file that is no library is reported
// as such.

#include "simprocess.h"

#include <QtTest>

namespace {

// Outcome of one checker run. The status stays -1 when the checker timed out or did not exit
// normally.
struct CheckRun {
    int status = -1;
    QString out;
    QString errors;
};

// Runs the checker on one library name. A non-empty folder becomes its working folder, so a bare
// name is looked up there. After BenchSafetyNetMs the checker is killed and a default CheckRun
// comes back.
CheckRun RunCheck(const QString &library, const QString &folder = {})
{
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(QStringLiteral(VK_HS4CHECK), {library});
    if (!p.waitForFinished(BenchSafetyNetMs)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    // The exit code counts only on a normal exit; a crash gives -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// Path of one prepared library under VK_HS4_DIR; for example, "no-ADC_Ready" gives
// libhs4-no-ADC_Ready.so.
QString Faulty(const char *name)
{
    return QStringLiteral(VK_HS4_DIR "/libhs4-%1.so").arg(QLatin1String(name));
}

} // namespace

class TestHs4Check : public QObject {
    Q_OBJECT

private slots:
    void standInHasEverything_data();
    void standInHasEverything();
    void lacking_data();
    void lacking();
    void notALibrary();
};

void TestHs4Check::standInHasEverything_data()
{
    const QFileInfo standIn(QStringLiteral(VK_STANDIN));
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("folder");
    // An absolute path, run in the checker's own working folder.
    QTest::newRow("path") << standIn.absoluteFilePath() << QString();
    // A bare name, as the setting gives it, is found in the current folder.
    QTest::newRow("name in the current folder") << standIn.fileName() << standIn.absolutePath();
}

void TestHs4Check::standInHasEverything()
{
    QFETCH(QString, library);
    QFETCH(QString, folder);
    const CheckRun run = RunCheck(library, folder);
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.out, library + " has all 69 driver functions.\nUsable: the program can measure with " + library + ".\n");
    QCOMPARE(run.status, 0);
}

void TestHs4Check::lacking_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("missingCalled"); // the first and last of them
    QTest::addColumn<int>("missing");
    // libhs4-calledonly is expected to lack 43 functions, none of them called, and still be usable
    // with status 0. libhs4-uncalledonly lacks 26, all of them called. 43 + 26 makes the 69.
    QTest::newRow("only uncalled missing") << Faulty("calledonly") << 0 << QStringList() << 43;
    QTest::newRow("only called missing") << Faulty("uncalledonly") << 1
                                         << QStringList{"InitInstrument", "SetSampleFrequency"} << 26;
    QTest::newRow("one called missing") << Faulty("no-ADC_Ready") << 1 << QStringList{"ADC_Ready", "ADC_Ready"} << 1;
}

void TestHs4Check::lacking()
{
    QFETCH(QString, library);
    QFETCH(int, status);
    QFETCH(QStringList, missingCalled);
    QFETCH(int, missing);
    const CheckRun run = RunCheck(library);
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.status, status);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), library + " lacks:");
    const QStringList listed = lines.mid(1, lines.size() - 3);
    QCOMPARE(listed.size(), missing);
    const QStringList called = listed.filter(" (called by the program)");
    // In these rows either no listed function is marked as called or all of them are.
    QCOMPARE(called.size(), missingCalled.isEmpty() ? 0 : missing);
    if (!missingCalled.isEmpty()) {
        QCOMPARE(called.first(), "  " + missingCalled.first() + " (called by the program)");
        QCOMPARE(called.last(), "  " + missingCalled.last() + " (called by the program)");
    }
    // The called count in the summary is taken from the marked lines themselves.
    QCOMPARE(lines.value(lines.size() - 2), QStringLiteral("%1 of the 69 driver functions missing, %2 of them called "
                                                           "by the program.")
                                                .arg(missing)
                                                .arg(called.size()));
    QCOMPARE(lines.last(), status == 0 ? "Usable: the program can measure with " + library + "."
                                       : "Not usable: the program does not measure with " + library + ".");
}

void TestHs4Check::notALibrary()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile dll(dir.filePath("HS4.DLL"));
    QVERIFY(dll.open(QIODevice::WriteOnly));
    dll.write("MZ, a driver for another system");
    dll.close();
    // A file that does not load as a shared library and a name that matches no file both end with
    // status 2, nothing on standard output and the reason on standard error.
    for (const QString &name : {QStringLiteral("HS4.DLL"), QStringLiteral("no-such-driver.so")}) {
        const CheckRun run = RunCheck(name, dir.path());
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.errors.startsWith(name + " cannot be loaded: "), qPrintable(run.errors));
    }
}

QTEST_GUILESS_MAIN(TestHs4Check)
#include "tst_hs4check.moc"
