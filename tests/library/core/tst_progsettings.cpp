/*
 * Runs LoadProgramSettings against a temporary application folder and checks what it writes to the
 * settings file, which folders it creates and which program-wide globals it sets. Before each
 * test, init builds a fresh TestAppFolder and NoticeCatcher and moves ZNSOFTPath inside the
 * temporary folder. After each test, cleanup fails the test if any notice was caught. Table-driven
 * tests write one [PROGRAMM] entry, load, and compare a global rendered as text by GlobalText.
 * NewRun imitates a fresh start in the same folder, so that two loads in one test can be compared
 * folder by folder.
 */
#include "testsupport.h"

#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_str.h"
#include "znlib_vars.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <memory>

namespace {

// The program-wide value of that name as text, for table-driven checks.
QString GlobalText(const QString &name)
{
    if (name == u"CsvSeparator")
        return CsvSeparator;
    if (name == u"DecimalChar")
        return DecimalChar;
    if (name == u"CsvExtension")
        return CsvExtension;
    if (name == u"KundenInfo")
        return KundenInfo;
    if (name == u"Projekt")
        return Projekt;
    if (name == u"Version")
        return Version;
    if (name == u"OemLogo")
        return OemLogo;
    // Numeric and Boolean globals become decimal text, so the table rows expect "1" or "0" for
    // DebugModus and Fullscreen.
    if (name == u"HintHidePause")
        return QString::number(HintHidePause);
    if (name == u"DebugModus")
        return QString::number(DebugModus);
    if (name == u"Fullscreen")
        return QString::number(Fullscreen);
    if (name == u"Default_NKStellen")
        return QString::number(Default_NKStellen);
    // An unknown name yields a text that no row expects, so a misspelt global name fails the
    // comparison instead of matching by chance.
    return QStringLiteral("unknown global ") + name;
}

// The twelve folder globals in the order the [PATH] section lists them. FolderValues and the
// expected list in oddAppFolderNames rely on this order.
QList<QString *> FolderGlobals()
{
    return {&Datapath, &Exportpath, &CommonfilePath, &CommonAppPath, &Helppath, &Reportspath,
            &Scriptspath, &Temppath, &Defaultspath, &Resourcepath, &Ramdiskpath, &Archivpath};
}

// Snapshot of the folder globals' current values in FolderGlobals order.
QStringList FolderValues()
{
    QStringList values;
    for (const QString *folder : FolderGlobals())
        values << *folder;
    return values;
}

// What start-up leaves for the program settings of a new run in the same folder.
void NewRun()
{
    // Dropping the settings object makes the next load read the file from disk. It does not reuse
    // what the previous load kept in memory.
    SettingsFile.reset();
    ReleaseVariables();
    InitVariables();
    ResetLibraryGlobals();
    // The folders are cleared so that the next load must derive every folder again rather than
    // keep the previous run's values.
    for (QString *folder : FolderGlobals())
        folder->clear();
    // The variable list was rebuilt just above, so the three start-up paths are registered again
    // before any load.
    SetVariable(QStringLiteral("PATH.Configpath"), Configpath, true, 0);
    SetVariable(QStringLiteral("PATH.AppPath"), AppPath, true, 0);
    SetVariable(QStringLiteral("PATH.ZNSOFTPath"), ZNSOFTPath, true, 0);
}

// Collects all folders below root, hidden ones included, at any depth, and sorts them. Two
// snapshots then compare equal regardless of the order the iterator visits them.
QStringList FoldersBelow(const QString &root)
{
    QStringList folders;
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders << it.next();
    folders.sort();
    return folders;
}

} // namespace

// Qt Test runs init before and cleanup after every private test slot.
class TstProgSettings : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_app = std::make_unique<TestAppFolder>();
        m_catcher = std::make_unique<NoticeCatcher>();
        // Keep the common folder inside the temporary folder.
        ZNSOFTPath = m_app->path() + QStringLiteral("/znsoft");
        // Keeps the PATH.ZNSOFTPath variable in step with the moved global before any load reads
        // it.
        SetVariable(QStringLiteral("PATH.ZNSOFTPath"), ZNSOFTPath, true, 0);
    }
    void cleanup()
    {
        // A test that leaves a notice behind fails here, with all notice texts joined by '|' as
        // the message.
        QVERIFY2(m_catcher->texts().isEmpty(), qPrintable(m_catcher->texts().join(u'|')));
        m_catcher.reset();
        m_app.reset();
    }

    void firstStart();
    void secondStartKeepsTheFile();
    void settingsTakeEffect_data();
    void settingsTakeEffect();
    void externalPrograms_data();
    void externalPrograms();
    void truthWords_data();
    void truthWords();
    void oddAppFolderNames_data();
    void oddAppFolderNames();
    void hintHidePauseReachesEveryTooltip_data();
    void hintHidePauseReachesEveryTooltip();

