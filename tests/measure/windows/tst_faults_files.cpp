// File faults while the main window measures on the simulated bench: a
// settings file and a language file that cannot be written. The program
// measures on, keeps what it has measured, and the files stay as they were.

#include "benchwindow.h"
#include "measurefixture.h"
#include "measuretest.h"
#include "testsupport.h"

#include "chartseries.h"
#include "tfovk431.h"
#include "vk431ranges.h"
#include "vk431state.h"
#include "vkportsettings.h"

#include "qvpolyglotun.h"
#include "spinedit.h"
#include "znlib_msg.h"
#include "znlib_program.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_translator.h"
#include "znlib_vars.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <memory>

namespace {

void SetReadOnly(const QString &path, bool readOnly)
{
    QFile::setPermissions(path, readOnly ? QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                         : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

class TstFaultsFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    std::unique_ptr<TBenchWindow> bench;

    TFoVK431 *window() const { return bench->window(); }

    // A manual shot of 50 A, as the user fires it.
    void ManualShot()
    {
        bench->SetMode(0);
        TVK431State &s = window()->State;
        s.LoadingValues = true; // no "P" of its own from the change
        s.editlaststrom.SetValue(50);
        s.LoadingValues = false;
        const qsizetype before = window()->ChartView.SerieKennwerte->Count();
        window()->StartStop();
        QTRY_COMPARE_WITH_TIMEOUT(window()->ChartView.SerieKennwerte->Count(), before + 1, SafetyNetMs);
        QVERIFY(qAbs(window()->ChartView.SerieKennwerte->YValues()[before] - 50) < 1);
    }

private slots:
    void initTestCase()
    {
        QuietRaiseWarnings();
        UseOwnSimState(QStringLiteral("faults-files"));
    }
    void init()
    {
        folder = std::make_unique<TestAppFolder>();
        ResetProgramGlobals();
        Fehlermeldezeit = 60000;
        DebugModus = true;
        bench = std::make_unique<TBenchWindow>(SimStatePath());
    }
    void cleanup()
    {
        bench.reset();
        delete FoMsg;
        ProgramTerminating = false;
        SetReadOnly(folder->settingsPath(), false);
        folder.reset();
    }

    // Every write fails: the window starts with the values handed to it,
    // measures, sends a changed parameter and saves it in memory, and takes
    // the way out in order; the file is never touched. The log (DebugModus is
    // on) makes its daily settings copy in this test's own folder.
    void readOnlySettingsFile()
    {
        const QByteArray stored = "[BETRIEBSART]\r\nGatespannung=15\r\n\r\n";
        SettingsFile.reset(); // what the message window's start read stays out
        folder->writeSettings(stored);
        SetReadOnly(folder->settingsPath(), true);
        ModalCatcher catcher;
        QVERIFY(bench->Start());
        ManualShot();

        // The user types a new gate voltage: after the pause the set gets it.
        window()->EditGateSpannung->setValue(14.5);
        QTRY_VERIFY_WITH_TIMEOUT(bench->SimCommands().contains("P500,100,100,1450;"), SafetyNetMs);
        QCOMPARE(IniReadFloat("Betriebsart", "Gatespannung", 0), 14.5);
        ManualShot();
        QCOMPARE(window()->ChartView.SerieKennwerte->Count(), 2);

        QSignalSpy closed(window(), &TFoVK431::Closed);
        window()->ShutDownOrderly();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(ReadBytes(folder->settingsPath()), stored);
        // Writes fail quietly, and no dialog stands in the way out. The one
        // box comes from the log's daily settings copy, which closes the
        // settings with changes (the keys the window added) that cannot be written.
        QCOMPARE(catcher.texts, QStringList{QStringLiteral("Fehler beim Schliessen von ") + folder->settingsPath()});
        QCOMPARE(QDir(CommonAppPath).entryList({QStringLiteral("*_Zarvent_*.ini")}).size(), 1);
    }

    // The language file is read-only and the run meets texts it lacks: they
    // are translated as themselves, the shots go on, and the write-back at a
    // language change and at the end of the run says that the file is
    // read-only instead of changing it.
    void readOnlyLanguageFile()
    {
        Resourcepath = folder->path() + QStringLiteral("/Resource");
        const QString german = Resourcepath + QStringLiteral("/1031.lng");
        const QByteArray content = "[Global]\r\nVORHANDEN='Schon da'\r\n\r\n";
        folder->writeFile(QStringLiteral("Resource/1031.lng"), content);
        folder->writeFile(QStringLiteral("Resource/1033.lng"), "[Global]\r\n\r\n");
        SetReadOnly(german, true);
        IniWriteFloat("Betriebsart", "Gatespannung", 2, 15);
        InitializePolyglotUnit();
        ZnTranslator = new TZnTranslator;
        ZnTranslator->SetLanguage(1031);
        const auto unwind = qScopeGuard([] {
            ModalCatcher catcher; // a case that failed half-way leaves texts to write back
            delete ZnTranslator.data();
            FinalizePolyglotUnit();
        });

        QVERIFY(bench->Start());
        ManualShot();
        QCOMPARE(TranslateText(QStringLiteral("Vorhanden")), QStringLiteral("Schon da"));
        QCOMPARE(TranslateText(QStringLiteral("Neu im Lauf")), QStringLiteral("Neu im Lauf"));

        const QString refused = QStringLiteral("File \"%1\" is read-only").arg(german);
        {
            ModalCatcher catcher;
            ZnTranslator->SetLanguage(1033);
            QCOMPARE(catcher.texts, QStringList{refused});
        }
        ManualShot();
        ZnTranslator->SetLanguage(1031);
        QCOMPARE(TranslateText(QStringLiteral("Vorhanden")), QStringLiteral("Schon da"));
        QCOMPARE(TranslateText(QStringLiteral("Noch einer")), QStringLiteral("Noch einer"));
        QCOMPARE(window()->ChartView.SerieKennwerte->Count(), 2);

        // The end of the run: the window goes, then the engine writes back.
        bench->Stop();
        {
            ModalCatcher catcher;
            delete ZnTranslator.data();
            FinalizePolyglotUnit();
            QCOMPARE(catcher.texts, QStringList{refused});
        }
        QCOMPARE(ReadBytes(german), content);
    }
};

QTEST_MAIN(TstFaultsFiles)
#include "tst_faults_files.moc"
