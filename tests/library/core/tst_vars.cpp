/*
 * Tests the variable list and path handling: values registered with SetVariable or read from the
 * settings file become $tokens that ExpandVariables and ExpandPath replace, IniReadString and
 * IniWriteString keep one variable per key ignoring case, IsNetworkPath looks at the first two
 * characters, and InitPathSetting turns a PATH setting into a folder, a settings line and a
 * variable. The tests share global state (VariableList, Personal, AppPath and the settings file),
 * so each test function gets a new TestAppFolder and NoticeCatcher from init and drops them in
 * cleanup. Data rows drive the expansion and network-path checks.
 */
#include "testsupport.h"

#include "znlib_settings.h"
#include "znlib_vars.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <memory>

class TstVars : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before every test function, so no test sees the folder or the notices of an
    // earlier one.
    void init()
    {
        m_app = std::make_unique<TestAppFolder>();
        m_catcher = std::make_unique<NoticeCatcher>();
    }
    void cleanup()
    {
        m_catcher.reset();
        m_app.reset();
    }

    void expandVariables_data();
    void expandVariables();
    void valueHoldingItsOwnTokenEnds();
    void keyCaseGivesOneVariable();
    void unitStartRegistersTheUser();
    void systemPathsAreThirtyTokens();
    void networkPaths_data();
    void networkPaths();
    void pathSettingWithDefault();
    void pathSettingOnANetworkShare();
    void pathSettingWithAnUnknownToken();

private:
    std::unique_ptr<TestAppFolder> m_app;
    // Collects notices; pathSettingWithDefault checks that none came.
    std::unique_ptr<NoticeCatcher> m_catcher;
};

void TstVars::expandVariables_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("changed");
    // changed is the expected return of ExpandVariables; a row with false must leave the text
    // exactly as it is.
    QTest::newRow("folder token") << "$DATAPATH\\Out" << "C:\\Meas\\Data\\Out" << true;
    // Tokens match ignoring case.
    QTest::newRow("token in small letters") << "x $datapath" << "x C:\\Meas\\Data" << true;
    QTest::newRow("no $") << "C:\\Meas\\Out" << "C:\\Meas\\Out" << false;
    // Both Windows names are registered, yet the expected result is the shorter SystemPath.Windows
    // value followed by the rest of the token, not the SystemPath.WindowsSystem value.
    QTest::newRow("prefix token sorts first") << "$WINDOWSSYSTEM" << "C:\\WINNTSYSTEM" << true;
    // The rest after the matched token keeps the case it was typed in: $WindowsSystem32 gives
    // C:\WINNT plus System32.
    QTest::newRow("prefix token, rest keeps its case") << "$WindowsSystem32" << "C:\\WINNTSystem32" << true;
    QTest::newRow("unknown token") << "$Nothing\\x" << "$Nothing\\x" << false;
    // A $ followed by text that names no variable stays as it is, also after a token that was
    // replaced.
    QTest::newRow("$ inside a folder name") << "/tmp/V$K/app" << "/tmp/V$K/app" << false;
    QTest::newRow("token before a folder with $") << "$DATAPATH/V$K/Run" << "C:\\Meas\\Data/V$K/Run" << true;
    QTest::newRow("$ at the end") << "/x/Data$" << "/x/Data$" << false;
    // USER.Name exists without being set here (see unitStartRegistersTheUser), yet $NAME stays: in
    // these rows only names with PATH. in them give tokens.
    QTest::newRow("variable without PATH.") << "$NAME" << "$NAME" << false;
    // The token is the last part of X.COUNTPATH.CountPath, and the integer 12 is put in as its
    // text.
    QTest::newRow("integer value") << "$COUNTPATH" << "12" << true;
}

void TstVars::expandVariables()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(bool, changed);
    SetVariable(QStringLiteral("PATH.Datapath"), QStringLiteral("C:\\Meas\\Data"), true, 0);
    SetVariable(QStringLiteral("SystemPath.Windows"), QStringLiteral("C:\\WINNT"), true, 0);
    SetVariable(QStringLiteral("SystemPath.WindowsSystem"), QStringLiteral("C:\\WINNT\\system32"), true, 0);
    SetVariable(QStringLiteral("X.COUNTPATH.CountPath"), 12, true, 0);
    QString s = text;
    QCOMPARE(ExpandVariables(s), changed);
    QCOMPARE(s, expected);
    // ExpandPath works on a copy: it returns the expansion when ExpandVariables would change the
    // text, else the text itself.
    QCOMPARE(ExpandPath(text), changed ? expected : text);
}