private:
    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<NoticeCatcher> m_catcher;
};

void TstProgSettings::firstStart()
{
    // No settings file exists yet, so this load writes every default section.
    LoadProgramSettings();

    // The common folder sits under ZNSOFTPath, which init placed inside the temporary folder.
    const QString common = ZNSOFTPath + QStringLiteral("/Gemeinsame Dateien");
    const QStringList paths = {
        "Datapath=" + AppPath + "/Data",       "Exportpath=" + AppPath + "/Export",
        "CommonfilePath=" + common,            "CommonAppPath=" + common + "/VK431",
        "Helppath=" + AppPath + "/Help",       "Reportspath=" + AppPath + "/Reports",
        "Scriptspath=" + AppPath + "/Scripts", "Temppath=" + AppPath + "/Temp",
        "Defaultspath=" + AppPath + "/Defaults", "Resourcepath=" + AppPath + "/Resource",
        "Ramdiskpath=" + AppPath + "/Data",    "Archivpath=" + AppPath + "/Archiv"};
    QCOMPARE(m_app->sectionLines(QStringLiteral("PATH")), paths);
    // section(u'=', 1) takes everything after the first '=', the folder path, and every listed
    // folder must exist after the load.
    for (const QString &line : paths)
        QVERIFY2(QFileInfo(line.section(u'=', 1)).isDir(), qPrintable(line));
    QCOMPARE(CommonAppPath, common + QStringLiteral("/VK431"));

    // The two screen maximums come from the primary screen's available geometry, so the expected
    // lines are derived the same way when the test runs.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // CSV_Kommazeichen_Wert=44 and CSV_Trennzeichen_Wert=59 are character codes: 44 is ',' and 59
    // is ';'. These match DecimalChar and CsvSeparator checked below.
    QCOMPARE(m_app->sectionLines(QStringLiteral("PROGRAMM")),
             (QStringList{"DebugModus=false", "Default_NKStellen=4", "Fullscreen=true",
                          "Screen_Height_Max=" + QString::number(area.height()),
                          "Screen_Width_Max=" + QString::number(area.width()), "CSV_Kommazeichen_Wert=44",
                          "CSV_Trennzeichen_Wert=59",
                          "CSV_Dateierweiterung=csv", "MyDatetimeFormat=DD.MM.YYYY hh:mm:ss", "Testmodus=false",
                          "UseExterneProgramme=false", "KundenProgrammHeader=_", "Projekt=_", "Hintdauer=5000",
                          "Localized_Boolean=true"}));
    QCOMPARE(m_app->sectionLines(QStringLiteral("STRING_CONSTANTS")),
             (QStringList{"fail_String=fail", "Pass_String=pass", "Inaktiv_String=inaktiv", "Aktiv_String=aktiv",
                          "False_String=false", "True_String=true", "Falsch_String=nein", "Wahr_String=ja",
                          "aus_String=aus", "ein_String=ein"}));
    // Keeps only section headers, the lines starting with '[', so the file must hold exactly these
    // three sections in this order.
    const QStringList sections = m_app->settingsLines().filter(QRegularExpression(QStringLiteral("^\\[")));
    QCOMPARE(sections, (QStringList{"[PATH]", "[PROGRAMM]", "[STRING_CONSTANTS]"}));

    QCOMPARE(DecimalChar, QChar(u','));
    QCOMPARE(CsvSeparator, QChar(u';'));
    // The file stores the extension as "csv", while the global carries the leading dot.
    QCOMPARE(CsvExtension, QStringLiteral(".csv"));
    QVERIFY(Localized_Boolean);
    // With Localized_Boolean on, true is written as the Wahr_String value "ja".
    QCOMPARE(BoolToText(true), QStringLiteral("ja"));
    QVERIFY(Fullscreen);
    QVERIFY(!DebugModus);
    QCOMPARE(HintHidePause, 5000);
    // "_" stored for KundenProgrammHeader and Projekt reads back as an empty global.
    QVERIFY(KundenInfo.isEmpty() && Projekt.isEmpty() && Version.isEmpty() && OemLogo.isEmpty());
    QVERIFY(!ExternalPrograms);
    QCOMPARE(produkname, QStringLiteral("VK431"));
    QCOMPARE(Produkinfo, QStringLiteral("VK431 (build 1.0.0.0 ZN)"));
    QCOMPARE(Buildinfo, QStringLiteral("build 1.0.0.0"));
    // The product info is also registered in the variable list, next to the system paths checked
    // below.
    QCOMPARE(VariableList->Find(QStringLiteral("PROGRAMM.Produkinfo"))->Value.toString(), Produkinfo);
    QCOMPARE(VariableList->Find(QStringLiteral("SystemPath.ProfileFolder"))->Value.toString(), QDir::homePath());
    QVERIFY(VariableList->Find(QStringLiteral("SystemPath.Windows")));
}

