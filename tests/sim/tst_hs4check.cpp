// The driver check beside the program: the bench's driver stand-in has every
// function the program looks up; a library with only the functions the
// program never calls lacks exactly the ones it calls; a file that is no
// library is reported as such.

#include "simprocess.h"

#include <QtTest>

namespace {

struct CheckRun {
    int status = -1;
    QString out;
    QString errors;
};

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
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

class TestHs4Check : public QObject {
    Q_OBJECT

private slots:
    void standInHasEverything_data();
    void standInHasEverything();
    void lacksTheCalledFunctions();
    void notALibrary();
};

void TestHs4Check::standInHasEverything_data()
{
    const QFileInfo standIn(QStringLiteral(VK_STANDIN));
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("folder");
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
    QCOMPARE(run.out, library + " has all 69 driver functions.\n");
    QCOMPARE(run.status, 0);
}

void TestHs4Check::lacksTheCalledFunctions()
{
    const QString library = QStringLiteral(VK_HS4_UNCALLED);
    const CheckRun run = RunCheck(library);
    QCOMPARE(run.status, 1);
    QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), library + " lacks:");
    QCOMPARE(lines.value(lines.size() - 1),
             QStringLiteral("26 of the 69 driver functions missing, 26 of them called by the program."));
    const QStringList missing = lines.mid(1, lines.size() - 2);
    QCOMPARE(missing.size(), 26);
    for (const QString &line : missing)
        QVERIFY2(line.startsWith("  ") && line.endsWith(" (called by the program)"), qPrintable(line));
    QCOMPARE(missing.first(), QStringLiteral("  InitInstrument (called by the program)"));
    QCOMPARE(missing.last(), QStringLiteral("  SetSampleFrequency (called by the program)"));
}

void TestHs4Check::notALibrary()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile dll(dir.filePath("HS4.DLL"));
    QVERIFY(dll.open(QIODevice::WriteOnly));
    dll.write("MZ, a driver for another system");
    dll.close();
    for (const QString &name : {QStringLiteral("HS4.DLL"), QStringLiteral("no-such-driver.so")}) {
        const CheckRun run = RunCheck(name, dir.path());
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.errors.startsWith(name + " cannot be loaded: "), qPrintable(run.errors));
    }
}

QTEST_GUILESS_MAIN(TestHs4Check)
#include "tst_hs4check.moc"
