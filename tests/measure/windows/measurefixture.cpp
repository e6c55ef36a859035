/*
 * Helpers that put the program's globals and the main window into a known state for each case.
 * FirstStartSettings builds a throwaway application folder and returns the settings file it holds.
 * NewWindowWithoutDevices turns the start-up timer off, so the start-up sequence never runs on its
 * own.
 */
#include "measurefixture.h"

#include "testsupport.h"

#include "tfovk431.h"
#include "vk431ranges.h"
#include "vkportsettings.h"

#include "znlib_msg.h"
#include "znlib_notices.h"

QByteArray FirstStartSettings()
{
    TestAppFolder first;
    ResetMeasurementTables();
    // Its creation writes every missing key; it goes again at once.
    NewWindowWithoutDevices().reset();
    return first.readFile(QStringLiteral("Config/ZARVENT.INI"));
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