// The value of Datapath contains $DATAPATH again; expansion has to stop and still keep the /sub
// part, checked ignoring case.
void TstVars::valueHoldingItsOwnTokenEnds()
{
    SetVariable(QStringLiteral("PATH.Datapath"), QStringLiteral("$DATAPATH/sub"), true, 0);
    QString s = QStringLiteral("$DATAPATH");
    QVERIFY(ExpandVariables(s));
    QVERIFY(s.contains(QStringLiteral("/SUB"), Qt::CaseInsensitive));

    // The same through a [PATH] setting whose value starts with its own token.
    m_app->writeSettings("[PATH]\r\nDatapath=$DATAPATH/more\r\n");
    // Reads and expands in one call; the test only needs it to return with /more kept.
    const QString read = IniReadExpanded(QStringLiteral("PATH"), QStringLiteral("Datapath"), QString());
    QVERIFY(read.contains(QStringLiteral("/MORE"), Qt::CaseInsensitive));
}

void TstVars::keyCaseGivesOneVariable()
{
    // Reading a missing key returns the default /a and registers PATH.Datapath with it, although
    // the section is given in small letters.
    QCOMPARE(IniReadString(QStringLiteral("path"), QStringLiteral("Datapath"), QStringLiteral("/a")), QStringLiteral("/a"));
    IniWriteString(QStringLiteral("PATH"), QStringLiteral("Datapath"), QStringLiteral("/b"));
    // Writing to the file leaves the variable at the value of the last read.
    QCOMPARE(VariableList->Find(QStringLiteral("PATH.Datapath"))->Value.toString(), QStringLiteral("/a"));
    // A read with yet another letter case finds the written /b and updates the same variable
    // instead of adding one.
    QCOMPARE(IniReadString(QStringLiteral("Path"), QStringLiteral("DATAPATH"), QStringLiteral("/z")), QStringLiteral("/b"));
    int count = 0;
    for (int i = 0; i < VariableList->Count(); ++i)
        count += VariableList->at(i).name.compare(QStringLiteral("PATH.DATAPATH"), Qt::CaseInsensitive) == 0;
    QCOMPARE(count, 1);
    // $DataPath now expands to /b, the value of the last read.
    QCOMPARE(ExpandPath(QStringLiteral("$DataPath")), QStringLiteral("/b"));
}

void TstVars::unitStartRegistersTheUser()
{
    // Personal and the USER variables are in place before this test calls anything; looking up
    // user.profil shows Find ignores case.
    QCOMPARE(Personal.Profil, QStringLiteral("STANDARD"));
    QCOMPARE(VariableList->Find(QStringLiteral("user.profil"))->Value.toString(), QStringLiteral("STANDARD"));
    QVERIFY(VariableList->Find(QStringLiteral("USER.Name")));
    QVERIFY(VariableList->Find(QStringLiteral("USER.Fullname")));
    // ReleaseVariables frees the list and leaves VariableList null.
    ReleaseVariables();
    QVERIFY(!VariableList);
    SetVariable(QStringLiteral("A"), 1, true, 0); // the first registration makes the list
    QCOMPARE(VariableList->Count(), 1);
}

void TstVars::systemPathsAreThirtyTokens()
{
    // SystemPaths lists 30 folders in a fixed order, each named SystemPath.<token>; the set of
    // upper-case names shows no two tokens clash ignoring case.
    const std::vector<TSystemPath> paths = SystemPaths();
    QCOMPARE(paths.size(), size_t(30));
    QCOMPARE(paths.front().name, QStringLiteral("SystemPath.CommonFiles"));
    QCOMPARE(paths.back().name, QStringLiteral("SystemPath.ProfileFolder"));
    QSet<QString> tokens;
    for (const TSystemPath &p : paths) {
        QVERIFY2(p.name.startsWith(QStringLiteral("SystemPath.")), qPrintable(p.name));
        tokens.insert(p.name.toUpper());
        // Registering them makes the tokens expand: PROFILEFOLDER gives the home folder and
        // CURRENT the current folder.
        SetVariable(p.name, p.folder, true, 0);
    }
    QCOMPARE(tokens.size(), 30);
    QCOMPARE(ExpandPath(QStringLiteral("$PROFILEFOLDER")), QDir::homePath());
    QCOMPARE(ExpandPath(QStringLiteral("$CURRENT")), QDir::currentPath());
}

