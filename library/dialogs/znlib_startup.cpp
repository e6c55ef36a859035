#include "znlib_startup.h"

#include "qvpolyglotun.h"
#include "znlib_ani.h"
#include "znlib_eingabe.h"
#include "znlib_logging.h"
#include "znlib_msg.h"
#include "znlib_msgbox.h"
#include "znlib_notices.h"
#include "znlib_paramcatalogue.h"
#include "znlib_program.h"
#include "znlib_progsettings.h"
#include "znlib_resstr.h"
#include "znlib_settings.h"
#include "znlib_str.h"
#include "znlib_textfile.h"
#include "znlib_translator.h"
#include "znlib_vars.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QStandardPaths>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

// Marks the running copy; released when the process ends, also after a crash
// (a lock whose process is gone counts as stale and is taken over).
std::unique_ptr<QLockFile> InstanceLock;

[[noreturn]] void Refuse(int textId, const QString &suffix = QString())
{
    ShowConfirmBox(LoadResString(textId) + suffix);
    EndProgram();
}

void ForceGermanFormats()
{
    DecimalChar = u',';
    QLocale german(QLocale::German, QLocale::Germany);
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(german);
}

// Steps 5 and 6: one copy of the program unless it was started with parameters.
void CheckSingleInstance(const QStringList &arguments)
{
    bool otherCopyRuns = false;
    try {
        // Per user and session, as the named mutex was: another user's copy
        // neither blocks this one nor leaves a lock this user cannot remove.
        // Without such a folder the program goes on without the lock.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!folder.isEmpty()) {
            auto lock = std::make_unique<QLockFile>(folder + u'/' + AppName + QStringLiteral(".lock"));
            lock->setStaleLockTime(0);
            if (lock->tryLock(0))
                InstanceLock = std::move(lock);
            else
                otherCopyRuns = lock->error() == QLockFile::LockFailedError;
        }
    } catch (...) {
        Refuse(resErrAppHandle);
    }
    if (arguments.size() <= 1 && otherCopyRuns) {
        ShowPlainBox(AppName + LoadResString(resAlreadyRunning));
        EndProgram();
    }
}

void SetFolders(const QString &executable)
{
    AppPath = AppPathFor(QDir::currentPath(), QFileInfo(executable).absolutePath());
    ZNSOFTPath = AppPath;
    if (AppPath.isEmpty())
        Refuse(resErrAppPath, AppPath);
    ZNSOFTPath = ZNSOFTPathFor(AppPath);
    if (AppPath.contains(QStringLiteral("Desktop")))
        Refuse(resErrDesktop);
    try {
        Configpath = AppPath + QStringLiteral("/Config");
        CreateFolderIfLocal(Configpath);
        SetVariable(QStringLiteral("PATH.Configpath"), Configpath, true, 0);
        SetVariable(QStringLiteral("PATH.AppPath"), AppPath, true, 0);
        SetVariable(QStringLiteral("PATH.ZNSOFTPath"), ZNSOFTPath, true, 0);
    } catch (...) {
        Refuse(resErrConfigPath);
    }
}

QString ExecutablePath(const QStringList &arguments)
{
    if (QCoreApplication::instance()) {
        const QString path = QCoreApplication::applicationFilePath();
        const QString real = QFileInfo(path).canonicalFilePath();
        return real.isEmpty() ? path : real;
    }
    return arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).absoluteFilePath();
}

} // namespace

QString AppPathFor(const QString &currentFolder, const QString &executableFolder)
{
    // Started at a root, the program uses the executable's folder. "/" is the
    // only root here: a short folder such as /vk is a folder like any other.
    QString path = currentFolder.isEmpty() || currentFolder == QLatin1String("/") ? executableFolder : currentFolder;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString ZNSOFTPathFor(const QString &appPath)
{
    QString parent = appPath;
    while (!parent.isEmpty() && !parent.endsWith(u'/') && !parent.endsWith(u'\\'))
        parent.chop(1);
    if (!parent.isEmpty())
        parent.chop(1);
    return parent.size() < 2 ? appPath : parent;
}

void StartLibrary(const QStringList &arguments)
{
    // What the lower units show goes to the dialogs, and a failed step ends
    // the program through the shut-down of what has started.
    InstallDialogNotices();
    SetEndProgramRoutine(ShutdownLibrary);

    // Modules that start before this one.
    InitializePolyglotUnit();
    OpenInputDialog = nullptr;
    InitVariables();

    using Period = std::chrono::steady_clock::period;
    TicksPerMicrosecond = double(Period::den) / double(Period::num) / 1e6;
    ProgramTerminating = false;
    ResetStringSettings();
    ResetProgramSettings();
    IgnoreFileSizeSignal();

    // The executable's real path: the first argument may be a bare name found
    // through PATH, which says nothing about the folder.
    const QString executable = ExecutablePath(arguments);
    AppName = MakeIdentifier(QFileInfo(executable).completeBaseName());
    if (AppName.isEmpty())
        Refuse(resErrProgramName);
    SetVariable(QStringLiteral("PROGRAMM.AppName"), QFileInfo(executable).absoluteFilePath(), true, 0);

    CheckSingleInstance(arguments);
    ForceGermanFormats();
    SetFolders(executable);

    SettingsFileName = Configpath + QStringLiteral("/ZARVENT.INI");
    try {
        SettingsFile = std::make_unique<TMemIniFile>(SettingsFileName);
    } catch (...) {
        Refuse(resErrIniFile);
    }
    ApplyUpdateIni();
    LoadProgramSettings();
    ZnTranslator = new TZnTranslator;
    ZnTranslator->SetLanguage(IniReadInteger(QStringLiteral("PROGRAMM"), QStringLiteral("Language"), 1031, 0));
    CloseSettingsFile();

    // Modules that start after this one.
    InitBusyCursorWindow();
    InitMessageWindow();
    InitParamCatalogue();
}

void ShutdownLibrary()
{
    ReleaseParamCatalogue();
    delete FoMsg.data();
    PendingSystemText.clear();
    ReleaseBusyCursorWindow();

    ExternalPrograms.reset();
    SettingsFile.reset(); // every write was flushed already
    InstanceLock.reset();

    delete ZnTranslator.data();
    ReleaseVariables();
    CloseLogFile();
    FinalizePolyglotUnit();
}
