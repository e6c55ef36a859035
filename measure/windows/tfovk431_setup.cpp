// The scope set-up from the main window: the dialog, then the new values
// applied to the chart, stored and armed with.

#include "tfovk431.h"

#include "chartlayer.h"
#include "tfoscopesetup.h"
#include "vk431ranges.h"
#include "vk431scope.h"
#include "xychartlogic.h"

#include "znlib_settings.h"

void TFoVK431::RunScopeSetup()
{
    TVK431State &s = State;
    // The dialog starts from what the chart shows; a value the chart shows
    // as it is (a system colour) is kept as the value, not as its RGB.
    if (VkQColor(s.Farbescope) != ChartView.XYChart->BackWallColor())
        s.Farbescope = VkColorValue(ChartView.XYChart->BackWallColor());
    if (VkQColor(s.FarbeWall) != ChartView.XYChart->Color())
        s.FarbeWall = VkColorValue(ChartView.XYChart->Color());

    ExecuteScopeSetup(Samplerate_Hz, SampleTime_ns, Oversampling, TriggerOffset, s.Farbeansteigend,
                      s.Farbeabfallend, s.FarbeVSkala, s.FarbeVgSkala, s.FarbeASkala, s.FarbeTSkala, s.Farbescope,
                      s.FarbeWall, s.FarbeCursor, s.Schussanzeige_manuell, s.Schussanzeige_oc,
                      s.Schussanzeige_tc);

    // Closing the dialog without OK applies, stores and arms all the same.
    ApplyScales();

    const QString betriebsart = QStringLiteral("Betriebsart");
    IniWriteInteger(betriebsart, QStringLiteral("TriggerOffset"), TriggerOffset);
    IniWriteInteger(betriebsart, QStringLiteral("Samplerate_Hz"), int(Samplerate_Hz));
    IniWriteInteger(betriebsart, QStringLiteral("SampleTime_ns"), int(SampleTime_ns));
    IniWriteInteger(betriebsart, QStringLiteral("Oversampling"), Oversampling);
    const QString chart = QStringLiteral("Charteinstellungen");
    IniWriteInteger(chart, QStringLiteral("Farbeansteigend"), s.Farbeansteigend);
    IniWriteInteger(chart, QStringLiteral("Farbeabfallend"), s.Farbeabfallend);
    IniWriteInteger(chart, QStringLiteral("FarbeVSkala"), s.FarbeVSkala);
    IniWriteInteger(chart, QStringLiteral("FarbeVgSkala"), s.FarbeVgSkala);
    IniWriteInteger(chart, QStringLiteral("FarbeASkala"), s.FarbeASkala);
    IniWriteInteger(chart, QStringLiteral("FarbeWall"), s.FarbeWall);
    IniWriteInteger(chart, QStringLiteral("Farbescope"), s.Farbescope);
    IniWriteInteger(chart, QStringLiteral("FarbeCursor"), s.FarbeCursor);
    IniWriteBool(chart, QStringLiteral("Schussanzeige_manuell"), s.Schussanzeige_manuell);
    IniWriteBool(chart, QStringLiteral("Schussanzeige_oc"), s.Schussanzeige_oc);
    IniWriteBool(chart, QStringLiteral("Schussanzeige_tc"), s.Schussanzeige_tc);

    if (s.ShotShown)
        ShowShot(s.CurrentShot);
    SelectRangesAndArm(s);
}
