// The program in a folder below "Łódź", a name that Windows-1252 cannot
// spell: two starts of the library and the main window with a "Speichern"
// between. The second start shows the folder saved in the first as the path
// and above the chart, and the settings file never spells it with "?".

#include "measurefixture.h"
#include "measuretest.h"

#include "tfovk431.h"

#include "znlib_msg.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_vars.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// What start-up leaves for a new run in the same application folder: no
// settings object, new variables, the program settings and the message
// window read from the file.
void StartRun()
{
    SettingsFile.reset();
    ReleaseVariables();
    InitVariables();
    ResetLibraryGlobals();
    SetVariable(QStringLiteral("PATH.Configpath"), Configpath, true, 0);
    SetVariable(QStringLiteral("PATH.AppPath"), AppPath, true, 0);
    SetVariable(QStringLiteral("PATH.ZNSOFTPath"), ZNSOFTPath, true, 0);
    LoadProgramSettings();
    CloseSettingsFile();
    ResetProgramGlobals();
}

} // namespace

class TstFolderNames : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QuietRaiseWarnings(); }

    void savedFolderAtTheNextStart()
    {
        TestAppFolder folder;
        ZNSOFTPath = folder.path() + QStringLiteral("/Łódź2");
        AppPath = ZNSOFTPath + QStringLiteral("/vk");
        Configpath = AppPath + QStringLiteral("/Config");
        SettingsFileName = Configpath + QStringLiteral("/ZARVENT.INI");
        QVERIFY(QDir().mkpath(Configpath));
        const QString data = AppPath + QStringLiteral("/Data");

        StartRun();
        QCOMPARE(Datapath, data);
        auto first = NewWindowWithoutDevices();
        first->show();
        first->KLSchar->setChecked(false);
        first->editTestname->setText(QStringLiteral("Serie 1"));
        QTest::mouseClick(first->SaveallBtn, Qt::LeftButton);
        QVERIFY(QFileInfo(data + QStringLiteral("/SERIE1")).isDir());
        first->ShutDownOrderly();
        first.reset();
        const QByteArray bytes = ReadBytes(SettingsFileName);
        QVERIFY2(bytes.contains("LetzterVersuchsPfad="), bytes.constData());
        QVERIFY2(!bytes.contains('?'), bytes.constData());

        StartRun();
        QCOMPARE(Datapath, data);
        auto second = NewWindowWithoutDevices();
        second->show();
        QCOMPARE(second->testpfad->text(), data);
        QCOMPARE(second->editTestname->text(), QStringLiteral("SERIE1"));
        QCOMPARE(second->Pfadanzeige->text(), data + QStringLiteral("/SERIE1"));
        second.reset();
        delete FoMsg;
    }
};

QTEST_MAIN(TstFolderNames)
#include "tst_foldernames.moc"