// A start on the file of the first start reads the same values and changes nothing.
void TstProgSettings::secondStartKeepsTheFile()
{
    LoadProgramSettings();
    // Closing first puts everything the load wrote on disk before the bytes are taken.
    CloseSettingsFile();
    const QByteArray first = m_app->readFile(QStringLiteral("Config/ZARVENT.INI"));
    // Clearing the library globals between the loads makes the second load's values come from the
    // file, not from memory left by the first.
    ResetLibraryGlobals();
    LoadProgramSettings();
    CloseSettingsFile();
    QCOMPARE(m_app->readFile(QStringLiteral("Config/ZARVENT.INI")), first);
    QVERIFY(Fullscreen);
    QVERIFY(Localized_Boolean);
    QCOMPARE(CsvExtension, QStringLiteral(".csv"));
}

void TstProgSettings::settingsTakeEffect_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("global");
    QTest::addColumn<QString>("expected");
    // The separator and decimal entries are character codes: 59 is ';', 9 is a tab, 46 is '.'.
    QTest::newRow("list separator 59") << QByteArray("CSV_Trennzeichen_Wert=59") << "CsvSeparator" << ";";
    QTest::newRow("list separator tab") << QByteArray("CSV_Trennzeichen_Wert=9") << "CsvSeparator" << "\t";
    QTest::newRow("extension txt") << QByteArray("CSV_Dateierweiterung=txt") << "CsvExtension" << ".txt";
    QTest::newRow("decimal point") << QByteArray("CSV_Kommazeichen_Wert=46") << "DecimalChar" << ".";
    // A decimal point also switches the list separator to ',', although the entry names no
    // separator.
    QTest::newRow("decimal point brings the comma separator")
        << QByteArray("CSV_Kommazeichen_Wert=46") << "CsvSeparator" << ",";
    // Only the low 8 bits of the code count: 302 = 256 + 46, so the decimal character is '.'.
    QTest::newRow("decimal code low 8 bits") << QByteArray("CSV_Kommazeichen_Wert=302") << "DecimalChar" << ".";
    QTest::newRow("header _") << QByteArray("KundenProgrammHeader=_") << "KundenInfo" << "";
    QTest::newRow("header text") << QByteArray("KundenProgrammHeader=Kunde X") << "KundenInfo" << "Kunde X";
    QTest::newRow("project") << QByteArray("Projekt=Linie 3") << "Projekt" << "Linie 3";
    QTest::newRow("version") << QByteArray("Version=2.1") << "Version" << "2.1";
    // Hintdauer=2500 leaves the 1234 that the test sets before the load, while Hintdauer=0 is
    // taken.
    QTest::newRow("hint 2500 keeps the pause") << QByteArray("Hintdauer=2500") << "HintHidePause" << "1234";
    QTest::newRow("hint 0") << QByteArray("Hintdauer=0") << "HintHidePause" << "0";
    QTest::newRow("debug ja") << QByteArray("DebugModus=ja") << "DebugModus" << "1";
    QTest::newRow("debug true") << QByteArray("DebugModus=true") << "DebugModus" << "1";
    QTest::newRow("fullscreen nein") << QByteArray("Fullscreen=nein") << "Fullscreen" << "0";
    // A value that is no number keeps the default of 4 decimals.
    QTest::newRow("decimals no number") << QByteArray("Default_NKStellen=x") << "Default_NKStellen" << "4";
    // $DATAPATH expands to the data folder. "<AppPath>" is replaced in the test because AppPath is
    // known only at run time.
    QTest::newRow("logo with a folder token")
        << QByteArray("OemLogo=$DATAPATH/logo.bmp") << "OemLogo" << "<AppPath>/Data/logo.bmp";
}

