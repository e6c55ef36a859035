/*
 * Switches the voltage measuring range, arms the oscilloscope with the conversion rows of the
 * current ranges, and maps the acquisition state to the look of the status LED. A range change
 * from the pick list picks the row, redraws the scales, stores the setting and re-arms.
 * SetScopeState keeps the state and its LED look together and signals the window.
 */
#include "vk431scope.h"

#include "vk431ranges.h"
#include "vk431state.h"

#include "znlib_settings.h"
#include "znlib_translate.h"

namespace {

void SelectVoltageRow(TVK431State &s)
{
    s.VRow = AdcRowV(s.VoltageRange).Scale;
    s.ActiveADC_V = AdcRowV(s.VoltageRange);
}

} // namespace

TScopeResult SelectRangesAndArm(TVK431State &s)
{
    // The rows are chosen first because StartAcquisition programs the sensitivities from
    // s.ActiveADC_V and s.ActiveADC_A.
    SelectVoltageRow(s);
    s.ARow = AdcRowA(s.CurrentRange).Scale;
    s.ActiveADC_A = AdcRowA(s.CurrentRange);
    const TScopeResult armed = StartAcquisition(s);
    if (!armed)
        s.DebugLog(QStringLiteral("ADC failed"));
    return armed;
}

void MessbereichVChange(TVK431State &s, const QString &text)
{
    int index = -1;
    for (int i = 0; i < int(MessbereichVItems.size()); ++i)
        if (text.compare(MessbereichVItems[i], Qt::CaseInsensitive) == 0)
            index = i;
    // A text that is none of the items changes nothing.
    if (index < 0)
        return;
    s.VoltageRange = index;
    s.MessbereichV = index;
    // Set by code, while the window puts its values into the controls.
    if (s.UpdatingControls)
        return;
    // While this is set, a call that reaches here again from the applyScales handlers stores the
    // index but neither writes the setting nor arms.
    s.UpdatingControls = true;
    SelectVoltageRow(s);
    emit s.applyScales();
    IniWriteInteger(QStringLiteral("Betriebsart"), QStringLiteral("MessbereichV"), s.VoltageRange);
    SelectRangesAndArm(s);
    s.UpdatingControls = false;
    emit s.focusStatusLed();
}

TStatusLedLook StatusLedLook(ScopeState state)
{
    switch (state) {
    case ScopeState::Offline:
        return {TranslateText(QStringLiteral("  Offline ")), VkColor::Lime, VkColor::Red, false};
    case ScopeState::Online:
        return {TranslateText(QStringLiteral("  Online ")), VkColor::Lime, VkColor::Green, false};
    case ScopeState::Aktiv:
        return {TranslateText(QStringLiteral("  Aktiv ")), VkColor::Lime, VkColor::Green, true};
    case ScopeState::Daten:
        // Daten shares the fall-through return, which also covers any value outside the four.
        break;
    }
    return {TranslateText(QStringLiteral("  Daten ")), VkColor::Lime, VkColor::Yellow, true};
}

void SetScopeState(TVK431State &s, ScopeState state)
{
    s.CurrentScopeState = state;
    s.StatusLed = StatusLedLook(state);
    emit s.statusLedChanged();
}
