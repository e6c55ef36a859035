#include "measurefixture.h"

#include "testsupport.h"

#include "tfovk431.h"
#include "vk431ranges.h"
#include "vkportsettings.h"

#include "znlib_msg.h"
#include "znlib_notices.h"

#include <QCoreApplication>
#include <QDir>

QByteArray FirstStartSettings()
{
    TestAppFolder first;
    ResetMeasurementTables();
    // Its creation writes every missing key; it goes again at once.
    NewWindowWithoutDevices().reset();
    return first.readFile(QStringLiteral("Config/ZARVENT.INI"));
}

QString UseOwnSimState(const QString &testName)
{
    const QString path = QDir::temp().filePath(
        QStringLiteral("vk-tst-%1-%2.pulse").arg(testName).arg(QCoreApplication::applicationPid()));
    qputenv("VK_SIM_STATE", path.toLocal8Bit());
    return path;
}

QString SimStatePath()
{
    return QString::fromLocal8Bit(qgetenv("VK_SIM_STATE"));
}

void StartMessageWindow()
{
    InitMessageWindow();
    InstallDialogNotices();
}

void ResetProgramGlobals()
{
    StartMessageWindow();
    ResetMeasurementTables();
    ComPortSettings = TComPortSettings();
}

std::unique_ptr<TFoVK431> NewWindowWithoutDevices()
{
    auto window = std::make_unique<TFoVK431>();
    window->Startuptimer.SetEnabled(false);
    return window;
}