void TstProgSettings::settingsTakeEffect()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, global);
    QFETCH(QString, expected);
    m_app->writeSettings("[PROGRAMM]\r\n" + entry + "\r\n");
    // A preset value that differs from the default shows whether a row's entry took effect.
    HintHidePause = 1234;
    LoadProgramSettings();
    // replace changes expected in place before the comparison.
    QCOMPARE(GlobalText(global), expected.replace(QStringLiteral("<AppPath>"), AppPath));
}

void TstProgSettings::externalPrograms_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("lines");
    const QString office = QStringLiteral("C:\\Programme\\Microsoft Office\\Office");
    const QStringList officeKeys = {"MS-Word=" + office + "\\WINWORD.exe", "MS-Word_PATH=" + office,
                                    "MS-EXCEL=" + office + "\\EXCEL.exe", "MS-EXCEL_PATH=" + office};
    // With external programs on and no section, the load writes an EXTERNEPROGRAMME section with
    // the Word and Excel keys. An existing section's keys are kept as written, $APPPATH
    // unexpanded. When switched off, no list and no section exist.
    QTest::newRow("no section: the Office keys")
        << QByteArray("[PROGRAMM]\r\nUseExterneProgramme=ja\r\n") << true << "EXTERNEPROGRAMME" << officeKeys;
    QTest::newRow("a section with a key")
        << QByteArray("[PROGRAMM]\r\nUseExterneProgramme=ja\r\n[ExterneProgramme]\r\nEditor=$APPPATH/vi\r\n")
        << true << "ExterneProgramme" << QStringList{"Editor=$APPPATH/vi"};
    QTest::newRow("switched off")
        << QByteArray("[PROGRAMM]\r\nUseExterneProgramme=nein\r\n") << false << "EXTERNEPROGRAMME" << QStringList{};
}

void TstProgSettings::externalPrograms()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, made);
    QFETCH(QString, section);
    QFETCH(QStringList, lines);
    m_app->writeSettings(content);
    LoadProgramSettings();
    // bool(ExternalPrograms) tests whether the list was made at all.
    QCOMPARE(bool(ExternalPrograms), made);
    if (made)
        QCOMPARE(*ExternalPrograms, lines);
    QCOMPARE(m_app->sectionLines(section), lines);
}

void TstProgSettings::truthWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("readsBack");
    QTest::newRow("yes") << "yes" << true;
    // Any word can be the true word for writing, but IniReadBool reads "jawohl" back as false
    // while "yes" reads as true.
    QTest::newRow("no true word") << "jawohl" << false;
}

// The localized true word is what every later Boolean write uses.
void TstProgSettings::truthWords()
{
    QFETCH(QString, word);
    QFETCH(bool, readsBack);
    m_app->writeSettings("[STRING_CONSTANTS]\r\nWahr_String=" + word.toLatin1() + "\r\n[PROGRAMM]\r\nLocalized_Boolean=ja\r\n");
    LoadProgramSettings();
    QCOMPARE(BoolToText(true), word);
    // Section X is new, so it holds exactly the one line written here.
    IniWriteBool(QStringLiteral("X"), QStringLiteral("b"), true);
    QCOMPARE(m_app->sectionLines(QStringLiteral("X")), QStringList{QStringLiteral("b=") + word});
    QCOMPARE(IniReadBool(QStringLiteral("X"), QStringLiteral("b"), false), readsBack);
}

void TstProgSettings::oddAppFolderNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "VK";
    // Names with '$', which the settings use to start folder tokens such as $DATAPATH, including a
    // lower-case form.
    QTest::newRow("dollar") << "V$K";
    QTest::newRow("dollar and small letters") << "v$data";
    QTest::newRow("letters outside Windows-1252") << QStringLiteral("Łódź");
}