void TstVars::networkPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("network");
    // A path counts as a network path when its first two characters are both separators, slash or
    // backslash in any mix; a double separator later on or an empty path does not count.
    QTest::newRow("two backslashes") << "\\\\server\\share" << true;
    QTest::newRow("two slashes") << "//server/share" << true;
    QTest::newRow("mixed") << "\\/server" << true;
    QTest::newRow("absolute") << "/server/share" << false;
    QTest::newRow("drive") << "C:\\Data" << false;
    QTest::newRow("double separator inside") << "/data//x" << false;
    QTest::newRow("empty") << "" << false;
}

void TstVars::networkPaths()
{
    QFETCH(QString, path);
    QFETCH(bool, network);
    QCOMPARE(IsNetworkPath(path), network);
}

void TstVars::pathSettingWithDefault()
{
    // With no stored value the default is taken, its folder made and Datapath=<default> written to
    // the PATH section.
    QString target;
    InitPathSetting(target, QStringLiteral("Datapath"), AppPath + QStringLiteral("/Data"));
    QCOMPARE(target, AppPath + QStringLiteral("/Data"));
    QVERIFY(QFileInfo(target).isDir());
    QCOMPARE(m_app->sectionLines(QStringLiteral("PATH")), QStringList{QStringLiteral("Datapath=") + target});

    // A stored token that expands to the default ignoring case is replaced by the expansion.
    CloseSettingsFile();
    m_app->writeSettings("[PATH]\r\nExportpath=$APPPATH/export\r\n");
    // The stored $APPPATH/export expands to AppPath/export, which equals the default
    // AppPath/Export ignoring case; the expansion, with its own case, becomes the value and
    // replaces the token in the file.
    InitPathSetting(target, QStringLiteral("Exportpath"), AppPath + QStringLiteral("/Export"));
    QCOMPARE(target, AppPath + QStringLiteral("/export"));
    QCOMPARE(m_app->sectionLines(QStringLiteral("PATH")), QStringList{QStringLiteral("Exportpath=") + target});
    // InitPathSetting registers the setting, so $EXPORTPATH expands to it.
    QCOMPARE(ExpandPath(QStringLiteral("$EXPORTPATH")), target);
    QVERIFY(m_catcher->texts().isEmpty());
}

void TstVars::pathSettingOnANetworkShare()
{
    // A stored path starting with two backslashes is taken as it is: no folder is made for it,
    // neither at /h2testserver nor at the default.
    m_app->writeSettings("[PATH]\r\nDatapath=\\\\h2testserver\\share\\data\r\n");
    QString target;
    InitPathSetting(target, QStringLiteral("Datapath"), AppPath + QStringLiteral("/Data"));
    QCOMPARE(target, QStringLiteral("\\\\h2testserver\\share\\data"));
    QCOMPARE(VariableList->Find(QStringLiteral("PATH.Datapath"))->Value.toString(), target);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/h2testserver")));
    QVERIFY(!QFileInfo::exists(AppPath + QStringLiteral("/Data")));
}

void TstVars::pathSettingWithAnUnknownToken()
{
    // The unknown token is kept literally and its folder is made relative to the current folder,
    // so the test moves that to AppPath; the scope guard moves it back even when a check below
    // ends the test early.
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(AppPath);
    auto restore = qScopeGuard([oldCurrent] { QDir::setCurrent(oldCurrent); });
    m_app->writeSettings("[PATH]\r\nHelppath=$PROGRAMFILES\\X\r\n");
    QString target;
    InitPathSetting(target, QStringLiteral("Helppath"), AppPath + QStringLiteral("/Help"));
    QCOMPARE(target, QStringLiteral("$PROGRAMFILES\\X"));
    QVERIFY(QFileInfo(AppPath + QStringLiteral("/$PROGRAMFILES/X")).isDir());
    QCOMPARE(m_app->sectionLines(QStringLiteral("PATH")), QStringList{QStringLiteral("Helppath=$PROGRAMFILES\\X")});
}

QTEST_MAIN(TstVars)
#include "tst_vars.moc"