// Two starts in an application folder with an unusual name use the same
// folders below it, and a patch there is merged, archived and removed.
void TstProgSettings::oddAppFolderNames()
{
    QFETCH(QString, name);
    // The globals are set by hand so that the whole application tree sits under the unusual name.
    ZNSOFTPath = m_app->path() + u'/' + name;
    AppPath = ZNSOFTPath + QStringLiteral("/App");
    Configpath = AppPath + QStringLiteral("/Config");
    SettingsFileName = Configpath + QStringLiteral("/ZARVENT.INI");
    QVERIFY(QDir().mkpath(Configpath));
    // A pending patch in the Config folder that the first load merges.
    QVERIFY(WriteBytes(Configpath + QStringLiteral("/UPDATE.INI"), "[PROGRAMM]\r\nProjekt=Linie 3\r\n"));
    const QString common = ZNSOFTPath + QStringLiteral("/Gemeinsame Dateien");
    // In FolderGlobals order; Ramdiskpath shares the Data folder.
    const QStringList expected = {AppPath + "/Data",    AppPath + "/Export",   common,
                                  common + "/VK431",    AppPath + "/Help",     AppPath + "/Reports",
                                  AppPath + "/Scripts", AppPath + "/Temp",     AppPath + "/Defaults",
                                  AppPath + "/Resource", AppPath + "/Data",    AppPath + "/Archiv"};

    NewRun();
    LoadProgramSettings();
    CloseSettingsFile();
    QCOMPARE(FolderValues(), expected);
    for (const QString &folder : expected)
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
    QCOMPARE(Projekt, QStringLiteral("Linie 3"));
    // The patch is gone and its archive copy, Update_001.INI, holds it byte for byte.
    QVERIFY(!QFileInfo::exists(Configpath + QStringLiteral("/UPDATE.INI")));
    QCOMPARE(ReadBytes(Configpath + QStringLiteral("/UPDATES/Update_001.INI")), QByteArray("[PROGRAMM]\r\nProjekt=Linie 3\r\n"));
    // Snapshot used to show that the second run creates no folder beyond those of the first.
    const QStringList tree = FoldersBelow(m_app->path());

    NewRun();
    LoadProgramSettings();
    CloseSettingsFile();
    QCOMPARE(FolderValues(), expected);
    QCOMPARE(FoldersBelow(m_app->path()), tree);
    // What the file holds of a folder names that folder.
    for (const QString &value : Keys(*m_app, QStringLiteral("PATH")))
        QVERIFY2(expected.contains(value), qPrintable(value));
}

void TstProgSettings::hintHidePauseReachesEveryTooltip_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::newRow("short pause") << QByteArray("Hintdauer=300");
    QTest::newRow("no pause") << QByteArray("Hintdauer=0");
}

// The pause applies to the tips of windows made before and after the
// settings were loaded. Qt's own time for a short tip is ten seconds, so a
// tip still shown after seven has not been given the pause.
void TstProgSettings::hintHidePauseReachesEveryTooltip()
{
    QFETCH(QByteArray, entry);
    // One tooltip belongs to a widget made before the load and one to a widget made after it, so
    // both cases are covered.
    QWidget before;
    auto *button = new QPushButton(QStringLiteral("OK"), &before);
    button->setToolTip(QStringLiteral("Messung starten"));
    before.show();
    m_app->writeSettings("[PROGRAMM]\r\n" + entry + "\r\n");
    LoadProgramSettings();
    QWidget after;
    auto *label = new QLabel(QStringLiteral("Daten"), &after);
    label->setToolTip(QStringLiteral("Bezeichnung der Messreihe"));
    after.move(before.geometry().bottomLeft() + QPoint(0, 40));
    after.show();
    QVERIFY(QTest::qWaitForWindowExposed(&before));
    QVERIFY(QTest::qWaitForWindowExposed(&after));

    for (QWidget *widget : {static_cast<QWidget *>(button), static_cast<QWidget *>(label)}) {
        const QPoint at(2, 2);
        // A ToolTip help event at (2, 2) of the widget opens its tip the way hovering would.
        QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &help);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), widget->toolTip());
        // The tip must close within seven seconds, which it does only with the loaded pause.
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 7000);
    }
}

QTEST_MAIN(TstProgSettings)
#include "tst_progsettings.moc"
